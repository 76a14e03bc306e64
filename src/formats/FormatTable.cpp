#include "FormatTable.h"

#include "BmpCodec.h"
#include "Conversion.h"
#include "IcoCodec.h"
#include "JpegCodec.h"
#include "Limits.h"
#include "MetafileCodec.h"
#include "PngCodec.h"
#include "TiffWriter.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace ov::formats {

namespace {

const char *const kExtensions[kFormatCount] = {".bmp", ".jpg", ".gif", ".wmf", ".emf", ".ico", ".ovg", ".tif", ".png"};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString FormatExtension(int index)
{
    return index >= 0 && index < kFormatCount ? QString::fromLatin1(kExtensions[index]) : QString();
}

int FormatIndexOfExtension(const QString &ext)
{
    const QString e = ext.toLower();
    if (e == QLatin1String(".jpeg"))
        return FmtJpg;
    if (e == QLatin1String(".tiff"))
        return FmtTif;
    for (int i = 0; i < kFormatCount; ++i)
        if (e == QLatin1String(kExtensions[i]))
            return i;
    return -1;
}

bool IsOpenableExtension(const QString &extension)
{
    static const QStringList openable{".bmp", ".jpg", ".gif", ".wmf", ".emf", ".ico", ".ovg", ".png", ".jpeg"};
    return openable.contains(extension);
}

QString lowerExtension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool readFileBytes(const QString &path, QByteArray *data, QString *error)
{
    // Only a regular file: a FIFO or a device under a picture's name would block or never end.
    return ov::platform::readRegularFile(path, kMaxFileBytes, data, error);
}

std::unique_ptr<Graphic> decodeGraphic(const QByteArray &data, const QString &extension, QString *error)
{
    const QString ext = extension.toLower();
    if (ext == QLatin1String(".bmp") || ext == QLatin1String(".ovg") || ext == QLatin1String(".tif")
        || ext == QLatin1String(".tiff") || ext == QLatin1String(".dib")) {
        QImage image;
        PixelFormat format;
        if (!decodeBmp(data, &image, &format, error))
            return nullptr;
        if (ext == QLatin1String(".ovg"))
            return std::make_unique<OvgFile>(image, format);
        if (ext.startsWith(QLatin1String(".tif")))
            return std::make_unique<TifFile>(image, format);
        return std::make_unique<Bitmap>(image, format);
    }
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
        auto jpeg = std::make_unique<JpegImage>();
        if (!jpeg->load(data, error))
            return nullptr;
        return jpeg;
    }
    if (ext == QLatin1String(".gif")) {
        QImage image;
        bool interlaced = false;
        if (!decodeGif(data, &image, &interlaced, error))
            return nullptr;
        auto gif = std::make_unique<GifImage>(image);
        gif->interlaced = interlaced;
        return gif;
    }
    if (ext == QLatin1String(".png")) {
        QImage image;
        bool grey = false;
        if (!decodePng(data, &image, error, &grey))
            return nullptr;
        return std::make_unique<PngImage>(image, grey);
    }
    if (ext == QLatin1String(".wmf") || ext == QLatin1String(".emf")) {
        auto meta = std::make_unique<Metafile>();
        if (!meta->load(data, error))
            return nullptr;
        return meta;
    }
    if (ext == QLatin1String(".ico")) {
        QImage image;
        if (!decodeIco(data, &image, error))
            return nullptr;
        return std::make_unique<IconImage>(image);
    }
    fail(error, QStringLiteral("no picture class is registered for the extension \"%1\"").arg(extension));
    return nullptr;
}

std::unique_ptr<Graphic> readGraphicAs(const QString &path, const QString &extension, QString *error)
{
    const QString ext = extension.toLower();
    QString why;
    std::unique_ptr<Graphic> graphic;
    if (ext == QLatin1String(".bmp") || ext == QLatin1String(".ovg") || ext == QLatin1String(".dib")) {
        QImage image;
        PixelFormat format;
        if (readBmpFile(path, &image, &format, &why)) {
            if (ext == QLatin1String(".ovg"))
                graphic = std::make_unique<OvgFile>(image, format);
            else
                graphic = std::make_unique<Bitmap>(image, format);
        }
    } else {
        QByteArray data;
        if (!readFileBytes(path, &data, error))
            return nullptr;
        graphic = decodeGraphic(data, ext, &why);
    }
    if (!graphic && error)
        *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why);
    return graphic;
}

std::unique_ptr<Graphic> readGraphicFile(const QString &path, QString *error)
{
    return readGraphicAs(path, lowerExtension(path), error);
}

