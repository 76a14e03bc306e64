/*
 * Checks encodeTiff against little-endian files built by hand with put16, put32 and the entry and
 * rational helpers, in the order the writer lays out header, out-of-line values, pixels and
 * directory. The files are compared as hex so that a mismatch shows where it is. Other tests read
 * the directory back through ByteView, expect no bytes for an empty picture, and have tiffinfo and
 * ImageMagick confirm that outside readers see the same pixels.
 */
#include "FormatsTestSupport.h"

#include "formats/ByteIo.h"
#include "formats/PixelFormat.h"
#include "formats/TiffWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

// The bytes of one directory entry.
QByteArray entry(int tag, int type, std::uint32_t count, std::uint32_t value)
{
    // Twelve bytes in the shape of a TIFF directory entry: tag and field type as 16-bit values,
    // then count and value or offset as 32-bit values. A value shorter than four bytes sits in the
    // low bytes of the last field, as the golden directories below assume.
    QByteArray e;
    put16(e, std::uint32_t(tag));
    put16(e, std::uint32_t(type));
    put32(e, count);
    put32(e, value);
    return e;
}

// Each golden file holds two copies of this 877-over-10 rational, and the two resolution entries
// point at them.
QByteArray rational() { QByteArray r; put32(r, 877); put32(r, 10); return r; }

TEST(TiffWriter, RgbLayoutGoldenBytes)
{
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(4, 5, 6));
    img.setPixel(0, 1, qRgb(7, 8, 9));
    img.setPixel(1, 1, qRgb(10, 11, 12));
    // The 2 x 2 picture gives twelve pixel bytes in row order, red, green and blue per pixel, as
    // the literal at offset 40 shows.
    const QByteArray tiff = encodeTiff(img, PixelFormat::Bit24);

    QByteArray expected("II", 2);
    put16(expected, 42);
    put32(expected, 8 + 8 + 8 + 6 + 10 + 12); // directory after the pixels: 52
    expected += rational();                   // 8
    expected += rational();                   // 16
    put16(expected, 8); put16(expected, 8); put16(expected, 8); // 24
    expected += "Orvisto5.0";                                    // 30
    expected += QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12); // 40
    // Fifteen entries in ascending tag order, as the TIFF standard requires. Bits per sample, both
    // resolutions and the software string exceed four bytes, so they hold offsets 24, 8, 16 and 30
    // into the block above, and the strip offset 40 points at the pixels.
    put16(expected, 15);
    expected += entry(254, 4, 1, 0) + entry(256, 3, 1, 2) + entry(257, 3, 1, 2) + entry(258, 3, 3, 24)
              + entry(259, 3, 1, 1) + entry(262, 3, 1, 2) + entry(273, 4, 1, 40) + entry(277, 3, 1, 3)
              + entry(278, 4, 1, 2) + entry(279, 4, 1, 12) + entry(282, 5, 1, 8) + entry(283, 5, 1, 16)
              + entry(284, 3, 1, 1) + entry(296, 3, 1, 2) + entry(305, 2, 10, 30);
    // A next-directory offset of zero ends the file after its one directory.
    put32(expected, 0);
    EXPECT_EQ(tiff.toHex(), expected.toHex());

    // A 32-bit picture gives the same file as the same picture at 24 bits.
    EXPECT_EQ(encodeTiff(img, PixelFormat::Bit32), tiff);
}

TEST(TiffWriter, MonochromeLayoutGoldenBytesAndRowsOfCeilWidthBy8)
{
    QImage img(9, 2, QImage::Format_Indexed8);
    img.setColorTable(blackWhitePalette());
    img.fill(0);
    // Set pixels 0 and 8 of the top row give 0x80 0x80, and pixel 1 of the second row gives 0x40
    // 0x00, most significant bit first.
    img.setPixel(0, 0, 1);
    img.setPixel(8, 0, 1);
    img.setPixel(1, 1, 1);
    const QByteArray tiff = encodeTiff(img, PixelFormat::Bit1);
    QByteArray expected("II", 2);
    put16(expected, 42);
    put32(expected, 8 + 4 + 8 + 8 + 10); // 38: an even offset here, but nothing pads it
    expected += QByteArray("\x80\x80\x40\x00", 4); // rows of 2 bytes, top row first
    expected += rational();                        // 12
    expected += rational();                        // 20
    expected += "Orvisto5.0";                      // 28
    // Fourteen entries: unlike the RGB file there is no planar configuration, and bits per sample
    // is a single inline 1. Here the pixels come first, at offset 8.
    put16(expected, 14);
    expected += entry(254, 4, 1, 0) + entry(256, 3, 1, 9) + entry(257, 3, 1, 2) + entry(258, 3, 1, 1)
              + entry(259, 3, 1, 1) + entry(262, 3, 1, 1) + entry(273, 4, 1, 8) + entry(277, 3, 1, 1)
              + entry(278, 4, 1, 2) + entry(279, 4, 1, 4) + entry(282, 5, 1, 12) + entry(283, 5, 1, 20)
              + entry(296, 3, 1, 2) + entry(305, 2, 10, 28);
    put32(expected, 0);
    EXPECT_EQ(tiff.toHex(), expected.toHex());
}

