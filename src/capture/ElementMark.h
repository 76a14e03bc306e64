#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <memory>
#include <vector>

namespace ov::platform {
class IScreenGrabber;
}

namespace ov::capture {

class MarkPiece;

// The inspector's mark: windows above everything that take no input and show the screen
// under them inverted, over an element's outer 3-pixel band (four strips) or its whole
// area. It draws into nobody else's window, so no repaint of theirs can leave a wrong
// frame behind.
class ElementMark
{
public:
    static constexpr int kBand = 3;

    explicit ElementMark(ov::platform::IScreenGrabber *grabber);
    ~ElementMark();
    ElementMark(const ElementMark &) = delete;
    ElementMark &operator=(const ElementMark &) = delete;

    // Moves the mark onto the rectangle (screen coordinates, outer edge).
    void show(const QRect &outer, bool wholeArea);
    void hide();
    bool visible() const { return !m_pieces.empty(); }
    // The X windows of the mark, which the element search looks through.
    QList<quint32> windowIds() const;

    // The rectangles an element's mark covers.
    static std::vector<QRect> pieces(const QRect &outer, bool wholeArea);

private:
    struct Shown
    {
        QRect rect;
        QImage original; // the screen's pixels under it
    };

    ov::platform::IScreenGrabber *m_grabber;
    std::vector<std::unique_ptr<MarkPiece>> m_windows;
    std::vector<Shown> m_pieces;
};

} // namespace ov::capture
