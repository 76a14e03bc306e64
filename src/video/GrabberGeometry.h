#pragma once

// The recorder's grabber rectangle: its size by setting, where it stands and which part of
// the screen a shot takes. Plain C++ without Qt, so the hook library that draws the frame
// computes the same rectangle.

namespace ov::video {

struct GrabberRect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GrabberRect &) const = default;
};

struct GrabberSize
{
    int width, height;
};

// Setting 0 to 4: 300 x 240, 600 x 480, 800 x 600, 1024 x 768, 1152 x 864; any other
// value counts as 1. The frame's edge length is the width.
inline GrabberSize grabberSize(int setting)
{
    constexpr GrabberSize sizes[] = {{300, 240}, {600, 480}, {800, 600}, {1024, 768}, {1152, 864}};
    return sizes[setting >= 0 && setting <= 4 ? setting : 1];
}

inline GrabberSize grabberSizeOfEdge(int edgeLength)
{
    for (int s = 0; s <= 4; ++s)
        if (grabberSize(s).width == edgeLength)
            return grabberSize(s);
    return grabberSize(1);
}

// Centred on the screen, whatever its size; a grabber larger than the screen starts at 0.
inline GrabberRect centredGrabber(int screenWidth, int screenHeight, GrabberSize size)
{
    const int x = screenWidth > size.width ? (screenWidth - size.width) / 2 : 0;
    const int y = screenHeight > size.height ? (screenHeight - size.height) / 2 : 0;
    return {x, y, size.width, size.height};
}

// The drawn frame is 3 pixels wide; a shot takes what lies inside it. With frameInit 1 the
// shot follows the grabber (the whole screen when the screen is not wider than it),
// otherwise it is the grabber's inside at the screen's top left corner. Negative places
// count as 0, and the shot is clipped to the screen.
inline GrabberRect shotRect(int screenWidth, int screenHeight, GrabberRect grabber, int frameInit)
{
    constexpr int inset = 3;
    GrabberRect r;
    if (frameInit == 1) {
        if (screenWidth <= grabber.width)
            return {0, 0, screenWidth, screenHeight};
        r = {(grabber.x < 0 ? 0 : grabber.x) + inset, (grabber.y < 0 ? 0 : grabber.y) + inset,
             grabber.width - 2 * inset, grabber.height - 2 * inset};
    } else {
        r = {inset, inset, grabber.width - 2 * inset, grabber.height - 2 * inset};
    }
    const int right = r.x + r.width < screenWidth ? r.x + r.width : screenWidth;
    const int bottom = r.y + r.height < screenHeight ? r.y + r.height : screenHeight;
    r.width = right > r.x ? right - r.x : 0;
    r.height = bottom > r.y ? bottom - r.y : 0;
    return r;
}

} // namespace ov::video
