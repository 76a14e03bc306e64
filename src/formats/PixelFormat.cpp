/*
 * Maps pixel formats to bit depths and Qt storage formats, supplies fixed palettes, and reduces
 * images to a palette by nearest colour or Floyd-Steinberg dithering. convertToPixelFormat either
 * converts the image directly or picks a palette and hands off to quantizeToPalette.
 * quantizeToPalette flattens the source with flattenToRgb32 and looks colours up through
 * NearestColour. Each palette is a function-local static built on first use and then shared by
 * reference, and NearestColour recognises the shared palettes by content.
 */
#include "PixelFormat.h"

#include "ExactPaletteMapper.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace ov::formats {

// Device is treated as 32 bits, and the return after the switch covers enum values outside the
// listed cases.
int bitsPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Bit1: return 1;
    case PixelFormat::Bit4: return 4;
    case PixelFormat::Bit8: return 8;
    case PixelFormat::Bit15: return 15;
    case PixelFormat::Bit16: return 16;
    case PixelFormat::Bit24: return 24;
    case PixelFormat::Device:
    case PixelFormat::Bit32: return 32;
    }
    return 32;
}

// Any count not listed, such as 24, 2 or 0, falls back to Bit24.
PixelFormat pixelFormatForBits(int bits)
{
    switch (bits) {
    case 1: return PixelFormat::Bit1;
    case 4: return PixelFormat::Bit4;
    case 8: return PixelFormat::Bit8;
    case 15: return PixelFormat::Bit15;
    case 16: return PixelFormat::Bit16;
    case 32: return PixelFormat::Bit32;
    default: return PixelFormat::Bit24;
    }
}

bool isPaletteFormat(PixelFormat format)
{
    return format == PixelFormat::Bit1 || format == PixelFormat::Bit4 || format == PixelFormat::Bit8;
}

