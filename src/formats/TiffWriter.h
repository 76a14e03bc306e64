#pragma once

#include "PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ov::formats {

// The ten ASCII characters written as the TIFF's software name.
inline constexpr char kTiffSoftwareName[] = "Orvisto5.0";

// Uncompressed little-endian TIFF with one strip, by the picture's pixel format:
//   1 bit        bilevel rows (black is zero), 14 directory entries
//   4 / 8 bits   palette colour with a 16 / 256 entry colour map; 4-bit pictures lose their
//                rightmost columns down to a multiple of 4 pixels
//   15-32 bits   RGB, 8 bits per sample (15/16-bit pictures are widened to 24 bits)
// An empty picture gives an empty result.
QByteArray encodeTiff(const QImage &image, PixelFormat format);

} // namespace ov::formats