TEST(TiffWriter, FourBitPicturesLoseColumnsToAMultipleOfFour)
{
    // Ten columns are written as eight, so each row holds 4 bytes of two 4-bit indices.
    QImage img(10, 3, QImage::Format_Indexed8);
    img.setColorTable(standard16Palette());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            img.setPixel(x, y, uint((x + y) & 15));
    const QByteArray tiff = encodeTiff(img, PixelFormat::Bit4);
    ByteView v(tiff);
    const std::uint32_t ifd = v.u32(4);
    ASSERT_EQ(v.u16(ifd), 15);
    // Finds a tag by scanning the 15 entries after the 2-byte count and returns its 32-bit value
    // field; 0xffffffff when the tag is absent makes the expectations fail.
    auto value = [&](int tag) {
        for (int i = 0; i < 15; ++i)
            if (v.u16(ifd + 2 + 12 * i) == tag)
                return v.u32(ifd + 2 + 12 * i + 8);
        return 0xffffffffu;
    };
    EXPECT_EQ(value(256), 8u);
    EXPECT_EQ(value(258), 4u);
    EXPECT_EQ(value(262), 3u);
    EXPECT_EQ(value(279), 12u); // 3 rows of 4 bytes
    EXPECT_EQ(value(320), 8u);
    const std::uint32_t pixels = value(273);
    // The pixels follow the colour map at offset 8 (3 x 16 shorts, 96 bytes), the two rationals
    // and the 10-byte string: 8 + 96 + 16 + 10 = 130.
    EXPECT_EQ(pixels, 8u + 6u * 16 + 8 + 8 + 10);
    // The high nibble comes first: pixel (0,0) is index 0 and pixel (1,0) index 1, giving 0x01.
    EXPECT_EQ(std::uint8_t(tiff[int(pixels)]), 0x01); // indices 0 and 1
    // The directory follows the 12 pixel bytes directly.
    EXPECT_EQ(ifd, pixels + 12);
    // Colour map: 16 reds, 16 greens, 16 blues, the 8-bit value in the high byte.
    EXPECT_EQ(v.u16(8 + 2 * 1), 128u << 8);    // red of maroon
    EXPECT_EQ(v.u16(8 + 32 + 2 * 2), 128u << 8); // green of green
}

TEST(TiffWriter, EmptyPictureWritesNothing)
{
    // A null QImage yields an empty array rather than a header without pixels.
    EXPECT_TRUE(encodeTiff(QImage(), PixelFormat::Bit24).isEmpty());
}

TEST(TiffWriter, OutsideReadersShowThePictureUprightWithItsColours)
{
    OV_REQUIRE_TOOL("tiffinfo");
    OV_REQUIRE_TOOL("convert");
    QTemporaryDir dir;
    // Each format is written from a picture already converted to it, and tiffinfo must report no
    // error for any of them.
    for (PixelFormat f : {PixelFormat::Bit1, PixelFormat::Bit4, PixelFormat::Bit8, PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32}) {
        const QImage picture = convertToPixelFormat(colourfulImage(12, 5), f);
        const QString path = dir.filePath(QStringLiteral("t%1.tif").arg(int(f)));
        ASSERT_TRUE(writeAll(path, encodeTiff(picture, f)));
        QByteArray info;
        EXPECT_EQ(runTool("tiffinfo", {path}, &info), 0) << info.toStdString();
        EXPECT_FALSE(info.contains("Error")) << info.toStdString();
        const QImage expected = f == PixelFormat::Bit16 ? convertToPixelFormat(picture, PixelFormat::Bit24) : picture;
        // Readers scale the 16-bit colour map down by 257, so palette colours may read one lower.
        const QByteArray got = toolPixels(path), want = rgbBytes(expected);
        ASSERT_EQ(got.size(), want.size()) << int(f);
        // Takes the largest channel difference over all bytes; palette formats may be off by one,
        // and the others must match exactly.
        int worst = 0;
        for (qsizetype i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(int(uchar(got[i])) - int(uchar(want[i]))));
        EXPECT_LE(worst, isPaletteFormat(f) ? 1 : 0) << int(f);
    }
}

} // namespace
