#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace ov::formats {

// Reads an icon (or cursor) file: the largest, then deepest, of its images, stored as a
// bitmap with an AND mask or as PNG. The result is ARGB32.
bool decodeIco(const QByteArray &data, QImage *image, QString *error);

// Writes an icon file with one image at the picture's full size: 32-bit colour bits with
// alpha and an AND mask (set below half opacity), or a PNG image when a side is 256 pixels.
// Pictures larger than 256 pixels are scaled to fit 256 x 256 with their proportions, as an
// icon directory cannot state a larger size. Without a transparent colour every pixel is
// opaque; with one, pixels of that colour become transparent. Pictures with their own alpha
// keep it.
// Decodes one image of an icon or cursor (what a directory entry points at, or an icon
// resource): a bitmap with its AND mask, or a PNG. The result is ARGB32.
bool decodeIcoEntry(const QByteArray &entry, QImage *image, QString *error);

// What a directory entry says of its image, for choosing one.
struct IconEntrySize
{
    int width = 0;  // 256 for an entry that says 0
    int height = 0;
    int bits = 0;
};

// The entry to show at size x size: an exact size (the deepest of those), else the nearest
// larger one (scaled down), else the largest smaller one. -1 for an empty list.
int bestIconEntry(const QList<IconEntrySize> &entries, int size);

QByteArray encodeIco(const QImage &image, std::optional<QRgb> transparent = std::nullopt);

} // namespace ov::formats
