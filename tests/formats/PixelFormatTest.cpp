#include "formats/Graphic.h"
#include "formats/PixelFormat.h"

#include <gtest/gtest.h>

using namespace ov::formats;

namespace {

TEST(DepthTable, OneBitTakesTheNearerOfBlackAndWhiteByLuminance)
{
    QImage in(4, 1, QImage::Format_RGB32);
    in.setPixel(0, 0, qRgb(127, 127, 127));
    in.setPixel(1, 0, qRgb(128, 128, 128));
    in.setPixel(2, 0, qRgb(0, 255, 0));  // luminance 150
    in.setPixel(3, 0, qRgb(0, 0, 255));  // luminance 29
    const QImage out = convertToPixelFormat(in, PixelFormat::Bit1);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(out.colorTable(), blackWhitePalette());
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(3, 0), qRgb(0, 0, 0));
}

TEST(DepthTable, PaletteColoursMapToThemselves)
{
    for (PixelFormat f : {PixelFormat::Bit4, PixelFormat::Bit8}) {
        const QList<QRgb> &palette = f == PixelFormat::Bit4 ? standard16Palette() : halftonePalette();
        ASSERT_EQ(palette.size(), f == PixelFormat::Bit4 ? 16 : 256);
        QImage in(int(palette.size()), 1, QImage::Format_RGB32);
        for (int i = 0; i < palette.size(); ++i)
            in.setPixel(i, 0, palette[i]);
        const QImage out = convertToPixelFormat(in, f);
        int same = 0;
        for (int i = 0; i < palette.size(); ++i)
            same += out.pixel(i, 0) == palette[i];
        // The halftone greys sit between cube levels; all cube and standard colours map exactly.
        EXPECT_GE(same, f == PixelFormat::Bit4 ? 16 : 236) << int(f);
    }
}

TEST(DepthTable, FullColourFormatsCarryNoAlpha)
{
    QImage argb(2, 2, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 0));
    for (PixelFormat f : {PixelFormat::Device, PixelFormat::Bit15, PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32}) {
        const QImage out = convertToPixelFormat(argb, f);
        EXPECT_FALSE(out.hasAlphaChannel()) << int(f);
        EXPECT_EQ(out.format(), storageFormat(f));
    }
}

TEST(DepthTable, ErrorDiffusionKeepsTheAverageColour)
{
    QImage grey(64, 64, QImage::Format_RGB32);
    grey.fill(qRgb(100, 100, 100));
    const QImage mono = quantizeToPalette(grey, blackWhitePalette(), Dithering::ErrorDiffusion);
    int white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            white += mono.pixelIndex(x, y);
    // 100/255 of the pixels should be white, give or take.
    EXPECT_NEAR(white / 4096.0, 100 / 255.0, 0.03);
    const QImage nearest = quantizeToPalette(grey, blackWhitePalette(), Dithering::Nearest);
    EXPECT_EQ(nearest.pixelIndex(10, 10), 0);
}

TEST(Bitmap, SubclassesAreBitmapsButNotPlainBitmaps)
{
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    Bitmap plain(img);
    OvgFile ovg(img);
    TifFile tif(img);
    EXPECT_TRUE(plain.isBitmap());
    EXPECT_TRUE(plain.isPlainBitmap());
    EXPECT_TRUE(ovg.isBitmap());
    EXPECT_FALSE(ovg.isPlainBitmap());
    EXPECT_TRUE(tif.isBitmap());
    EXPECT_FALSE(tif.isPlainBitmap());
    PngImage png(img);
    EXPECT_FALSE(png.isBitmap());
}

TEST(Bitmap, MonochromeAndPixelFormatChangeTheDepth)
{
    Bitmap b(QImage(4, 4, QImage::Format_RGB32), PixelFormat::Bit24);
    b.setPixelFormat(PixelFormat::Bit8);
    EXPECT_EQ(b.pixelFormat(), PixelFormat::Bit8);
    EXPECT_EQ(b.palette(), halftonePalette());
    b.setMonochrome(true);
    EXPECT_EQ(b.pixelFormat(), PixelFormat::Bit1);
    b.setMonochrome(false); // stays a 1-bit picture
    EXPECT_EQ(b.pixelFormat(), PixelFormat::Bit1);
}

} // namespace
