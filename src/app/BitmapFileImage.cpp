/*
 * Checks a BMP file's headers by hand before handing the bytes to Qt's BMP reader, so short or
 * implausible files fail with a specific message rather than a partial decode. le32 and le16 read
 * little-endian values at a byte offset without bounds checks; the size checks in
 * decodeBitmapFileImage keep every read inside the data. On any failure the reason goes into
 * error, when one is given, and nullopt is returned.
 */
#include "BitmapFileImage.h"

#include <QBuffer>
#include <QImageReader>

namespace ov::app {

namespace {

quint32 le32(const QByteArray &d, int at)
{
    const auto *p = reinterpret_cast<const quint8 *>(d.constData()) + at;
    // The top byte is widened before shifting, so values with bit 31 set stay correct in quint32.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
}

quint16 le16(const QByteArray &d, int at)
{
    const auto *p = reinterpret_cast<const quint8 *>(d.constData()) + at;
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

// 2^28 = 268,435,456 pixels is the largest accepted image area.
constexpr qint64 kMaxPixels = 1ll << 28;

} // namespace

std::optional<QImage> decodeBitmapFileImage(const QByteArray &data, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QImage> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // 26 bytes cover the 14-byte file header plus the smallest 12-byte info header, so the reads
    // at offsets 10 and 14 stay in range.
    if (data.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return fail(QStringLiteral("not a bitmap file image"));
    const quint32 offBits = le32(data, 10);
    const quint32 headerSize = le32(data, 14);
    // The sum is computed in 64 bits, so a huge headerSize cannot wrap past the size check.
    if (headerSize < 12 || 14ull + headerSize > static_cast<quint64>(data.size()))
        return fail(QStringLiteral("the bitmap header is cut off"));
    qint64 width, height;
    quint16 bpp;
    quint32 compression = 0;
    // A 12-byte core header holds 16-bit sizes, with the height read as signed. Longer headers
    // need at least 40 bytes and hold 32-bit sizes plus the compression field.
    if (headerSize == 12) {
        width = le16(data, 18);
        height = static_cast<qint16>(le16(data, 20));
        bpp = le16(data, 24);
    } else {
        if (headerSize < 40)
            return fail(QStringLiteral("unknown bitmap header"));
        width = static_cast<qint32>(le32(data, 18));
        height = static_cast<qint32>(le32(data, 22));
        bpp = le16(data, 28);
        compression = le32(data, 30);
    }
    // A negative height marks top-down rows; only its magnitude matters for the checks.
    height = height < 0 ? -height : height;
    // width * height is formed in 64 bits. For example, 100000 x 100000 gives 1e10 and is rejected
    // rather than overflowing.
    if (width <= 0 || height <= 0 || width * height > kMaxPixels)
        return fail(QStringLiteral("absurd bitmap size %1 x %2").arg(width).arg(height));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return fail(QStringLiteral("unsupported bit depth %1").arg(bpp));
    if (offBits >= static_cast<quint32>(data.size()))
        return fail(QStringLiteral("the pixel data lie outside the image"));
    // Uncompressed pixel rows must all be there.
    if (compression == 0 || compression == 3) {
        // Rows are padded to 4 bytes. For example, width 3 at 24 bpp gives (72 + 31) / 32 = 3
        // words, which is 12 bytes.
        const qint64 rowBytes = ((width * bpp + 31) / 32) * 4;
        if (offBits + rowBytes * height > data.size())
            return fail(QStringLiteral("the bitmap is cut off"));
    }
    // The reader works on its own buffer over data, opened read-only, and is forced to the BMP
    // format whatever the bytes say.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    return image;
}

} // namespace ov::app
