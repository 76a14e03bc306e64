/*
 * Implements the pixel operations on Bitmap; each returns either a new bitmap or nullopt with the
 * reason in *error. Most read the source through fullColour, which yields 3- or 4-byte rows in
 * blue, green, red order. They either write a fixed format (24 bits for the mirrors, greyscale and
 * the table operations; 32 for rotation and inversion) or, through workCopy and backToFormat, come
 * back in the source's own pixel format, with palettes requantised to their own colours. Every new
 * image comes from newImage, which checks the format limits before allocating. Empty pictures pass
 * through unchanged or as empty bitmaps instead of failing.
 */
#include "document/PixelOperations.h"

#include "formats/Limits.h"
#include "formats/PixelFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ov::document {

using ov::formats::PixelFormat;

namespace {

// A full-colour view of a bitmap: the picture itself when its rows are 24-bit BGR or 32-bit
// BGRX, otherwise a 24-bit copy. bpp is 3 or 4; the first three bytes are blue, green, red.
struct FullColour
{
    QImage image;
    // 3 for BGR888 rows, 4 for 32-bit rows, whose fourth byte the readers here ignore or
    // overwrite.
    int bpp = 3;
};

FullColour fullColour(const Bitmap &source)
{
    const QImage &img = source.image();
    // 32-bit images are used as they are; with ARGB32 the alpha byte sits in the fourth place and
    // is not treated as a colour.
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32)
        return {img, 4};
    if (img.format() == QImage::Format_BGR888)
        return {img, 3};
    // Any other format, palette and 15/16-bit included, is flattened and converted into a separate
    // 24-bit image.
    return {ov::formats::flattenToRgb32(img).convertToFormat(QImage::Format_BGR888), 3};
}

bool isEmptySize(int w, int h) { return w <= 0 || h <= 0; }

// A new image of the size, or a null one with the reason when the size is beyond the limits
// or the memory cannot be had.
QImage newImage(int w, int h, QImage::Format format, QString *error)
{
    // The limit check comes before the allocation, so a size beyond the limits never reaches
    // QImage and gets the format's own message.
    if (!ov::formats::sizeAllowed(w, h)) {
        if (error)
            *error = ov::formats::sizeError(w, h);
        return {};
    }
    QImage out(w, h, format);
    // QImage yields a null image when its memory cannot be allocated; callers test isNull and pass
    // on nullopt.
    if (out.isNull() && error)
        *error = QStringLiteral("not enough memory for a picture of %1 x %2").arg(w).arg(h);
    return out;
}

// An empty bitmap of the format (a 0 x 0 picture stays one).
Bitmap emptyBitmap(PixelFormat format) { return Bitmap(QImage(), format); }

// Only 3 and 4 occur; anything but 4 gives 24-bit BGR.
QImage::Format formatForBpp(int bpp) { return bpp == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888; }

// A writable full-colour copy of the bitmap for the operations that work in place.
QImage workCopy(const Bitmap &source, int *bpp, QString *error)
{
    // The result is a fresh image, so in-place work never touches the source, even when fullColour
    // returned the source's own image.
    FullColour fc = fullColour(source);
    *bpp = fc.bpp;
    QImage out = newImage(fc.image.width(), fc.image.height(), formatForBpp(fc.bpp), error);
    if (out.isNull())
        return out;
    // Rows are copied one by one with only their pixel bytes, because lines are padded to 4 bytes:
    // a 5-pixel BGR888 row holds 15 bytes in a 16-byte line.
    const int rowBytes = fc.image.width() * fc.bpp;
    for (int y = 0; y < fc.image.height(); ++y)
        std::memcpy(out.scanLine(y), fc.image.constScanLine(y), size_t(rowBytes));
    return out;
}

