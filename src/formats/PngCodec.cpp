#include "PngCodec.h"

#include "Limits.h"

#include <QHash>
#include <QSet>

#include <libdeflate.h>
#include <png.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace ov::formats {

namespace {

struct ReadState
{
    const uchar *data;
    std::size_t size;
    std::size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto *state = static_cast<ReadState *>(png_get_io_ptr(png));
    if (length > state->size - state->pos)
        png_error(png, "the file ends early");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

void flushNothing(png_structp) {}

struct Messages
{
    char text[256] = {0};
};

void onPngError(png_structp png, png_const_charp message)
{
    auto *m = static_cast<Messages *>(png_get_error_ptr(png));
    std::snprintf(m->text, sizeof m->text, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

} // namespace

bool decodePng(const QByteArray &data, QImage *image, QString *error, bool *grey)
{
    QImage out;
    std::vector<png_bytep> rows;
    Messages messages;
    ReadState state{reinterpret_cast<const uchar *>(data.constData()), std::size_t(data.size()), 0};
    if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0, 8) != 0) {
        if (error)
            *error = QStringLiteral("not a PNG file (the signature is missing)");
        return false;
    }
    // Every chunk must lie inside the file: a length field of a gigabyte is refused here
    // rather than handed to the decoder.
    for (std::size_t at = 8;;) {
        if (state.size - at < 12) {
            if (error)
                *error = QStringLiteral("invalid PNG data: the file ends early");
            return false;
        }
        const uchar *c = state.data + at;
        const std::size_t length = (std::size_t(c[0]) << 24) | (std::size_t(c[1]) << 16) | (std::size_t(c[2]) << 8) | c[3];
        if (length > 0x7fffffffu || length > state.size - at - 12) {
            if (error)
                *error = QStringLiteral("invalid PNG data: a chunk runs past the end of the file");
            return false;
        }
        if (std::memcmp(c + 4, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, onPngError, onPngWarning);
    if (!png) {
        if (error)
            *error = QStringLiteral("not enough memory for the PNG reader");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (error)
            *error = QStringLiteral("invalid PNG data: %1").arg(QString::fromLatin1(messages.text));
        return false;
    }
    png_set_read_fn(png, &state, readFromMemory);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, 16 * 1024 * 1024);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!sizeAllowed(width, height)) {
        std::snprintf(messages.text, sizeof messages.text, "%s", qPrintable(sizeError(width, height)));
        png_error(png, messages.text);
    }
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    {
        // Deflate expands at most about 1032 times: a header whose rows need far more
        // bytes than the file could hold is refused before anything is allocated.
        const int channels = png_get_channels(png, info);
        const double rowBytes = (double(width) * channels * bitDepth + 7) / 8 + 1;
        if (rowBytes * height > 1100.0 * double(data.size()) + 1e6) {
            std::snprintf(messages.text, sizeof messages.text, "the picture size %u x %u does not fit the file",
                          unsigned(width), unsigned(height));
            png_error(png, messages.text);
        }
    }
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS);
    const bool keepPalette = colourType == PNG_COLOR_TYPE_PALETTE && !hasTrns;
    bool alpha = false;
    if (keepPalette) {
        if (bitDepth < 8)
            png_set_packing(png);
    } else {
        // Rounded, as every viewer reduces 16-bit samples (libpng's strip would truncate).
        if (bitDepth == 16)
            png_set_scale_16(png);
        png_set_expand(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        alpha = (colourType & PNG_COLOR_MASK_ALPHA) || hasTrns;
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out = QImage(int(width), int(height),
                 keepPalette ? QImage::Format_Indexed8 : alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        png_error(png, "not enough memory for the picture");
    if (keepPalette) {
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        QList<QRgb> table;
        for (int i = 0; i < count; ++i)
            table << qRgb(palette[i].red, palette[i].green, palette[i].blue);
        // Indices past the palette show black rather than reading outside the table.
        const int full = 1 << bitDepth;
        while (table.size() < full)
            table << qRgb(0, 0, 0);
        out.setColorTable(table);
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out.scanLine(int(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *image = out;
    if (grey)
        *grey = colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    return true;
}

namespace {

// Byte shuffles of whole rows: 32-bit pixels (B, G, R, A in memory) to RGB or RGBA, and BGR
// to RGB. SSSE3 moves 16 bytes at once where the processor has it (every x86-64 of the last
// fifteen years); the plain loops finish the rows and serve everywhere else.
#if defined(__x86_64__) || defined(__i386__)
#define OV_PNG_SHUFFLE 1
__attribute__((target("ssse3"))) int shuffleRowSsse3(const uchar *s, uchar *out, int w, int inBytes, int outBytes)
{
    // Each step reads 16 bytes and writes 16, of which outBytes * (pixels per step) count;
    // the rest is overwritten by the next step, so both ends keep 16 bytes of room.
    const int perStep = inBytes == 3 ? 5 : 4;
    const __m128i order = inBytes == 3    ? _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15)
                          : outBytes == 3 ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                                          : _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    int x = 0;
    for (; (x + perStep) * inBytes + 16 <= w * inBytes && x * outBytes + 16 <= w * outBytes; x += perStep) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x * inBytes));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x * outBytes), _mm_shuffle_epi8(v, order));
    }
    return x;
}
#endif

// Converts one row; returns nothing, writes w * outBytes bytes.
void shuffleRow(const uchar *s, uchar *out, int w, int inBytes, int outBytes)
{
    int x = 0;
#ifdef OV_PNG_SHUFFLE
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        x = shuffleRowSsse3(s, out, w, inBytes, outBytes);
#endif
    for (; x < w; ++x) {
        const uchar *p = s + x * inBytes;
        uchar *d = out + x * outBytes;
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
        if (outBytes == 4)
            d[3] = p[3];
    }
}

// The rows of a picture in the file's layout: RGB or RGBA samples, or palette indices packed
// to the file's bit depth (high bits first).
PngRowSource rowSource(const QImage &image, int depth, bool grey)
{
    PngRowSource source;
    const int w = image.width();
    source.height = image.height();
    if (grey) {
        // RGB32 or ARGB32 whose red, green and blue agree: one grey sample, then alpha.
        const bool alpha = image.format() == QImage::Format_ARGB32;
        source.pixelBytes = alpha ? 2 : 1;
        source.rowBytes = std::size_t(w) * std::size_t(source.pixelBytes);
        source.row = [&image, w, alpha](int y, uchar *out) {
            const QRgb *s = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            if (alpha) {
                for (int x = 0; x < w; ++x) {
                    out[2 * x] = uchar(qGreen(s[x]));
                    out[2 * x + 1] = uchar(qAlpha(s[x]));
                }
            } else {
                for (int x = 0; x < w; ++x)
                    out[x] = uchar(qGreen(s[x]));
            }
        };
        return source;
    }
    switch (image.format()) {
    case QImage::Format_Indexed8:
        source.pixelBytes = 1;
        source.rowBytes = (std::size_t(w) * std::size_t(depth) + 7) / 8;
        source.row = [&image, w, depth](int y, uchar *out) {
            const uchar *s = image.constScanLine(y);
            if (depth == 8) {
                std::memcpy(out, s, std::size_t(w));
                return;
            }
            const int perByte = 8 / depth, mask = (1 << depth) - 1;
            std::memset(out, 0, (std::size_t(w) * std::size_t(depth) + 7) / 8);
            for (int x = 0; x < w; ++x)
                out[x / perByte] |= uchar((s[x] & mask) << ((perByte - 1 - x % perByte) * depth));
        };
        break;
    case QImage::Format_ARGB32:
        source.pixelBytes = 4;
        source.rowBytes = std::size_t(w) * 4;
        source.row = [&image, w](int y, uchar *out) { shuffleRow(image.constScanLine(y), out, w, 4, 4); };
        break;
    case QImage::Format_RGB888:
        source.pixelBytes = 3;
        source.rowBytes = std::size_t(w) * 3;
        source.row = [&image, w](int y, uchar *out) { std::memcpy(out, image.constScanLine(y), std::size_t(w) * 3); };
        break;
    case QImage::Format_BGR888:
        source.pixelBytes = 3;
        source.rowBytes = std::size_t(w) * 3;
        source.row = [&image, w](int y, uchar *out) { shuffleRow(image.constScanLine(y), out, w, 3, 3); };
        break;
    default: // RGB32
        source.pixelBytes = 3;
        source.rowBytes = std::size_t(w) * 3;
        source.row = [&image, w](int y, uchar *out) { shuffleRow(image.constScanLine(y), out, w, 4, 3); };
        break;
    }
    return source;
}

// The file around the compressed pixel data: signature, IHDR, PLTE and tRNS by libpng, the
// data as IDAT chunks, IEND.
struct PngHeader
{
    int width = 0, height = 0, depth = 8, colourType = PNG_COLOR_TYPE_RGB;
    std::vector<png_color> palette;
    std::vector<png_byte> trans; // empty when every palette entry is opaque
    std::optional<png_color_16> key; // the one transparent colour of an RGB or grey picture
};

// Writes a PNG file's chunks through a byte sink: the head (signature, IHDR, PLTE, tRNS) and
// IEND by libpng, and between them an IDAT chunk for each piece of the zlib stream as it
// comes. libpng runs in the calling thread only; the IDAT chunks, which the compressing
// threads send one at a time, are framed here.
class PngChunkWriter
{
public:
    explicit PngChunkWriter(const PngByteSink &sink) : m_sink(sink) {}
    ~PngChunkWriter()
    {
        if (m_png)
            png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr);
    }

