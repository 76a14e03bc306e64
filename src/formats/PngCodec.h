#pragma once

#include "PngDeflate.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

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
    // The picture's pixels are grey (red = green = blue): written as grey samples, with
    // alpha when the picture has an alpha channel.
    bool grey = false;
    // For an ARGB32 picture whose pixels are all wholly clear or opaque: written without
    // alpha samples, the clear pixels as this colour, which a tRNS chunk names transparent.
    // No opaque pixel may have it.
    std::optional<QRgb> transparentKey;
};

// The rows of an opaque picture in QImage::Format_RGB32 layout that arrive one after another,
// as a screen being read: a row is read only after waitForRow has returned it, and not after
// doneBefore has passed it. At most rowsHeld consecutive rows are asked for at once (0: any
// number).
struct Rgb32RowStream
{
    int width = 0, height = 0;
    int rowsHeld = 0;
    std::function<const unsigned char *(int y)> waitForRow; // null: the row never comes
    std::function<void(int y)> doneBefore;                  // may be empty
};

// Reads a PNG: palette pictures without transparency as Indexed8 (keeping their palette),
// others as RGB32, or ARGB32 when the file has alpha or a transparent colour. 16-bit samples
// are rounded to 8 bits. *grey tells whether the file stores grey levels.
bool decodePng(const QByteArray &data, QImage *image, QString *error, bool *grey = nullptr);

// Takes a PNG file's bytes in order; false when they cannot be kept, which stops the writing.
using PngByteSink = std::function<bool(const char *data, std::size_t size)>;

// Writes a PNG through `write` while it is compressed: the head first, then the pixel data
// band by band as the bands are done, so a file can be on its way to the disk before the
// last rows are compressed. What the sink refused shows in the message only as "could not be
// written": the sink's owner knows the cause. Layouts as encodePng.
bool encodePngTo(const QImage &image, const PngByteSink &write, QString *error, int paletteBits = 0,
                 const PngEncodeOptions &options = {});

// Writes arriving rows as an RGB PNG through `write`, compressing the first bands while later
// rows still come. How many rows the encoder holds at once follows stream.rowsHeld.
bool encodePngRowsTo(const Rgb32RowStream &rows, const PngByteSink &write, QString *error);

// Writes Indexed8 pictures as palette PNGs (bit depth 1, 4 or 8 by colour count, or by
// `paletteBits` when given), full-colour pictures as RGB, pictures with alpha as RGBA.
bool encodePng(const QImage &image, QByteArray *out, QString *error, int paletteBits = 0,
               const PngEncodeOptions &options = {});

// Writes a picture read from a file so that its pixels and opacity come back exactly, in the
// smallest fitting layout: without alpha when every pixel is opaque, grey samples for a grey
// picture, and for a picture with transparency the smaller of RGBA (or grey with alpha) and a
// palette with tRNS when it has at most 256 colours. Indexed8 pictures stay palettes.
bool encodePngExact(const QImage &image, bool grey, QByteArray *out, QString *error);

} // namespace ov::formats
