/*
 * Decodes and encodes Windows bitmaps. decodeDib parses a 12-byte core header or a 40-to-1024-byte
 * info header, reads the colour table, and turns uncompressed, RLE4/RLE8 or bit-field rows into a
 * QImage. decodeBmp checks and strips the 14-byte file header and passes its pixel offset on as an
 * option. readBmpFile reads plain 24- and 32-bit files straight into the image's rows and gives
 * every other file to decodeBmp. encodeDib and encodeBmp write the reverse: a 40-byte header
 * followed by bottom-up rows.
 */
#include "BmpCodec.h"

#include "Limits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace ov::formats {

namespace {

// These are compression codes from the info header. Any code above kBiBitfields other than
// kBiAlphaBitfields is refused by decodeDib.
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// Extracts one channel given by a bit mask and scales it to 8 bits.
struct MaskChannel
{
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit MaskChannel(std::uint32_t m = 0) : mask(m)
    {
        if (m) {
            // The shift skips the mask's zero low bits. When the mask has more than 8 set bits,
            // the shift is moved further up so that only the top 8 are kept. For example, mask
            // 0x3ff gives total 10, bits 8 and shift 2.
            shift = std::countr_zero(m);
            const int total = std::popcount(m >> shift);
            bits = std::min(total, 8);
            shift += total - bits;
        }
    }
    int operator()(std::uint32_t v) const
    {
        // A zero mask yields 0 for every pixel.
        if (!mask)
            return 0;
        std::uint32_t c = ((v & mask) >> shift) & ((1u << bits) - 1);
        // Replicate the high bits so 5 bits 31 becomes 255.
        std::uint32_t out = c << (8 - bits);
        // For example, 5-bit 31 gives out 248, then 248 | 7 = 255. A 1-bit channel needs seven
        // passes to turn 128 into 255.
        for (int filled = bits; filled < 8; filled += bits)
            out |= out >> bits;
        return int(out & 0xff);
    }
};

// The error pointer may be null. Returning false lets callers write return fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// RLE8/RLE4 decoding onto an index buffer (rows top first); every write is bounds-checked.
bool decodeRleOnto(ByteView src, int bpp, int width, int height, std::vector<uchar> *indices, QString *error)
{
    // A buffer that already has the right size is kept as it is. Pixels that the runs skip,
    // through deltas or an early end, therefore keep their old indices.
    if (indices->size() != std::size_t(width) * std::size_t(height))
        indices->assign(std::size_t(width) * std::size_t(height), 0);
    std::int64_t pos = 0;
    int x = 0, y = 0; // y counts rows from the bottom
    // Writes outside the picture are dropped, but x still advances. Because y counts from the
    // bottom, with height 4 the row y 0 is stored as buffer row 3.
    auto put = [&](int v) {
        if (x < width && y < height)
            (*indices)[std::size_t(height - 1 - y) * width + x] = uchar(v);
        ++x;
    };
    while (true) {
        // Running out of data ends decoding successfully, and the remaining pixels stay untouched.
        if (!src.has(pos, 2))
            return true; // files often end without the end-of-bitmap code
        int count = src.data[pos], value = src.data[pos + 1];
        pos += 2;
        if (count > 0) {
            // An encoded run repeats one byte. At 4 bits per pixel it alternates the high and low
            // nibble, so value 0x5A with count 3 gives 5, A, 5. The part of a run past the row's
            // end is dropped, not wrapped onto the next row.
            for (int i = 0; i < count && x < width; ++i)
                put(bpp == 8 ? value : ((i & 1) ? (value & 15) : (value >> 4)));
            continue;
        }
        // A count of 0 marks an escape, and the value selects which one.
        if (value == 0) { // end of line
            x = 0;
            if (++y >= height)
                return true;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            // A delta moves right by the first byte and up by the second. Truncated delta bytes
            // end the decoding without an error.
            if (!src.has(pos, 2))
                return true;
            x += src.data[pos];
            y += src.data[pos + 1];
            pos += 2;
            if (y >= height)
                return true;
        } else { // absolute run
            // An absolute run lists n literal pixels. This is the only case where truncated data
            // is an error.
            const int n = value;
            const std::int64_t bytes = bpp == 8 ? n : (n + 1) / 2;
            if (!src.has(pos, bytes))
                return fail(error, QStringLiteral("run-length data runs past the end of the file"));
            for (int i = 0; i < n; ++i) {
                int v = bpp == 8 ? src.data[pos + i]
                                 : ((i & 1) ? (src.data[pos + i / 2] & 15) : (src.data[pos + i / 2] >> 4));
                if (x < width)
                    put(v);
            }
            // Literal data is padded to an even byte count. For example, five 4-bit pixels take 3
            // bytes, so pos advances by 4.
            pos += (bytes + 1) & ~std::int64_t(1);
        }
    }
}


namespace {

// The buffer is zero-filled first, so every pixel the runs never reach gets index 0.
bool decodeRle(ByteView src, int bpp, int width, int height, std::vector<uchar> *indices, QString *error)
{
    indices->assign(std::size_t(width) * std::size_t(height), 0);
    return decodeRleOnto(src, bpp, width, height, indices, error);
}

} // namespace

bool decodeDib(ByteView dib, const DibDecodeOptions &options, DibDecoded *out, QString *error)
{
    if (!dib.has(0, 4))
        return fail(error, QStringLiteral("the bitmap header is missing"));
    const std::uint32_t headerSize = dib.u32(0);
    // 12 marks the core header. Otherwise the size must lie between 40 and 1024, and the whole
    // header must be present, before any field is read.
    if (headerSize != 12 && (headerSize < 40 || headerSize > 1024))
        return fail(error, QStringLiteral("unknown bitmap header size %1").arg(headerSize));
    if (!dib.has(0, headerSize))
        return fail(error, QStringLiteral("the bitmap header is cut off"));

    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = kBiRgb, coloursUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    int paletteEntrySize = 4;
    std::int64_t paletteOffset = headerSize;
    if (headerSize == 12) {
        // The core header has 16-bit sizes. The height is read as signed, so a top-down core
        // bitmap still works.
        width = dib.u16(4);
        height = std::int16_t(dib.u16(6));
        bpp = dib.u16(10);
        // Core colour tables hold three-byte entries with no reserved byte.
        paletteEntrySize = 3;
    } else {
        width = dib.s32(4);
        height = dib.s32(8);
        bpp = dib.u16(14);
        compression = dib.u32(16);
        coloursUsed = dib.u32(32);
        if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
            const int maskCount = compression == kBiAlphaBitfields ? 4 : 3;
            // Headers of 52 bytes or more carry the masks inside them. Shorter ones are followed
            // by the masks, which moves the colour table. For example, header 40 with bit-fields
            // puts masks at 40, 44 and 48, and the table at 52.
            if (headerSize >= 52) {
                for (int i = 0; i < 3; ++i)
                    masks[i] = dib.u32(40 + 4 * i);
                if (headerSize >= 56)
                    masks[3] = dib.u32(52);
            } else {
                if (!dib.has(headerSize, 4 * maskCount))
                    return fail(error, QStringLiteral("the bit-field masks are cut off"));
                for (int i = 0; i < maskCount; ++i)
                    masks[i] = dib.u32(headerSize + 4 * i);
                paletteOffset += 4 * maskCount;
            }
        }
    }
    // A negative height means the rows are stored top row first.
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    // With this option the header's height is taken as twice the picture's, so only the first half
    // of the stored rows is read.
    if (options.iconHalfHeight)
        height /= 2;
    if (!sizeAllowed(width, height))
        return fail(error, sizeError(width, height));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return fail(error, QStringLiteral("unsupported bit depth %1").arg(bpp));
    const bool rle = compression == kBiRle8 || compression == kBiRle4;
    // Each compression must match its depth: RLE8 with 8 bits, RLE4 with 4 bits, and bit-fields
    // with 16 or 32 bits.
    if ((compression == kBiRle8 && bpp != 8) || (compression == kBiRle4 && bpp != 4)
        || ((compression == kBiBitfields || compression == kBiAlphaBitfields) && bpp != 16 && bpp != 32)
        || (compression > kBiBitfields && compression != kBiAlphaBitfields))
        return fail(error, QStringLiteral("unsupported compression %1 at %2 bits").arg(compression).arg(bpp));