    bool writeHead(const PngHeader &header, QString *error)
    {
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &m_messages, onPngError, onPngWarning);
        m_info = m_png ? png_create_info_struct(m_png) : nullptr;
        if (!m_png || !m_info) {
            if (error)
                *error = QStringLiteral("not enough memory for the PNG writer");
            return false;
        }
        if (setjmp(png_jmpbuf(m_png)))
            return failed(error);
        png_set_write_fn(m_png, this, writeToSink, flushNothing);
        png_set_IHDR(m_png, m_info, png_uint_32(header.width), png_uint_32(header.height), header.depth,
                     header.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_PLTE(m_png, m_info, header.palette.data(), int(header.palette.size()));
            if (!header.trans.empty())
                png_set_tRNS(m_png, m_info, header.trans.data(), int(header.trans.size()), nullptr);
        } else if (header.key) {
            png_color_16 key = *header.key;
            png_set_tRNS(m_png, m_info, nullptr, 0, &key);
        }
        png_write_info(m_png, m_info);
        return true;
    }

    bool writeIdat(const unsigned char *data, std::size_t size)
    {
        // Chunks stay far below the format's limit of 2^31 - 1 bytes.
        constexpr std::size_t kChunk = std::size_t(1) << 30;
        do {
            const std::size_t part = std::min(size, kChunk);
            unsigned char head[8] = {uchar(part >> 24), uchar(part >> 16), uchar(part >> 8), uchar(part), 'I', 'D', 'A', 'T'};
            std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
            crc = libdeflate_crc32(crc, data, part);
            const unsigned char tail[4] = {uchar(crc >> 24), uchar(crc >> 16), uchar(crc >> 8), uchar(crc)};
            if (!send(head, 8) || !send(data, part) || !send(tail, 4))
                return false;
            data += part;
            size -= part;
        } while (size > 0);
        return true;
    }

    bool writeEnd(QString *error)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return failed(error);
        png_write_chunk(m_png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
        return true;
    }

    // The sink refused bytes: its owner knows why.
    bool sinkFailed() const { return m_sinkFailed; }

