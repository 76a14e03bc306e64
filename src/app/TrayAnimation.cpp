/*
 * Animates a translucent outlined rectangle from one screen rectangle to another in thirteen
 * frames. It blocks the caller while it repaints and sleeps between frames, and an invalid
 * rectangle returns false before anything is shown.
 */
#include "app/TrayAnimation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>

namespace ov::app {

namespace {

class OutlineWindow : public QWidget
{
public:
    OutlineWindow()
    {
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                       | Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(40, 80, 160), 3));
        p.setBrush(QColor(90, 130, 200, 60));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

// Interpolates each corner linearly: t of 0 gives a, 1 gives b, and 0.5 between lefts 0 and 100
// gives 50.
QRect lerp(const QRect &a, const QRect &b, double t)
{
    auto mix = [t](int x, int y) { return static_cast<int>(x + (y - x) * t); };
    return QRect(QPoint(mix(a.left(), b.left()), mix(a.top(), b.top())),
                 QPoint(mix(a.right(), b.right()), mix(a.bottom(), b.bottom())));
}

} // namespace

bool animateToRect(const QRect &from, const QRect &to)
{
    if (!from.isValid() || !to.isValid())
        return false;
    OutlineWindow w;
    constexpr int kSteps = 12;
    QElapsedTimer timer;
    timer.start();
    // Runs from 0 through kSteps inclusive, so the first frame is exactly from and the last
    // exactly to: 13 frames of about 15 ms each.
    for (int i = 0; i <= kSteps; ++i) {
        w.setGeometry(lerp(from, to, static_cast<double>(i) / kSteps));
        if (!w.isVisible())
            w.show();
        w.repaint();
        // Lets paint events through while user input stays queued.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(15);
    }
    return true;
}

} // namespace ov::app
