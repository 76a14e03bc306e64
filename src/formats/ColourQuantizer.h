#pragma once

#include "PixelFormat.h"

#include <QImage>
#include <QList>
#include <QRgb>

namespace ov::formats {

// A palette of at most maxColours colours chosen for one picture: a variance-minimising
// median cut over its colour histogram, refined by a few rounds of nearest-colour
// clustering. Alpha is ignored (the picture is taken as opaque). Empty for an empty picture.
QList<QRgb> adaptivePalette(const QImage &image, int maxColours);

// The nearest palette entry of each pixel by plain RGB distance, without the coarse lookup
// grid of quantizeToPalette: meant for adaptive palettes whose colours lie close together.
// Error diffusion spreads the rest Floyd-Steinberg style.
QImage mapToPaletteExactly(const QImage &image, const QList<QRgb> &palette, Dithering dithering);

} // namespace ov::formats
