#include "explorer/PictureLoad.h"

#include "formats/FormatTable.h"

#include <QFileInfo>

namespace ov::explorer {

LoadFailure classifyDecodeError(const QString &error)
{
    // The decoders word their refusals of sound files this way; everything else they
    // report is a fault in the data.
    static const char *const refusals[] = {"support", "not enough memory", "too large", "at most", "too big"};
    for (const char *word : refusals)
        if (error.contains(QLatin1String(word), Qt::CaseInsensitive))
            return LoadFailure::Refused;
    return LoadFailure::Damaged;
}

PictureLoad loadPicture(const QString &path)
{
    PictureLoad result;
    QByteArray data;
    if (!ov::formats::readFileBytes(path, &data, &result.error)) {
        result.failure = LoadFailure::Unreadable;
        return result;
    }
    const QString ext = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
    auto graphic = ov::formats::decodeGraphic(data, ext, &result.error);
    if (!graphic) {
        result.failure = classifyDecodeError(result.error);
        return result;
    }
    result.graphic = std::shared_ptr<const ov::formats::Graphic>(std::move(graphic));
    return result;
}

} // namespace ov::explorer
