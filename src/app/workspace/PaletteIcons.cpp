/*
 * Draws each palette icon with QPainter in a 16 by 16 unit box and turns it into a QIcon.
 * paletteIcon picks a drawing function from kDrawings by the enum's position, renders it at five
 * pixel sizes by scaling the painter, and adds a greyed, partly transparent disabled pixmap for
 * each size. The shape helpers share the painter's state: most set their own pen and brush and
 * leave them changed, so each drawing sets what it needs before it draws. Only landscape, camera,
 * pencil and a few drawings save and restore the painter around transforms or clips.
 */
#include "app/workspace/PaletteIcons.h"

#include "app/workspace/ProgramImages.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cmath>
#include <initializer_list>

namespace ov::app {

namespace {

// Every icon is designed in a 16 x 16 box; one unit is one pixel at the smallest size.
constexpr qreal kBox = 16.0;

// Colours shared by several drawings; kArrow is the red of every arrow and kInk the default
// outline colour.
const QColor kInk(45, 45, 55);
const QColor kPaper(255, 255, 255);
const QColor kTextLine(110, 130, 175);
const QColor kTitleBar(40, 90, 200);
const QColor kScreen(60, 120, 215);
const QColor kArrow(200, 55, 10);

// Widths are in box units and grow with the painter's scale: a width of 1 becomes 2 px in the 32
// px icon. Round caps and joins keep short strokes from looking clipped.
QPen ink(qreal width = 1.0, const QColor &colour = kInk)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The gradient runs from r's top edge to its bottom edge in painter coordinates, so it follows r
// wherever r is placed.
QLinearGradient vertical(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A rounded box shaded from top to bottom, outlined with the current pen.
void shadedBox(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom, qreal radius)
{
    // The outline uses whatever pen is set, so callers set the pen first (disc sets its rim
    // colour).
    p.setBrush(vertical(r, top, bottom));
    p.drawRoundedRect(r, radius, radius);
}

// The round, shaded button behind a white symbol.
void disc(QPainter &p, const QColor &rim, const QColor &top, const QColor &bottom)
{
    p.setPen(ink(1.0, rim));
    // Inset by half a unit so the 1-unit rim, centred on the edge, stays inside 0..16; a radius of
    // half the 15-unit side turns the rounded box into a circle.
    shadedBox(p, QRectF(0.5, 0.5, 15, 15), top, bottom, 7.5);
}

// A line drawn twice, dark and wide below, coloured and narrow on top: reads at 16 px.
void outlinedStroke(QPainter &p, const QPainterPath &path, const QColor &colour, qreal width)
{
    // The dark under-stroke is 1.2 units wider, leaving a 0.6-unit dark edge on each side of the
    // coloured line.
    p.strokePath(path, ink(width + 1.2));
    p.strokePath(path, ink(width, colour));
}

// All lines go into one path, so the whole dark pass is drawn before the coloured pass; crossing
// lines such as the scissor blades therefore show no dark outline across the colour.
void outlinedLines(QPainter &p, std::initializer_list<QLineF> lines, const QColor &colour, qreal width)
{
    QPainterPath path;
    for (const QLineF &line : lines) {
        path.moveTo(line.p1());
        path.lineTo(line.p2());
    }
    outlinedStroke(p, path, colour, width);
}

// A filled arrow head with its tip at `tip`, pointing away from `from`.
void arrowHead(QPainter &p, QPointF from, QPointF tip, qreal size, const QColor &colour)
{
    const QPointF d = tip - from;
    const qreal len = std::hypot(d.x(), d.y());
    // u is the unit direction from `from` to the tip and n is its perpendicular. The base lies
    // `size` back from the tip and is 1.4 times `size` wide: with size 3 the head is 3 units long
    // and 4.2 wide.
    const QPointF u = d / len, n(-u.y(), u.x());
    const QPointF base = tip - u * size;
    p.setPen(ink(0.8));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF{tip, base + n * size * 0.7, base - n * size * 0.7});
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &colour, qreal head = 3.0)
{
    const QPointF d = to - from;
    // The shaft stops 0.8 of the head length before the tip, so the shaft's round cap stays hidden
    // under the head instead of poking past its point.
    const QPointF shaftEnd = to - d / std::hypot(d.x(), d.y()) * head * 0.8;
    p.setPen(ink(1.4, colour));
    p.drawLine(from, shaftEnd);
    arrowHead(p, from, to, head, colour);
}

// A rectangle with its top right corner cut off: paper, floppy disks.
QPolygonF cutCorner(const QRectF &r, qreal cut)
{
    // Five corners clockwise from the top left. For r = (0.5, 0.5, 12.5, 12.5) and cut 2, the cut
    // runs from (11, 0.5) to (13, 2.5), since QRectF::right() is x plus width.
    return QPolygonF{r.topLeft(), {r.right() - cut, r.top()}, {r.right(), r.top() + cut}, r.bottomRight(), r.bottomLeft()};
}

// A sheet of paper with a folded corner, optionally written on.
void page(QPainter &p, const QRectF &r, bool text = true)
{
    const qreal ear = 3;
    p.setPen(ink(1.0, QColor(90, 90, 100)));
    p.setBrush(kPaper);
    p.drawPolygon(cutCorner(r, ear));
    p.setBrush(QColor(215, 215, 225));
    // The fold: a grey triangle filling the cut-off corner.
    p.drawPolygon(QPolygonF{{r.right() - ear, r.top()}, {r.right() - ear, r.top() + ear}, {r.right(), r.top() + ear}});
    if (!text)
        return;
    p.setPen(ink(1.0, kTextLine));
    // Text lines every 2 units, from 3 below the top to 2 above the bottom; lines beside the fold
    // stop short of it. For page(1.5, 0.5, 9, 11) the lines fall at y 3.5 to 9.5, and the first
    // one, below 4.5, ends at x 6 instead of 8.5.
    for (qreal y = r.top() + 3; y <= r.bottom() - 2; y += 2) {
        const qreal right = y < r.top() + ear + 1 ? r.right() - ear - 1.5 : r.right() - 2;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(right, y));
    }
}

// A window with a blue title bar; returns its client area.
QRectF frame(QPainter &p, const QRectF &r)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(r);
    // The title bar is 3 units tall. The returned client area starts half a unit inside the
    // outline: for r = (0.5, 0.5, 15, 15) it is (1, 4, 14, 11).
    const QRectF title(r.left(), r.top(), r.width(), 3);
    p.setBrush(vertical(title, kTitleBar.lighter(140), kTitleBar));
    p.drawRect(title);
    return QRectF(r.left() + 0.5, title.bottom() + 0.5, r.width() - 1, r.bottom() - title.bottom() - 1);
}