private:
    bool send(const void *data, std::size_t size)
    {
        if (!m_sinkFailed && !m_sink(static_cast<const char *>(data), size))
            m_sinkFailed = true;
        return !m_sinkFailed;
    }

    bool failed(QString *error) const
    {
        if (error)
            *error = m_sinkFailed ? QStringLiteral("the PNG file could not be written")
                                  : QStringLiteral("PNG encoding failed: %1").arg(QString::fromLatin1(m_messages.text));
        return false;
    }

    static void writeToSink(png_structp png, png_bytep data, png_size_t length)
    {
        auto *self = static_cast<PngChunkWriter *>(png_get_io_ptr(png));
        if (!self->send(data, length))
            png_error(png, "the file could not be written");
    }

    const PngByteSink &m_sink;
    Messages m_messages;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    bool m_sinkFailed = false;
};

// The head, the rows compressed into IDAT chunks as they are done, IEND.
bool writePng(const PngHeader &header, const PngRowSource &source, const PngDeflateSettings &settings,
              const PngByteSink &write, QString *error)
{
    PngChunkWriter writer(write);
    if (!writer.writeHead(header, error))
        return false;
    std::atomic<bool> arrived{true};
    PngRowSource rows = source;
    if (source.waitForRow) {
        rows.waitForRow = [&source, &arrived](int y) {
            const bool ok = source.waitForRow(y);
            if (!ok)
                arrived = false;
            return ok;
        };
    }
    const bool compressed = compressPngRows(rows, settings, [&writer](const unsigned char *data, std::size_t size) {
        return writer.writeIdat(data, size);
    });
    if (!compressed) {
        if (error)
            *error = !arrived             ? QStringLiteral("the picture's pixels could not be read")
                     : writer.sinkFailed() ? QStringLiteral("the PNG file could not be written")
                                           : QStringLiteral("not enough memory to compress the picture");
        return false;
    }
    return writer.writeEnd(error);
}

} // namespace

