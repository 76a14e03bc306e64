/*
 * A small tool window that stays on top and picks a JPEG decoding scale for the document's
 * picture. Choosing a combo entry maps its index to a JpegScale. The picture decodes itself again
 * at that scale, and the document reports pictureChanged() so that views redraw. The window
 * deletes itself when it is closed.
 */
#include "document/JpgScaleForm.h"

#include "document/Document.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ov::document {

TJpgScaleBMForm::TJpgScaleBMForm(ov::document::TDocument &document, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), m_document(document)
{
    setObjectName(QStringLiteral("TJpgScaleBMForm"));
    setWindowTitle(QStringLiteral("JPG/JPEG Skalierung"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Skalierungsfaktor für JPG/JPEG:"), this);
    label->setObjectName(QStringLiteral("JpgScaleLabel"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("JpgScaleComboBox"));
    m_combo->addItems({QStringLiteral("1:1"), QStringLiteral("1:2"), QStringLiteral("1:4"), QStringLiteral("1:8")});
    layout->addWidget(label);
    layout->addWidget(m_combo);
    // activated fires only for a choice the user makes, not for setCurrentIndex, so choose() does
    // not call itself again.
    connect(m_combo, &QComboBox::activated, this, &TJpgScaleBMForm::choose);
    if (mainWindow)
        move(mainWindow->geometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
    m_lang.components().addDescendants(this);
    m_lang.ApplyCurrentLanguage();
}

void TJpgScaleBMForm::choose(int index)
{
    auto *jpeg = dynamic_cast<ov::formats::JpegImage *>(m_document.graphic());
    // The check happens each time because the document's graphic may change while the window is
    // open.
    if (!jpeg || index < 0 || index > 3)
        return; // not a JPEG picture: nothing happens
    static constexpr ov::formats::JpegScale kScales[] = {ov::formats::JpegScale::Full, ov::formats::JpegScale::Half,
                                                         ov::formats::JpegScale::Quarter,
                                                         ov::formats::JpegScale::Eighth};
    // This keeps the combo in step when choose() is called from code rather than from the combo.
    m_combo->setCurrentIndex(index);
    QString error;
    // pictureChanged is emitted only after a successful rescale; on failure the picture is left
    // unchanged.
    if (jpeg->setScale(kScales[index], &error))
        emit m_document.pictureChanged();
}

} // namespace ov::document