const QList<QRgb> &blackWhitePalette()
{
    static const QList<QRgb> p{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return p;
}

const QList<QRgb> &standard16Palette()
{
    static const QList<QRgb> p{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return p;
}

const QList<QRgb> &systemPalette20()
{
    // Each insert shifts the later entries, so the result has 20 entries: indices 0-7 are the dark
    // standard colours, 8-11 the four inserted ones and 12-19 the eight bright standard colours.
    static const QList<QRgb> p = [] {
        QList<QRgb> s = standard16Palette();
        s.insert(8, qRgb(192, 220, 192));  // money green
        s.insert(9, qRgb(166, 202, 240));  // sky blue
        s.insert(10, qRgb(255, 251, 240)); // cream
        s.insert(11, qRgb(160, 160, 164)); // medium grey
        return s;
    }();
    return p;
}

// The halftone palette: the first ten system colours, the 6x6x6 colour cube, the last ten
// system colours and 20 evenly spaced greys.
const QList<QRgb> &halftonePalette()
{
    // Gives 10 + 216 + 10 + 20 = 256 entries, so every index fits Indexed8.
    static const QList<QRgb> p = [] {
        const QList<QRgb> &sys = systemPalette20();
        // systemPalette20 order: 8 dark standard colours, 4 system colours, 8 bright ones.
        QList<QRgb> s;
        for (int i = 0; i < 8; ++i)
            s << sys[i];
        s << sys[8] << sys[9];
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    s << qRgb(r * 51, g * 51, b * 51);
        s << sys[10] << sys[11];
        for (int i = 12; i < 20; ++i)
            s << sys[i];
        for (int k = 1; k <= 20; ++k) {
            // The ramp leaves out pure black and white, which the system colours already hold. For
            // example, k = 1 gives 265 / 21 = 12 and k = 20 gives 5110 / 21 = 243.
            int v = (k * 255 + 10) / 21;
            s << qRgb(v, v, v);
        }
        return s;
    }();
    return p;
}

const QList<QRgb> &greyPalette4()
{
    static const QList<QRgb> p{qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 255, 255)};
    return p;
}

const QList<QRgb> &greyscalePalette256()
{
    static const QList<QRgb> p = [] {
        QList<QRgb> s;
        for (int i = 0; i < 256; ++i)
            s << qRgb(i, i, i);
        return s;
    }();
    return p;
}

const QList<QRgb> &netscapePalette216()
{
    static const QList<QRgb> p = [] {
        QList<QRgb> s;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    s << qRgb(r * 51, g * 51, b * 51);
        return s;
    }();
    return p;
}

namespace {

int luminance(int r, int g, int b)
{
    // Weights 0.299, 0.587 and 0.114 are scaled by 1000, and adding 500 rounds to nearest. The
    // result stays in 0-255, since 255 in every channel gives 255500 / 1000 = 255.
    return (r * 299 + g * 587 + b * 114 + 500) / 1000;
}

// Nearest-colour lookup for any palette: exact rules for the black/white, grey-scale and
// cube palettes, otherwise a table over 5-bit colour cells.
class NearestColour
{
public:
    explicit NearestColour(const QList<QRgb> &palette) : m_palette(palette)
    {
        // Palettes are compared by content, so a copy of a built-in palette still takes the fast
        // exact path.
        if (palette == blackWhitePalette())
            m_kind = Kind::BlackWhite;
        else if (palette == greyscalePalette256())
            m_kind = Kind::Grey;
        else if (palette == netscapePalette216())
            m_kind = Kind::Cube;
        else if (palette == halftonePalette())
            m_kind = Kind::Halftone; // exact: its own colours stay themselves
        else
            buildTable();
    }

    int operator()(int r, int g, int b) const
    {
        switch (m_kind) {
        case Kind::BlackWhite: return luminance(r, g, b) >= 128 ? 1 : 0;
        // The luminance is used directly as the index, because entry i of the grey-scale palette
        // is grey i.
        case Kind::Grey: return luminance(r, g, b);
        // Adding 25 before dividing by 51 rounds each channel to the nearest cube level. For
        // example, r = 200 gives 225 / 51 = 4, which is level 204. The weights 36, 6 and 1 follow
        // the r, g, b nesting order used to build the cube.
        case Kind::Cube: return ((r + 25) / 51) * 36 + ((g + 25) / 51) * 6 + (b + 25) / 51;
        case Kind::Halftone: return ExactPaletteMapper::halftone().nearest(r, g, b);
        case Kind::Table: break;
        }
        // The table index joins the top five bits of each channel as red, green, blue, 15 bits in
        // all.
        return m_table[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
    }

private:
    enum class Kind { BlackWhite, Grey, Cube, Halftone, Table };

    // Matches each cell's centre (5-bit value * 8 + 4) against every entry using squared distance
    // weighted 3:4:2 for red, green and blue. The strict less-than keeps the lowest index on ties.
    // This costs 32768 times the palette size, once per NearestColour instance.
    void buildTable()
    {
        m_kind = Kind::Table;
        m_table.resize(32768);
        const int n = int(m_palette.size());
        std::vector<int> pr(n), pg(n), pb(n);
        for (int i = 0; i < n; ++i) {
            pr[i] = qRed(m_palette[i]);
            pg[i] = qGreen(m_palette[i]);
            pb[i] = qBlue(m_palette[i]);
        }
        for (int cell = 0; cell < 32768; ++cell) {
            int r = ((cell >> 10) & 31) * 8 + 4, g = ((cell >> 5) & 31) * 8 + 4, b = (cell & 31) * 8 + 4;
            int best = 0, bestDist = INT32_MAX;
            for (int i = 0; i < n; ++i) {
                int dr = r - pr[i], dg = g - pg[i], db = b - pb[i];
                int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
                if (d < bestDist) {
                    bestDist = d;
                    best = i;
                }
            }
            m_table[cell] = quint8(best);
        }
    }

    QList<QRgb> m_palette;
    Kind m_kind = Kind::Table;
    std::vector<quint8> m_table;
};

} // namespace

QImage quantizeToPalette(const QImage &source, const QList<QRgb> &palette, Dithering dithering)
{
    // Any non-RGB32 source, including one with alpha, is first flattened onto the default
    // background.
    const QImage src = source.format() == QImage::Format_RGB32 ? source : flattenToRgb32(source);
    const int w = src.width(), h = src.height();
    // The output is always Indexed8 with exactly the given colour table, whatever bit depth the
    // caller wants. A null image is returned when allocation fails.
    QImage out(w, h, QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(palette);
    NearestColour nearest(palette);
    if (dithering == Dithering::Nearest) {
        for (int y = 0; y < h; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            uchar *o = out.scanLine(y);
            for (int x = 0; x < w; ++x)
                o[x] = uchar(nearest(qRed(in[x]), qGreen(in[x]), qBlue(in[x])));
        }
        return out;
    }
    // Floyd-Steinberg: errors are carried in two rows of (w + 2) * 3 ints.
    std::vector<int> cur((w + 2) * 3, 0), next((w + 2) * 3, 0);
    for (int y = 0; y < h; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        uchar *o = out.scanLine(y);
        // Clearing here matters because after the swap this buffer still holds the errors of a row
        // two rows back.
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < w; ++x) {
            int *e = &cur[(x + 1) * 3];
            int r = std::clamp(qRed(in[x]) + e[0] / 16, 0, 255);
            int g = std::clamp(qGreen(in[x]) + e[1] / 16, 0, 255);
            int b = std::clamp(qBlue(in[x]) + e[2] / 16, 0, 255);
            int idx = nearest(r, g, b);
            o[x] = uchar(idx);
            // The error is measured from the clamped, error-adjusted value, so clipped overshoot
            // is not passed on.
            const int err[3] = {r - qRed(palette[idx]), g - qGreen(palette[idx]), b - qBlue(palette[idx])};
            for (int c = 0; c < 3; ++c) {
                // This uses the usual weights: 7/16 to the right, then 3/16, 5/16 and 1/16 to
                // below-left, below and below-right.
                cur[(x + 2) * 3 + c] += err[c] * 7;
                next[x * 3 + c] += err[c] * 3;
                next[(x + 1) * 3 + c] += err[c] * 5;
                next[(x + 2) * 3 + c] += err[c] * 1;
            }
        }
        std::swap(cur, next);
    }
    return out;
}

QImage::Format storageFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Bit1:
    case PixelFormat::Bit4:
    case PixelFormat::Bit8: return QImage::Format_Indexed8;
    case PixelFormat::Bit15: return QImage::Format_RGB555;
    case PixelFormat::Bit16: return QImage::Format_RGB16;
    case PixelFormat::Bit24: return QImage::Format_BGR888; // the byte order of BMP rows
    case PixelFormat::Device:
    case PixelFormat::Bit32: return QImage::Format_RGB32;
    }
    return QImage::Format_RGB32;
}

