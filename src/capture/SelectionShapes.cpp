#include "capture/SelectionShapes.h"

#include <QPainter>
#include <QRegion>

#include <cstdlib>

namespace ov::capture {

QPolygon rubberTriangle(const QPoint &start, const QPoint &current)
{
    const int apexX = (start.x() + current.x()) / 2; // C++ division rounds toward zero
    return QPolygon({QPoint(start.x(), current.y()), current, QPoint(apexX, start.y())});
}

QPainterPath rubberFigure(ScanShape shape, const QPoint &start, const QPoint &current)
{
    QPainterPath path;
    const QRect r = QRect(start, current).normalized();
    switch (shape) {
    case ScanShape::Rectangle:
        path.addRect(r);
        break;
    case ScanShape::Triangle:
        path.addPolygon(QPolygonF(rubberTriangle(start, current)));
        path.closeSubpath();
        break;
    case ScanShape::RoundRect:
        path.addRoundedRect(r, kRoundCorner / 2.0, kRoundCorner / 2.0);
        break;
    case ScanShape::Ellipse:
        path.addEllipse(r);
        break;
    case ScanShape::Object:
        break;
    }
    return path;
}

QRect selectionRect(const QPoint &start, const QPoint &current)
{
    const int w = std::abs(current.x() - start.x());
    const int h = std::abs(current.y() - start.y());
    if (w == 0 || h == 0)
        return QRect(QPoint(qMin(start.x(), current.x()), qMin(start.y(), current.y())), QSize(0, 0));
    return QRect(qMin(start.x(), current.x()), qMin(start.y(), current.y()), w, h);
}

QImage cutToShape(const QImage &region, ScanShape shape, bool draggedDown, const QColor &background)
{
    if (region.isNull() || shape == ScanShape::Rectangle || shape == ScanShape::Object || !background.isValid())
        return region;
    const int w = region.width();
    const int h = region.height();
    QPainterPath inside;
    switch (shape) {
    case ScanShape::Triangle: {
        const QPolygon tri = draggedDown ? QPolygon({QPoint(0, h), QPoint(w, h), QPoint(w / 2, 0)})
                                         : QPolygon({QPoint(0, 0), QPoint(w, 0), QPoint(w / 2, h)});
        inside.addPolygon(QPolygonF(tri));
        inside.closeSubpath();
        break;
    }
    case ScanShape::RoundRect:
        inside.addRoundedRect(QRectF(0, 0, w, h), kRoundCorner / 2.0, kRoundCorner / 2.0);
        break;
    case ScanShape::Ellipse:
        inside.addEllipse(QRectF(0, 0, w, h));
        break;
    default:
        break;
    }
    QImage out = region.convertToFormat(QImage::Format_RGB32);
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, w, h));
    outside = outside.subtracted(inside);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(outside, background);
    return out;
}

int layoutHeight(int screenWidth)
{
    switch (screenWidth) {
    case 640:
    case 848:
        return 480;
    case 800:
        return 600;
    case 1024:
        return 768;
    case 1152:
        return 864;
    case 1280:
        return 1024;
    case 1600:
        return 1200;
    default:
        return 0;
    }
}

std::optional<QPoint> loupePosition(const QPoint &cursor, int W, int H)
{
    const int halfW = W / 2;
    const int halfH = H / 2;
    const int x = cursor.x();
    const int y = cursor.y();
    if (x < halfW && y < halfH)
        return QPoint(W - 188, H - 238);
    if (x > halfW && y > halfH)
        return QPoint(10, 10);
    if (x > halfW && y < halfH)
        return QPoint(10, H - 238);
    if (x < halfW && y > halfH)
        return QPoint(W - 188, 10);
    return std::nullopt;
}

QRect loupeSource(const QPoint &cursor, int factor)
{
    const int s = 170 / qBound(1, factor, 10);
    return QRect(cursor.x() - s, cursor.y() - s, s, s);
}

} // namespace ov::capture
