#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

namespace ov::video {

// Where a dragged AVI bar goes: its proposed place, pulled onto the main window's edges
// when within 50 pixels of them. Overlapping horizontally, its top snaps to the window's
// bottom, else its bottom to the window's top; overlapping vertically, its left snaps to the
// window's right edge, else its right edge to the window's left. The bar keeps its size.
inline QPoint snapAviBar(const QRect &proposed, const std::optional<QRect> &mainWindow)
{
    QPoint p = proposed.topLeft();
    if (!mainWindow)
        return p;
    const QRect &m = *mainWindow;
    constexpr int kReach = 50;
    const int w = proposed.width(), h = proposed.height();
    // Edges as the window system counts them: right = left + width.
    const int mRight = m.x() + m.width(), mBottom = m.y() + m.height();
    const bool overlapX = std::max(proposed.x() + w, mRight) - std::min(proposed.x(), m.x()) <= w + m.width();
    const bool overlapY = std::max(proposed.y() + h, mBottom) - std::min(proposed.y(), m.y()) <= h + m.height();
    if (overlapX) {
        if (std::abs(p.y() - mBottom) < kReach)
            p.setY(mBottom);
        else if (std::abs(p.y() + h - m.y()) < kReach)
            p.setY(m.y() - h);
    }
    if (overlapY) {
        if (std::abs(p.x() - mRight) < kReach)
            p.setX(mRight);
        else if (std::abs(p.x() + w - m.x()) < kReach)
            p.setX(m.x() - w);
    }
    return p;
}

} // namespace ov::video
