#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>

namespace ov::platform {

// The mouse pointer as the screen shows it now.
struct PointerImage
{
    QImage image;  // ARGB32 premultiplied
    QPoint hotSpot; // inside the image
    QPoint position; // on the screen
};

// A screen area read band by band into a few buffers that later bands take over: for
// readers that go down the rows and say which ones they are done with. Rows are laid out as
// QImage::Format_RGB32 and opaque. Any thread may call.
class IScreenRows
{
public:
    virtual ~IScreenRows() = default;

    virtual QSize size() const = 0;
    // Waits until row y has arrived and returns its pixels, which stay valid until doneBefore
    // passes y; null when the display did not deliver it. A row whose buffer is still held
    // by rows above waits for their doneBefore.
    virtual const uchar *waitForRow(int y) = 0;
    // The rows above y will not be read again: their buffer may take later rows.
    virtual void doneBefore(int y) = 0;
};

// Reads the screen's pixels as they are: physical pixels of the whole root window (every
// monitor), no scaling, no colour change. Pictures come as QImage::Format_RGB32, opaque
// (the fourth byte is 0xFF). Every rectangle is clipped to the screen first.
class IScreenGrabber
{
public:
    virtual ~IScreenGrabber() = default;

    virtual QRect screenRect() const = 0;
    // The part of the rectangle that lies on the screen; a null image when none does.
    virtual QImage grabArea(const QRect &rect) = 0;
    QImage grabDesktop() { return grabArea(screenRect()); }
    // The part of the rectangle on the screen, handed over row by row as it arrives, with at
    // least `rowsHeld` consecutive rows readable at once; null when no part of the rectangle
    // lies on the screen. Without a way to stream, the whole picture is read first. The rows
    // must be freed before the grabber.
    virtual std::unique_ptr<IScreenRows> readRows(const QRect &rect, int rowsHeld);

    // The active window's rectangle on the screen (with the window manager's frame when
    // asked); nullopt without an active window.
    virtual std::optional<QRect> activeWindowRect(bool withFrame) = 0;
    // The active window's pixels; a null image without an active window.
    QImage grabForegroundWindow(bool withFrame = true)
    {
        const auto r = activeWindowRect(withFrame);
        return r ? grabArea(*r) : QImage();
    }

    virtual std::optional<PointerImage> pointer() = 0;

    // The rectangle of the innermost window at a screen point (the screen's own root
    // excepted); nullopt when no window is there.
    virtual std::optional<QRect> windowRectAt(const QPoint &point) = 0;
};

// The grabber of the X server the application is connected to; null off X11.
std::unique_ptr<IScreenGrabber> createScreenGrabber();

// A grabber with its own connection to the display named by DISPLAY, for programs that
// start no graphical application; null when the display cannot be opened. Its pictures
// must be freed before the grabber.
std::unique_ptr<IScreenGrabber> createStandaloneScreenGrabber();

} // namespace ov::platform
