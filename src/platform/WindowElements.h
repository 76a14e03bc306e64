#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace ov::platform {

// One window of the screen's window tree as the inspector shows it. Class names and
// titles come from other programs: plain text, never markup.
struct WindowElement
{
    quint32 id = 0;                   // the X window id
    std::optional<QString> className; // the class half of WM_CLASS
    std::optional<QString> title;     // _NET_WM_NAME, else WM_NAME; none when empty
    QRect outerRect;                  // on the screen, the window's border included
};

// The windows under the pointer. Every call may find its window gone: it then answers
// nullopt and the caller leaves that round.
class IWindowElements
{
public:
    virtual ~IWindowElements() = default;

    virtual std::optional<QPoint> pointerPosition() = 0;
    // The innermost viewable window at a screen point, topmost first; the root window stands
    // for the desktop. Windows listed by setIgnored (our own marks) are looked through.
    virtual std::optional<quint32> elementAt(const QPoint &screenPoint) = 0;
    virtual std::optional<WindowElement> element(quint32 id) = 0;
    virtual void setIgnored(const QList<quint32> &windows) = 0;
};

// The elements of the X server the application is connected to; null off X11.
std::unique_ptr<IWindowElements> createWindowElements();

} // namespace ov::platform
