#pragma once

#include "PngDeflate.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ov::formats {

// Compression chosen by measuring desktop captures and photos (bench/formats): libdeflate,
// unfiltered rows where the picture is flat or text, the smallest-sum filter per row where it
// is busy; level 6 for screen pictures, 2 for photo-like ones. Large pictures are compressed
// in bands on the free cores. The defaults suit every caller; the options serve benchmarks.
struct PngEncodeOptions
{
    int level = -1; // libdeflate level 1..12; -1: the measured default
    PngFilter filter = PngFilter::Auto;
    int bands = 0;  // 0: by free cores and picture size
};

// Reads a PNG: palette pictures without transparency as Indexed8 (keeping their palette),
// others as RGB32, or ARGB32 when the file has alpha or a transparent colour.
bool decodePng(const QByteArray &data, QImage *image, QString *error);

// Writes Indexed8 pictures as palette PNGs (bit depth 1, 4 or 8 by colour count, or by
// `paletteBits` when given), full-colour pictures as RGB, pictures with alpha as RGBA.
bool encodePng(const QImage &image, QByteArray *out, QString *error, int paletteBits = 0,
               const PngEncodeOptions &options = {});

} // namespace ov::formats
