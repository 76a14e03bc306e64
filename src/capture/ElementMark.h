#pragma once

#include <QList>
#include <QRect>

#include <memory>
#include <vector>

namespace ov::platform {
class IInvertedScreenPatches;
}

namespace ov::capture {

// The inspector's mark: windows above everything that take no input and show the screen
// under them inverted, over an element's outer 3-pixel band (four strips) or its whole
// area. It draws into nobody else's window, so no repaint of theirs can leave a wrong
// frame behind. Off X11 it shows nothing.
class ElementMark
{
public:
    static constexpr int kBand = 3;

    ElementMark();
    ~ElementMark();
    ElementMark(const ElementMark &) = delete;
    ElementMark &operator=(const ElementMark &) = delete;

    // Moves the mark onto the rectangle (screen coordinates, outer edge).
    void show(const QRect &outer, bool wholeArea);
    void hide();
    bool visible() const { return m_visible; }
    // The X windows of the mark, which the element search looks through.
    QList<quint32> windowIds() const;

    // The rectangles an element's mark covers.
    static std::vector<QRect> pieces(const QRect &outer, bool wholeArea);

private:
    std::unique_ptr<ov::platform::IInvertedScreenPatches> m_patches;
    bool m_visible = false;
};

} // namespace ov::capture
