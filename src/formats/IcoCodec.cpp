/*
 * Reads and writes Windows icon files. decodeIco checks the six-byte header, ranks the 16-byte
 * directory entries by pixel area and then bit depth, and passes the winning entry's bytes to
 * decodeIcoEntry. That function decodes either an embedded PNG or a DIB, taking alpha from its
 * 32-bit pixels or else from its AND mask. bestIconEntry picks an entry for a wanted size.
 * encodeIco writes a one-image icon as a PNG entry or as a 32-bit DIB with colour and mask planes.
 */
#include "IcoCodec.h"

#include "BmpCodec.h"
#include "ByteIo.h"
#include "Limits.h"
#include "PngCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ov::formats {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool decodeIco(const QByteArray &data, QImage *image, QString *error)
{
    ByteView file(data);
    // Reserved word 0, then type 1 (icon) or 2 (cursor).
    if (!file.has(0, 6) || file.u16(0) != 0 || (file.u16(2) != 1 && file.u16(2) != 2))
        return fail(error, QStringLiteral("not an icon file (the icon header is missing)"));
    const int count = file.u16(4);
    // The directory starts at offset 6 with sixteen bytes per entry.
    if (count == 0 || !file.has(6, std::int64_t(count) * 16))
        return fail(error, QStringLiteral("invalid icon data: the image directory is cut off"));
    int best = -1;
    std::int64_t bestArea = -1;
    int bestBits = -1;
    for (int i = 0; i < count; ++i) {
        const std::int64_t e = 6 + std::int64_t(i) * 16;
        // Bytes 8 and 12 of an entry hold the data size and offset; entries under 12 bytes, or
        // reaching past the file, are skipped.
        const std::int64_t size = file.u32(e + 8), offset = file.u32(e + 12);
        if (size < 12 || !file.has(offset, size))
            continue;
        // A side byte of 0 stands for 256.
        std::int64_t w = file.data[e] ? file.data[e] : 256, h = file.data[e + 1] ? file.data[e + 1] : 256;
        int bits = file.u16(e + 6);
        // The embedded header knows the real size (icons larger than 256 say 0 here).
        if (file.has(offset, 16) && file.u32(offset) == 40) {
            w = file.s32(offset + 4);
            h = file.s32(offset + 8) / 2;
            bits = file.u16(offset + 14);
        } else if (file.has(offset, 24) && std::memcmp(file.data + offset, "\x89PNG", 4) == 0) {
            // PNG IHDR width and height are big-endian 32-bit values at bytes 16 and 20 of the
            // stream.
            w = (std::int64_t(file.data[offset + 16]) << 24) | (file.data[offset + 17] << 16) | (file.data[offset + 18] << 8) | file.data[offset + 19];
            h = (std::int64_t(file.data[offset + 20]) << 24) | (file.data[offset + 21] << 16) | (file.data[offset + 22] << 8) | file.data[offset + 23];
            bits = 32;
        }
        // Sides come from the file (a PNG header may claim four billion pixels each): only
        // sizes a reader can take are ranked by area; others rank last and are refused when read.
        const std::int64_t area = sizeAllowed(w, h) ? w * h : 0;
        // Larger area wins, equal area goes to more bits, and the earlier entry wins a full tie.
        // Given 48x48 at 8 bits and 48x48 at 32 bits, the second is picked; a 64x64 entry at 4
        // bits beats both.
        if (area > bestArea || (area == bestArea && bits > bestBits)) {
            best = i;
            bestArea = area;
            bestBits = bits;
        }
    }
    if (best < 0)
        return fail(error, QStringLiteral("invalid icon data: no image lies inside the file"));
    const std::int64_t e = 6 + std::int64_t(best) * 16;
    const std::int64_t size = file.u32(e + 8), offset = file.u32(e + 12);
    // fromRawData shares the file's bytes without copying; data outlives the call.
    return decodeIcoEntry(QByteArray::fromRawData(reinterpret_cast<const char *>(file.data + offset), qsizetype(size)),
                          image, error);
}

