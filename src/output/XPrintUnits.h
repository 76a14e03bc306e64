#pragma once

#include <QPoint>
#include <QSize>

#include <cstdlib>

// The units of the printer component that windows drawing their own pages use: printer
// dots, 1/1000 inch, 1/10 mm or 1/100 mm, and the mapping that makes one logical unit one
// unit of the scale, with (0, 0) inside the margins.
namespace ov::output {

enum class XPrintScaling { Dot, Mil, Metric10, Metric100 };

constexpr int unitsPerInch(XPrintScaling s)
{
    switch (s) {
    case XPrintScaling::Dot: return 1;
    case XPrintScaling::Mil: return 1000;
    case XPrintScaling::Metric10: return 254;
    case XPrintScaling::Metric100: return 2540;
    }
    return 1;
}

// Units to printer dots and back, truncating (printer dots are the units themselves).
inline int unitsToDots(int value, int dpi, XPrintScaling s)
{
    return s == XPrintScaling::Dot ? value : int(qint64(value) * dpi / unitsPerInch(s));
}
inline int dotsToUnits(int dots, int dpi, XPrintScaling s)
{
    return s == XPrintScaling::Dot ? dots : int(qint64(dots) * unitsPerInch(s) / dpi);
}

// A margin kept at its physical size when the scale changes.
inline int rescaleMargin(int value, int dpi, XPrintScaling from, XPrintScaling to)
{
    return dotsToUnits(unitsToDots(value, dpi, from), dpi, to);
}

// The mapping's window extent (units) against its viewport extent (dots), per axis: the
// window (7200 div dpi) x units per inch against a viewport of 7200, both halved together
// until the window fits into 16 bits.
struct Extents
{
    int window, viewport;
};
inline Extents mappingExtents(int dpi, XPrintScaling s)
{
    Extents e{(7200 / dpi) * unitsPerInch(s), 7200};
    while (e.window > 32767) {
        e.window /= 2;
        e.viewport /= 2;
    }
    return e;
}

// The font size that keeps a size in points physical under the mapping (while a document is
// open with a unit other than dots); otherwise its magnitude.
inline int fontSizeInUnits(int size, XPrintScaling s, int pixelsPerInch, bool documentOpen)
{
    const int points = std::abs(size);
    if (s == XPrintScaling::Dot || !documentOpen || pixelsPerInch <= 0)
        return points;
    return points * unitsPerInch(s) / pixelsPerInch;
}

} // namespace ov::output
