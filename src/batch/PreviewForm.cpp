/*
 * Shows one picture file in a separate top-level window. Above the picture is a caption with the
 * file name, and below it are two check boxes. The picture is decoded once into m_picture; if
 * decoding fails, the error text is shown in its place. showScaled either stretches the picture
 * over the scroll area's viewport or shows it at its own size. fit sizes the window to the picture
 * within 90% of the screen.
 */
#include "batch/PreviewForm.h"

#include "formats/FormatTable.h"
#include "formats/Graphic.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ov::batch {

namespace {

QString orDefault(const QString &text, const char *design)
{
    // Empty caption texts fall back to the German design captions.
    return text.isEmpty() ? QString::fromUtf8(design) : text;
}

} // namespace

TPreviewForm::TPreviewForm(const QString &file, const Texts &texts, QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("TPreviewForm"));
    setWindowTitle(orDefault(texts.title, "Vorschau"));
    QString error;
    // If reading fails, m_picture stays null and error holds the reason.
    if (auto graphic = formats::readGraphicFile(file, &error))
        m_picture = graphic->toImage();
    auto *top = new QLabel(orDefault(texts.fileCaption, "Datei ") + QFileInfo(file).fileName(), this);
    top->setObjectName(QStringLiteral("TopPanel"));
    top->setTextFormat(Qt::PlainText);
    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("PreviewImage"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setTextFormat(Qt::PlainText);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PreviewScrollBox"));
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    StretchCheckBox = new QCheckBox(orDefault(texts.stretch, "&Stretchen"), this);
    StretchCheckBox->setObjectName(QStringLiteral("StretchCheckBox"));
    WinDimCheckBox = new QCheckBox(orDefault(texts.adjust, "Fenstergröße &anpassen"), this);
    WinDimCheckBox->setObjectName(QStringLiteral("WinDimCheckBox"));
    WinDimCheckBox->setChecked(true);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(StretchCheckBox);
    bottom->addWidget(WinDimCheckBox);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(top);
    outer->addWidget(m_scroll, 1);
    outer->addLayout(bottom);
    if (m_picture.isNull())
        m_view->setText(error);
    showScaled();
    // Only ticking the box refits the window. Unticking leaves its size as it is.
    connect(WinDimCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            fit();
    });
    connect(StretchCheckBox, &QCheckBox::toggled, this, [this] { showScaled(); });
    fit();
}

void TPreviewForm::showScaled()
{
    if (m_picture.isNull())
        return;
    // When stretching, the label fills the viewport. Otherwise it keeps the pixmap's size, so
    // scroll bars can appear.
    m_scroll->setWidgetResizable(StretchCheckBox->isChecked());
    if (StretchCheckBox->isChecked())
        m_view->setPixmap(QPixmap::fromImage(m_picture.scaled(m_scroll->viewport()->size(), Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation)));
    else {
        m_view->setPixmap(QPixmap::fromImage(m_picture));
        m_view->adjustSize();
    }
}

void TPreviewForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A stretched picture is rescaled on every resize to follow the viewport.
    if (StretchCheckBox->isChecked())
        showScaled();
}

void TPreviewForm::fit()
{
    // A maximized window keeps its size.
    if (isMaximized())
        return;
    // chrome is the height of everything except the scroll area: the caption, the check box row
    // and the margins.
    const int chrome = sizeHint().height() - m_scroll->sizeHint().height();
    // An 800x600 picture with a chrome of 60 asks for 824x668. Without a picture, the window asks
    // for 300x120.
    QSize want = m_picture.isNull() ? QSize(300, 120) : m_picture.size() + QSize(24, chrome + 8);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        want = want.boundedTo(screen->availableSize() * 9 / 10);
    resize(want.expandedTo(QSize(240, 120)));
}

void ShowPreview(const QString &file, const TPreviewForm::Texts &texts, QWidget *owner)
{
    auto *form = new TPreviewForm(file, texts, owner);
    // The window is created without a stored pointer and deletes itself when closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
}

} // namespace ov::batch