bool decodeIcoEntry(const QByteArray &bytes, QImage *image, QString *error)
{
    ByteView entry(bytes);
    const std::int64_t size = entry.size;
    if (size < 12)
        return fail(error, QStringLiteral("invalid icon data: the image is cut off"));
    // The full eight-byte PNG signature marks a PNG entry.
    if (entry.has(0, 8) && std::memcmp(entry.data, "\x89PNG\r\n\x1a\n", 8) == 0) {
        QImage png;
        if (!decodePng(QByteArray::fromRawData(reinterpret_cast<const char *>(entry.data), qsizetype(size)), &png, error))
            return false;
        *image = png.convertToFormat(QImage::Format_ARGB32);
        return true;
    }
    DibDecodeOptions options;
    options.iconHalfHeight = true;
    options.keepAlpha = true;
    DibDecoded dib;
    if (!decodeDib(entry, options, &dib, error))
        return false;
    QImage out = dib.image.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull())
        return fail(error, QStringLiteral("not enough memory for the picture"));
    const int w = out.width(), h = out.height();
    bool alphaUsed = false;
    // If a 32-bit DIB has every alpha byte zero, the mask decides; any nonzero alpha byte makes
    // the stored alpha final.
    if (dib.bitsPerPixel == 32) {
        for (int y = 0; y < h && !alphaUsed; ++y) {
            const QRgb *p = reinterpret_cast<const QRgb *>(out.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if (qAlpha(p[x]) != 0) {
                    alphaUsed = true;
                    break;
                }
        }
    }
    if (!alphaUsed) {
        // The AND mask decides: bit 1 is transparent. A missing mask means opaque.
        const std::int64_t maskStride = ((std::int64_t(w) + 31) / 32) * 4;
        const bool haveMask = entry.has(dib.bitsEnd, maskStride * h);
        for (int y = 0; y < h; ++y) {
            QRgb *p = reinterpret_cast<QRgb *>(out.scanLine(y));
            const uchar *m = haveMask ? entry.data + dib.bitsEnd + maskStride * (h - 1 - y) : nullptr;
            for (int x = 0; x < w; ++x) {
                // Bit 7 of each byte is the leftmost pixel. A clear pixel becomes 0; every other
                // pixel gets alpha 255.
                const bool clear = m && ((m[x >> 3] >> (7 - (x & 7))) & 1);
                p[x] = clear ? 0u : (p[x] | 0xff000000u);
            }
        }
    }
    *image = out;
    return true;
}

// Prefers an exact square match, then the smallest larger side, then the largest smaller side,
// with more bits breaking ties; an empty list gives -1. For size 32 among 16x16, 48x48 and 64x64,
// 48x48 is chosen.
int bestIconEntry(const QList<IconEntrySize> &entries, int size)
{
    int exact = -1, larger = -1, smaller = -1;
    for (int i = 0; i < entries.size(); ++i) {
        const IconEntrySize &c = entries[i];
        const int side = std::max(c.width, c.height);
        if (c.width == size && c.height == size) {
            if (exact < 0 || c.bits > entries[exact].bits)
                exact = i;
        } else if (side > size) {
            const int best = larger < 0 ? 0 : std::max(entries[larger].width, entries[larger].height);
            if (larger < 0 || side < best || (side == best && c.bits > entries[larger].bits))
                larger = i;
        } else {
            const int best = smaller < 0 ? 0 : std::max(entries[smaller].width, entries[smaller].height);
            if (smaller < 0 || side > best || (side == best && c.bits > entries[smaller].bits))
                smaller = i;
        }
    }
    return exact >= 0 ? exact : larger >= 0 ? larger : smaller;
}

