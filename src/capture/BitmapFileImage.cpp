#include "capture/BitmapFileImage.h"

#include "formats/FormatTable.h"
#include "formats/Graphic.h"

namespace ov::capture {

std::optional<QImage> decodeBitmapFileImage(const QByteArray &data, QString *error)
{
    // The bitmap reader checks every size and offset against the data before decoding.
    QString why;
    const auto graphic = ov::formats::decodeGraphic(data, QStringLiteral(".bmp"), &why);
    if (!graphic || graphic->isEmpty()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("not a bitmap file image") : why;
        return std::nullopt;
    }
    return graphic->toImage();
}

} // namespace ov::capture
