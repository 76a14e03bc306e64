/*
 * Builds the recorder's window as one row of eight push buttons and turns each click into a
 * signal, leaving all decisions to whoever listens. Button enablement follows the timer through
 * setTimerRunning, and setControlsEnabled switches everything at once. The four two-line captions
 * are applied on every show and, while the window is visible, after each language change. However
 * the window closes, a guard flag lets it report closed only once.
 */
#include "video/RecorderForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace ov::video {

TRecorderForm::TRecorderForm(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TRecorderForm"));
    setWindowTitle(QStringLiteral("Aufnahmeregler"));
    // The form deletes itself on close, so a QPointer holding it, as RecorderSession's does, reads
    // null afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    // Every button is created here, before addDescendants runs at the end of the constructor, so
    // the translator sees all eight when it registers the window's children.
    const auto button = [&](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding); // one row, one height
        row->addWidget(b);
    };
    button(AviStartButton, "AviStartButton", "Timer-St&art");
    button(AviStopButton, "AviStopButton", "Timer-St&op");
    button(AviManPicButton, "AviManPicButton", "Einzelaufnahme (Druck/Print-Taste)");
    button(AVIEditButton, "AVIEditButton", "Aufnahmen bearbeiten");
    button(CompAviButton, "CompAviButton", "AVI erzeugen...");
    button(ChangeAviBitBtn, "ChangeAviBitBtn", "AVI-Verzeichnis ändern");
    button(AVIDelButton, "AVIDelButton", "AVI-Verzeichnis löschen");
    button(AviEndButton, "AviEndButton", "&Beenden");
    // The timer is not running when the window opens, so only Stop starts disabled.
    AviStopButton->setEnabled(false);
    connect(AviStartButton, &QPushButton::clicked, this, &TRecorderForm::startTimerPressed);
    connect(AviStopButton, &QPushButton::clicked, this, &TRecorderForm::stopTimerPressed);
    connect(AviManPicButton, &QPushButton::clicked, this, &TRecorderForm::shotPressed);
    connect(AVIEditButton, &QPushButton::clicked, this, &TRecorderForm::editPressed);
    connect(CompAviButton, &QPushButton::clicked, this, &TRecorderForm::compilePressed);
    connect(ChangeAviBitBtn, &QPushButton::clicked, this, &TRecorderForm::changeFolderPressed);
    connect(AVIDelButton, &QPushButton::clicked, this, &TRecorderForm::deletePressed);
    // End only closes the window; closeEvent is what reports it.
    connect(AviEndButton, &QPushButton::clicked, this, &QWidget::close);
    m_lang.components().addDescendants(this);
    m_lang.ApplyCurrentLanguage();
    // AfterApply is set after the first ApplyCurrentLanguage, so that first apply skips the
    // captions; showEvent applies them on the first showing.
    m_lang.AfterApply = [this] {
        if (isVisible())
            applyTwoLineCaptions();
    };
}

void TRecorderForm::applyTwoLineCaptions()
{
    // Each of the four buttons is paired with the language keys for its upper and lower caption
    // line.
    const struct
    {
        QPushButton *button;
        const char *first;
        const char *second;
    } lines[] = {{AviManPicButton, "caption_AviManPicButton_1", "caption_AviManPicButton_2"},
                 {AVIEditButton, "caption_AviVdoEdt_1", "caption_AviVdoEdt_2"},
                 {AVIDelButton, "caption_AviDir_del_1", "caption_AviDir_del_2"},
                 {ChangeAviBitBtn, "caption_AviDir_change_1", "caption_AviDir_change_2"}};
    for (const auto &l : lines) {
        const QString a = m_lang.GetText(QLatin1String(l.first)), b = m_lang.GetText(QLatin1String(l.second));
        // The caption changes when at least one key yields text; if both come back empty, the
        // button keeps its current caption.
        if (!a.isEmpty() || !b.isEmpty())
            l.button->setText(a + QLatin1Char('\n') + b);
    }
    // One row: the window is as high as its buttons.
    adjustSize();
    // Fixing the height at the size hint stops the single row from being stretched taller than its
    // two-line buttons.
    setFixedHeight(sizeHint().height());
}

void TRecorderForm::setTimerRunning(bool running)
{
    // AviEndButton is not in this list, so End stays usable whether or not the timer runs.
    for (QPushButton *b : {AviStartButton, CompAviButton, AviManPicButton, AVIEditButton, ChangeAviBitBtn, AVIDelButton})
        b->setEnabled(!running);
    AviStopButton->setEnabled(running);
}

void TRecorderForm::setControlsEnabled(bool enabled)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(enabled);
    // Enabling restores the stopped-timer state, with every button on except Stop.
    if (enabled)
        AviStopButton->setEnabled(false);
}

void TRecorderForm::showEvent(QShowEvent *event)
{
    // Captions are applied before the base handler, so the window appears with them already set.
    applyTwoLineCaptions();
    QWidget::showEvent(event);
}

void TRecorderForm::closeEvent(QCloseEvent *event)
{
    if (!m_closedReported) {
        m_closedReported = true;
        emit closed();
    }
    QWidget::closeEvent(event);
}

} // namespace ov::video