    // Colour table.
    QList<QRgb> colours;
    if (bpp <= 8) {
        const std::uint32_t full = 1u << bpp;
        // A count of 0, or one above 2^bpp, means the full table. The table is also cut to what
        // fits before the pixel offset, or before the end of the data when no offset is given.
        std::uint32_t count = coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
        // For example, at 8 bits with header 40 and the pixel offset at 104, only 16 entries fit.
        std::int64_t available = ((options.bitsOffset > 0 ? options.bitsOffset : dib.size) - paletteOffset) / paletteEntrySize;
        if (available < std::int64_t(count)) {
            if (available <= 0)
                return fail(error, QStringLiteral("the colour table is missing"));
            count = std::uint32_t(available);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const uchar *p = dib.data + paletteOffset + std::int64_t(i) * paletteEntrySize;
            // Entries are stored blue, green, red.
            colours << qRgb(p[2], p[1], p[0]);
        }
        // Padding the table to 2^bpp with black keeps every possible index inside the table.
        while (colours.size() < qsizetype(full))
            colours << qRgb(0, 0, 0);
        // Advancing past the table makes it the default start of the rows.
        paletteOffset += std::int64_t(count) * paletteEntrySize;
    }
    // A negative option value makes the rows follow right after the colour table and masks.
    const std::int64_t bitsOffset = options.bitsOffset >= 0 ? options.bitsOffset : paletteOffset;
    if (!dib.has(bitsOffset, 0))
        return fail(error, QStringLiteral("the pixel data offset lies outside the file"));
    ByteView bits(dib.data + bitsOffset, dib.size - bitsOffset);
    const int w = int(width), h = int(height);