// A small picture: sky, sun and a green hill.
void landscape(QPainter &p, const QRectF &r)
{
    p.save();
    // IntersectClip keeps any clip already set, so in drawTransparency the picture stays within
    // both the triangle and r.
    p.setClipRect(r, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(r, QColor(90, 160, 235), QColor(195, 225, 255)));
    p.drawRect(r);
    // The sun's radius is 17 % of the shorter side but at least 1.4 units: for an 8 by 6 picture 6
    // × 0.17 = 1.02, so 1.4 is used.
    const qreal sun = std::max(1.4, std::min(r.width(), r.height()) * 0.17);
    p.setBrush(QColor(255, 210, 30));
    p.drawEllipse(QPointF(r.right() - r.width() * 0.28, r.top() + r.height() * 0.3), sun, sun);
    p.setBrush(QColor(55, 150, 55));
    // Both hills are centred at or below the bottom edge, so only their tops show inside the clip.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.bottom() + r.height() * 0.15), r.width() * 0.65, r.height() * 0.55);
    p.setBrush(QColor(35, 115, 40));
    p.drawEllipse(QPointF(r.right(), r.bottom() + r.height() * 0.1), r.width() * 0.45, r.height() * 0.35);
    p.restore();
    // The frame is drawn after restore, unclipped, so its full pen width shows on all sides.
    p.setPen(ink());
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// The program's camera, drawn into `box` (16 units when it fills the icon).
void camera(QPainter &p, const QRectF &box)
{
    p.save();
    p.translate(box.topLeft());
    // k shrinks the 16-unit design into box, and the pen width 1/k keeps the outline one outer
    // unit wide: for a 9-unit box, k = 0.5625 and the pen is about 1.78 inner units.
    const qreal k = box.width() / kBox;
    p.scale(k, k);
    p.setPen(ink(1.0 / k, kCameraOutline));
    p.setBrush(kCameraBodyTop);
    p.drawRect(QRectF(5, 2.5, 5, 2.5));
    shadedBox(p, QRectF(1, 4.5, 14, 9.5), kCameraBodyTop, kCameraBodyBottom, 1.5);
    p.setBrush(kCameraLens);
    p.drawEllipse(QPointF(7.5, 9.5), 3.6, 3.6);
    p.setBrush(kCameraLensCentre);
    p.drawEllipse(QPointF(7.5, 9.5), 1.6, 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(kCameraReady);
    p.drawEllipse(QPointF(12.7, 6.8), 1.3, 1.3);
    p.restore();
}

// A floppy disk filling `r`.
void floppy(QPainter &p, const QRectF &r)
{
    const qreal w = r.width(), h = r.height();
    p.setPen(ink());
    p.setBrush(vertical(r, QColor(70, 110, 210), QColor(30, 60, 150)));
    p.drawPolygon(cutCorner(r, 2));
    p.setBrush(QColor(205, 210, 220));
    // The shutter, the slot in it and the label are all proportional to r, so the disk scales with
    // the rectangle it is given.
    p.drawRect(QRectF(r.left() + w * 0.25, r.top(), w * 0.5, h * 0.36));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 60, 80));
    p.drawRect(QRectF(r.left() + w * 0.52, r.top() + 1, w * 0.13, h * 0.36 - 1.5));
    p.setPen(ink(0.8));
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + w * 0.15, r.top() + h * 0.55, w * 0.7, h * 0.45));
}

