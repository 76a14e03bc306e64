/*
 * Builds the palette icons of the editing commands by painting vector shapes at run time instead
 * of loading image files. editIcon renders every icon at five pixel sizes, each twice: once in the
 * normal colours for the Normal mode and once in greys for the Disabled mode. render supplies a
 * transparent square pixmap and a painter scaled so that draw can use one fixed 16 x 16 coordinate
 * grid for every size. Pen and brush changes made in one case of draw never leak into another
 * icon, since each render starts with a fresh painter.
 */
#include "document/EditIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace ov::document {

namespace {

// When enabled is false, ink and accent both turn grey, so the disabled pixmap keeps the same
// shapes in a flat colour; the cases then change pen and brush freely, because the painter is
// discarded after this one call.
void draw(QPainter &p, EditIcon which, bool enabled)
{
    // Drawn on a 16 x 16 grid; the painter is scaled to the pixmap's size.
    const QColor ink = enabled ? QColor(30, 60, 120) : QColor(150, 150, 150);
    const QColor accent = enabled ? QColor(220, 120, 20) : QColor(180, 180, 180);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Draws a shaft from a to b and two head strokes at b: d is the unit direction scaled to 3
    // units and n is d turned by a right angle. For example, a = (6, 8) and b = (1.5, 8) give d =
    // (-3, 0) and n = (0, -3), so the head strokes end at (4.5, 5.6) and (4.5, 10.4).
    auto arrow = [&](QPointF a, QPointF b) {
        p.drawLine(a, b);
        const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y()) * 3.0;
        const QPointF n(-d.y(), d.x());
        p.drawLine(b, b - d + n * 0.8);
        p.drawLine(b, b - d - n * 0.8);
    };
    switch (which) {
    case EditIcon::MirrorH:
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        arrow({6, 8}, {1.5, 8});
        arrow({10, 8}, {14.5, 8});
        break;
    case EditIcon::MirrorV:
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        arrow({8, 6}, {8, 1.5});
        arrow({8, 10}, {8, 14.5});
        break;
    case EditIcon::Rotate: {
        // Angles are in sixteenths of a degree: the arc starts at the top (90°) and its negative
        // span runs 270° clockwise, ending at the left side; the arrow then caps the gap near the
        // top.
        p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, -270 * 16);
        arrow({11, 3.2}, {8.2, 3});
        break;
    }
    case EditIcon::Invert:
        p.setBrush(ink);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(5, 5, 6, 6));
        break;
    case EditIcon::Grey:
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(2 + i * 3, 3, 3, 10), QColor::fromHsv(0, 0, enabled ? 40 + i * 60 : 180));
        // The brush is cleared so the outline rectangle does not paint over the bars.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 3, 12, 10));
        break;
    case EditIcon::Lighter:
    case EditIcon::Darker:
        p.setBrush(which == EditIcon::Lighter ? QColor(255, 230, 120) : QColor(90, 90, 90));
        p.drawEllipse(QRectF(2, 2, 9, 9));
        // The accent pen draws a minus sign under the disc; Lighter adds the vertical stroke that
        // turns it into a plus.
        p.setPen(QPen(accent, 1.8));
        p.drawLine(QPointF(10, 13), QPointF(15, 13));
        if (which == EditIcon::Lighter)
            p.drawLine(QPointF(12.5, 10.5), QPointF(12.5, 15.5));
        break;
    case EditIcon::Contrast: {
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        QPainterPath half;
        half.moveTo(8, 2);
        // Starting at the circle's top (8, 2), the arc sweeps 180° counter-clockwise over the left
        // half; closing the path gives the left half-disc that is filled with ink.
        half.arcTo(QRectF(2, 2, 12, 12), 90, 180);
        half.closeSubpath();
        p.fillPath(half, ink);
        break;
    }
    case EditIcon::Channels:
        p.setPen(Qt::NoPen);
        // No outline, and translucent fills (alpha 200, or 80 when disabled), so the three
        // overlapping discs mix where they cross.
        p.setBrush(QColor(230, 40, 40, enabled ? 200 : 80));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setBrush(QColor(40, 180, 40, enabled ? 200 : 80));
        p.drawEllipse(QRectF(6, 2, 8, 8));
        p.setBrush(QColor(40, 80, 230, enabled ? 200 : 80));
        p.drawEllipse(QRectF(4, 6, 8, 8));
        break;
    case EditIcon::Smooth: {
        QPainterPath wave;
        wave.moveTo(1.5, 11);
        wave.cubicTo(5, 2, 9, 16, 14.5, 5);
        p.drawPath(wave);
        p.setPen(QPen(accent, 1.2));
        p.drawLine(QPointF(2, 14), QPointF(14, 14));
        break;
    }
    case EditIcon::Scale:
        p.drawRect(QRectF(1.5, 7.5, 6, 6));
        // The dashed outline stands for the larger target; the shared pen is restored before the
        // arrow so that the arrow is drawn solid.
        p.setPen(QPen(ink, 1.0, Qt::DashLine));
        p.drawRect(QRectF(1.5, 1.5, 13, 12));
        p.setPen(pen);
        arrow({6, 9}, {12.5, 3.5});
        break;
    case EditIcon::Cutter:
        // Two crop corners.
        p.drawPolyline(QPolygonF({QPointF(4, 1), QPointF(4, 12), QPointF(15, 12)}));
        p.drawPolyline(QPolygonF({QPointF(1, 4), QPointF(12, 4), QPointF(12, 15)}));
        break;
    case EditIcon::CropFrame:
        // A dashed frame with a filled accent square at its lower right corner; the shared pen
        // comes back for the square's outline.
        p.setPen(QPen(ink, 1.0, Qt::DashLine));
        p.drawRect(QRectF(2.5, 2.5, 9, 9));
        p.setPen(pen);
        p.setBrush(accent);
        p.drawRect(QRectF(11.5, 11.5, 3, 3));
        break;
    }
}

QPixmap render(EditIcon which, int size, bool enabled)
{
    // A new QPixmap has undefined contents, so it is filled transparent before anything is
    // painted.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.scale(size / 16.0, size / 16.0);
    draw(p, which, enabled);
    return pm;
}

} // namespace

QIcon editIcon(EditIcon which)
{
    QIcon icon;
    // With several sizes in the icon, Qt can pick a pixmap drawn at the requested size instead of
    // scaling one.
    for (int size : {16, 20, 24, 32, 48}) {
        icon.addPixmap(render(which, size, true), QIcon::Normal);
        icon.addPixmap(render(which, size, false), QIcon::Disabled);
    }
    return icon;
}

} // namespace ov::document
