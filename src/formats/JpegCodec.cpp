#include "JpegCodec.h"

#include "Limits.h"
#include "PixelFormat.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace ov::formats {

namespace {

// Error manager whose fatal errors jump back to the caller instead of ending the process.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated = false;
};

void onError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    if (level >= 0)
        return;
    // A file that ends early is an error for us; other warnings are tolerated up to a limit
    // so a stream of junk cannot keep the decoder busy.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
        err->truncated = true;
        (*cinfo->err->format_message)(cinfo, err->message);
        std::longjmp(err->jump, 1);
    }
    if (++cinfo->err->num_warnings > 1000) {
        std::snprintf(err->message, sizeof err->message, "too many errors in the JPEG data");
        std::longjmp(err->jump, 1);
    }
}

void installErrorManager(ErrorManager *err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = onError;
    err->pub.emit_message = onMessage;
    err->message[0] = 0;
}

} // namespace

bool jpegHeaderSize(const QByteArray &data, int *width, int *height)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    installErrorManager(&err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    if (data.size() < 4) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    *width = int(cinfo.image_width);
    *height = int(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

int jpegCoverScale(const QByteArray &data, int needWidth, int needHeight)
{
    int w = 0, h = 0;
    if (!jpegHeaderSize(data, &w, &h))
        return 1;
    // libjpeg rounds a reduced size up.
    for (int d : {8, 4, 2})
        if ((w + d - 1) / d >= needWidth && (h + d - 1) / d >= needHeight)
            return d;
    return 1;
}

bool decodeJpeg(const QByteArray &data, int scaleDenominator, QImage *image, bool *grey, QString *error)
{
    // Everything with a destructor lives before setjmp so a jump skips no destructor.
    QImage out;
    QString message;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    installErrorManager(&err);
    cinfo.err = &err.pub;
    JSAMPROW rowPtr[1];
    std::vector<JSAMPLE> cmykRow;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("invalid JPEG data: %1").arg(QString::fromLatin1(err.message));
        return false;
    }
    jpeg_create_decompress(&cinfo);
    if (data.size() < 4) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("invalid JPEG data: the file is too short");
        return false;
    }
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height)) {
        message = sizeError(cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = message;
        return false;
    }
    {
        // Every 8 x 8 block of the first component costs at least one bit in a Huffman-coded
        // file; a header claiming far more blocks than the file has bits is refused before
        // the decoder allocates for it. Arithmetic coding gets a much wider margin.
        const double pixels = double(cinfo.image_width) * cinfo.image_height;
        const double perByte = cinfo.arith_code ? 65536.0 : 1024.0;
        if (pixels > perByte * double(data.size()) + 4e6) {
            message = QStringLiteral("invalid JPEG data: the picture size %1 x %2 does not fit the file")
                          .arg(cinfo.image_width).arg(cinfo.image_height);
            jpeg_destroy_decompress(&cinfo);
            if (error)
                *error = message;
            return false;
        }
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(scaleDenominator == 2 || scaleDenominator == 4 || scaleDenominator == 8 ? scaleDenominator : 1);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool isGrey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (out.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("not enough memory for the picture");
        return false;
    }
    if (cmyk)
        cmykRow.resize(std::size_t(cinfo.output_width) * 4);
    // Adobe writes CMYK inverted; the marker tells.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        if (!cmyk) {
            rowPtr[0] = out.scanLine(y);
            jpeg_read_scanlines(&cinfo, rowPtr, 1);
            continue;
        }
        rowPtr[0] = cmykRow.data();
        jpeg_read_scanlines(&cinfo, rowPtr, 1);
        QRgb *d = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (unsigned x = 0; x < cinfo.output_width; ++x) {
            int c = cmykRow[4 * x], m = cmykRow[4 * x + 1], yy = cmykRow[4 * x + 2], k = cmykRow[4 * x + 3];
            if (!inverted) {
                c = 255 - c; m = 255 - m; yy = 255 - yy; k = 255 - k;
            }
            d[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    *image = out;
    if (grey)
        *grey = isGrey;
    return true;
}

bool encodeJpeg(const QImage &source, const JpegEncodeOptions &options, QByteArray *outData, QString *error)
{
    QImage image = source.format() == QImage::Format_RGB32 ? source : flattenToRgb32(source);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("the picture is empty");
        return false;
    }
    jpeg_compress_struct cinfo;
    ErrorManager err;
    installErrorManager(&err);
    cinfo.err = &err.pub;
    unsigned char *buffer = nullptr;
    unsigned char *volatile firstBuffer = nullptr; // read after a jump back
    unsigned long size = 0;
    JSAMPROW rows[16];
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        if (buffer != firstBuffer)
            std::free(buffer);
        std::free(firstBuffer);
        if (error)
            *error = QStringLiteral("JPEG encoding failed: %1").arg(QString::fromLatin1(err.message));
        return false;
    }
    jpeg_create_compress(&cinfo);
    // One buffer large enough for any picture at this quality; pages the encoder does not
    // write are never touched. The library grows it should a picture need more.
    size = static_cast<unsigned long>(std::size_t(image.width()) * std::size_t(image.height()) * 3 + 65536);
    buffer = static_cast<unsigned char *>(std::malloc(size));
    if (!buffer) {
        jpeg_destroy_compress(&cinfo);
        if (error)
            *error = QStringLiteral("not enough memory for the JPEG encoder");
        return false;
    }
    firstBuffer = buffer;
    unsigned char *const ownBuffer = buffer;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    if (options.grey)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    // The fast integer DCT, as libjpeg-turbo's own TurboJPEG interface uses for compression:
    // at quality 90 its difference to the slow one is far below what the quantisation loses.
    cinfo.dct_method = options.quality <= 95 ? JDCT_IFAST : JDCT_ISLOW;
    cinfo.optimize_coding = FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JDIMENSION n = 0;
        for (; n < 16 && cinfo.next_scanline + n < cinfo.image_height; ++n)
            rows[n] = const_cast<uchar *>(image.constScanLine(int(cinfo.next_scanline + n)));
        jpeg_write_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    *outData = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    if (buffer != ownBuffer)
        std::free(ownBuffer);
    return true;
}

} // namespace ov::formats