// A monitor with its stand; returns the screen area.
QRectF monitor(QPainter &p, bool desktopPicture)
{
    // The monitor is drawn at fixed positions in the 16-unit box; callers draw on the returned
    // screen rectangle.
    p.setPen(ink());
    p.setBrush(QColor(120, 120, 130));
    p.drawRect(QRectF(6, 11.5, 4, 2));
    p.drawRoundedRect(QRectF(3.5, 13.5, 9, 1.8), 0.8, 0.8);
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 10.5), 1, 1);
    const QRectF screen(2, 3, 12, 7.5);
    p.setBrush(vertical(screen, kScreen.lighter(130), kScreen.darker(120)));
    p.drawRect(screen);
    if (desktopPicture) {
        p.save();
        // The hill is clipped half a unit inside the screen so it never covers the screen's
        // outline.
        p.setClipRect(screen.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 160, 70));
        p.drawEllipse(QPointF(5, 11.5), 6, 3.5);
        p.restore();
    }
    return screen;
}

// A pencil lying from `tip` towards the upper right.
void pencil(QPainter &p, QPointF tip, qreal length)
{
    p.save();
    p.translate(tip);
    // After rotating by -45 degrees the local x axis points up and to the right. The tip is a
    // 3-unit cone at the origin, the body is length - 5 long and the eraser is the last 2 units.
    p.rotate(-45);
    p.setPen(ink(0.8));
    p.setBrush(QColor(240, 210, 160));
    p.drawPolygon(QPolygonF{{0, 0}, {3, -1.5}, {3, 1.5}});
    p.setBrush(QColor(250, 190, 30));
    p.drawRect(QRectF(3, -1.5, length - 5, 3));
    p.setBrush(QColor(225, 90, 110));
    p.drawRect(QRectF(length - 2, -1.5, 2, 3));
    p.restore();
}

