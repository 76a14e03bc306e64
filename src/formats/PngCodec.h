#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ov::formats {

// Compression chosen by measuring desktop captures (bench/formats): zlib level 1; no row
// filter for screen-like pictures, the "Sub" filter for photo-like ones. Pictures of 1.5
// million pixels and more are compressed in bands on several cores.
struct PngEncodeOptions
{
    int level = -1;   // -1: the measured default
    int filters = -1; // PNG_FILTER_* mask; -1: the measured default
};

// Reads a PNG: palette pictures without transparency as Indexed8 (keeping their palette),
// others as RGB32, or ARGB32 when the file has alpha or a transparent colour.
bool decodePng(const QByteArray &data, QImage *image, QString *error);

// Writes Indexed8 pictures as palette PNGs (bit depth 1, 4 or 8 by colour count, or by
// `paletteBits` when given), full-colour pictures as RGB, pictures with alpha as RGBA.
bool encodePng(const QImage &image, QByteArray *out, QString *error, int paletteBits = 0,
               const PngEncodeOptions &options = {});

} // namespace ov::formats