PixelFormat pixelFormatOf(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return PixelFormat::Bit1;
    case QImage::Format_Indexed8:
        // Indexed images are classified by their colour count, not by the depth they came from:
        // two or fewer colours give Bit1 and up to 16 give Bit4.
        return image.colorCount() <= 2 ? PixelFormat::Bit1
                                       : image.colorCount() <= 16 ? PixelFormat::Bit4 : PixelFormat::Bit8;
    case QImage::Format_RGB555: return PixelFormat::Bit15;
    case QImage::Format_RGB16: return PixelFormat::Bit16;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return PixelFormat::Bit24;
    // Every other format, including ones with alpha, reports Bit32.
    default: return PixelFormat::Bit32;
    }
}

QImage flattenToRgb32(const QImage &source, QRgb background)
{
    if (source.isNull())
        return {};
    // Images without alpha convert directly. Those with alpha are painted over the background with
    // QPainter's default source-over blending.
    if (!source.hasAlphaChannel())
        return source.convertToFormat(QImage::Format_RGB32);
    QImage out(source.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, source);
    p.end();
    return out;
}

QImage convertToPixelFormat(const QImage &source, PixelFormat format)
{
    if (source.isNull())
        return {};
    if (isPaletteFormat(format)) {
        const int maxColours = 1 << bitsPerPixel(format);
        // An Indexed8 image whose table fits the target depth and is fully opaque is returned
        // unchanged, with no remapping to the standard palette.
        if (source.format() == QImage::Format_Indexed8 && source.colorCount() <= maxColours) {
            const QList<QRgb> table = source.colorTable();
            const bool opaque = std::all_of(table.begin(), table.end(), [](QRgb c) { return qAlpha(c) == 255; });
            if (opaque)
                return source;
        }
        // Bit1 maps to black/white, Bit4 to the 16 standard colours and Bit8 to the 256-entry
        // halftone palette, always without dithering.
        const QList<QRgb> &palette = format == PixelFormat::Bit1   ? blackWhitePalette()
                                     : format == PixelFormat::Bit4 ? standard16Palette()
                                                                   : halftonePalette();
        return quantizeToPalette(source, palette, Dithering::Nearest);
    }
    const QImage::Format target = storageFormat(format);
    // RGB888 counts as already 24-bit even though the storage format chosen is BGR888.
    if (source.format() == target
        || (format == PixelFormat::Bit24 && source.format() == QImage::Format_RGB888))
        return source;
    // Alpha images are composited onto the background first, so transparent areas come out in that
    // colour after conversion.
    QImage flat = source.hasAlphaChannel() ? flattenToRgb32(source) : source;
    return flat.convertToFormat(target);
}

} // namespace ov::formats