void drawScan(QPainter &p)
{
    camera(p, QRectF(0, 0, 16, 16));
}

void drawScanDesktop(QPainter &p)
{
    monitor(p, true);
    // The camera sits in a 9-unit box at the lower right, over the monitor's screen.
    camera(p, QRectF(7, 6.5, 9, 9));
}

void drawOpen(QPainter &p)
{
    p.setPen(ink(1.0, QColor(130, 90, 10)));
    p.setBrush(QColor(225, 170, 40));
    // The folder's back with its tab is drawn first; the slanted front flap is drawn over it.
    p.drawPolygon(QPolygonF{{1, 3}, {5.5, 3}, {7, 4.5}, {13, 4.5}, {13, 13.5}, {1, 13.5}});
    const QPolygonF flap{{3.5, 7}, {15.5, 7}, {13, 13.5}, {1, 13.5}};
    p.setBrush(vertical(flap.boundingRect(), QColor(255, 235, 130), QColor(245, 190, 50)));
    p.drawPolygon(flap);
}

void drawSaveAs(QPainter &p)
{
    floppy(p, QRectF(0.5, 0.5, 12.5, 12.5));
    // The pencil's tip at (6.5, 15) lets it lie across the disk's lower right corner.
    pencil(p, QPointF(6.5, 15), 12);
}

void drawFastSave(QPainter &p)
{
    floppy(p, QRectF(0.5, 0.5, 12.5, 12.5));
    p.setPen(ink(0.9, QColor(140, 80, 0)));
    p.setBrush(QColor(255, 225, 0));
    // A lightning bolt over the disk's lower right corner.
    p.drawPolygon(QPolygonF{{11, 5}, {7.5, 11}, {10.5, 11}, {9, 15.5}, {15.5, 8.5}, {12.3, 8.5}, {14.5, 5}});
}

void drawCut(QPainter &p)
{
    // Blades first, then the handle rings and pivot on top of their lower ends.
    outlinedLines(p, {QLineF(5.5, 10, 11.5, 1), QLineF(10.5, 10, 4.5, 1)}, QColor(200, 205, 215), 1.3);
    p.setPen(ink(1.6, QColor(200, 30, 30)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12.5), 2.4, 2.4);
    p.drawEllipse(QPointF(11.5, 12.5), 2.4, 2.4);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(8, 5.5), 0.9, 0.9);
}

void drawCopy(QPainter &p)
{
    page(p, QRectF(1.5, 0.5, 9, 11));
    // The second page is drawn last and overlaps the first by 4 units in each direction.
    page(p, QRectF(5.5, 4.5, 9, 11));
}

void drawPaste(QPainter &p)
{
    p.setPen(ink(1.0, QColor(100, 60, 20)));
    shadedBox(p, QRectF(1.5, 2, 11, 13.5), QColor(205, 150, 85), QColor(170, 115, 55), 1.2);
    p.setPen(ink());
    p.setBrush(QColor(190, 195, 205));
    p.drawRoundedRect(QRectF(4.5, 0.5, 5, 3), 0.8, 0.8);
    page(p, QRectF(6.5, 5.5, 9, 10));
}

void drawUndo(QPainter &p)
{
    QPainterPath curve;
    curve.moveTo(12.5, 13.5);
    // The curve swings from the lower right up to the left and ends at (5.5, 5), under the arrow
    // head whose base lies at x 6.5.
    curve.cubicTo(15.5, 9, 13, 4.5, 8, 5);
    curve.lineTo(5.5, 5);
    outlinedStroke(p, curve, QColor(40, 110, 220), 2.2);
    p.setPen(ink(0.9));
    p.setBrush(QColor(40, 110, 220));
    p.drawPolygon(QPolygonF{{0.5, 5}, {6.5, 0.5}, {6.5, 9.5}});
}

