#pragma once

#include "formats/Graphic.h"

#include <QColor>
#include <QString>

#include <optional>

namespace ov::document {

// The pixel operations of the "Grafik" menu, as plain functions on a bitmap. Each returns the
// changed bitmap, or nothing with a reason in *error (a size beyond the limits, memory that
// could not be had); the input stays as it was either way.
//
// Pixel formats of the results: mirroring, grey, brightness and contrast give 24 bits;
// rotation and inversion give 32 bits; the rest keep the bitmap's own format. Each pass reads
// whole raw rows and does the format change in the same pass. Palette, 15- and 16-bit
// pictures are computed at 24 bits; the operations that keep the format map the result back
// (palette pictures to their own colours, or change the colour table itself where the
// operation works per colour).
using ov::formats::Bitmap;
using BitmapResult = std::optional<Bitmap>;

BitmapResult MirrorHorizontal(const Bitmap &source, QString *error = nullptr);
BitmapResult MirrorVertical(const Bitmap &source, QString *error = nullptr);
// A quarter turn clockwise: (x, y) of the result is (y, H - 1 - x) of the source.
BitmapResult RotateRight(const Bitmap &source, QString *error = nullptr);
// Blue, green and red become 255 - value; the fourth byte of a 32-bit pixel stays opaque.
BitmapResult InvertColours(const Bitmap &source, QString *error = nullptr);
// g = (77 R + 151 G + 28 B) >> 8 in all three channels.
BitmapResult ToGreyscale(const Bitmap &source, QString *error = nullptr);
// Every channel plus delta, clamped to 0..255 ("Heller" +15, "Dunkler" -15).
BitmapResult ChangeBrightness(const Bitmap &source, int delta, QString *error = nullptr);
// Every channel v to 128 + round((v - 128) * f), clamped, with f = amount / 100 + 1 held as a
// 32-bit float and halves rounded to even ("Kontrast" uses 55).
BitmapResult ChangeContrast(const Bitmap &source, int amount, QString *error = nullptr);
// Each channel c to c + d when that stays within 0..255; otherwise c keeps its value.
BitmapResult ShiftChannels(const Bitmap &source, int dRed, int dGreen, int dBlue, QString *error = nullptr);
// The fixed smoothing: in place, row by row, (UL + U + UR + 2L + R + 2D + DR) div 9 per
// channel; the border rows and columns stay.
BitmapResult SmoothStandard(const Bitmap &source, QString *error = nullptr);
// The user-defined smoothing of strength 0..100: each pixel pulls its four neighbours toward
// itself by 50 / (strength + 50), exactly, halves to even, in place.
BitmapResult SmoothCustom(const Bitmap &source, int strength, QString *error = nullptr);
// Area averaging to width x height: each result pixel is the overlap-weighted mean of the
// source pixels it covers.
BitmapResult ScaleByValue(const Bitmap &source, int width, int height, QString *error = nullptr);
// Rows and columns repeated (factor 2..5) or dropped (factor -2..-5); 0 leaves the size.
BitmapResult ScalePersistent(const Bitmap &source, int factor, QString *error = nullptr);
// The size that ScalePersistent gives.
QSize PersistentScaleSize(const QSize &size, int factor);
// A frame of the colour around the picture, each side its own width.
BitmapResult AddBorder(const Bitmap &source, int left, int top, int right, int bottom, QColor colour,
                       QString *error = nullptr);
// Silver lines every 20 pixels across and down, starting at 0.
BitmapResult DrawCoordinateGrid(const Bitmap &source, QString *error = nullptr);

// The persistent scale factor of a track position -4..4: 2..5 up, -2..-5 down, 0 none.
int PersistentScaleFactor(int trackPosition);

} // namespace ov::document
