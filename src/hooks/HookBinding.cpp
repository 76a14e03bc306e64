/*
 * Provides the null binding, whose six entry points do nothing and answer 0, and the pointer-grab
 * binding. The pointer-grab binding grabs the mouse for the info window and filters the whole
 * application for the next left-button release on that window, then reports it as a queued signal.
 */
#include "hooks/HookBinding.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace ov::hooks {

int HookBinding::InstallHook(QWidget *)
{
    return 0;
}

int HookBinding::UninstallHook()
{
    return 0;
}

int HookBinding::InstallHook2(QWidget *)
{
    return 0;
}

int HookBinding::UninstallHook2()
{
    return 0;
}

int HookBinding::ShowAviFrame(int, quint8, quint8, int)
{
    return 0;
}

int HookBinding::HideAviFrame()
{
    return 0;
}

PointerGrabHookBinding::~PointerGrabHookBinding()
{
    UninstallHook();
}

int PointerGrabHookBinding::InstallHook(QWidget *infoWindow)
{
    // Uninstalling first makes a repeated install replace the earlier grab and filter instead of
    // adding a second filter.
    UninstallHook();
    if (!infoWindow)
        return 0;
    m_window = infoWindow;
    m_armed = true;
    infoWindow->grabMouse(Qt::CrossCursor);
    // Releases reach the grabbing window or, while a button held it, the pressed control.
    qApp->installEventFilter(this);
    return 1;
}

int PointerGrabHookBinding::UninstallHook()
{
    if (!m_window)
        return 0;
    qApp->removeEventFilter(this);
    m_window->releaseMouse();
    m_window.clear();
    return 1;
}

bool PointerGrabHookBinding::eventFilter(QObject *watched, QEvent *event)
{
    // Any widget of the same top-level window counts, because a pressed control can receive the
    // release instead of the info window.
    if (event->type() == QEvent::MouseButtonRelease && m_armed && m_window && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_window->window()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_armed = false; // one release, however far the event travels up the window
            const QPoint global = mouse->globalPosition().toPoint();
            // Queued, so handlers of the signal run only after delivery of this event has
            // finished.
            QMetaObject::invokeMethod(this, [this, global] { emit leftButtonReleased(global); }, Qt::QueuedConnection);
        }
    }
    // The event is never consumed and still reaches its target.
    return QObject::eventFilter(watched, event);
}

} // namespace ov::hooks