// The result of a computation at full colour, back in the format the source had: palette
// pictures take the nearest of their own colours, 15/16 bits are truncated again.
Bitmap backToFormat(const QImage &full, const Bitmap &source)
{
    const PixelFormat f = source.pixelFormat();
    if (ov::formats::isPaletteFormat(f)) {
        // Palette pictures keep their palette, and each computed colour is replaced by the nearest
        // palette entry without dithering.
        QImage indexed = ov::formats::quantizeToPalette(full, source.palette(), ov::formats::Dithering::Nearest);
        return Bitmap(indexed, f);
    }
    // When the computed image already has the stored layout, it is used without conversion.
    if (f == PixelFormat::Bit24 && full.format() == QImage::Format_BGR888)
        return Bitmap(full, f);
    if ((f == PixelFormat::Bit32 || f == PixelFormat::Device) && full.format() == QImage::Format_RGB32)
        return Bitmap(full, f);
    // Every other case, 15/16 bits among them, is handed over as RGB32 under the source's pixel
    // format tag.
    return Bitmap(full.convertToFormat(QImage::Format_RGB32), f);
}

// One pass over rows: out row y from in row y, in bpp S and out bpp D.
template <typename RowFn>
BitmapResult mapRows(const Bitmap &source, int outBpp, PixelFormat outFormat, RowFn rowFn, QString *error)
{
    // rowFn gets the source row, its bytes per pixel (3 or 4), the output row and the width. The
    // output is written in outBpp and tagged outFormat, whatever the source was.
    const FullColour in = fullColour(source);
    const int w = in.image.width(), h = in.image.height();
    // A picture with no pixels gives an empty bitmap of the output format, not a failure.
    if (isEmptySize(w, h))
        return emptyBitmap(outFormat);
    QImage out = newImage(w, h, formatForBpp(outBpp), error);
    if (out.isNull())
        return std::nullopt;
    for (int y = 0; y < h; ++y)
        rowFn(in.image.constScanLine(y), in.bpp, out.scanLine(y), w);
    return Bitmap(out, outFormat);
}

// Every channel through a table, at 24 bits.
BitmapResult mapThroughTable(const Bitmap &source, const std::array<uchar, 256> &t, QString *error)
{
    // The output is 24-bit, so a 32-bit source loses its fourth byte here.
    return mapRows(source, 3, PixelFormat::Bit24, [&t](const uchar *s, int sb, uchar *d, int w) {
        for (int x = 0; x < w; ++x, s += sb, d += 3) {
            d[0] = t[s[0]];
            d[1] = t[s[1]];
            d[2] = t[s[2]];
        }
    }, error);
}

// Round half to even of num / den for num >= 0, den > 0.
int roundHalfEven(std::int64_t num, std::int64_t den)
{
    // Examples: 5/2 gives q 2 and r 1, an exact half with even q, so 2; 7/2 has odd q 3, so 4; 8/3
    // has r 2 and 4 > 3, so 3.
    std::int64_t q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return int(q);
}

} // namespace

