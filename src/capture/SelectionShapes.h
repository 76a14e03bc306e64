#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <optional>

namespace ov::capture {

// The region tools of the overlay (scan tools 0 to 4).
enum class ScanShape { Rectangle = 0, Triangle = 1, RoundRect = 2, Ellipse = 3, Object = 4 };

// Corner ellipses of the rounded rectangle: 40 x 40 pixels.
inline constexpr int kRoundCorner = 40;

// The rubber band's triangle: base on the current point's row, apex on the start row at
// the horizontal middle (rounded toward zero).
QPolygon rubberTriangle(const QPoint &start, const QPoint &current);

// The figure drawn for a selection from start to current, in window coordinates.
QPainterPath rubberFigure(ScanShape shape, const QPoint &start, const QPoint &current);

// The selected rectangle: normalised, its size the distance of the two points; 0 x 0 when
// they share a row or a column.
QRect selectionRect(const QPoint &start, const QPoint &current);

// Cuts the captured rectangle to the shape: outside the shape the picture is filled with
// the background colour (an invalid colour leaves it as it is). A triangle dragged
// downward points up, dragged upward points down.
QImage cutToShape(const QImage &region, ScanShape shape, bool draggedDown, const QColor &background);

// Height of the loupe's layout for a screen width: 640 or 848 → 480, 800 → 600,
// 1024 → 768, 1152 → 864, 1280 → 1024, 1600 → 1200, other widths → 0.
int layoutHeight(int screenWidth);

// Where the loupe goes for a cursor: the corner diagonally away from the cursor's quarter.
// nullopt when the cursor is on a middle line (the loupe stays where it is).
std::optional<QPoint> loupePosition(const QPoint &cursor, int screenWidth, int layoutHeight);

// The square the loupe magnifies: side 170 / factor (factor kept within 1 to 10), ending
// at the cursor, so the cursor sits at its lower right corner.
QRect loupeSource(const QPoint &cursor, int factor);

} // namespace ov::capture
