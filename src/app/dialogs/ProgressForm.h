#pragma once

#include "i18n/WindowTranslator.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

class QProgressBar;

namespace ov::app {

// The self-closing progress window: yellow bar, always on top, centred on its owner. It ends
// itself when the steps reach the total, at once when the total is 0, and when its watchdog
// sees no step for one interval (2000 ms). Callers keep a ProgressRef and never close it.
class TProgressForm : public QWidget
{
    Q_OBJECT

public:
    explicit TProgressForm(QWidget *owner);
    ~TProgressForm() override;

    void SetTotal(int total);
    int Total() const { return m_total; }
    int Position() const { return m_position; }
    // Shows the window and starts the watchdog.
    void Start();
    // Advances by delta (1 to 255); ends the window when the total is reached.
    void Step(int delta);

    QProgressBar *KonvProgressBar() const { return m_bar; }
    QTimer *ExceptTimer() { return &m_watchdog; }

    // The progress windows running now, oldest first; the newest is the program-wide one.
    static const std::vector<TProgressForm *> &Running();
    static TProgressForm *Current();
    static void SetWatchdogIntervalForTests(int milliseconds);

private:
    void watchdogTick();
    void end();

    QProgressBar *m_bar = nullptr;
    QTimer m_watchdog;
    int m_total = 0;
    int m_position = 0;
    int m_positionAtLastTick = 0;
    bool m_ended = false;
    i18n::WindowTranslator m_language;
};

// What a caller keeps of its progress window. Several may run at once; each caller steps its
// own window, and stepping after the window has ended does nothing.
class ProgressRef
{
public:
    ProgressRef() = default;
    // Creates the window (owner: the calling window), sets the total and the caption (the
    // designed one when empty) and shows it.
    static ProgressRef Start(QWidget *owner, int total, const QString &caption = {});

    void Step(int delta = 1);
    bool Running() const { return !m_form.isNull(); }
    TProgressForm *Form() const { return m_form.data(); }

private:
    QPointer<TProgressForm> m_form;
};

} // namespace ov::app