QByteArray encodeIco(const QImage &source, std::optional<QRgb> transparent)
{
    QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    if (argb.width() > 256 || argb.height() > 256) {
        // A directory entry states sides up to 256 (0 meaning 256): a larger picture is
        // scaled to fit, keeping its proportions, rather than stored under a false size.
        const double scale = 256.0 / std::max(argb.width(), argb.height());
        const int sw = std::clamp(int(std::lround(argb.width() * scale)), 1, 256);
        const int sh = std::clamp(int(std::lround(argb.height() * scale)), 1, 256);
        argb = argb.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    }
    const int w = argb.width(), h = argb.height();
    // Pixels whose RGB equals the key colour, whatever their alpha, become fully transparent
    // black.
    if (transparent) {
        const QRgb key = *transparent | 0xff000000u;
        for (int y = 0; y < h; ++y) {
            QRgb *p = reinterpret_cast<QRgb *>(argb.scanLine(y));
            for (int x = 0; x < w; ++x)
                if ((p[x] | 0xff000000u) == key)
                    p[x] = 0;
        }
    }
    // If PNG encoding fails, the picture falls through to the DIB form below.
    if (w >= 256 || h >= 256) {
        // Images with a side of 256 are stored as PNG, as the system's own large icons are.
        QByteArray png;
        QString ignored;
        if (encodePng(argb, &png, &ignored)) {
            QByteArray out;
            // Header: reserved 0, type 1, one image. The 16-byte entry follows with colour count
            // 0, reserved 0, planes 1, 32 bits, data size, and offset 22 (the 6-byte header plus
            // one entry).
            put16(out, 0);
            put16(out, 1);
            put16(out, 1);
            out.append(char(w < 256 ? w : 0));
            out.append(char(h < 256 ? h : 0));
            out.append(char(0));
            out.append(char(0));
            put16(out, 1);
            put16(out, 32);
            put32(out, std::uint32_t(png.size()));
            put32(out, 22);
            out.append(png);
            return out;
        }
    }
    const std::int64_t colourStride = std::int64_t(w) * 4;
    const std::int64_t maskStride = ((std::int64_t(w) + 31) / 32) * 4;
    // Example: 16x16 gives colour stride 64, mask stride 4 and 40 + 68 * 16 = 1128 image bytes.
    const std::int64_t imageBytes = 40 + (colourStride + maskStride) * h;
    QByteArray out;
    out.reserve(qsizetype(22 + imageBytes));
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    out.append(char(w < 256 ? w : 0));
    out.append(char(h < 256 ? h : 0));
    out.append(char(0));
    out.append(char(0));
    put16(out, 1);
    put16(out, 32);
    put32(out, std::uint32_t(imageBytes));
    put32(out, 22);
    // BITMAPINFOHEADER fields: size 40, width, height doubled for colour plus mask, one plane, 32
    // bits, no compression, image size, then the resolution and palette fields left 0.
    put32(out, 40);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, std::uint32_t((colourStride + maskStride) * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    const qsizetype colourAt = out.size();
    out.resize(qsizetype(22 + imageBytes));
    uchar *base = reinterpret_cast<uchar *>(out.data());
    // Zeroing starts every mask bit at 0 (opaque); bits are set only below.
    std::memset(base + colourAt, 0, std::size_t(out.size() - colourAt));
    for (int y = 0; y < h; ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        // Both planes are written bottom-up, with the mask directly after all colour rows.
        uchar *d = base + colourAt + colourStride * (h - 1 - y);
        uchar *m = base + colourAt + colourStride * h + maskStride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            // Each colour pixel is stored as blue, green, red, alpha.
            d[4 * x] = uchar(qBlue(s[x]));
            d[4 * x + 1] = uchar(qGreen(s[x]));
            d[4 * x + 2] = uchar(qRed(s[x]));
            d[4 * x + 3] = uchar(qAlpha(s[x]));
            // Readers that ignore alpha take the mask: clear below half opacity.
            if (qAlpha(s[x]) < 128)
                m[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return out;
}

} // namespace ov::formats
