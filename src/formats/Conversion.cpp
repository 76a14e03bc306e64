/*
 * Converts picture files between types by a fixed source-by-destination matrix, and makes JPEG and
 * BMP thumbnails. matrixCell looks a pair up and conversionRoute turns the cell into a route.
 * runConversion is shared by ConvertFile and convertAnyPair: it refuses a destination that is the
 * source, or one that exists when overwrite is off, then reads the source, encodes it with
 * encodeConversion and writes the bytes; convertFileData stops after encoding. A route through a
 * bitmap first passes the read picture through transientBitmap. Thumbnails go through
 * thumbnailRect and fitted, which scale the decoded picture into a box filled with one colour.
 */
#include "Conversion.h"

#include "BmpCodec.h"
#include "FormatTable.h"
#include "GifCodec.h"
#include "IcoCodec.h"
#include "JpegCodec.h"
#include "MetafileCodec.h"
#include "PngCodec.h"
#include "TiffWriter.h"
#include "Limits.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ov::formats {

namespace {

// Both lists hold nine lower-case entries with their dots, and every lookup below passes the count
// 9 by hand. A new type needs an entry here, a row or column in kMatrix, and those counts changed
// together.
const char *const kSources[] = {".bmp", ".jpg", ".jpeg", ".gif", ".wmf", ".emf", ".ico", ".ovg", ".png"};
const char *const kDestinations[] = {".bmp", ".jpg", ".gif", ".wmf", ".emf", ".ico", ".ovg", ".png", ".tif"};

// Rows are sources, columns destinations, in the order of the two lists above:
// D direct routine, T through a bitmap, - not supported.
const char *const kMatrix[] = {
    "-DDDDDDDD", // .bmp
    "D--DDTDD-", // .jpg
    "D--------", // .jpeg
    "D--------", // .gif
    "DT--DTDD-", // .wmf
    "DT-D-TDD-", // .emf
    "DT-TT-DT-", // .ico
    "DD-DDD-D-", // .ovg
    "DD-DDTD--", // .png
};

// Linear search by exact, case-sensitive comparison, so callers lower the extension first. Returns
// -1 for an extension not in the list, including one given without its dot.
int indexIn(const char *const *list, int n, const QString &ext)
{
    for (int i = 0; i < n; ++i)
        if (ext == QLatin1String(list[i]))
            return i;
    return -1;
}

// Both extensions are lowered here, so mixed case works. An unknown type on either side reads as
// '-', the same as an unsupported pair.
char matrixCell(const QString &sourceExt, const QString &destExt)
{
    const int row = indexIn(kSources, 9, sourceExt.toLower());
    const int col = indexIn(kDestinations, 9, destExt.toLower());
    return row < 0 || col < 0 ? '-' : kMatrix[row][col];
}

// Sets the message only when a pointer is given and always returns false, so failing paths can
// return fail(...) in one line.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// When both files exist, symbolic links and relative parts are resolved, so two paths to one file
// compare equal. When either is missing, only the cleaned absolute paths are compared, which still
// catches paths that differ by '.' or '..' parts.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

// Numbers routines by counting the cells that are not '-', row by row and left to right, over
// every row but the .jpeg one, and skipping 12. The .bmp row gives .bmp to .jpg number 1 up to
// .bmp to .tif number 8. The .jpg row then gives .bmp 9, .wmf 10, .emf 11, and .ico 13 rather than
// 12. 'T' cells are numbered too.
int FindConversion(const QString &sourceExt, const QString &destExt)
{
    QString src = sourceExt.toLower();
    const QString dst = destExt.toLower();
    // Checked with the extension as given, so a .jpeg pair the matrix lacks is refused before it
    // is mapped to .jpg below.
    if (matrixCell(src, dst) == '-')
        return -1;
    if (src == QLatin1String(".jpeg"))
        src = QStringLiteral(".jpg"); // shares the ".jpg" routine
    int number = 0;
    for (int row = 0; row < 9; ++row) {
        if (QLatin1String(kSources[row]) == QLatin1String(".jpeg"))
            continue;
        for (int col = 0; col < 9; ++col) {
            if (kMatrix[row][col] == '-')
                continue;
            ++number;
            if (number == 12)
                ++number;
            if (src == QLatin1String(kSources[row]) && dst == QLatin1String(kDestinations[col]))
                return number;
        }
    }
    return -1;
}

// Goes only by the matrix cell, so case is ignored and unknown types give None.
ConversionRoute conversionRoute(const QString &sourceExt, const QString &destExt)
{
    switch (matrixCell(sourceExt, destExt)) {
    case 'D': return ConversionRoute::Direct;
    case 'T': return ConversionRoute::ThroughBitmap;
    default: return ConversionRoute::None;
    }
}

// Chops five characters for a .jpeg source and four otherwise, or the whole extension when the
// name ends with it in any case. For example, "Scan.JPEG" converted from ".jpeg" to ".png" becomes
// "Scan.png" in destFolder. A name shorter than the cut loses all its characters, and the
// destination extension is always written in lower case.
QString conversionDestination(const QString &sourceFile, const QString &destFolder, const QString &sourceExt,
                              const QString &destExt)
{
    QString name = QFileInfo(sourceFile).fileName();
    qsizetype cut = sourceExt.compare(QLatin1String(".jpeg"), Qt::CaseInsensitive) == 0 ? 5 : 4;
    if (name.endsWith(sourceExt, Qt::CaseInsensitive))
        cut = sourceExt.size();
    name.chop(std::min(cut, name.size()));
    return QDir(destFolder).filePath(name + destExt.toLower());
}

// A bitmap source is copied and an icon goes through IconToBitmap. Other kinds are flattened to 24
// bits, except GIF and indexed PNG, which stay 8-bit palette pictures.
Bitmap conversionBitmap(const Graphic &source)
{
    switch (source.kind()) {
    case GraphicKind::Bitmap:
        return static_cast<const Bitmap &>(source);
    case GraphicKind::Icon:
        return IconToBitmap(static_cast<const IconImage &>(source));
    case GraphicKind::Gif: {
        // The transparent colour shows white, as on a viewer's white page, whatever colour
        // its palette entry holds.
        QImage indexed = static_cast<const GifImage &>(source).image();
        QList<QRgb> table = indexed.colorTable();
        // Each transparent entry becomes white, and every other entry gets full alpha by setting
        // its top byte, so the 8-bit bitmap holds only opaque colours.
        for (QRgb &c : table)
            c = qAlpha(c) == 0 ? qRgb(255, 255, 255) : (c | 0xff000000u);
        indexed.setColorTable(table);
        return Bitmap(indexed, PixelFormat::Bit8);
    }
    case GraphicKind::Png: {
        const QImage &image = static_cast<const PngImage &>(source).image();
        // An indexed PNG keeps its palette as the bitmap's format instead of being widened to 24
        // bits.
        if (image.format() == QImage::Format_Indexed8)
            return Bitmap(image);
        return Bitmap(flattenToRgb32(image), PixelFormat::Bit24);
    }
    default:
        return Bitmap(flattenToRgb32(source.toImage()), PixelFormat::Bit24);
    }
}

// Only PNG, GIF and icon sources are examined; any other kind returns false without looking at
// pixels. An alpha channel alone is not enough. The image is converted to 32-bit ARGB and scanned
// until the first pixel whose alpha is below 255, so an all-opaque image gives false after a full
// scan.
bool carriesTransparency(const Graphic &source)
{
    if (source.kind() != GraphicKind::Png && source.kind() != GraphicKind::Gif && source.kind() != GraphicKind::Icon)
        return false;
    const QImage image = source.toImage();
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(p[x]) != 255)
                return true;
    }
    return false;
}