bool encodePngTo(const QImage &source, const PngByteSink &write, QString *error, int paletteBits,
                 const PngEncodeOptions &options)
{
    QImage image = source;
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        image = image.convertToFormat(QImage::Format_Indexed8);
        break;
    default:
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("the picture is empty");
        return false;
    }
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const bool grey = options.grey && !indexed;
    if (grey && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    std::optional<png_color_16> key;
    if (options.transparentKey && image.format() == QImage::Format_ARGB32) {
        // Opaque rows; the transparent pixels carry the key colour that tRNS names.
        const QRgb k = *options.transparentKey | 0xff000000u;
        QImage keyed(image.size(), QImage::Format_RGB32);
        if (keyed.isNull()) {
            if (error)
                *error = QStringLiteral("not enough memory for the picture");
            return false;
        }
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *s = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            QRgb *d = reinterpret_cast<QRgb *>(keyed.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                d[x] = qAlpha(s[x]) == 0 ? k : (s[x] | 0xff000000u);
        }
        image = keyed;
        key = png_color_16{0, png_uint_16(qRed(k)), png_uint_16(qGreen(k)), png_uint_16(qBlue(k)), png_uint_16(qGreen(k))};
    }
    const bool alpha = image.format() == QImage::Format_ARGB32;
    PngHeader header;
    header.key = key;
    header.width = image.width();
    header.height = image.height();
    header.colourType = indexed ? PNG_COLOR_TYPE_PALETTE
                        : grey  ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                        : alpha ? PNG_COLOR_TYPE_RGB_ALPHA
                                : PNG_COLOR_TYPE_RGB;
    if (indexed) {
        const QList<QRgb> table = image.colorTable();
        const int colours = int(std::min<qsizetype>(table.size(), 256));
        header.depth = paletteBits == 1 || paletteBits == 4 || paletteBits == 8 ? paletteBits
                       : colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
        header.palette.resize(std::size_t(std::max(colours, 1)));
        for (int i = 0; i < colours; ++i) {
            header.palette[std::size_t(i)] = png_color{png_byte(qRed(table[i])), png_byte(qGreen(table[i])), png_byte(qBlue(table[i]))};
            header.trans.push_back(png_byte(qAlpha(table[i])));
        }
        if (std::all_of(header.trans.begin(), header.trans.end(), [](png_byte a) { return a == 255; }))
            header.trans.clear();
    }

    // The pixel data: filtered and compressed here, stored as IDAT chunks by libpng.
    PngDeflateSettings settings;
    settings.level = options.level;
    // Grey rows have one or two bytes per pixel like palette rows, but gain from filters as
    // colour rows do.
    settings.filter = grey && options.filter == PngFilter::Auto ? PngFilter::FlatOrSmallest : options.filter;
    settings.bands = options.bands;
    return writePng(header, rowSource(image, header.depth, grey), settings, write, error);
}

bool encodePngRowsTo(const Rgb32RowStream &stream, const PngByteSink &write, QString *error)
{
    if (stream.width <= 0 || stream.height <= 0 || !stream.waitForRow) {
        if (error)
            *error = QStringLiteral("the picture is empty");
        return false;
    }
    PngHeader header;
    header.width = stream.width;
    header.height = stream.height;
    PngRowSource rows;
    rows.height = stream.height;
    rows.pixelBytes = 3;
    rows.rowBytes = std::size_t(stream.width) * 3;
    rows.rowsHeld = stream.rowsHeld;
    // The encoder asks for each row before it reads it, so the row is there when read.
    rows.waitForRow = [&stream](int y) { return stream.waitForRow(y) != nullptr; };
    rows.row = [&stream, w = stream.width](int y, uchar *out) { shuffleRow(stream.waitForRow(y), out, w, 4, 3); };
    rows.doneBefore = stream.doneBefore;
    return writePng(header, rows, PngDeflateSettings{}, write, error);
}

bool encodePng(const QImage &source, QByteArray *outData, QString *error, int paletteBits, const PngEncodeOptions &options)
{
    QByteArray out;
    const auto append = [&out](const char *data, std::size_t size) {
        if (size > std::size_t(std::numeric_limits<qsizetype>::max() - out.size()))
            return false;
        out.append(data, qsizetype(size));
        return true;
    };
    if (!encodePngTo(source, append, error, paletteBits, options))
        return false;
    *outData = std::move(out);
    return true;
}

