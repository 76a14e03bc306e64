#pragma once

#include "PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ov::formats {

// Colour reduction choices of the GIF settings, in their order.
enum class GifColours { None = 0, System20, Halftone256, Grey4, Monochrome, Greyscale256, Netscape216 };

struct GifEncodeOptions
{
    GifColours colours = GifColours::Netscape216;
    Dithering dithering = Dithering::Nearest;
    // The RLE choice still writes a standard LZW stream (every GIF reader takes it); the
    // flag is accepted so callers can pass the setting through.
    bool rle = false;
};

// Reads the first frame of a GIF (interlaced or not) onto its logical screen as an Indexed8
// picture; a transparent index becomes a colour with alpha 0. *interlaced tells the frame's mode.
bool decodeGif(const QByteArray &data, QImage *image, bool *interlaced, QString *error);

// Writes a one-frame GIF89a. The picture is reduced to the chosen palette first; with
// GifColours::None a picture of at most 256 colours keeps them exactly and a richer one gets
// a palette of 256 colours chosen for it. Only a picture with an alpha channel can have
// transparent pixels.
bool encodeGif(const QImage &image, const GifEncodeOptions &options, QByteArray *out, QString *error);

// The palette of a colour reduction (empty for None).
QList<QRgb> gifPalette(GifColours colours);

} // namespace ov::formats