    QImage image;
    PixelFormat format = pixelFormatForBits(bpp);
    out->bitsPerPixel = bpp;
    if (rle) {
        // Run-length files can describe large empty areas with a few codes, but not
        // unlimited ones: beyond 16 million pixels each byte must carry its share.
        if (width * height > std::max<std::int64_t>(16'000'000, bits.size * 64 * 255))
            return fail(error, QStringLiteral("the run-length data is too short for %1 x %2 pixels").arg(width).arg(height));
        std::vector<uchar> indices;
        if (!decodeRle(bits, bpp, w, h, &indices, error))
            return false;
        image = QImage(w, h, QImage::Format_Indexed8);
        if (image.isNull())
            return fail(error, QStringLiteral("not enough memory for the picture"));
        image.setColorTable(colours);
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), indices.data() + std::size_t(y) * w, std::size_t(w));
        // The length of the run data actually consumed is not tracked, so bitsEnd takes the whole
        // rest of the data.
        out->bitsEnd = dib.size;
    } else {
        // Rows are padded to 4 bytes, but the last row need not carry its padding. For example,
        // width 3 at 24 bits gives stride 12 and lastRow 9.
        const std::int64_t stride = ((width * bpp + 31) / 32) * 4;
        const std::int64_t lastRow = (width * bpp + 7) / 8;
        if (!bits.has(0, stride * (height - 1) + lastRow))
            return fail(error, QStringLiteral("the pixel data is cut off"));
        out->bitsEnd = bitsOffset + std::min(bits.size, stride * height);
        // Stored rows run bottom-up unless topDown is set.
        auto row = [&](int y) { return bits.data + stride * (topDown ? y : h - 1 - y); };
        if (bpp <= 8) {
            image = QImage(w, h, QImage::Format_Indexed8);
            if (image.isNull())
                return fail(error, QStringLiteral("not enough memory for the picture"));
            image.setColorTable(colours);
            for (int y = 0; y < h; ++y) {
                const uchar *s = row(y);
                uchar *d = image.scanLine(y);
                if (bpp == 8) {
                    std::memcpy(d, s, std::size_t(w));
                } else if (bpp == 4) {
                    for (int x = 0; x < w; ++x)
                        d[x] = (x & 1) ? (s[x >> 1] & 15) : (s[x >> 1] >> 4);
                } else {
                    for (int x = 0; x < w; ++x)
                        d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
                }
            }
        } else if (bpp == 24) {
            // A 24-bit row stores blue, green, red, which is the layout of Format_BGR888, so whole
            // rows are copied.
            image = QImage(w, h, QImage::Format_BGR888);
            if (image.isNull())
                return fail(error, QStringLiteral("not enough memory for the picture"));
            for (int y = 0; y < h; ++y)
                std::memcpy(image.scanLine(y), row(y), std::size_t(w) * 3);
        } else {
            const bool fields = compression == kBiBitfields || compression == kBiAlphaBitfields;
            std::uint32_t rm = masks[0], gm = masks[1], bm = masks[2], am = options.keepAlpha ? masks[3] : 0;
            // With no bit-fields, 16 bits means 5-5-5, and 32 bits means 8-8-8 with an alpha byte
            // used only when keepAlpha is set.
            if (!fields) {
                if (bpp == 16) {
                    rm = 0x7c00; gm = 0x03e0; bm = 0x001f;
                } else {
                    rm = 0xff0000; gm = 0xff00; bm = 0xff;
                    am = options.keepAlpha ? 0xff000000u : 0;
                }
            }
            // The 5-5-5 and 5-6-5 layouts map directly onto Qt's 16-bit formats. Every other
            // layout goes through MaskChannel into 32 bits.
            if (bpp == 16 && rm == 0x7c00 && gm == 0x03e0 && bm == 0x1f) {
                image = QImage(w, h, QImage::Format_RGB555);
                format = PixelFormat::Bit15;
            } else if (bpp == 16 && rm == 0xf800 && gm == 0x07e0 && bm == 0x1f) {
                image = QImage(w, h, QImage::Format_RGB16);
                format = PixelFormat::Bit16;
            } else {
                image = QImage(w, h, am ? QImage::Format_ARGB32 : QImage::Format_RGB32);
                format = bpp == 16 ? PixelFormat::Bit16 : PixelFormat::Bit32;
            }
            if (image.isNull())
                return fail(error, QStringLiteral("not enough memory for the picture"));
            if (image.format() == QImage::Format_RGB555 || image.format() == QImage::Format_RGB16) {
                for (int y = 0; y < h; ++y) {
                    const uchar *s = row(y);
                    quint16 *d = reinterpret_cast<quint16 *>(image.scanLine(y));
                    for (int x = 0; x < w; ++x)
                        d[x] = quint16(le16(s + 2 * x) & (image.format() == QImage::Format_RGB555 ? 0x7fff : 0xffff));
                }
            } else if (bpp == 32 && rm == 0xff0000 && gm == 0xff00 && bm == 0xff) {
                for (int y = 0; y < h; ++y) {
                    const uchar *s = row(y);
                    QRgb *d = reinterpret_cast<QRgb *>(image.scanLine(y));
                    if (am) {
                        for (int x = 0; x < w; ++x)
                            d[x] = le32(s + 4 * x);
                    } else {
                        for (int x = 0; x < w; ++x)
                            d[x] = le32(s + 4 * x) | 0xff000000u;
                    }
                }
            } else {
                const MaskChannel r(rm), g(gm), b(bm), a(am);
                for (int y = 0; y < h; ++y) {
                    const uchar *s = row(y);
                    QRgb *d = reinterpret_cast<QRgb *>(image.scanLine(y));
                    for (int x = 0; x < w; ++x) {
                        std::uint32_t v = bpp == 16 ? le16(s + 2 * x) : le32(s + 4 * x);
                        // For example, a 4-bit mask 0x0f00 turns c 15 into 255.
                        d[x] = qRgba(r(v), g(v), b(v), am ? a(v) : 255);
                    }
                }
            }
        }
    }
    out->image = image;
    out->format = format;
    return true;
}

