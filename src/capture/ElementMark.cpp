/*
 * Marks an element with a platform object made of four inverted-screen patches. pieces either
 * returns the whole rectangle or splits its edge into full-width top and bottom strips plus left
 * and right strips between them, so no strips overlap. show hands the pieces to the patches and
 * records visibility. When the platform object could not be created, show, hide and windowIds do
 * nothing and the mark never counts as visible.
 */
#include "capture/ElementMark.h"

#include "platform/InvertedScreenPatches.h"

namespace ov::capture {

ElementMark::ElementMark() : m_patches(ov::platform::createInvertedScreenPatches(4)) {}

ElementMark::~ElementMark() = default;

QList<quint32> ElementMark::windowIds() const
{
    return m_patches ? m_patches->windowIds() : QList<quint32>();
}

std::vector<QRect> ElementMark::pieces(const QRect &outer, bool wholeArea)
{
    std::vector<QRect> out;
    if (outer.isEmpty())
        return out;
    if (wholeArea)
        return {outer};
    const int w = outer.width(), h = outer.height();
    // For 100x50: top 3, bottom 3, sides 44 high, left 3 and right 3 wide. For height 4, the
    // bottom gets 1 and the sides 0; for height 2, the top takes all of it; for width 5, the right
    // strip is 2 wide.
    const int topH = qMin(kBand, h), bottomH = qMin(kBand, h - topH);
    const int sideH = h - topH - bottomH;
    const int leftW = qMin(kBand, w), rightW = qMin(kBand, w - leftW);
    out.push_back(QRect(outer.left(), outer.top(), w, topH));
    if (bottomH > 0)
        out.push_back(QRect(outer.left(), outer.bottom() - bottomH + 1, w, bottomH));
    if (sideH > 0) {
        out.push_back(QRect(outer.left(), outer.top() + topH, leftW, sideH));
        if (rightW > 0)
            out.push_back(QRect(outer.right() - rightW + 1, outer.top() + topH, rightW, sideH));
    }
    return out;
}

void ElementMark::show(const QRect &outer, bool wholeArea)
{
    if (!m_patches)
        return;
    m_patches->show(pieces(outer, wholeArea));
    // An empty rectangle passes an empty list and counts as not visible.
    m_visible = !outer.isEmpty();
}

void ElementMark::hide()
{
    if (m_patches)
        m_patches->hide();
    m_visible = false;
}

} // namespace ov::capture
