/*
 * Turns a semicolon-separated extension list into bare extensions, and writes an icon picture to
 * disk in the format that the target path's suffix picks. The picture is converted to 32-bit ARGB
 * first, and the encoded bytes go to an atomic file write.
 */
#include "tools/ExtensionIcon.h"

#include "formats/BmpCodec.h"
#include "formats/Conversion.h"
#include "formats/Graphic.h"
#include "formats/IcoCodec.h"
#include "formats/PngCodec.h"
#include "platform/AtomicFile.h"

#include <QFileInfo>

namespace ov::tools {

QStringList parseExtensionList(const QString &text)
{
    QStringList out;
    // Example: " .png;;..ico ; " splits into four pieces and yields "png" and "ico". Trimming
    // comes first, so a space before a dot doesn't stop the dots from being removed, and the loop
    // strips every leading dot.
    for (QString piece : text.split(QLatin1Char(';'))) {
        piece = piece.trimmed();
        while (piece.startsWith(QLatin1Char('.')))
            piece.remove(0, 1);
        if (!piece.isEmpty())
            out << piece;
    }
    return out;
}

bool saveIconPicture(const QImage &picture, const QString &path, QString *error)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QByteArray data;
    if (ext == QLatin1String("ico")) {
        data = formats::encodeIco(argb);
    } else if (ext == QLatin1String("png")) {
        if (!formats::encodePng(argb, &data, error))
            return false;
    } else if (ext == QLatin1String("bmp")) {
        const formats::Bitmap bitmap = formats::IconToBitmap(formats::IconImage(argb));
        data = formats::encodeBmp(bitmap.image(), bitmap.pixelFormat());
    } else {
        if (error)
            *error = QStringLiteral("%1: only .ico, .png and .bmp can be written").arg(path);
        return false;
    }
    // Reached only when encoding succeeded; an unknown suffix has already returned before any
    // write.
    return platform::writeFileAtomically(path, data, error);
}

} // namespace ov::tools
