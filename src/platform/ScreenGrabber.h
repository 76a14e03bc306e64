#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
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

// A grab whose rows arrive band by band, top first: whoever reads the picture may start on
// its first rows while the rest is still being copied. The picture is Format_RGB32 and opaque
// like any other grab, but a row may be read only once `waitForRow` has said yes to it.
struct BandedGrab
{
    QImage image;
    // Blocks until the rows up to and including y have arrived; false when the display did
    // not deliver them (the picture is then unusable).
    std::function<bool(int y)> waitForRow;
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
    // The same pixels as grabArea, handed over before they have all arrived; nullopt when
    // no part of the rectangle lies on the screen. Without a way to stream, the whole
    // picture is read first.
    virtual std::optional<BandedGrab> grabAreaInBands(const QRect &rect)
    {
        QImage image = grabArea(rect);
        if (image.isNull())
            return std::nullopt;
        return BandedGrab{std::move(image), [](int) { return true; }};
    }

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
