#include "batch/PreviewForm.h"

#include "formats/FormatTable.h"
#include "formats/Graphic.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ov::batch {

TPreviewForm::TPreviewForm(const QString &file, const QString &caption, const QString &adjustCaption, QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("TPreviewForm"));
    setWindowTitle(caption + QStringLiteral(" - ") + QFileInfo(file).fileName());
    QString error;
    if (auto graphic = formats::readGraphicFile(file, &error))
        m_picture = graphic->toImage();
    m_view = new QLabel(this);
    m_view->setAlignment(Qt::AlignCenter);
    if (m_picture.isNull())
        m_view->setText(error);
    else
        m_view->setPixmap(QPixmap::fromImage(m_picture));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    AdjustCheckBox = new QCheckBox(adjustCaption.isEmpty() ? QStringLiteral("Fenstergröße &anpassen") : adjustCaption, this);
    AdjustCheckBox->setObjectName(QStringLiteral("AdjustCheckBox"));
    AdjustCheckBox->setChecked(true);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_scroll, 1);
    outer->addWidget(AdjustCheckBox);
    connect(AdjustCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            fit();
    });
    fit();
}

void TPreviewForm::fit()
{
    QSize want = m_picture.isNull() ? QSize(300, 120) : m_picture.size() + QSize(24, 56);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        want = want.boundedTo(screen->availableSize() * 9 / 10);
    resize(want.expandedTo(QSize(200, 120)));
}

void ShowPreview(const QString &file, const QString &caption, const QString &adjustCaption, QWidget *owner)
{
    auto *form = new TPreviewForm(file, caption, adjustCaption, owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
}

} // namespace ov::batch
