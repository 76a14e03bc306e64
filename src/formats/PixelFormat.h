#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

namespace ov::formats {

// Pixel formats of a bitmap, in the order of the BMP setting (0 device ... 7 32 bits).
enum class PixelFormat { Device = 0, Bit1, Bit4, Bit8, Bit15, Bit16, Bit24, Bit32 };

int bitsPerPixel(PixelFormat format);            // Device counts as 32
PixelFormat pixelFormatForBits(int bits);         // 1,4,8,15,16,24,32; anything else -> Bit24
bool isPaletteFormat(PixelFormat format);

// The fixed palettes that depth changes and the GIF encoder use.
const QList<QRgb> &blackWhitePalette();           // 2: black, white
const QList<QRgb> &standard16Palette();           // the 16 standard colours in their usual order
const QList<QRgb> &halftonePalette();             // 256: see DepthConversion.cpp
const QList<QRgb> &systemPalette20();             // 16 standard + 4 system colours
const QList<QRgb> &greyPalette4();                // black, dark grey, light grey, white
const QList<QRgb> &greyscalePalette256();         // 256 shades
const QList<QRgb> &netscapePalette216();          // 6 levels per channel

enum class Dithering { Nearest, ErrorDiffusion };

// Maps every pixel of a picture to the nearest colour of the palette (or diffuses the error
// Floyd-Steinberg style) and returns an Indexed8 image with that colour table.
QImage quantizeToPalette(const QImage &source, const QList<QRgb> &palette, Dithering dithering);

// Changes a picture to the given pixel format by the fixed depth table:
//   1 bit    nearest of black/white (by luminance 0.299 R + 0.587 G + 0.114 B, threshold 128)
//   4 bits   nearest of the 16 standard colours
//   8 bits   nearest of the fixed halftone palette
//   15/16    5-5-5 / 5-6-5 truncation; 24 and 32 (and device) full colour.
// Palette pictures are Indexed8 images whose colour table has 2, 16 or 256 entries;
// full-colour pictures never carry alpha (RGB32, BGR888 or RGB888, RGB555, RGB16).
// A picture already at a palette depth keeps its own palette when it fits that depth.
QImage convertToPixelFormat(const QImage &source, PixelFormat format);

// Storage format used in memory for a pixel format (palette depths are Indexed8).
QImage::Format storageFormat(PixelFormat format);

// Pixel format that describes an image as it is (Indexed8 by its colour count).
PixelFormat pixelFormatOf(const QImage &image);

// A full-colour copy without alpha: transparent pixels are composed over `background`.
QImage flattenToRgb32(const QImage &source, QRgb background = qRgb(255, 255, 255));

} // namespace ov::formats