// Only PNG and JPEG sources can report grey, through their own isGrey; every other kind gives
// false.
bool isGreyPicture(const Graphic &source)
{
    if (source.kind() == GraphicKind::Png)
        return static_cast<const PngImage &>(source).isGrey();
    if (source.kind() == GraphicKind::Jpeg)
        return static_cast<const JpegImage &>(source).isGrey();
    return false;
}

// A clone keeps the source's kind, so encodeConversion still takes the PNG, GIF or icon paths that
// keep alpha and grey levels. Every other source becomes a Bitmap and takes the bitmap paths.
std::unique_ptr<Graphic> transientBitmap(const Graphic &source)
{
    if (carriesTransparency(source) || isGreyPicture(source))
        return source.clone();
    return std::make_unique<Bitmap>(conversionBitmap(source));
}

// Dispatches on the lowered destination extension and fills out only on success. An empty picture
// fails before any encoder runs. An extension outside the branches below fails with a message that
// names it as given.
bool encodeConversion(const Graphic &source, const QString &destExt, QByteArray *out, QString *error)
{
    const QString ext = destExt.toLower();
    if (source.isEmpty())
        return fail(error, QStringLiteral("the picture is empty"));
    // .ovg is written with the same BMP encoder as .bmp, in the pixel format of the opaque
    // conversion bitmap.
    if (ext == QLatin1String(".bmp") || ext == QLatin1String(".ovg")) {
        const Bitmap b = conversionBitmap(source);
        *out = encodeBmp(b.image(), b.pixelFormat());
        return true;
    }
    if (ext == QLatin1String(".tif")) {
        const Bitmap b = conversionBitmap(source);
        *out = encodeTiff(b.image(), b.pixelFormat());
        return true;
    }
    if (ext == QLatin1String(".jpg"))
        return encodeJpeg(source.isBitmap() ? static_cast<const Bitmap &>(source).toImage() : source.toImage(), {}, out, error);
    if (ext == QLatin1String(".gif")) {
        GifEncodeOptions o; // the Netscape palette, nearest colour, LZW
        return encodeGif(source.isBitmap() ? static_cast<const Bitmap &>(source).image() : source.toImage(), o, out, error);
    }
    if (ext == QLatin1String(".png")) {
        if (source.isBitmap()) {
            const auto &b = static_cast<const Bitmap &>(source);
            // A palette bitmap passes its bit depth so the PNG stays indexed at that depth; 0 is
            // passed for other formats.
            return encodePng(b.image(), out, error, isPaletteFormat(b.pixelFormat()) ? bitsPerPixel(b.pixelFormat()) : 0);
        }
        // Transparency and grey levels as the source file had them.
        if (source.kind() == GraphicKind::Png)
            return encodePngExact(static_cast<const PngImage &>(source).image(), isGreyPicture(source), out, error);
        if (source.kind() == GraphicKind::Gif)
            return encodePngExact(static_cast<const GifImage &>(source).image(), false, out, error);
        return encodePngExact(source.toImage(), isGreyPicture(source), out, error);
    }
    if (ext == QLatin1String(".wmf") || ext == QLatin1String(".emf")) {
        const bool enhanced = ext == QLatin1String(".emf");
        // A metafile of the wanted kind is copied byte for byte. One of the other kind is
        // converted, and empty converted data counts as failure, reported with the converter's
        // reason when it gave one.
        if (source.kind() == GraphicKind::Metafile) {
            const auto &meta = static_cast<const Metafile &>(source);
            if (meta.isEnhanced() == enhanced) {
                *out = meta.data();
                return true;
            }
            QString why;
            const Metafile converted = meta.convertedTo(enhanced, &why);
            if (converted.data().isEmpty())
                return fail(error, why.isEmpty() ? QStringLiteral("the metafile cannot be converted") : why);
            *out = converted.data();
            return true;
        }
        // Other pictures are placed as a raster image in a new metafile. An empty result is
        // reported as the size limit, the only failure this branch names.
        const QImage image = source.isBitmap() ? static_cast<const Bitmap &>(source).image() : source.toImage();
        *out = enhanced ? encodeEmf(image, QStringLiteral("Orvisto EMF-Grafik")) : encodeWmf(image);
        if (out->isEmpty())
            return fail(error, QStringLiteral("a Windows metafile can hold at most 32767 x 32767 pixels"));
        return true;
    }
    if (ext == QLatin1String(".ico")) {
        // A source with transparency keeps it as the icon's alpha; others get an opaque mask.
        *out = encodeIco(carriesTransparency(source) ? source.toImage() : BitmapToIcon(conversionBitmap(source)).image());
        return true;
    }
    return fail(error, QStringLiteral("cannot write the type \"%1\"").arg(destExt));
}

