#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ov::formats {

struct JpegEncodeOptions
{
    int quality = 90;   // baseline, standard Huffman tables
    bool grey = false;  // one colour component
};

// Decodes a JPEG at 1/scaleDenominator of its size (1, 2, 4 or 8) into an RGB32 picture.
// Grey, YCbCr, RGB and CMYK/YCCK files are read; errors never leave the process.
bool decodeJpeg(const QByteArray &data, int scaleDenominator, QImage *image, bool *grey, QString *error);

// The largest reduced-decoding denominator (8, 4, 2, else 1) at which the JPEG still covers
// needWidth x needHeight pixels; 1 when the header cannot be read (the decoder then reports).
int jpegCoverScale(const QByteArray &data, int needWidth, int needHeight);
// The stored size of a JPEG from its header; false when the header cannot be read.
bool jpegHeaderSize(const QByteArray &data, int *width, int *height);

// Encodes a picture as a baseline JPEG.
bool encodeJpeg(const QImage &image, const JpegEncodeOptions &options, QByteArray *out, QString *error);

} // namespace ov::formats
