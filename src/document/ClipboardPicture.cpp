/*
 * Offers one picture on the clipboard as PNG, BMP and a Qt image. The encoded forms are made only
 * when a receiver asks for them, once per format, and kept in the object's caches for later
 * requests.
 */
#include "document/ClipboardPicture.h"

#include "formats/FormatTable.h"
#include "formats/Graphic.h"

namespace ov::document {

namespace {
const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");
const QString kQtImage = QStringLiteral("application/x-qt-image");
// The format table positions handed to encodeForFormat for BMP and PNG.
constexpr int kBmpIndex = 0;
constexpr int kPngIndex = 8;
} // namespace

ClipboardPicture::ClipboardPicture(const QImage &picture) : m_picture(picture) {}

QStringList ClipboardPicture::formats() const
{
    return {kPng, kBmp, kQtImage};
}

bool ClipboardPicture::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QVariant ClipboardPicture::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType == kQtImage)
        return m_picture;
    // Only PNG and BMP have caches; any other type goes to QMimeData's own lookup.
    QByteArray *cache = mimeType == kPng ? &m_png : mimeType == kBmp ? &m_bmp : nullptr;
    if (!cache)
        return QMimeData::retrieveData(mimeType, type);
    if (cache->isEmpty()) {
        // 24-bit BMP, and PNG as the save settings' defaults write it.
        const ov::formats::Bitmap bitmap(m_picture);
        QString error;
        // On failure the cache is emptied, so an empty array is returned and the next request
        // encodes again.
        if (!ov::formats::encodeForFormat(bitmap, mimeType == kPng ? kPngIndex : kBmpIndex, ov::formats::SaveOptions{},
                                          cache, &error))
            cache->clear();
    }
    return *cache;
}

} // namespace ov::document