namespace {

// Checks run in a fixed order. The same-file check comes first, so even with overwrite the source
// is never the target; then an existing destination is refused when overwrite is off; then the
// file is read, encoded and written. Every early return keeps the default Failed status, and
// result.destination is set throughout.
ConvertResult runConversion(const QString &sourceFile, const QString &sourceExt, const QString &destExt,
                            const QString &destination, bool throughBitmap, bool overwrite)
{
    ConvertResult result;
    result.destination = destination;
    if (sameFile(sourceFile, destination)) {
        result.error = QStringLiteral("%1: the destination is the source file itself").arg(QFileInfo(sourceFile).fileName());
        return result;
    }
    if (!overwrite && QFileInfo::exists(destination)) {
        result.error = QStringLiteral("%1 exists already").arg(destination);
        return result;
    }
    QString why;
    // On a read failure, readGraphicAs is relied on to have filled result.error; no file name is
    // prefixed here.
    std::unique_ptr<Graphic> graphic = readGraphicAs(sourceFile, sourceExt, &result.error);
    if (!graphic)
        return result;
    QByteArray encoded;
    bool ok;
    // The transient picture lives only for this call, because the unique_ptr returned by
    // transientBitmap is destroyed at the end of the statement, after encoding.
    if (throughBitmap)
        ok = encodeConversion(*transientBitmap(*graphic), destExt, &encoded, &why);
    else
        ok = encodeConversion(*graphic, destExt, &encoded, &why);
    if (!ok) {
        result.error = QStringLiteral("%1: %2").arg(QFileInfo(sourceFile).fileName(), why);
        return result;
    }
    if (!writeFileBytes(destination, encoded, &why)) {
        result.error = why;
        return result;
    }
    result.status = ConvertStatus::Converted;
    return result;
}

} // namespace

