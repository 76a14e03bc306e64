/*
 * Draws annotations into pictures and maps colour list positions and names to colours. Every
 * drawing function goes through paintOn, which makes a 32-bit working copy, optionally of a new
 * size, lets a callback paint on it and returns a new Bitmap in the source's pixel format, leaving
 * the source untouched. A failure returns no bitmap, with the reason in *error when a pointer is
 * given. Text and number circles take their font, colours and pen from a DrawingSurface.
 */
#include "document/Annotations.h"

#include "formats/Limits.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <functional>

namespace ov::document {

namespace {

// Paints on a 32-bit working copy of the picture (new size when given, the old picture at
// the offset) and returns it in the picture's own pixel format.
BitmapResult paintOn(const Bitmap &source, QSize size, QPoint offset, const QColor &background,
                     const std::function<void(QPainter &)> &paint, QString *error)
{
    // An invalid size, as the callers pass with QSize(), means the source's own size.
    if (!size.isValid())
        size = QSize(source.width(), source.height());
    // The limits are checked before the working image is allocated, so an oversized request fails
    // with the size message.
    if (!ov::formats::sizeAllowed(size.width(), size.height())) {
        if (error)
            *error = ov::formats::sizeError(size.width(), size.height());
        return std::nullopt;
    }
    const bool alpha = source.image().hasAlphaChannel();
    // The copy keeps an alpha channel only when the source has one.
    QImage work(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A null image for a non-empty size means the allocation failed; an empty size such as 0 by 5
    // also gives a null image, but no error, and nothing is painted.
    if (work.isNull() && !size.isEmpty()) {
        if (error)
            *error = QStringLiteral("not enough memory for a picture of %1 x %2").arg(size.width()).arg(size.height());
        return std::nullopt;
    }
    if (!work.isNull()) {
        // The background shows only where the source does not reach, such as the rows a footnote
        // adds.
        work.fill(background);
        QPainter p(&work);
        if (source.width() > 0 && source.height() > 0) {
            // Source mode copies the old pixels, alpha included, over the background exactly;
            // switching back to SourceOver lets the callback blend. A source without pixels, like
            // TileBitmap's empty picture, leaves only the background.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(offset, source.image());
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        paint(p);
    }
    return Bitmap(work, source.pixelFormat());
}

QFont surfaceFont(const DrawingSurface &s)
{
    // Sizes below 1 point become 1 point, one pixel; with antialiasing off the text keeps exact
    // colours.
    QFont font(s.fontName);
    font.setPixelSize(PointsToPixels(std::max(1, s.fontPoints)));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Writes the text with its top-left corner at the point: the cell behind it in the
// background colour unless the brush is clear. Plain text, never markup.
void writeText(QPainter &p, const QString &text, QPoint at, const QFont &font, const QColor &colour,
               const QColor *background)
{
    p.setFont(font);
    const QFontMetrics fm(font);
    // The box behind the text is its advance width by the font's full height, from the top-left
    // point.
    if (background)
        p.fillRect(QRect(at, QSize(fm.horizontalAdvance(text), fm.height())), *background);
    p.setPen(colour);
    // drawText takes the baseline, so the top-left point is moved down by the ascent.
    p.drawText(QPoint(at.x(), at.y() + fm.ascent()), text);
}

} // namespace

int PointsToPixels(int points)
{
    // Rounds to the nearest pixel: 10 points give 13.33, so 13 pixels; 12 points give exactly 16.
    return int(std::lround(points * 96.0 / 72.0));
}

QColor TextColour(int index)
{
    // Positions 0 and 1 both give grey; 2 and any position not listed give black; 5 follows the
    // application palette.
    switch (index) {
    case 0:
    case 1: return QColor(128, 128, 128);
    case 3: return Qt::white;
    case 4: return QColor(255, 255, 0);
    case 5: return QApplication::palette().color(QPalette::ToolTipBase);
    case 6: return QColor(0, 0, 255);
    case 7: return QColor(0, 255, 255);
    case 8: return QColor(128, 128, 0);
    case 9: return QColor(0, 128, 0);
    case 10: return QColor(255, 0, 0);
    case 11: return QColor(128, 0, 0);
    default: return Qt::black;
    }
}

QColor NumberingColour(int index, bool fill)
{
    switch (index) {
    case 0: return QColor(128, 128, 128);
    // Positions 1 and 5 come from the application palette, so they follow the current theme.
    case 1: return QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
    case 2: return Qt::black;
    case 3: return Qt::white;
    case 4: return QColor(255, 255, 0);
    case 5: return QApplication::palette().color(QPalette::ToolTipBase);
    case 6: return QColor(0, 0, 255);
    case 7: return QColor(0, 255, 255);
    case 8: return QColor(128, 128, 0);
    case 9: return QColor(0, 128, 0);
    case 10: return QColor(255, 0, 0);
    case 11: return QColor(128, 0, 0);
    default: return fill ? QColor(Qt::white) : QColor(Qt::black);
    }
}

QStringList ColourListNames()
{
    return {QStringLiteral("Grau"),  QStringLiteral("Dunkelgrau"), QStringLiteral("Schwarz"),    QStringLiteral("Weiß"),
            QStringLiteral("Gelb"),  QStringLiteral("Hellgelb"),   QStringLiteral("Blau"),       QStringLiteral("Wasserblau"),
            QStringLiteral("Olive"), QStringLiteral("Grün"),       QStringLiteral("Rot"),        QStringLiteral("Maroon")};
}

QColor ColourOfName(const QString &name)
{
    // Parallel to ColourListNames: colours[i] belongs to the i-th name, so both lists must keep
    // the same order and twelve entries.
    const QColor colours[] = {QApplication::palette().color(QPalette::Button), QColor(128, 128, 128), Qt::black, Qt::white,
                              QColor(255, 255, 0), QApplication::palette().color(QPalette::ToolTipBase), QColor(0, 0, 255),
                              QColor(0, 255, 255), QColor(128, 128, 0), QColor(0, 128, 0), QColor(255, 0, 0),
                              QColor(128, 0, 0)};
    const int i = ColourListNames().indexOf(name);
    // indexOf gives -1 for an unknown name, which falls through to (0, 128, 128).
    return i >= 0 ? colours[i] : QColor(0, 128, 128);
}

BitmapResult DrawTextAt(const Bitmap &source, const QString &text, QPoint at, const DrawingSurface &surface,
                        QString *error)
{
    return paintOn(source, QSize(), QPoint(), Qt::black, [&](QPainter &p) {
        writeText(p, text, at, surfaceFont(surface), surface.fontColour, surface.brushClear ? nullptr : &surface.brushColour);
    }, error);
}

BitmapResult AddFootnote(const Bitmap &source, const QString &text, const DrawingSurface &surface, QString *error)
{
    const int h = source.height();
    // The text starts 5 pixels from the left in the added strip: for a 100-row picture at 10
    // points, y is 100 + 25 - 10 - 12 = 103.
    const QPoint at(5, h + 25 - surface.fontPoints - 12);
    // The 25 new rows take the brush colour even when the brush is clear; clear only drops the box
    // behind the text.
    return paintOn(source, QSize(source.width(), h + 25), QPoint(), surface.brushColour, [&](QPainter &p) {
        writeText(p, text, at, surfaceFont(surface), surface.fontColour, surface.brushClear ? nullptr : &surface.brushColour);
    }, error);
}

BitmapResult TileBitmap(const Bitmap &tile, QSize size, QString *error)
{
    if (tile.width() <= 0 || tile.height() <= 0) {
        if (error)
            *error = QStringLiteral("the tile has no pixels");
        return std::nullopt;
    }
    if (size.width() <= 0 || size.height() <= 0) {
        if (error)
            *error = QStringLiteral("a picture of %1 x %2 pixels has no pixels").arg(size.width()).arg(size.height());
        return std::nullopt;
    }
    // A zero-size picture carries the tile's pixel format into the result, and paintOn's
    // empty-source check skips drawing it.
    const Bitmap empty(QImage(0, 0, QImage::Format_RGB32), tile.pixelFormat());
    return paintOn(empty, size, QPoint(), Qt::white, [&](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QImage &image = tile.image();
        // Copies start at every multiple of the tile size: for width 100 and a 30-pixel tile at 0,
        // 30, 60 and 90, the last cut off at 100. Source mode copies the tile's alpha unchanged.
        for (int y = 0; y < size.height(); y += image.height())
            for (int x = 0; x < size.width(); x += image.width())
                p.drawImage(QPoint(x, y), image);
    }, error);
}

BitmapResult DrawPointerImage(const Bitmap &source, const QImage &pointer, QPoint topLeft, QString *error)
{
    // Drawn in SourceOver, so the pointer's transparent pixels let the picture show through.
    return paintOn(source, QSize(), QPoint(), Qt::black, [&](QPainter &p) { p.drawImage(topLeft, pointer); }, error);
}

int NumberTextOffset(int number)
{
    // Anything below 1, such as 0 or a negative number, gets 6 like two digits.
    if (number >= 1 && number <= 9)
        return 9;
    return number >= 100 ? 3 : 6;
}

BitmapResult DrawNumberCircle(const Bitmap &source, QPoint at, int number, const DrawingSurface &surface,
                              QString *error)
{
    return paintOn(source, QSize(), QPoint(), Qt::black, [&](QPainter &p) {
        // Aliased, as the picture's other lines: exact colours, no blended edge.
        p.setBrush(surface.brushColour);
        QPen pen(surface.penColour, std::max(1, surface.penWidth));
        p.setPen(pen);
        // The ellipse inscribed in (P + 3, P + 28): a circle of 25 pixels, its line inside.
        const qreal inset = pen.widthF() / 2;
        p.drawEllipse(QRectF(at.x() + 3 + inset, at.y() + 3 + inset, 24 - 2 * inset + 1, 24 - 2 * inset + 1));
        // The number always sits on a box of the brush colour, whatever brushClear says.
        writeText(p, QString::number(number), QPoint(at.x() + 3 + NumberTextOffset(number), at.y() + 9),
                  surfaceFont(surface), surface.fontColour, &surface.brushColour);
    }, error);
}

BitmapResult DrawMarkerStroke(const Bitmap &source, const QList<QPoint> &points, const QColor &colour, int width,
                              QString *error)
{
    return paintOn(source, QSize(), QPoint(), Qt::black, [&](QPainter &p) {
        // An empty list returns the unchanged copy.
        if (points.isEmpty())
            return;
        // Unlike the circles, the stroke is antialiased.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A single point with the round cap leaves a dot as wide as the pen.
        if (points.size() == 1)
            p.drawPoint(points.first());
        else
            p.drawPolyline(points.constData(), int(points.size()));
    }, error);
}

} // namespace ov::document
