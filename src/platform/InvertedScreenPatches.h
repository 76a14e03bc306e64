#pragma once

#include <QList>
#include <QRect>

#include <memory>
#include <vector>

namespace ov::platform {

// Windows above everything that take no input and show the screen under them inverted.
// The X server copies and inverts the pixels itself, so a patch as large as the screen
// costs one copy inside the server and nothing on our side.
class IInvertedScreenPatches
{
public:
    virtual ~IInvertedScreenPatches() = default;
    // Shows the rectangles (screen coordinates, clipped to the screen; at most as many as
    // there are windows), each over what is on the screen now, inverted. Where a patch
    // shown before still covers the screen, the picture under it is what counts, so a
    // moving mark never inverts itself. The patches past the rectangles are taken away.
    virtual void show(const std::vector<QRect> &rects) = 0;
    virtual void hide() = 0;
    // The X windows, which exist from creation on, so searches can look through them.
    virtual QList<quint32> windowIds() const = 0;
};

// count windows on the application's X server; null off X11.
std::unique_ptr<IInvertedScreenPatches> createInvertedScreenPatches(int count);

} // namespace ov::platform