// Always overwrites and takes only the matrix route. An unsupported pair closes any progress
// window and shows the fixed message, then returns NoRoutine without touching the disk.
ConvertResult ConvertFile(const QString &sourceFile, const QString &destFolder, const QString &sourceExt,
                          ConversionFeedback *feedback, const QString &destExt)
{
    const QString src = sourceExt.toLower(), dst = destExt.toLower();
    const ConversionRoute route = conversionRoute(src, dst);
    if (route == ConversionRoute::None) {
        if (feedback) {
            feedback->closeProgress();
            feedback->showMessage(QString::fromUtf8(kNoRoutineMessage));
        }
        ConvertResult result;
        result.status = ConvertStatus::NoRoutine;
        result.error = QString::fromUtf8(kNoRoutineMessage);
        return result;
    }
    return runConversion(sourceFile, src, dst, conversionDestination(sourceFile, destFolder, src, dst),
                         route == ConversionRoute::ThroughBitmap, true);
}

// Each side is checked against its list in turn, so an unreadable source is reported before an
// unwritable destination. Every pair that is not a 'D' cell, including a '-' cell, goes through
// the bitmap.
ConvertResult convertAnyPair(const QString &sourceFile, const QString &sourceExt, const QString &destExt,
                             const QString &destination, bool overwrite)
{
    const QString src = sourceExt.toLower(), dst = destExt.toLower();
    if (indexIn(kSources, 9, src) < 0) {
        ConvertResult r;
        r.error = QStringLiteral("%1: the type \"%2\" cannot be read").arg(QFileInfo(sourceFile).fileName(), sourceExt);
        return r;
    }
    if (indexIn(kDestinations, 9, dst) < 0) {
        ConvertResult r;
        r.error = QStringLiteral("the type \"%1\" cannot be written").arg(destExt);
        return r;
    }
    const bool direct = conversionRoute(src, dst) == ConversionRoute::Direct;
    return runConversion(sourceFile, src, dst, destination, !direct, overwrite);
}

