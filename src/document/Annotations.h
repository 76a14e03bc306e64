#pragma once

#include "document/PixelOperations.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

namespace ov::document {

// The drawing state the annotation commands share from one command to the next: the font
// of text and numbers, the brush behind text and the pen of the numbering circles. It
// starts afresh with every new picture; each command changes only what it sets.
struct DrawingSurface
{
    QString fontName = QStringLiteral("Liberation Sans");
    int fontPoints = 10;
    QColor fontColour = Qt::black;
    QColor brushColour = Qt::white;
    bool brushClear = false; // text without its opaque background (after a cutter ran)
    QColor penColour = Qt::black;
    int penWidth = 1;
};

// Font sizes are points at 96 pixels per inch, whatever the screen.
int PointsToPixels(int points);

// Colour of the text and footnote colour option.
QColor TextColour(int index);
// Fill and border of a numbering circle by list position; beyond the list: white fill and
// black border.
QColor NumberingColour(int index, bool fill);
// Colour of a colour list item by its text; teal for any other text.
QColor ColourOfName(const QString &name);
// The twelve entries of the colour lists.
QStringList ColourListNames();

// The text with its top-left corner at the point, in the surface's font on its brush.
BitmapResult DrawTextAt(const Bitmap &source, const QString &text, QPoint at, const DrawingSurface &surface,
                        QString *error = nullptr);
// 25 rows more at the bottom in the brush colour, with the text in them.
BitmapResult AddFootnote(const Bitmap &source, const QString &text, const DrawingSurface &surface,
                         QString *error = nullptr);
// The border and the coordinate grid are pixel operations (PixelOperations.h).
// A 25-pixel circle at P + 3 holding the number; the text's offset from the circle's
// left edge is 9 for one digit, 6 for two and 3 from 100 on.
int NumberTextOffset(int number);
// A new picture of the given size covered with copies of tile from the top left corner, the
// last row and column clipped. Refuses an empty tile or a size beyond the limits.
BitmapResult TileBitmap(const Bitmap &tile, QSize size, QString *error = nullptr);

// The pointer image with its top left corner at the point, blended by its transparency.
BitmapResult DrawPointerImage(const Bitmap &source, const QImage &pointer, QPoint topLeft, QString *error = nullptr);

BitmapResult DrawNumberCircle(const Bitmap &source, QPoint at, int number, const DrawingSurface &surface,
                              QString *error = nullptr);
// One marker stroke: the points joined with round caps, so merged motion leaves no gaps.
BitmapResult DrawMarkerStroke(const Bitmap &source, const QList<QPoint> &points, const QColor &colour, int width,
                              QString *error = nullptr);

} // namespace ov::document