BitmapResult MirrorHorizontal(const Bitmap &source, QString *error)
{
    return mapRows(source, 3, PixelFormat::Bit24, [](const uchar *s, int sb, uchar *d, int w) {
        // p starts at the row's last pixel and walks back one source pixel per output pixel.
        const uchar *p = s + std::ptrdiff_t(w - 1) * sb;
        for (int x = 0; x < w; ++x, p -= sb, d += 3) {
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }, error);
}

BitmapResult MirrorVertical(const Bitmap &source, QString *error)
{
    const FullColour in = fullColour(source);
    const int w = in.image.width(), h = in.image.height();
    if (isEmptySize(w, h))
        return emptyBitmap(PixelFormat::Bit24);
    QImage out = newImage(w, h, QImage::Format_BGR888, error);
    if (out.isNull())
        return std::nullopt;
    for (int y = 0; y < h; ++y) {
        const uchar *s = in.image.constScanLine(y);
        // Source row y lands in output row h-1-y. 24-bit rows are copied whole; 32-bit rows are
        // copied pixel by pixel without the fourth byte.
        uchar *d = out.scanLine(h - 1 - y);
        if (in.bpp == 3) {
            std::memcpy(d, s, size_t(w) * 3);
        } else {
            for (int x = 0; x < w; ++x, s += 4, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
    return Bitmap(out, PixelFormat::Bit24);
}

// Rotates clockwise into a 32-bit h x w image: source row r becomes output column h-1-r and source
// column c becomes output row c. In a 3 x 2 picture, the top-left pixel ends at the top right.
BitmapResult RotateRight(const Bitmap &source, QString *error)
{
    const FullColour in = fullColour(source);
    const int w = in.image.width(), h = in.image.height();
    if (isEmptySize(w, h))
        return emptyBitmap(PixelFormat::Bit32);
    QImage out = newImage(h, w, QImage::Format_RGB32, error);
    if (out.isNull())
        return std::nullopt;
    // Blocked transpose: a block of source rows is read column by column while its lines
    // and the result's lines stay in the cache.
    constexpr int B = 64;
    // The stride is counted in 32-bit words, so d[c * outStride] steps one output row per source
    // column.
    const qsizetype outStride = out.bytesPerLine() / 4;
    quint32 *dst = reinterpret_cast<quint32 *>(out.bits());
    for (int r0 = 0; r0 < h; r0 += B) {
        const int r1 = std::min(h, r0 + B);
        for (int c0 = 0; c0 < w; c0 += B) {
            const int c1 = std::min(w, c0 + B);
            for (int r = r0; r < r1; ++r) {
                const uchar *s = in.image.constScanLine(r);
                // Points at column h-1-r of output row 0; each c then moves c rows down.
                quint32 *d = dst + (h - 1 - r);
                if (in.bpp == 4) {
                    const quint32 *s32 = reinterpret_cast<const quint32 *>(s);
                    for (int c = c0; c < c1; ++c)
                        d[c * outStride] = s32[c] | 0xff000000u;
                } else {
                    for (int c = c0; c < c1; ++c) {
                        const uchar *p = s + c * 3;
                        d[c * outStride] = 0xff000000u | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
                    }
                }
            }
        }
    }
    return Bitmap(out, PixelFormat::Bit32);
}

BitmapResult InvertColours(const Bitmap &source, QString *error)
{
    return mapRows(source, 4, PixelFormat::Bit32, [](const uchar *s, int sb, uchar *d, int w) {
        quint32 *d32 = reinterpret_cast<quint32 *>(d);
        if (sb == 4) {
            const quint32 *s32 = reinterpret_cast<const quint32 *>(s);
            for (int x = 0; x < w; ++x)
                d32[x] = ~s32[x] | 0xff000000u;
        } else {
            for (int x = 0; x < w; ++x, s += 3)
                d32[x] = 0xff000000u | quint32(255 - s[2]) << 16 | quint32(255 - s[1]) << 8 | quint32(255 - s[0]);
        }
    }, error);
}

BitmapResult ToGreyscale(const Bitmap &source, QString *error)
{
    return mapRows(source, 3, PixelFormat::Bit24, [](const uchar *s, int sb, uchar *d, int w) {
        for (int x = 0; x < w; ++x, s += sb, d += 3) {
            // Fixed-point weights 77, 151 and 28 out of 256 for red, green and blue. They add up
            // to 256, so white stays 255 after the shift and the result never exceeds it.
            const uchar g = uchar((77u * s[2] + 151u * s[1] + 28u * s[0]) >> 8);
            d[0] = d[1] = d[2] = g;
        }
    }, error);
}

BitmapResult ChangeBrightness(const Bitmap &source, int delta, QString *error)
{
    std::array<uchar, 256> t{};
    const int m = std::abs(delta);
    // A positive delta adds, anything else subtracts its magnitude, saturating at 0 and 255. +15
    // maps 250 to 255, -15 maps 10 to 0, and delta 0 is the identity.
    for (int v = 0; v < 256; ++v)
        t[v] = uchar(delta >= 1 ? std::min(v + m, 255) : std::max(v - m, 0));
    return mapThroughTable(source, t, error);
}

BitmapResult ChangeContrast(const Bitmap &source, int amount, QString *error)
{
    // An amount of 55 gives f = 1.55; values are stretched away from 128 by that factor.
    const float f = float(amount) / 100.0f + 1.0f;
    std::array<uchar, 256> t{};
    for (int v = 0; v < 256; ++v) {
        // The product in double precision holds the float factor exactly; nearbyint rounds
        // halves to even.
        const long r = std::lrint(double(v - 128) * double(f));
        // Examples with f 1.55: 200 gives 72 x 1.55 = 111.6, rounded to 112, plus 128 is 240. 0
        // gives -198.4, rounded to -198, plus 128 is -70, clamped to 0.
        t[v] = uchar(std::clamp(int(r) + 128, 0, 255));
    }
    return mapThroughTable(source, t, error);
}

BitmapResult ShiftChannels(const Bitmap &source, int dRed, int dGreen, int dBlue, QString *error)
{
    // A shift that would leave 0..255 keeps the original value instead of clamping: 250 shifted by
    // 10 stays 250, while 240 becomes 250.
    auto shift = [](int c, int d) { return c + d >= 0 && c + d <= 255 ? c + d : c; };
    // The tables are indexed in the rows' byte order, blue first, so t[c][p[c]] needs no
    // reordering.
    std::array<std::array<uchar, 256>, 3> t{}; // blue, green, red
    for (int v = 0; v < 256; ++v) {
        t[0][v] = uchar(shift(v, dBlue));
        t[1][v] = uchar(shift(v, dGreen));
        t[2][v] = uchar(shift(v, dRed));
    }
    if (ov::formats::isPaletteFormat(source.pixelFormat())) {
        // Per colour: the colour table changes, the indices stay.
        QImage img = source.image();
        // Only the colour table changes and the indices stay, so the work is one step per palette
        // entry and the palette format is kept.
        QList<QRgb> colours = img.colorTable();
        for (QRgb &c : colours)
            c = qRgb(t[2][qRed(c)], t[1][qGreen(c)], t[0][qBlue(c)]);
        img.setColorTable(colours);
        return Bitmap(img, source.pixelFormat());
    }
    int bpp = 3;
    QImage work = workCopy(source, &bpp, error);
    // When the copy cannot be made, an empty source is returned as it is; anything else fails with
    // newImage's reason.
    if (work.isNull())
        return isEmptySize(source.width(), source.height()) ? BitmapResult(source) : std::nullopt;
    for (int y = 0; y < work.height(); ++y) {
        uchar *p = work.scanLine(y);
        for (int x = 0; x < work.width(); ++x, p += bpp) {
            p[0] = t[0][p[0]];
            p[1] = t[1][p[1]];
            p[2] = t[2][p[2]];
        }
    }
    return backToFormat(work, source);
}

BitmapResult SmoothStandard(const Bitmap &source, QString *error)
{
    const int w = source.width(), h = source.height();
    // With fewer than three pixels in either direction there is no inner pixel, so the picture is
    // returned unchanged; border rows and columns are never smoothed.
    if (w < 3 || h < 3)
        return source;
    int bpp = 3;
    QImage work = workCopy(source, &bpp, error);
    if (work.isNull())
        return std::nullopt;
    // Per row: the part of each sum that the pass has not changed yet (the row above is
    // final, the right neighbour and the row below are still the originals), then the
    // left neighbour, already smoothed, in a running pass.
    std::vector<quint16> part(size_t(w) * 3);
    for (int y = 1; y < h - 1; ++y) {
        const uchar *up = work.constScanLine(y - 1);
        uchar *cur = work.scanLine(y);
        const uchar *dn = work.constScanLine(y + 1);
        for (int x = 1; x < w - 1; ++x) {
            const int o = x * bpp;
            for (int c = 0; c < 3; ++c)
                part[x * 3 + c] = quint16(up[o - bpp + c] + up[o + c] + up[o + bpp + c] + cur[o + bpp + c]
                                          + 2 * dn[o + c] + dn[o + bpp + c]);
        }
        uchar *left = cur;
        uchar *p = cur + bpp;
        for (int x = 1; x < w - 1; ++x, left += bpp, p += bpp) {
            // Dividing by 9 truncates, so a flat area keeps its value: a flat 100 gives 900 / 9 =
            // 100.
            p[0] = uchar((unsigned(part[x * 3]) + 2u * left[0]) / 9u);
            p[1] = uchar((unsigned(part[x * 3 + 1]) + 2u * left[1]) / 9u);
            p[2] = uchar((unsigned(part[x * 3 + 2]) + 2u * left[2]) / 9u);
        }
    }
    return backToFormat(work, source);
}

BitmapResult SmoothCustom(const Bitmap &source, int strength, QString *error)
{
    const int w = source.width(), h = source.height();
    // Out-of-range strengths are clamped, and 0 leaves the picture unchanged.
    strength = std::clamp(strength, 0, 100);
    if (strength == 0 || isEmptySize(w, h))
        return source;
    int bpp = 3;
    QImage work = workCopy(source, &bpp, error);
    if (work.isNull())
        return std::nullopt;
    // pull[c][n]: neighbour value n pulled toward centre value c, C + (N - C) * 50 / (S + 50)
    // exactly, halves to even.
    const int den = strength + 50;
    std::vector<uchar> pull(256 * 256);
    for (int c = 0; c < 256; ++c)
        for (int n = 0; n < 256; ++n)
            pull[size_t(c) * 256 + size_t(n)] = uchar(roundHalfEven(std::int64_t(c) * den + std::int64_t(n - c) * 50, den));
    const qsizetype stride = work.bytesPerLine();
    uchar *bits = work.bits();
    auto pullTo = [&pull](const uchar *centre, uchar *n) {
        n[0] = pull[size_t(centre[0]) << 8 | n[0]];
        n[1] = pull[size_t(centre[1]) << 8 | n[1]];
        n[2] = pull[size_t(centre[2]) << 8 | n[2]];
    };
    // The sweep works in place and in row order, so each pixel has already been pulled by its
    // upper and left neighbours when it acts as centre; the result depends on that order.
    for (int y = 0; y < h; ++y) {
        uchar *row = bits + y * stride;
        for (int x = 0; x < w; ++x) {
            uchar *c = row + x * bpp;
            if (x > 0)
                pullTo(c, c - bpp);
            if (x + 1 < w)
                pullTo(c, c + bpp);
            if (y > 0)
                pullTo(c, c - stride);
            if (y + 1 < h)
                pullTo(c, c + stride);
        }
    }
    return backToFormat(work, source);
}

namespace {

// The source pixels one result pixel covers along an axis, with their overlaps. In units
// where a result pixel is `from` long and a source pixel `to` long, each weight is an
// overlap and the weights of one result pixel add up to `from`.
struct Tap
{
    int index;
    float weight;
};

std::vector<std::vector<Tap>> areaTaps(int from, int to)
{
    // One tap list per result pixel.
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    for (int x = 0; x < to; ++x) {
        const std::int64_t lo = std::int64_t(x) * from, hi = std::int64_t(x + 1) * from;
        // Result pixel x spans [x*from, (x+1)*from) and source pixel i spans [i*to, (i+1)*to). The
        // loop starts at the source pixel containing lo and stops past hi or after the last source
        // pixel.
        for (std::int64_t i = lo / to; i * to < hi && i < from; ++i) {
            const std::int64_t a = std::max(lo, i * to), b = std::min(hi, (i + 1) * to);
            if (b > a)
                taps[size_t(x)].push_back({int(i), float(double(b - a) / double(from))});
        }
    }
    return taps;
}

} // namespace

BitmapResult ScaleByValue(const Bitmap &source, int width, int height, QString *error)
{
    // A non-positive or too large target fails before anything is read.
    if (width <= 0 || height <= 0 || !ov::formats::sizeAllowed(width, height)) {
        if (error)
            *error = ov::formats::sizeError(width, height);
        return std::nullopt;
    }
    const FullColour in = fullColour(source);
    const int w = in.image.width(), h = in.image.height();
    // An empty source is returned unchanged rather than scaled.
    if (isEmptySize(w, h))
        return source;
    QImage out = newImage(width, height, formatForBpp(in.bpp), error);
    if (out.isNull())
        return std::nullopt;
    const auto xTaps = areaTaps(w, width);
    const auto yTaps = areaTaps(h, height);
    const int bpp = in.bpp;
    // across holds one source row already resampled to the new width; acc sums such rows with the
    // vertical weights.
    std::vector<float> across(size_t(width) * 3), acc(size_t(width) * 3);
    // -1 marks that no row has been resampled yet.
    int acrossRow = -1;
    auto computeAcross = [&](int row) {
        const uchar *s = in.image.constScanLine(row);
        float *a = across.data();
        for (int x = 0; x < width; ++x, a += 3) {
            float b = 0, g = 0, r = 0;
            for (const Tap &t : xTaps[size_t(x)]) {
                const uchar *p = s + t.index * bpp;
                b += t.weight * p[0];
                g += t.weight * p[1];
                r += t.weight * p[2];
            }
            a[0] = b;
            a[1] = g;
            a[2] = r;
        }
        acrossRow = row;
    };
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (const Tap &t : yTaps[size_t(y)]) {
            // Only the last resampled row is cached. Tap indices rise with y, so a source row
            // shared by two neighbouring result rows (the last tap of one and the first of the
            // next) is computed once.
            if (acrossRow != t.index)
                computeAcross(t.index);
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] += t.weight * across[i];
        }
        uchar *d = out.scanLine(y);
        for (int x = 0; x < width; ++x, d += bpp) {
            for (int c = 0; c < 3; ++c)
                d[c] = uchar(std::clamp(int(acc[size_t(x) * 3 + size_t(c)] + 0.5f), 0, 255));
            // The fourth byte of 32-bit output is set to 0xff.
            if (bpp == 4)
                d[3] = 0xff;
        }
    }
    return backToFormat(out, source);
}

QSize PersistentScaleSize(const QSize &size, int factor)
{
    // Positive factors multiply; negative ones divide with integer truncation, so 101 x 50 with -3
    // gives 33 x 16.
    if (factor > 0)
        return {size.width() * factor, size.height() * factor};
    if (factor < 0)
        return {size.width() / -factor, size.height() / -factor};
    return size;
}

int PersistentScaleFactor(int trackPosition)
{
    // The track never yields ±1: positions 1..4 give 2..5 and -1..-4 give -2..-5, so every
    // non-zero step changes the size.
    if (trackPosition > 0)
        return trackPosition + 1;
    if (trackPosition < 0)
        return trackPosition - 1;
    return 0;
}

BitmapResult ScalePersistent(const Bitmap &source, int factor, QString *error)
{
    const QImage &in = source.image();
    const int w = source.width(), h = source.height();
    if (factor == 0 || isEmptySize(w, h))
        return source;
    const QSize size = PersistentScaleSize({w, h}, factor);
    // Dividing a small picture can give a zero side, e.g. 3 x 3 with -5, which yields an empty
    // bitmap of the source's format.
    if (size.isEmpty())
        return emptyBitmap(source.pixelFormat());
    // Any stored format: whole pixels of its own width are repeated or dropped.
    QImage out = newImage(size.width(), size.height(), in.format(), error);
    if (out.isNull())
        return std::nullopt;
    // Only Indexed8 images get the source's colour table copied into the new image.
    if (in.format() == QImage::Format_Indexed8)
        out.setColorTable(in.colorTable());
    // Bytes per pixel are derived from the bit depth: 1 for Indexed8, 3 for 24-bit, 4 for 32-bit.
    const int bpp = in.depth() / 8;
    std::vector<int> columns(size_t(size.width()));
    for (int x = 0; x < size.width(); ++x)
        columns[size_t(x)] = int(std::int64_t(x) * w / size.width()) * bpp;
    int lastSource = -1;
    for (int y = 0; y < size.height(); ++y) {
        const int sy = int(std::int64_t(y) * h / size.height());
        uchar *d = out.scanLine(y);
        // When the source row equals the previous one, the result row already built is copied: at
        // factor 3, rows 1 and 2 are copies of row 0.
        if (sy == lastSource) {
            std::memcpy(d, out.constScanLine(y - 1), size_t(size.width()) * size_t(bpp));
            continue;
        }
        lastSource = sy;
        const uchar *s = in.constScanLine(sy);
        for (int x = 0; x < size.width(); ++x, d += bpp)
            std::memcpy(d, s + columns[size_t(x)], size_t(bpp));
    }
    return Bitmap(out, source.pixelFormat());
}

BitmapResult AddBorder(const Bitmap &source, int left, int top, int right, int bottom, QColor colour, QString *error)
{
    // Negative widths count as no border.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::max(right, 0);
    bottom = std::max(bottom, 0);
    const FullColour in = fullColour(source);
    const int w = in.image.width(), h = in.image.height();
    const std::int64_t nw = std::int64_t(left) + w + right, nh = std::int64_t(top) + h + bottom;
    if (nw <= 0 || nh <= 0)
        return source;
    // The 64-bit sizes are capped to fit an int, and newImage's limit check then decides whether
    // the image may be made.
    QImage out = newImage(int(std::min<std::int64_t>(nw, INT32_MAX)), int(std::min<std::int64_t>(nh, INT32_MAX)),
                          formatForBpp(in.bpp), error);
    if (out.isNull())
        return std::nullopt;
    // The fill uses only the colour's red, green and blue; its alpha is dropped.
    out.fill(QColor(colour.red(), colour.green(), colour.blue()));
    // Source row y lands in row top + y, starting left pixels in; only the pixel bytes are copied,
    // not the line padding.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(top + y) + std::ptrdiff_t(left) * in.bpp, in.image.constScanLine(y),
                    size_t(w) * size_t(in.bpp));
    return backToFormat(out, source);
}

BitmapResult DrawCoordinateGrid(const Bitmap &source, QString *error)
{
    const int w = source.width(), h = source.height();
    if (isEmptySize(w, h))
        return source;
    int bpp = 3;
    QImage work = workCopy(source, &bpp, error);
    if (work.isNull())
        return std::nullopt;
    auto silver = [bpp](uchar *p) {
        p[0] = p[1] = p[2] = 192;
        // The fourth byte of 32-bit rows is set to 0xff as well.
        if (bpp == 4)
            p[3] = 0xff;
    };
    // Draws horizontal lines every 20 rows from row 0, then vertical lines every 20 columns, so a
    // 50-pixel-wide picture gets columns 0, 20 and 40.
    for (int y = 0; y < h; y += 20) {
        uchar *p = work.scanLine(y);
        for (int x = 0; x < w; ++x, p += bpp)
            silver(p);
    }
    for (int y = 0; y < h; ++y) {
        uchar *row = work.scanLine(y);
        for (int x = 0; x < w; x += 20)
            silver(row + x * bpp);
    }
    return backToFormat(work, source);
}

} // namespace ov::document
