#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ov::formats {

struct MetafileInfo
{
    bool enhanced = false;
    bool placeable = false;
    int width = 0;  // in pixels of the reference screen (96 dpi)
    int height = 0;
};

// Placeable Windows metafile with the picture drawn once at 0,0 (one StretchDIB record).
// Pictures wider or higher than 32767 pixels cannot be written (16-bit coordinates): the
// result is empty then.
QByteArray encodeWmf(const QImage &image);

// Enhanced metafile with the picture drawn once at 0,0 (one StretchDIBits record). The
// description holds an empty creator text and `pictureName`.
QByteArray encodeEmf(const QImage &image, const QString &pictureName);

// Checks the signature (EMF header, placeable header or plain WMF header) and the size.
bool inspectMetafile(const QByteArray &data, MetafileInfo *info, QString *error);

// Plays the metafile onto a white RGB32 picture of its size. Every record's size is checked
// against the file; bitmap records and the common drawing records (pens, brushes, lines,
// polygons, rectangles, ellipses, text, transforms, clipping) are drawn, others skipped.
bool renderMetafile(const QByteArray &data, QImage *image, QString *error);

} // namespace ov::formats