void drawFitWindow(QPainter &p)
{
    const QRectF area = frame(p, QRectF(0.5, 0.5, 15, 15));
    const QPointF c = area.center();
    // Each arrow starts 20 % of the way from the client centre to a corner and ends 8 % short of
    // it. With centre (8, 9.5) and corner (1, 4), it runs from (6.6, 8.4) to (1.56, 4.44).
    for (const QPointF corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
        arrow(p, c + (corner - c) * 0.2, corner + (c - corner) * 0.08, kArrow, 2.8);
}

void drawCentrePicture(QPainter &p)
{
    frame(p, QRectF(0.5, 0.5, 15, 15));
    landscape(p, QRectF(4, 6.5, 8, 6));
}

void drawStretchPicture(QPainter &p)
{
    landscape(p, QRectF(2.5, 1.5, 11, 8.5));
    arrow(p, QPointF(8, 13.5), QPointF(0.5, 13.5), kArrow, 3);
    arrow(p, QPointF(8, 13.5), QPointF(15.5, 13.5), kArrow, 3);
}

void drawFocusPicture(QPainter &p)
{
    landscape(p, QRectF(3.5, 3.5, 9, 9));
    const QRectF focus(1.5, 1.5, 13, 13);
    QPen dashed = ink(1.0, QColor(20, 20, 20));
    dashed.setCapStyle(Qt::FlatCap);
    dashed.setDashPattern({1.5, 1.5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(focus);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    // Handles at the four corners and four edge midpoints; the centre point is skipped.
    for (const qreal x : {focus.left(), focus.center().x(), focus.right()})
        for (const qreal y : {focus.top(), focus.center().y(), focus.bottom()})
            if (x != focus.center().x() || y != focus.center().y())
                p.drawRect(QRectF(x - 1.25, y - 1.25, 2.5, 2.5));
}

void drawTransparency(QPainter &p)
{
    const QRectF square(1.5, 1.5, 13, 13);
    // A 4 by 4 checkerboard with 3.25-unit cells; (row + col) % 2 alternates grey and white.
    const qreal cell = square.width() / 4;
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            p.setBrush((row + col) % 2 ? QColor(170, 170, 175) : kPaper);
            p.drawRect(QRectF(square.left() + col * cell, square.top() + row * cell, cell, cell));
        }
    p.save();
    QPainterPath half;
    half.addPolygon(QPolygonF{square.topLeft(), square.bottomLeft(), square.bottomRight()});
    // Clipped to the lower left triangle, so the picture covers half the square and the
    // checkerboard shows through the other half.
    p.setClipPath(half);
    landscape(p, square);
    p.restore();
    p.setPen(ink());
    p.setBrush(Qt::NoBrush);
    p.drawRect(square);
}

void drawFullScreen(QPainter &p)
{
    // The screen is inset 1.5 units, and each corner gets a bracket with 2.5-unit arms.
    const QRectF s = monitor(p, false).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(ink(1.3, kPaper));
    const qreal m = 2.5;
    p.drawPolyline(QPolygonF{{s.left(), s.top() + m}, s.topLeft(), {s.left() + m, s.top()}});
    p.drawPolyline(QPolygonF{{s.right() - m, s.top()}, s.topRight(), {s.right(), s.top() + m}});
    p.drawPolyline(QPolygonF{{s.left(), s.bottom() - m}, s.bottomLeft(), {s.left() + m, s.bottom()}});
    p.drawPolyline(QPolygonF{{s.right() - m, s.bottom()}, s.bottomRight(), {s.right(), s.bottom() - m}});
}

void drawColourWindow(QPainter &p)
{
    const QColor colour(220, 40, 60);
    p.save();
    // The dropper is drawn along local x with its tip at (4, 11), then rotated to point down to
    // the left.
    p.translate(4, 11);
    p.rotate(-45);
    p.setPen(ink(0.9));
    p.setBrush(QColor(225, 238, 250));
    p.drawPolygon(QPolygonF{{0, 0}, {2, -1.3}, {8, -1.3}, {8, 1.3}, {2, 1.3}});
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(2, -0.8, 3.5, 1.6));
    p.setPen(ink(0.9));
    p.setBrush(QColor(160, 165, 175));
    p.drawRect(QRectF(8, -2, 1.6, 4));
    p.setBrush(QColor(55, 55, 65));
    p.drawRoundedRect(QRectF(9.6, -2.3, 5, 4.6), 2, 2);
    p.restore();
    QPainterPath drop;
    // The drop hangs just below the dropper's tip.
    drop.moveTo(3, 11.5);
    drop.cubicTo(4.5, 13.5, 4.8, 15.5, 3, 15.5);
    drop.cubicTo(1.2, 15.5, 1.5, 13.5, 3, 11.5);
    p.setPen(ink(0.8, colour.darker(170)));
    p.setBrush(colour);
    p.drawPath(drop);
}

void drawAutoFile(QPainter &p)
{
    page(p, QRectF(0.5, 0.5, 10.5, 14.5));
    camera(p, QRectF(6.5, 6.5, 9.5, 9.5));
    outlinedLines(p, {QLineF(13, 1, 13, 5.5), QLineF(10.75, 3.25, 15.25, 3.25)}, QColor(50, 180, 60), 1.4);
}

void drawLoupe(QPainter &p)
{
    // The handle is drawn first so the glass covers its inner end.
    outlinedLines(p, {QLineF(10, 10, 14.3, 14.3)}, QColor(90, 60, 30), 2.4);
    p.setPen(ink(1.6, QColor(80, 85, 95)));
    QRadialGradient glass(QPointF(5, 5), 6);
    glass.setColorAt(0, kPaper);
    glass.setColorAt(1, QColor(165, 205, 245));
    p.setBrush(glass);
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
}

void drawPrintScan(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 0.5, 7, 5));
    shadedBox(p, QRectF(0.5, 4.5, 12, 6.5), QColor(215, 215, 220), QColor(140, 140, 150), 1.2);
    page(p, QRectF(3, 8.5, 7, 6.5), false);
    camera(p, QRectF(7, 6.5, 9, 9));
}