bool decodeBmp(const QByteArray &data, QImage *image, PixelFormat *format, QString *error)
{
    ByteView file(data);
    // 18 bytes covers the 14-byte file header plus the DIB's header-size field.
    if (!file.has(0, 18) || file.data[0] != 'B' || file.data[1] != 'M')
        return fail(error, QStringLiteral("not a Windows bitmap (the \"BM\" signature is missing)"));
    const std::int64_t offBits = file.u32(10);
    ByteView dib(file.data + 14, file.size - 14);
    DibDecodeOptions options;
    if (offBits > file.size)
        return fail(error, QStringLiteral("the pixel data offset lies outside the file"));
    // Some writers leave the offset 0: the rows then follow the colour table.
    if (offBits >= 14 + 12)
        options.bitsOffset = offBits - 14;
    DibDecoded decoded;
    if (!decodeDib(dib, options, &decoded, error))
        return false;
    *image = decoded.image;
    *format = decoded.format;
    return true;
}

QByteArray encodeDib(const QImage &source, PixelFormat requested, int *bitsOffsetOut)
{
    // Device is written as 32 bits.
    const PixelFormat format = requested == PixelFormat::Device ? PixelFormat::Bit32 : requested;
    const QImage image = convertToPixelFormat(source, format);
    const int w = image.width(), h = image.height();
    // Bit15 is written as 16 bits with no compression, which readers take as 5-5-5. Bit16 gets
    // bit-field masks for 5-6-5.
    const int bpp = format == PixelFormat::Bit15 ? 16 : bitsPerPixel(format);
    const qint64 stride = ((qint64(w) * bpp + 31) / 32) * 4;
    const int paletteEntries = isPaletteFormat(format) ? (1 << bpp) : 0;
    const int masksBytes = format == PixelFormat::Bit16 ? 12 : 0;
    // For example, an 8-bit palette gives 40 + 256 * 4 = 1064.
    const int bitsOffset = 40 + masksBytes + paletteEntries * 4;

    QByteArray out;
    out.reserve(bitsOffset + stride * h);
    put32(out, 40);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h));
    put16(out, 1);
    put16(out, std::uint32_t(bpp));
    put32(out, format == PixelFormat::Bit16 ? kBiBitfields : kBiRgb);
    // The image-size field is stride * height. The two colour counts after the resolution fields
    // are written as 0.
    put32(out, std::uint32_t(stride * h));
    put32(out, 3780); // 96 dpi
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    if (format == PixelFormat::Bit16) {
        put32(out, 0xf800);
        put32(out, 0x07e0);
        put32(out, 0x001f);
    }
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < paletteEntries; ++i) {
        QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        char e[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        out.append(e, 4);
    }
    const qsizetype rowsAt = out.size();
    out.resize(rowsAt + stride * h);
    // The 1- and 4-bit cases OR into the bytes, and padding must read as zero, so the rows start
    // cleared.
    std::memset(out.data() + rowsAt, 0, std::size_t(stride * h));
    for (int y = 0; y < h; ++y) {
        // Rows are written bottom-up to match the positive height.
        uchar *d = reinterpret_cast<uchar *>(out.data()) + rowsAt + stride * (h - 1 - y);
        const uchar *s = image.constScanLine(y);
        switch (format) {
        case PixelFormat::Bit1:
            for (int x = 0; x < w; ++x)
                if (s[x] & 1)
                    d[x >> 3] |= uchar(0x80 >> (x & 7));
            break;
        case PixelFormat::Bit4:
            for (int x = 0; x < w; ++x)
                d[x >> 1] |= uchar((x & 1) ? (s[x] & 15) : ((s[x] & 15) << 4));
            break;
        case PixelFormat::Bit8:
            std::memcpy(d, s, std::size_t(w));
            break;
        case PixelFormat::Bit15:
        case PixelFormat::Bit16:
            for (int x = 0; x < w; ++x) {
                quint16 v = reinterpret_cast<const quint16 *>(s)[x];
                d[2 * x] = uchar(v & 0xff);
                d[2 * x + 1] = uchar(v >> 8);
            }
            break;
        case PixelFormat::Bit24:
            // Any other layout is read as red, green, blue triples and swapped.
            if (image.format() == QImage::Format_BGR888) {
                std::memcpy(d, s, std::size_t(w) * 3);
            } else {
                for (int x = 0; x < w; ++x, s += 3, d += 3) {
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                }
            }
            break;
        case PixelFormat::Device:
        case PixelFormat::Bit32: {
            const QRgb *p = reinterpret_cast<const QRgb *>(s);
            for (int x = 0; x < w; ++x, d += 4) {
                d[0] = uchar(qBlue(p[x]));
                d[1] = uchar(qGreen(p[x]));
                d[2] = uchar(qRed(p[x]));
                // The fourth byte is written as 0. readBmpFile then makes every pixel opaque.
                d[3] = 0;
            }
            break;
        }
        }
    }
    // The offset is counted from the DIB's start. encodeBmp adds the 14-byte file header to it.
    if (bitsOffsetOut)
        *bitsOffsetOut = bitsOffset;
    return out;
}