// Alpha is ignored in the comparison: the key gets full alpha, and each pixel is compared with its
// alpha forced to full. A matching colour becomes fully transparent (all bits zero) whatever alpha
// it had. Without a key, the converted ARGB image is passed on unchanged.
IconImage BitmapToIcon(const Bitmap &bitmap, std::optional<QRgb> transparent)
{
    QImage argb = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    if (transparent) {
        const QRgb key = *transparent | 0xff000000u;
        for (int y = 0; y < argb.height(); ++y) {
            QRgb *p = reinterpret_cast<QRgb *>(argb.scanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if ((p[x] | 0xff000000u) == key)
                    p[x] = 0;
        }
    }
    return IconImage(argb);
}

Bitmap IconToBitmap(const IconImage &icon)
{
    return Bitmap(flattenToRgb32(icon.image(), qRgb(255, 255, 255)), PixelFormat::Bit24);
}

// Keeps the source's aspect ratio: a wide source fills the width and is centred vertically, and
// any other source fills the height and is centred horizontally. A 400 x 200 source in a 100 x 100
// box gives r = 2, h = 50 and rect (0, 25, 100, 50); a 200 x 400 source gives w = 50 at x = 25. A
// source height of 0 or less counts as square and fills the box.
QRect thumbnailRect(int sourceWidth, int sourceHeight, int width, int height)
{
    const double r = sourceHeight > 0 ? double(sourceWidth) / double(sourceHeight) : 1.0;
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    if (r > 1) {
        const int h = int(std::nearbyint(width / r));
        return QRect(0, (height - h) / 2, width, h);
    }
    const int w = int(std::nearbyint(r * height));
    return QRect((width - w) / 2, 0, w, height);
}

namespace {

// Width is checked before height, and both before the size limit, so the first failure decides the
// message.
bool checkThumbnailSize(int width, int height, QString *error)
{
    if (width <= 0)
        return fail(error, QStringLiteral("Ungültige Breite"));
    if (height <= 0)
        return fail(error, QStringLiteral("Ungültige Höhe"));
    if (!sizeAllowed(width, height))
        return fail(error, sizeError(width, height));
    return true;
}

// The picture scaled into its box rectangle by area averaging (every source pixel counts,
// so fine patterns average out instead of aliasing) and set onto the fill colour.
// storedSize: the picture's size in its file, which decides the fit even when it was decoded
// reduced (an empty size: the picture's own).
QImage fitted(const QImage &picture, int width, QRgb colour, int height, QImage::Format format, QSize storedSize = {})
{
    // A null box means the allocation failed; callers turn that into the memory message.
    QImage box(width, height, format);
    if (box.isNull())
        return box;
    box.fill(colour);
    if (storedSize.isEmpty())
        storedSize = picture.size();
    const QRect r = thumbnailRect(storedSize.width(), storedSize.height(), width, height);
    // A zero-sized fit rectangle or a null picture still returns the box filled with the colour.
    if (r.width() <= 0 || r.height() <= 0 || picture.isNull())
        return box;
    // Scaling is skipped when the decoded picture already has the rectangle's size.
    const QImage scaled = picture.size() == r.size()
                              ? picture
                              : picture.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&box);
    p.drawImage(r.topLeft(), scaled);
    p.end();
    return box;
}

} // namespace