void drawTimeScan(QPainter &p)
{
    const QPointF c(8, 8);
    QRadialGradient face(QPointF(6.5, 6), 8);
    face.setColorAt(0, kPaper);
    face.setColorAt(1, QColor(215, 225, 240));
    p.setPen(ink(1.5, QColor(30, 70, 160)));
    p.setBrush(face);
    p.drawEllipse(c, 7, 7);
    p.setPen(ink(1.0));
    for (int i = 0; i < 4; ++i) {
        // Ticks at the four quarter hours. The offset is (sin a, -cos a) because y grows downward,
        // so a = 0 points up; each tick spans 4.8 to 5.6 units from the centre.
        const qreal a = i * M_PI / 2;
        p.drawLine(c + QPointF(std::sin(a), -std::cos(a)) * 4.8, c + QPointF(std::sin(a), -std::cos(a)) * 5.6);
    }
    p.setPen(ink(1.4));
    // The hands point to the top and to the lower right.
    p.drawLine(c, QPointF(8, 3.8));
    p.drawLine(c, QPointF(11, 9.8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(c, 1, 1);
}

void drawManual(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 12.5, 11, 3));
    shadedBox(p, QRectF(2, 0.5, 12, 13.5), QColor(70, 120, 225), QColor(25, 60, 165), 1);
    p.setPen(ink(1.0, QColor(20, 40, 110)));
    p.drawLine(QPointF(4, 1), QPointF(4, 13.5));
    QPainterPath question;
    question.moveTo(6.6, 5);
    question.cubicTo(6.6, 2, 11.8, 2, 11.6, 5);
    question.cubicTo(11.5, 6.8, 9.1, 6.8, 9.1, 8.8);
    // The question mark is a white stroke; its dot is drawn separately below it.
    p.setPen(ink(1.7, kPaper));
    p.setBrush(Qt::NoBrush);
    p.drawPath(question);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(9.1, 11.2), 1.05, 1.05);
}