namespace {

// The picture as a bitmap: a bitmap keeps its pixel format; anything else is drawn on a
// full-colour bitmap.
Bitmap asBitmap(const Graphic &graphic)
{
    if (graphic.isBitmap())
        return static_cast<const Bitmap &>(graphic);
    return Bitmap(graphic.toImage(), PixelFormat::Bit24);
}

// The BMP writer's settings: pixel format and monochrome, in the order the caller asks.
void applyBmpSettings(Bitmap &b, const SaveOptions &options)
{
    if (options.bmpMonochromeFirst) {
        b.setMonochrome(options.bmpMonochrome);
        b.setPixelFormat(options.bmpPixelFormat);
    } else {
        b.setPixelFormat(options.bmpPixelFormat);
        b.setMonochrome(options.bmpMonochrome);
    }
}

int pngPaletteBits(const Bitmap &b)
{
    return isPaletteFormat(b.pixelFormat()) ? bitsPerPixel(b.pixelFormat()) : 0;
}

// A PNG goes to the disk band by band while the rest is still being compressed.
template <typename Encode>
bool savePngStreamed(const QString &path, QString *error, Encode encode)
{
    ov::platform::StreamedFile file(path);
    if (!file.open(error))
        return false;
    const auto write = [&file](const char *data, std::size_t size) { return file.write(data, size); };
    if (!encode(write)) {
        // A refused write is explained by the file; the temporary file goes with it.
        if (error && !file.writeErrorText().isEmpty())
            *error = file.writeErrorText();
        return false;
    }
    return file.commit(error);
}

bool savePngBitmap(const Bitmap &b, const QString &path, QString *error)
{
    return savePngStreamed(path, error, [&](const PngByteSink &write) {
        return encodePngTo(b.image(), write, error, pngPaletteBits(b));
    });
}

} // namespace

bool encodeForFormat(const Graphic &graphic, int formatIndex, const SaveOptions &options, QByteArray *out,
                     QString *error)
{
    if (graphic.isEmpty())
        return fail(error, QStringLiteral("the picture is empty"));
    switch (formatIndex) {
    case FmtBmp: {
        Bitmap b = asBitmap(graphic);
        applyBmpSettings(b, options);
        *out = encodeBmp(b.image(), b.pixelFormat());
        return true;
    }
    case FmtOvg: {
        const Bitmap b = asBitmap(graphic);
        *out = encodeBmp(b.image(), b.pixelFormat());
        return true;
    }
    case FmtTif: {
        const Bitmap b = asBitmap(graphic);
        *out = encodeTiff(b.image(), b.pixelFormat());
        return true;
    }
    case FmtJpg: {
        JpegEncodeOptions o;
        o.quality = options.jpegQuality;
        o.grey = options.jpegGrey;
        return encodeJpeg(graphic.toImage(), o, out, error);
    }
    case FmtGif:
        if (graphic.isBitmap())
            return encodeGif(static_cast<const Bitmap &>(graphic).image(), options.gif, out, error);
        return encodeGif(graphic.toImage(), options.gif, out, error);
    case FmtPng:
        if (graphic.isBitmap()) {
            const auto &b = static_cast<const Bitmap &>(graphic);
            return encodePng(b.image(), out, error, pngPaletteBits(b));
        }
        // Pictures read from files keep their transparency and grey levels.
        if (graphic.kind() == GraphicKind::Png)
            return encodePngExact(static_cast<const PngImage &>(graphic).image(), isGreyPicture(graphic), out, error);
        if (graphic.kind() == GraphicKind::Gif)
            return encodePngExact(static_cast<const GifImage &>(graphic).image(), false, out, error);
        return encodePngExact(graphic.toImage(), isGreyPicture(graphic), out, error);
    case FmtWmf:
    case FmtEmf: {
        const bool enhanced = formatIndex == FmtEmf;
        if (graphic.kind() == GraphicKind::Metafile) {
            const auto &meta = static_cast<const Metafile &>(graphic);
            if (meta.isEnhanced() == enhanced) {
                *out = meta.data();
                return true;
            }
        }
        const QImage image = graphic.isBitmap() ? static_cast<const Bitmap &>(graphic).image() : graphic.toImage();
        *out = enhanced ? encodeEmf(image, options.emfPictureName) : encodeWmf(image);
        if (out->isEmpty())
            return fail(error, QStringLiteral("a Windows metafile can hold at most 32767 x 32767 pixels"));
        return true;
    }
    case FmtIco:
        *out = encodeIco(graphic.isBitmap() ? static_cast<const Bitmap &>(graphic).toImage() : graphic.toImage());
        return true;
    default:
        return fail(error, QStringLiteral("unknown file format"));
    }
}

bool savePngRows(const Rgb32RowStream &rows, const QString &path, QString *error)
{
    return savePngStreamed(path, error, [&](const PngByteSink &write) { return encodePngRowsTo(rows, write, error); });
}

bool writeFileBytes(const QString &path, const QByteArray &data, QString *error)
{
    return ov::platform::writeFileAtomically(path, data, error);
}

bool saveGraphic(Graphic &graphic, const QString &path, int formatIndex, const SaveOptions &options, QString *error)
{
    if (formatIndex == FmtPng && graphic.isBitmap())
        return savePngBitmap(static_cast<const Bitmap &>(graphic), path, error);
    if (formatIndex == FmtBmp && graphic.isBitmap()) {
        applyBmpSettings(static_cast<Bitmap &>(graphic), options);
    }
    QByteArray data;
    if (!encodeForFormat(graphic, formatIndex, options, &data, error))
        return false;
    return writeFileBytes(path, data, error);
}

} // namespace ov::formats