QByteArray encodeBmp(const QImage &image, PixelFormat format)
{
    int bitsOffset = 0;
    const QByteArray dib = encodeDib(image, format, &bitsOffset);
    QByteArray out;
    out.reserve(14 + dib.size());
    out.append("BM", 2);
    put32(out, std::uint32_t(14 + dib.size()));
    put32(out, 0);
    // For example, an 8-bit file has its rows at 14 + 1064 = 1078.
    put32(out, std::uint32_t(14 + bitsOffset));
    out.append(dib);
    return out;
}

} // namespace ov::formats

#include "platform/RegularFile.h"

#include <QFile>

namespace ov::formats {

bool readBmpFile(const QString &path, QImage *image, PixelFormat *format, QString *error)
{
    // Only a regular file: a FIFO or a device under a picture's name would block or never end.
    QFile file;
    qint64 size = 0;
    if (!ov::platform::openRegularFile(path, kMaxFileBytes, &file, &size, error))
        return false;
    // 138 bytes covers the file header plus the largest header accepted here, 124 bytes.
    const QByteArray head = file.read(14 + 124);
    ByteView h(head);
    bool plain = h.has(0, 14 + 40) && h.data[0] == 'B' && h.data[1] == 'M';
    std::int64_t width = 0, height = 0, offBits = 0;
    int bpp = 0;
    if (plain) {
        const std::uint32_t headerSize = h.u32(14);
        offBits = h.u32(10);
        width = h.s32(18);
        height = h.s32(22);
        bpp = h.u16(28);
        // The direct path takes only info, V4 or V5 headers, with no compression, 24 or 32 bits, a
        // usable height, and an offset that lies past the header.
        plain = (headerSize == 40 || headerSize == 108 || headerSize == 124) && h.u32(30) == kBiRgb
                && (bpp == 24 || bpp == 32) && height != 0 && height > -(std::int64_t(1) << 31)
                && offBits >= 14 + headerSize;
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    const std::int64_t stride = ((width * bpp + 31) / 32) * 4;
    // All rows must fit between the offset and the end of the file.
    plain = plain && sizeAllowed(width, height) && offBits <= size && stride * height <= size - offBits;
    if (!plain) {
        file.seek(0);
        // Every file outside the direct path is read in full and decoded by decodeBmp.
        const QByteArray data = file.read(size); // the size checked at opening, never more
        if (file.error() != QFileDevice::NoError)
            return fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return decodeBmp(data, image, format, error);
    }
    QImage out(int(width), int(height), bpp == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    if (out.isNull())
        return fail(error, QStringLiteral("not enough memory for the picture"));
    // Rows can be read in place only when Qt's row length equals the file's stride.
    if (out.bytesPerLine() != stride) {
        file.seek(0);
        return decodeBmp(file.read(size), image, format, error);
    }
    // A single read fills the whole image.
    if (!file.seek(offBits) || file.read(reinterpret_cast<char *>(out.bits()), stride * height) != stride * height)
        return fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    if (!topDown) {
        std::vector<uchar> tmp(static_cast<std::size_t>(stride));
        // Bottom-up rows are swapped in place. With height 5, rows 0 and 4 and rows 1 and 3 swap,
        // and row 2 stays.
        for (std::int64_t y = 0; y < height / 2; ++y) {
            uchar *a = out.scanLine(int(y)), *b = out.scanLine(int(height - 1 - y));
            std::memcpy(tmp.data(), a, std::size_t(stride));
            std::memcpy(a, b, std::size_t(stride));
            std::memcpy(b, tmp.data(), std::size_t(stride));
        }
    }
    if (bpp == 32) {
        for (int y = 0; y < out.height(); ++y) {
            QRgb *p = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                p[x] |= 0xff000000u; // the fourth byte is not opacity
        }
    }
    *image = out;
    *format = bpp == 24 ? PixelFormat::Bit24 : PixelFormat::Bit32;
    return true;
}

} // namespace ov::formats