namespace {

// The picture on a palette of its own ARGB colours, entries with alpha first (so the tRNS
// chunk stays short), or a null image when it has more than 256 colours.
QImage exactPaletteWithAlpha(const QImage &argb)
{
    QSet<QRgb> seen;
    QRgb last = 0;
    bool haveLast = false;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (haveLast && s[x] == last)
                continue;
            last = s[x];
            haveLast = true;
            if (!seen.contains(last)) {
                if (seen.size() == 256)
                    return {};
                seen.insert(last);
            }
        }
    }
    QList<QRgb> table = seen.values();
    std::stable_sort(table.begin(), table.end(), [](QRgb a, QRgb b) {
        return (qAlpha(a) == 255) != (qAlpha(b) == 255) ? qAlpha(a) != 255 : a < b;
    });
    QHash<QRgb, int> index;
    for (int i = 0; i < table.size(); ++i)
        index.insert(table[i], i);
    QImage out(argb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *d = out.scanLine(y);
        int lastIndex = -1;
        for (int x = 0; x < argb.width(); ++x) {
            if (lastIndex < 0 || s[x] != last) {
                last = s[x];
                lastIndex = index.value(last);
            }
            d[x] = uchar(lastIndex);
        }
    }
    return out;
}

// Every pixel wholly clear or wholly opaque, and a colour no opaque pixel has to stand for the
// clear ones: theirs when they share one, or for grey pictures any free grey level.
std::optional<QRgb> transparentKey(const QImage &argb, bool grey)
{
    bool haveClear = false, uniform = true;
    QRgb clear = 0;
    std::array<bool, 256> usedLevels{};
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(s[x]);
            if (a == 255) {
                usedLevels[std::size_t(qGreen(s[x]))] = true;
            } else if (a != 0) {
                return std::nullopt;
            } else if (!haveClear) {
                clear = s[x] | 0xff000000u;
                haveClear = true;
            } else {
                uniform = uniform && (s[x] | 0xff000000u) == clear;
            }
        }
    }
    if (!haveClear)
        return std::nullopt;
    if (grey) {
        if (uniform && qRed(clear) == qGreen(clear) && qBlue(clear) == qGreen(clear) && !usedLevels[std::size_t(qGreen(clear))])
            return clear;
        for (int level = 0; level < 256; ++level)
            if (!usedLevels[std::size_t(level)])
                return qRgb(level, level, level);
        return std::nullopt;
    }
    if (!uniform)
        return std::nullopt;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (s[x] == clear)
                return std::nullopt;
    }
    return clear;
}

QImage withoutAlpha(const QImage &argb)
{
    QImage rgb(argb.size(), QImage::Format_RGB32);
    for (int y = 0; !rgb.isNull() && y < argb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        QRgb *d = reinterpret_cast<QRgb *>(rgb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            d[x] = s[x] | 0xff000000u;
    }
    return rgb;
}

} // namespace

bool encodePngExact(const QImage &source, bool grey, QByteArray *out, QString *error)
{
    PngEncodeOptions options;
    if (source.format() == QImage::Format_Indexed8) {
        // An opaque palette is written as it is; one with transparent entries (a GIF's
        // palette of 256 with one clear entry) is written with the colours used.
        const QList<QRgb> table = source.colorTable();
        if (std::all_of(table.begin(), table.end(), [](QRgb c) { return qAlpha(c) == 255; }))
            return encodePng(source, out, error);
    } else if (!source.hasAlphaChannel()) {
        options.grey = grey;
        return encodePng(source, out, error, 0, options);
    }
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    bool transparent = false;
    for (int y = 0; y < argb.height() && !transparent; ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(s[x]) != 255) {
                transparent = true;
                break;
            }
    }
    options.grey = grey;
    if (!transparent)
        return encodePng(withoutAlpha(argb), out, error, 0, options);
    // Wholly clear or opaque pixels need no alpha samples when a colour is free to name the
    // clear ones.
    options.transparentKey = transparentKey(argb, grey);
    QByteArray full;
    if (!encodePng(argb, &full, error, 0, options))
        return false;
    // Grey stays grey; a colour picture of few colours may be smaller on a palette.
    if (!grey) {
        const QImage indexed = exactPaletteWithAlpha(argb);
        QByteArray palette;
        if (!indexed.isNull() && encodePng(indexed, &palette, nullptr) && palette.size() < full.size())
            full = std::move(palette);
    }
    *out = std::move(full);
    return true;
}

} // namespace ov::formats
