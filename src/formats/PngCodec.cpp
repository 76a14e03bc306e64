#include "PngCodec.h"

#include "Limits.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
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
    png_set_chunk_malloc_max(png, 64 * 1024 * 1024);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!sizeAllowed(width, height)) {
        std::snprintf(messages.text, sizeof messages.text, "%s", qPrintable(sizeError(width, height)));
        png_error(png, messages.text);
    }
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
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

bool encodePng(const QImage &source, QByteArray *outData, QString *error, int paletteBits, const PngEncodeOptions &options)
{
    QImage image = source;
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_RGB888:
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
    QByteArray out;
    out.reserve(qsizetype(image.sizeInBytes() / 4 + 1024));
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
    png_set_compression_level(png, options.level >= 0 ? options.level : 2);
    png_set_compression_mem_level(png, 9);
    png_set_filter(png, 0, options.filters >= 0 ? options.filters : (PNG_FILTER_UP | PNG_FILTER_PAETH));
    png_write_info(png, info);
    if (image.format() == QImage::Format_RGB32) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else if (image.format() == QImage::Format_ARGB32) {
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
