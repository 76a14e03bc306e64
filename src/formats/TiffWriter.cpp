#include "TiffWriter.h"

#include "ByteIo.h"

#include <cstring>
#include <vector>

namespace ov::formats {

namespace {

enum TiffType { kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

struct Entry
{
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;
};

void putRational(QByteArray &out)
{
    put32(out, 877);
    put32(out, 10);
}

void putDirectory(QByteArray &out, const std::vector<Entry> &entries)
{
    const std::uint32_t at = std::uint32_t(out.size());
    put16(out, std::uint32_t(entries.size()));
    for (const Entry &e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, e.count);
        put32(out, e.value); // a SHORT sits in the low two bytes
    }
    put32(out, 0);
    set32(out, 4, at);
}

} // namespace

QByteArray encodeTiff(const QImage &source, PixelFormat requested)
{
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return {};
    PixelFormat format = requested;
    if (format == PixelFormat::Device || format == PixelFormat::Bit32 || format == PixelFormat::Bit15
        || format == PixelFormat::Bit16)
        format = PixelFormat::Bit24;
    if (format == PixelFormat::Bit4 && source.width() < 4)
        format = PixelFormat::Bit8;
    QImage image = convertToPixelFormat(source, format);
    if (format == PixelFormat::Bit24)
        image = image.convertToFormat(QImage::Format_RGB888); // red, green, blue per pixel
    const std::uint32_t h = std::uint32_t(image.height());
    std::uint32_t w = std::uint32_t(image.width());

    QByteArray out;
    out.append("II", 2);
    put16(out, 42);
    put32(out, 0); // the directory's offset, filled in last

    if (format == PixelFormat::Bit1) {
        // Black is zero: when the source's first colour is the lighter one, the bits flip.
        const QList<QRgb> t = image.colorTable();
        const bool invert = t.size() >= 2 && qGray(t[0]) > qGray(t[1]);
        const std::uint32_t rowBytes = (w + 7) / 8;
        const std::uint32_t pixelsAt = 8;
        std::vector<uchar> row(rowBytes);
        for (std::uint32_t y = 0; y < h; ++y) {
            std::fill(row.begin(), row.end(), 0);
            const uchar *s = image.constScanLine(int(y));
            for (std::uint32_t x = 0; x < w; ++x)
                if (((s[x] & 1) != 0) != invert)
                    row[x >> 3] |= uchar(0x80 >> (x & 7));
            out.append(reinterpret_cast<const char *>(row.data()), qsizetype(rowBytes));
        }
        const std::uint32_t xres = std::uint32_t(out.size());
        putRational(out);
        const std::uint32_t yres = std::uint32_t(out.size());
        putRational(out);
        const std::uint32_t software = std::uint32_t(out.size());
        out.append(kTiffSoftwareName, 10);
        putDirectory(out, {{254, kLong, 1, 0},
                           {256, kShort, 1, w},
                           {257, kShort, 1, h},
                           {258, kShort, 1, 1},
                           {259, kShort, 1, 1},
                           {262, kShort, 1, 1},
                           {273, kLong, 1, pixelsAt},
                           {277, kShort, 1, 1},
                           {278, kLong, 1, h},
                           {279, kLong, 1, rowBytes * h},
                           {282, kRational, 1, xres},
                           {283, kRational, 1, yres},
                           {296, kShort, 1, 2},
                           {305, kAscii, 10, software}});
        return out;
    }

    if (format == PixelFormat::Bit4 || format == PixelFormat::Bit8) {
        const int bits = format == PixelFormat::Bit4 ? 4 : 8;
        const int n = 1 << bits;
        if (bits == 4)
            w &= ~3u;
        const std::uint32_t rowBytes = bits == 4 ? w / 2 : w;
        const QList<QRgb> t = image.colorTable();
        auto colour = [&](int i) { return i < t.size() ? t[i] : qRgb(0, 0, 0); };
        for (int i = 0; i < n; ++i)
            put16(out, std::uint32_t(qRed(colour(i))) << 8);
        for (int i = 0; i < n; ++i)
            put16(out, std::uint32_t(qGreen(colour(i))) << 8);
        for (int i = 0; i < n; ++i)
            put16(out, std::uint32_t(qBlue(colour(i))) << 8);
        const std::uint32_t xres = std::uint32_t(out.size());
        putRational(out);
        const std::uint32_t yres = std::uint32_t(out.size());
        putRational(out);
        const std::uint32_t software = std::uint32_t(out.size());
        out.append(kTiffSoftwareName, 10);
        const std::uint32_t pixelsAt = std::uint32_t(out.size());
        std::vector<uchar> row(rowBytes);
        for (std::uint32_t y = 0; y < h; ++y) {
            const uchar *s = image.constScanLine(int(y));
            if (bits == 8) {
                std::memcpy(row.data(), s, rowBytes);
            } else {
                for (std::uint32_t x = 0; x < rowBytes; ++x)
                    row[x] = uchar(((s[2 * x] & 15) << 4) | (s[2 * x + 1] & 15));
            }
            out.append(reinterpret_cast<const char *>(row.data()), qsizetype(rowBytes));
        }
        putDirectory(out, {{254, kLong, 1, 0},
                           {256, kShort, 1, w},
                           {257, kShort, 1, h},
                           {258, kShort, 1, std::uint32_t(bits)},
                           {259, kShort, 1, 1},
                           {262, kShort, 1, 3},
                           {273, kLong, 1, pixelsAt},
                           {277, kShort, 1, 1},
                           {278, kLong, 1, h},
                           {279, kLong, 1, rowBytes * h},
                           {282, kRational, 1, xres},
                           {283, kRational, 1, yres},
                           {296, kShort, 1, 2},
                           {305, kAscii, 10, software},
                           {320, kShort, std::uint32_t(3 * n), 8}});
        return out;
    }

    const std::uint32_t xres = std::uint32_t(out.size());
    putRational(out);
    const std::uint32_t yres = std::uint32_t(out.size());
    putRational(out);
    const std::uint32_t bitsPerSample = std::uint32_t(out.size());
    put16(out, 8);
    put16(out, 8);
    put16(out, 8);
    const std::uint32_t software = std::uint32_t(out.size());
    out.append(kTiffSoftwareName, 10);
    const std::uint32_t pixelsAt = std::uint32_t(out.size());
    out.reserve(qsizetype(pixelsAt + std::uint64_t(w) * h * 3 + 200));
    for (std::uint32_t y = 0; y < h; ++y)
        out.append(reinterpret_cast<const char *>(image.constScanLine(int(y))), qsizetype(w * 3));
    putDirectory(out, {{254, kLong, 1, 0},
                       {256, kShort, 1, w},
                       {257, kShort, 1, h},
                       {258, kShort, 3, bitsPerSample},
                       {259, kShort, 1, 1},
                       {262, kShort, 1, 2},
                       {273, kLong, 1, pixelsAt},
                       {277, kShort, 1, 3},
                       {278, kLong, 1, h},
                       {279, kLong, 1, w * h * 3},
                       {282, kRational, 1, xres},
                       {283, kRational, 1, yres},
                       {284, kShort, 1, 1},
                       {296, kShort, 1, 2},
                       {305, kAscii, 10, software}});
    return out;
}

} // namespace ov::formats
