#pragma once

#include <QPoint>
#include <QRect>

#include <memory>

namespace ov::platform {

// Keeps the system pointer inside a screen rectangle and moves it. On X11 the rectangle is
// fenced by four pointer barriers; they belong to the program's connection, so a crash never
// leaves the pointer trapped. A warp is not stopped by barriers: callers keep their own moves
// inside.
class IPointerControl
{
public:
    virtual ~IPointerControl() = default;
    // Confines the pointer to the rectangle (screen coordinates, both edges inclusive); false
    // when the desktop cannot do it.
    virtual bool confine(const QRect &area) = 0;
    virtual void release() = 0;
    virtual bool confined() const = 0;
    virtual QPoint position() const = 0;
    virtual void moveTo(const QPoint &screenPoint) = 0;
};

// The pointer control of the desktop the program runs on; without X11 it moves the pointer
// through Qt and confines nothing.
std::unique_ptr<IPointerControl> createPointerControl();

} // namespace ov::platform
