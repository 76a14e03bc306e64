#pragma once

#include "i18n/WindowTranslator.h"

#include <QWidget>

class QPushButton;

namespace ov::video {

// "Aufnahmeregler": one row of buttons for the recording. The window only reports what was
// pressed; the recording session decides. However it ends (its button, the close box, the
// window manager), it reports closed once.
class TRecorderForm : public QWidget
{
    Q_OBJECT
public:
    explicit TRecorderForm(QWidget *parent = nullptr);

    // The two-line captions of four buttons, from the language's keys (when shown).
    void applyTwoLineCaptions();
    // Timer running: only "Timer-St&op" acts; stopped: everything but it.
    void setTimerRunning(bool running);
    void setControlsEnabled(bool enabled);

    QPushButton *AviStartButton, *AviStopButton, *AviManPicButton, *AVIEditButton, *CompAviButton,
        *ChangeAviBitBtn, *AVIDelButton, *AviEndButton;

signals:
    void startTimerPressed();
    void stopTimerPressed();
    void shotPressed();
    void editPressed();
    void compilePressed();
    void changeFolderPressed();
    void deletePressed();
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closedReported = false;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("RecorderMultiLanguage"),
                                      QStringLiteral("Set_RecorderForm_Title")};
};

} // namespace ov::video