void drawReadme(QPainter &p)
{
    page(p, QRectF(2.5, 0.5, 11, 15));
}

void drawInfo(QPainter &p)
{
    disc(p, QColor(15, 45, 120), QColor(90, 150, 240), QColor(20, 70, 180));
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 4.3), 1.4, 1.4);
    p.drawRect(QRectF(6.8, 6.5, 2.4, 6.5));
    p.drawRect(QRectF(5.8, 6.5, 1.5, 1.3));
    // The "i" is a dot, a stem and two small bars forming a serif at the top left and a foot at
    // the bottom.
    p.drawRect(QRectF(5.8, 11.7, 4.4, 1.3));
}

void drawExit(QPainter &p)
{
    disc(p, QColor(110, 10, 10), QColor(245, 90, 80), QColor(180, 20, 20));
    p.setPen(ink(1.7, kPaper));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in 1/16 degree. A start of 125 degrees and a span of 290 degrees end at 55
    // degrees, leaving a 70-degree gap at the top that is centred on the vertical line.
    p.drawArc(QRectF(3.8, 4.3, 8.4, 8.4), 125 * 16, 290 * 16);
    p.drawLine(QPointF(8, 2.8), QPointF(8, 7.8));
}

void drawKeyboardHelp(QPainter &p)
{
    shadedBox(p, QRectF(0.5, 4, 15, 9), QColor(150, 155, 165), QColor(85, 90, 100), 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    for (int row = 0; row < 2; ++row)
        for (int key = 0; key < 5; ++key)
            p.drawRect(QRectF(2 + key * 2.5 + row * 0.8, 5.5 + row * 2.4, 1.7, 1.6));
    p.drawRect(QRectF(4.5, 10.3, 7, 1.5));
}

using DrawFunction = void (*)(QPainter &);

// In the order of PaletteIcon.
constexpr std::array<DrawFunction, 25> kDrawings{
    drawScan, drawScanDesktop, drawOpen, drawSaveAs, drawFastSave, drawCut,
    drawCopy, drawPaste, drawUndo, drawFitWindow, drawCentrePicture, drawStretchPicture,
    drawFocusPicture, drawTransparency, drawFullScreen, drawColourWindow, drawAutoFile, drawLoupe,
    drawPrintScan, drawTimeScan, drawManual, drawReadme, drawInfo, drawExit, drawKeyboardHelp};
// Ties the array length to the enum, with Own excluded: an enumerator added before KeyboardHelp
// without a drawing fails here. The order of the entries must still match the enum by hand.
static_assert(kDrawings.size() == static_cast<std::size_t>(PaletteIcon::KeyboardHelp) + 1);

QPixmap render(DrawFunction draw, int size)
{
    QPixmap pm(size, size);
    // Filled transparent so everything outside the shapes shows the tool bar beneath.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales the 16-unit design to the pixmap: at 24 px one unit is 1.5 px.
    p.scale(size / kBox, size / kBox);
    draw(p);
    return pm;
}

// Grey, pale and half transparent, so a disabled button is plain to see on any tool bar.
QPixmap disabled(const QPixmap &normal)
{
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The grey level maps 0..255 onto 135..245, so black becomes 135 and white 245, and
            // alpha drops to three quarters (255 becomes 191).
            const int grey = 135 + qGray(line[x]) * 110 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 4);
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

QIcon paletteIcon(PaletteIcon which)
{
    // at() throws std::out_of_range for PaletteIcon::Own, which has no drawing; FillPalettes calls
    // this only for other values.
    const DrawFunction draw = kDrawings.at(static_cast<std::size_t>(which));
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48}) {
        const QPixmap pm = render(draw, size);
        icon.addPixmap(pm, QIcon::Normal);
        icon.addPixmap(disabled(pm), QIcon::Disabled);
    }
    return icon;
}

} // namespace ov::app