// Checks the size, reads the header to choose a reduced decode, decodes, fits the picture and
// re-encodes with default JPEG options. Each step's error is passed on through error.
bool MakeJpegThumbnailData(const QByteArray &source, QByteArray *destination, int width, QRgb colour, int height,
                           QString *error)
{
    if (!checkThumbnailSize(width, height, error))
        return false;
    // Decode at the smallest size that still covers the drawn rectangle.
    int sw = 0, sh = 0, scale = 1;
    const bool header = jpegHeaderSize(source, &sw, &sh);
    // Without a readable header, the scale stays 1 and the fit falls back to the decoded picture's
    // own size.
    if (header) {
        const QRect r = thumbnailRect(sw, sh, width, height);
        // Both sides are kept at least 1, so a very thin fit rectangle still asks for a valid
        // scale.
        scale = jpegCoverScale(source, std::max(1, r.width()), std::max(1, r.height()));
    }
    QImage picture;
    if (!decodeJpeg(source, scale, &picture, nullptr, error))
        return false;
    // The stored size, not the reduced decoded size, decides the fit, so the rectangle matches
    // what a full decode would give.
    const QImage box = fitted(picture, width, colour, height, QImage::Format_RGB32, header ? QSize(sw, sh) : QSize());
    if (box.isNull())
        return fail(error, QStringLiteral("not enough memory for the thumbnail"));
    return encodeJpeg(box, {}, destination, error);
}

bool MakeJpegThumbnail(const QString &source, const QString &destination, int width, QRgb colour, int height,
                       QString *error)
{
    // Checked here too, so a bad size fails before the source file is read.
    if (!checkThumbnailSize(width, height, error))
        return false;
    QByteArray in, out;
    if (!readFileBytes(source, &in, error) || !MakeJpegThumbnailData(in, &out, width, colour, height, error))
        return false;
    return writeFileBytes(destination, out, error);
}

// Decodes the BMP, flattens it to 32-bit RGB, fits it, and encodes the box in the source's own
// pixel format.
bool MakeBitmapThumbnailData(const QByteArray &source, QByteArray *destination, int width, QRgb colour, int height,
                             QString *error)
{
    if (!checkThumbnailSize(width, height, error))
        return false;
    QImage picture;
    PixelFormat format;
    if (!decodeBmp(source, &picture, &format, error))
        return false;
    const QImage box = fitted(flattenToRgb32(picture), width, colour, height, QImage::Format_RGB32);
    if (box.isNull())
        return fail(error, QStringLiteral("not enough memory for the thumbnail"));
    *destination = encodeBmp(box, format);
    return true;
}

bool MakeBitmapThumbnail(const QString &source, const QString &destination, int width, QRgb colour, int height,
                         QString *error)
{
    // Checked before reading, so a bad size leaves both files untouched.
    if (!checkThumbnailSize(width, height, error))
        return false;
    QByteArray in, out;
    if (!readFileBytes(source, &in, error) || !MakeBitmapThumbnailData(in, &out, width, colour, height, error))
        return false;
    return writeFileBytes(destination, out, error);
}

// Unlike runConversion, there is no same-file or existing-file check and nothing is written. On
// success the encoded bytes are in out and the result's destination stays empty.
ConvertResult convertFileData(const QString &sourceFile, const QString &sourceExt, const QString &destExt,
                              QByteArray *out)
{
    ConvertResult result;
    const QString src = sourceExt.toLower(), dst = destExt.toLower();
    const ConversionRoute route = conversionRoute(src, dst);
    if (route == ConversionRoute::None) {
        result.status = ConvertStatus::NoRoutine;
        result.error = QString::fromUtf8(kNoRoutineMessage);
        return result;
    }
    std::unique_ptr<Graphic> graphic = readGraphicAs(sourceFile, src, &result.error);
    if (!graphic)
        return result;
    QString why;
    const bool ok = route == ConversionRoute::ThroughBitmap ? encodeConversion(*transientBitmap(*graphic), dst, out, &why)
                                                            : encodeConversion(*graphic, dst, out, &why);
    if (!ok) {
        result.error = QStringLiteral("%1: %2").arg(QFileInfo(sourceFile).fileName(), why);
        return result;
    }
    result.status = ConvertStatus::Converted;
    return result;
}

} // namespace ov::formats
