#pragma once

#include "PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ov::formats {

// Windows bitmap reader: 1, 4, 8, 16, 24 and 32 bits, RLE4/RLE8 and bit-field files, core
// and later headers, bottom-up and top-down rows. The picture keeps the file's depth.
bool decodeBmp(const QByteArray &data, QImage *image, PixelFormat *format, QString *error);

// Windows bitmap writer for a pixel format (the picture is changed to it first): 1, 4 and 8
// bits with their colour table, 15 bits as 16-bit 5-5-5, 16 bits as 5-6-5 bit fields, 24 and
// 32 bits (the fourth byte written as 0). Rows bottom-up, padded to 4 bytes.
QByteArray encodeBmp(const QImage &image, PixelFormat format);

} // namespace ov::formats

#include "ByteIo.h"

#include <vector>

namespace ov::formats {

// A device-independent bitmap inside another container (icons, metafile records): the
// information header, colour table and pixel bits without the 14-byte file header.
struct DibDecodeOptions
{
    std::int64_t bitsOffset = -1; // from the start of the header; -1: right after the colour table
    bool iconHalfHeight = false;  // icon entries store twice the height (colour bits + mask)
    bool keepAlpha = false;       // 32-bit icon bits carry real alpha
};
struct DibDecoded
{
    QImage image;
    PixelFormat format = PixelFormat::Bit24;
    int bitsPerPixel = 0;
    std::int64_t bitsEnd = 0; // offset just after the colour bits
};
bool decodeDib(ByteView dib, const DibDecodeOptions &options, DibDecoded *out, QString *error);

// Run-length (RLE8 or RLE4 by bpp) pixel codes drawn onto an index buffer of width x height
// (rows top first; made and cleared when its size differs): what the codes skip or leave
// out keeps its index, as a frame that is no key frame needs.
bool decodeRleOnto(ByteView src, int bpp, int width, int height, std::vector<uchar> *indices, QString *error);

// Information header (40 bytes), bit-field masks or colour table, and pixel rows.
// *bitsOffset receives where the rows start.
QByteArray encodeDib(const QImage &image, PixelFormat format, int *bitsOffset = nullptr);

} // namespace ov::formats

namespace ov::formats {

// Reads a BMP file. Plain 24- and 32-bit files are read straight into the picture's rows
// (no copy of the file in memory); every other kind goes through decodeBmp.
bool readBmpFile(const QString &path, QImage *image, PixelFormat *format, QString *error);

} // namespace ov::formats
