#pragma once

#include "i18n/WindowTranslator.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace ov::video {

// "Aktuelles AVI sichern": the small bar, always on top, that stands in for the recorder
// while single frames are edited in the main window. Its buttons (and Ctrl+Shift+A, R, C)
// save the picture back over the chosen frame, return to the recorder and compile. A drag
// anywhere on it moves it, snapping to the main window's edges.
class TSaveAviEdtForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSaveAviEdtForm(QWidget *parent = nullptr);

    // The main window's frame on the screen, looked up when a drag starts; nullopt: none.
    std::function<std::optional<QRect>()> mainWindowRect;

    QToolButton *SAEdtSpeedButton, *RetRecSpeedButton, *AviCreateSpeedButton;

signals:
    void saveBackPressed();
    void recorderPressed();
    void compilePressed();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPoint m_grip;
    std::optional<QRect> m_mainWindow;
    bool m_dragging = false;
    bool m_closedReported = false;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("SaveAviEdtMultiLanguage"),
                                      QStringLiteral("Set_SaveAviEdtForm_Title")};
};

} // namespace ov::video
