#include "PngCodec.h"

#include "Limits.h"

#include <png.h>
#include <zlib.h>

#include <QThread>

#include <algorithm>
#include <memory>
#include <cstring>
#include <thread>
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

void writeToMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<QByteArray *>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char *>(data), qsizetype(length));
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

bool decodePng(const QByteArray &data, QImage *image, QString *error)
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
        if (bitDepth == 16)
            png_set_strip_16(png);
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
    return true;
}

namespace {

// Screen pictures repeat their neighbour pixel most of the time; photos almost never do.
bool looksLikeScreen(const QImage &image)
{
    const int bpp = image.depth() / 8;
    const int w = image.width(), h = image.height();
    if (bpp < 3 || w < 2)
        return true;
    std::int64_t same = 0, total = 0;
    const int step = std::max(1, h / 64);
    for (int y = 0; y < h; y += step) {
        const uchar *row = image.constScanLine(y);
        for (int x = 1; x < w; ++x)
            same += std::memcmp(row + x * bpp, row + (x - 1) * bpp, std::size_t(bpp)) == 0;
        total += w - 1;
    }
    return same * 2 >= total;
}

// The defaults measured on 3840 x 2160 desktop captures (bench/formats): zlib level 1 without
// row filters is within 7% of ImageMagick's size at a third of the time; photo-like pictures
// take the "Sub" filter, which halves their size at almost no cost.
struct PngSettings
{
    int level;
    int filters;
};

PngSettings defaultSettings(const QImage &image)
{
    if (image.format() == QImage::Format_Indexed8 || looksLikeScreen(image))
        return {1, PNG_FILTER_NONE};
    return {1, PNG_FILTER_SUB};
}

// Rows of a full-colour picture as PNG filter bytes plus RGB samples.
void filteredRows(const QImage &image, int first, int last, bool sub, uchar *out)
{
    const int w = image.width();
    const std::size_t rowBytes = std::size_t(w) * 3 + 1;
    for (int y = first; y < last; ++y) {
        uchar *d = out + rowBytes * std::size_t(y - first);
        d[0] = sub ? 1 : 0;
        uchar *rgb = d + 1;
        const uchar *s = image.constScanLine(y);
        switch (image.format()) {
        case QImage::Format_RGB888:
            std::memcpy(rgb, s, std::size_t(w) * 3);
            break;
        case QImage::Format_BGR888:
            for (int x = 0; x < w; ++x, s += 3) {
                rgb[3 * x] = s[2];
                rgb[3 * x + 1] = s[1];
                rgb[3 * x + 2] = s[0];
            }
            break;
        default: {
            const QRgb *p = reinterpret_cast<const QRgb *>(s);
            for (int x = 0; x < w; ++x) {
                rgb[3 * x] = uchar(qRed(p[x]));
                rgb[3 * x + 1] = uchar(qGreen(p[x]));
                rgb[3 * x + 2] = uchar(qBlue(p[x]));
            }
            break;
        }
        }
        if (sub) // from the right so every difference uses the unfiltered left neighbour
            for (std::size_t i = std::size_t(w) * 3; i-- > 3;)
                rgb[i] = uchar(rgb[i] - rgb[i - 3]);
    }
}

struct Band
{
    int first = 0, last = 0;
    std::unique_ptr<uchar[]> packed; // left uninitialised: only what deflate writes is touched
    std::size_t packedSize = 0;
    uLong adler = 1;
    std::size_t rawBytes = 0;
    bool ok = false;
};

// Compresses one band of rows as raw deflate data that the next band continues: the rows
// just before the band serve as dictionary, and all but the last band end with a sync flush
// on a byte boundary, so the bands join into one zlib stream. Rows are filtered a few at a
// time into a small buffer, so no copy of the whole picture is made.
void compressBand(const QImage &image, Band &band, int level, bool sub, bool last)
{
    const std::size_t rowBytes = std::size_t(image.width()) * 3 + 1;
    const int rowsPerStep = int(std::max<std::size_t>(1, (256 * 1024) / rowBytes));
    std::vector<uchar> rows(rowBytes * std::size_t(rowsPerStep));
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    if (band.first > 0) {
        const int dictRows = int(std::min<std::size_t>(std::size_t(band.first), 32768 / rowBytes + 1));
        std::vector<uchar> dict(rowBytes * std::size_t(dictRows));
        filteredRows(image, band.first - dictRows, band.first, sub, dict.data());
        const std::size_t n = std::min<std::size_t>(dict.size(), 32768);
        deflateSetDictionary(&z, dict.data() + dict.size() - n, uInt(n));
    }
    band.rawBytes = rowBytes * std::size_t(band.last - band.first);
    const std::size_t capacity = deflateBound(&z, uLong(band.rawBytes)) + 64;
    band.packed.reset(new uchar[capacity]);
    z.next_out = band.packed.get();
    z.avail_out = uInt(capacity);
    uLong adler = adler32(0, nullptr, 0);
    int result = Z_OK;
    for (int y = band.first; y < band.last; y += rowsPerStep) {
        const int n = std::min(rowsPerStep, band.last - y);
        filteredRows(image, y, y + n, sub, rows.data());
        const uInt bytes = uInt(rowBytes * std::size_t(n));
        adler = adler32(adler, rows.data(), bytes);
        z.next_in = rows.data();
        z.avail_in = bytes;
        const bool end = y + n >= band.last;
        result = deflate(&z, end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR || z.avail_in != 0)
            break;
    }
    band.ok = last ? result == Z_STREAM_END : result == Z_OK;
    band.packedSize = capacity - z.avail_out;
    band.adler = adler;
    deflateEnd(&z);
}

// The zlib stream of a large full-colour picture, compressed in bands on several threads.
bool parallelIdat(const QImage &image, const PngSettings &settings, QByteArray *zlib)
{
    const int h = image.height();
    const std::size_t rowBytes = std::size_t(image.width()) * 3 + 1;
    if (rowBytes * std::size_t(h) > 0x7fffffffu)
        return false; // zlib counts in 32 bits per call
    const int parts = std::min(std::clamp(QThread::idealThreadCount(), 1, 4), h);
    std::vector<Band> bands(static_cast<std::size_t>(parts));
    for (int i = 0; i < parts; ++i) {
        bands[i].first = int(std::int64_t(h) * i / parts);
        bands[i].last = int(std::int64_t(h) * (i + 1) / parts);
    }
    const bool sub = settings.filters == PNG_FILTER_SUB;
    {
        std::vector<std::thread> pool;
        for (int i = 1; i < parts; ++i)
            pool.emplace_back([&, i] { compressBand(image, bands[i], settings.level, sub, i == parts - 1); });
        compressBand(image, bands[0], settings.level, sub, parts == 1);
        for (std::thread &t : pool)
            t.join();
    }
    uLong adler = bands[0].adler;
    std::size_t total = 6;
    for (int i = 0; i < parts; ++i) {
        if (!bands[i].ok)
            return false;
        if (i > 0)
            adler = adler32_combine(adler, bands[i].adler, z_off_t(bands[i].rawBytes));
        total += bands[i].packedSize;
    }
    zlib->clear();
    zlib->reserve(qsizetype(total));
    zlib->append(char(0x78));
    zlib->append(char(0x01));
    for (const Band &b : bands)
        zlib->append(reinterpret_cast<const char *>(b.packed.get()), qsizetype(b.packedSize));
    const char tail[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    zlib->append(tail, 4);
    return true;
}

} // namespace

bool encodePng(const QImage &source, QByteArray *outData, QString *error, int paletteBits, const PngEncodeOptions &options)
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
    PngSettings settings = defaultSettings(image);
    if (options.level >= 0)
        settings.level = options.level;
    if (options.filters >= 0)
        settings.filters = options.filters;
    // Large full-colour pictures are compressed on several cores; the stream is the same
    // kind of zlib data libpng writes, put into one IDAT chunk.
    const bool fullColour = image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_ARGB32;
    const bool parallel = fullColour && std::int64_t(image.width()) * image.height() >= 1'500'000
                          && (settings.filters == PNG_FILTER_NONE || settings.filters == PNG_FILTER_SUB);
    QByteArray idat;
    if (parallel && !parallelIdat(image, settings, &idat))
        idat.clear();

