/*
 * Implements the graphic classes. A Bitmap stores its pixels already converted to its PixelFormat.
 * A JpegImage keeps its compressed bytes and decodes them again when the scale changes. A GifImage
 * widens its indexed frame to full colour only when asked. A Metafile keeps its file bytes and
 * renders them on demand.
 */
#include "Graphic.h"

#include "JpegCodec.h"
#include "MetafileCodec.h"

namespace ov::formats {

// Delegates using the pixel format pixelFormatOf reports for the image.
Bitmap::Bitmap(const QImage &image) : Bitmap(image, pixelFormatOf(image)) {}

Bitmap::Bitmap(const QImage &image, PixelFormat format)
    : m_image(convertToPixelFormat(image, format)), m_format(format)
{
}

QImage Bitmap::toImage() const
{
    // RGB32 storage is returned as it is; any other storage goes through flattenToRgb32.
    return m_image.format() == QImage::Format_RGB32 ? m_image : flattenToRgb32(m_image);
}

void Bitmap::setPixelFormat(PixelFormat format)
{
    // Skips conversion only when both the format and the storage already match.
    if (format == m_format && m_image.format() == storageFormat(format))
        return;
    m_image = convertToPixelFormat(m_image, format);
    m_format = format;
}

void Bitmap::setMonochrome(bool monochrome)
{
    if (monochrome && m_format != PixelFormat::Bit1)
        setPixelFormat(PixelFormat::Bit1);
    // Turning monochrome off keeps the 1-bit picture as it is, as a bitmap does.
}

bool JpegImage::load(const QByteArray &data, QString *error)
{
    QImage decoded;
    bool grey = false;
    if (!decodeJpeg(data, 1, &decoded, &grey, error))
        return false;
    m_data = data;
    m_decoded = decoded;
    m_grey = grey;
    m_scale = JpegScale::Full;
    return true;
}

// Round-trips through the encoder and load, so bytes, pixels and grey flag all come from the
// encoded file; on failure the object is unchanged.
bool JpegImage::assign(const QImage &image, int quality, bool grey, QString *error)
{
    JpegEncodeOptions options;
    options.quality = quality;
    options.grey = grey;
    QByteArray data;
    if (!encodeJpeg(image, options, &data, error))
        return false;
    return load(data, error);
}

bool JpegImage::setScale(JpegScale scale, QString *error)
{
    if (scale == m_scale)
        return true;
    QImage decoded;
    // The enum values 1, 2, 4 and 8 are passed as the decode divisor; the grey flag is not read
    // again.
    if (!decodeJpeg(m_data, int(scale), &decoded, nullptr, error))
        return false;
    m_decoded = decoded;
    m_scale = scale;
    return true;
}

QImage GifImage::toImage() const
{
    bool transparent = false;
    // Any entry below full opacity, not only alpha 0, makes the result ARGB32.
    for (QRgb c : m_image.colorTable())
        transparent |= qAlpha(c) != 255;
    return m_image.convertToFormat(transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage Metafile::toImage() const
{
    QImage out;
    QString error;
    // A render failure yields a null image and its message is dropped.
    renderMetafile(m_data, &out, &error);
    return out;
}

bool Metafile::load(const QByteArray &data, QString *error)
{
    MetafileInfo info;
    if (!inspectMetafile(data, &info, error))
        return false;
    m_data = data;
    m_enhanced = info.enhanced;
    m_width = info.width;
    m_height = info.height;
    return true;
}

Metafile Metafile::fromImage(const QImage &image, bool enhanced, const QString &description)
{
    Metafile m;
    m.m_enhanced = enhanced;
    m.m_width = image.width();
    m.m_height = image.height();
    m.m_data = enhanced ? encodeEmf(image, description) : encodeWmf(image);
    return m;
}

Metafile Metafile::convertedTo(bool enhanced, QString *error) const
{
    // The same kind returns a copy. Otherwise the drawing is rendered to one bitmap and recorded
    // again with an empty description; a render failure yields an empty Metafile.
    if (enhanced == m_enhanced)
        return *this;
    QImage played;
    if (!renderMetafile(m_data, &played, error))
        return {};
    return fromImage(played, enhanced, QString());
}

} // namespace ov::formats