    QByteArray out;
    out.reserve(qsizetype(idat.isEmpty() ? image.sizeInBytes() / 4 + 1024 : idat.size() + 1024));
    Messages messages;
    std::vector<png_bytep> rows(std::size_t(image.height()));
    std::vector<png_color> palette;
    std::vector<png_byte> trans;
    std::vector<uchar> packed;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, onPngError, onPngWarning);
    if (!png) {
        if (error)
            *error = QStringLiteral("not enough memory for the PNG writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error)
            *error = QStringLiteral("PNG encoding failed: %1").arg(QString::fromLatin1(messages.text));
        return false;
    }
    png_set_write_fn(png, &out, writeToMemory, flushNothing);
    const int w = image.width(), h = image.height();
    int colourType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    if (image.format() == QImage::Format_Indexed8) {
        colourType = PNG_COLOR_TYPE_PALETTE;
        const QList<QRgb> table = image.colorTable();
        const int n = int(std::min<qsizetype>(table.size(), 256));
        depth = paletteBits == 1 || paletteBits == 4 || paletteBits == 8 ? paletteBits : n <= 2 ? 1 : n <= 16 ? 4 : 8;
        palette.resize(std::size_t(std::max(n, 1)));
        bool anyTrans = false;
        for (int i = 0; i < n; ++i) {
            palette[i] = png_color{png_byte(qRed(table[i])), png_byte(qGreen(table[i])), png_byte(qBlue(table[i]))};
            trans.push_back(png_byte(qAlpha(table[i])));
            anyTrans |= qAlpha(table[i]) != 255;
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (anyTrans)
            png_set_tRNS(png, info, trans.data(), int(trans.size()), nullptr);
    } else if (image.format() == QImage::Format_ARGB32) {
        colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    }
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, settings.level);
    png_set_compression_mem_level(png, 9);
    png_set_filter(png, 0, settings.filters);
    png_write_info(png, info);
    if (!idat.isEmpty()) {
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), reinterpret_cast<png_const_bytep>(idat.constData()),
                        std::size_t(idat.size()));
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
        png_destroy_write_struct(&png, &info);
        *outData = std::move(out);
        return true;
    }
    if (image.format() == QImage::Format_RGB32) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_BGR888) {
        png_set_bgr(png);
    } else if (image.format() == QImage::Format_Indexed8 && depth < 8) {
        // Pack the one-byte indices into the file's bit depth.
        const std::size_t rowBytes = (std::size_t(w) * depth + 7) / 8;
        packed.assign(rowBytes * std::size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            const uchar *s = image.constScanLine(y);
            uchar *d = packed.data() + rowBytes * y;
            const int perByte = 8 / depth, mask = (1 << depth) - 1;
            for (int x = 0; x < w; ++x)
                d[x / perByte] |= uchar((s[x] & mask) << ((perByte - 1 - x % perByte) * depth));
            rows[y] = d;
        }
    }
    if (packed.empty())
        for (int y = 0; y < h; ++y)
            rows[y] = const_cast<uchar *>(image.constScanLine(y));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    *outData = std::move(out);
    return true;
}

} // namespace ov::formats
