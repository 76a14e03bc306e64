#include "FormatsTestSupport.h"

#include "formats/BmpCodec.h"
#include "formats/ByteIo.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

struct DepthCase
{
    PixelFormat format;
    int fileBits;
    std::uint32_t compression;
    int paletteEntries;
};

class BmpDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepthTest, WritesTheLayoutAndReadsBackTheSameDepthAndPixels)
{
    const DepthCase c = GetParam();
    const QImage source = convertToPixelFormat(colourfulImage(13, 7), c.format);
    const QByteArray file = encodeBmp(source, c.format);
    ByteView v(file);
    ASSERT_GE(file.size(), 54);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(v.u32(2), std::uint32_t(file.size()));
    EXPECT_EQ(v.u32(6), 0u);
    const std::uint32_t masks = c.compression == 3 ? 12 : 0;
    EXPECT_EQ(v.u32(10), 14u + 40u + masks + 4u * std::uint32_t(c.paletteEntries));
    EXPECT_EQ(v.u32(14), 40u);
    EXPECT_EQ(v.s32(18), 13);
    EXPECT_EQ(v.s32(22), 7); // positive: bottom-up
    EXPECT_EQ(v.u16(26), 1);
    EXPECT_EQ(v.u16(28), c.fileBits);
    EXPECT_EQ(v.u32(30), c.compression);
    const std::uint32_t stride = ((13 * c.fileBits + 31) / 32) * 4;
    EXPECT_EQ(file.size() - v.u32(10), stride * 7);

    QImage back;
    PixelFormat format;
    QString error;
    ASSERT_TRUE(decodeBmp(file, &back, &format, &error)) << error.toStdString();
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(rgbBytes(back), rgbBytes(source));
}

INSTANTIATE_TEST_SUITE_P(AllDepths, BmpDepthTest,
                         ::testing::Values(DepthCase{PixelFormat::Bit1, 1, 0, 2}, DepthCase{PixelFormat::Bit4, 4, 0, 16},
                                           DepthCase{PixelFormat::Bit8, 8, 0, 256},
                                           DepthCase{PixelFormat::Bit15, 16, 0, 0},
                                           DepthCase{PixelFormat::Bit16, 16, 3, 0},
                                           DepthCase{PixelFormat::Bit24, 24, 0, 0},
                                           DepthCase{PixelFormat::Bit32, 32, 0, 0}));

TEST(BmpCodec, ThirtyTwoBitFilesWriteZeroAsTheFourthByte)
{
    const QByteArray file = encodeBmp(colourfulImage(2, 1), PixelFormat::Bit32);
    EXPECT_EQ(file.at(54 + 3), 0);
    EXPECT_EQ(file.at(54 + 7), 0);
}

TEST(BmpCodec, OvgFileIsTheBmpFileByteForByte)
{
    QTemporaryDir dir;
    const QImage picture = colourfulImage(9, 5);
    Bitmap bitmap(picture, PixelFormat::Bit24);
    QByteArray asBmp, asOvg;
    QString error;
    ASSERT_TRUE(encodeForFormat(bitmap, FmtOvg, {}, &asOvg, &error));
    SaveOptions bmpOptions;
    ASSERT_TRUE(encodeForFormat(bitmap, FmtBmp, bmpOptions, &asBmp, &error));
    EXPECT_EQ(asOvg, asBmp);

    // Saved as .ovg and opened again: same pixels and pixel format; a bitmap for save-as but
    // not a plain (editable) bitmap.
    const QString path = dir.filePath("p.ovg");
    ASSERT_TRUE(writeFileBytes(path, asOvg, &error));
    auto graphic = readGraphicFile(path, &error);
    ASSERT_TRUE(graphic) << error.toStdString();
    ASSERT_TRUE(graphic->isBitmap());
    auto *ovg = static_cast<Bitmap *>(graphic.get());
    EXPECT_FALSE(ovg->isPlainBitmap());
    EXPECT_EQ(ovg->pixelFormat(), PixelFormat::Bit24);
    EXPECT_EQ(rgbBytes(ovg->image()), rgbBytes(picture));
    EXPECT_NE(dynamic_cast<OvgFile *>(graphic.get()), nullptr);
}

TEST(BmpCodec, OvgNameHoldingTiffDataFailsWithTheBitmapError)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff.append(QByteArray(64, '\0'));
    QString error;
    EXPECT_EQ(decodeGraphic(tiff, ".ovg", &error), nullptr);
    EXPECT_TRUE(error.contains("BM")) << error.toStdString();
}

// Small hand-made files for the reading paths our writer never produces.
QByteArray fileWith(std::uint32_t headerSize, int w, int h, int bpp, std::uint32_t compression,
                    const QByteArray &extra, const QByteArray &bits)
{
    QByteArray info;
    put32(info, headerSize);
    if (headerSize == 12) {
        put16(info, std::uint32_t(w));
        put16(info, std::uint32_t(h));
        put16(info, 1);
        put16(info, std::uint32_t(bpp));
    } else {
        put32(info, std::uint32_t(w));
        put32(info, std::uint32_t(h));
        put16(info, 1);
        put16(info, std::uint32_t(bpp));
        put32(info, compression);
        put32(info, std::uint32_t(bits.size()));
        put32(info, 0);
        put32(info, 0);
        put32(info, 0);
        put32(info, 0);
        info.append(QByteArray(int(headerSize) - 40, '\0'));
    }
    QByteArray out("BM");
    put32(out, std::uint32_t(14 + info.size() + extra.size() + bits.size()));
    put32(out, 0);
    put32(out, std::uint32_t(14 + info.size() + extra.size()));
    return out + info + extra + bits;
}

QByteArray palette(std::initializer_list<QRgb> colours)
{
    QByteArray p;
    for (QRgb c : colours) {
        p.append(char(qBlue(c)));
        p.append(char(qGreen(c)));
        p.append(char(qRed(c)));
        p.append('\0');
    }
    return p;
}

TEST(BmpCodec, ReadsRle8WithRunsAbsoluteRunsDeltaAndEndOfLine)
{
    // 6x2, bottom row: run of 3 x index 1, absolute 2,0,2; top row: delta 2 right then 1 x index 2.
    const QByteArray rle("\x03\x01\x00\x03\x02\x00\x02\x00\x00\x00\x00\x02\x02\x00\x01\x02\x00\x01", 18);
    QByteArray pal = palette({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)});
    pal.append(QByteArray(253 * 4, '\0'));
    QImage image;
    PixelFormat format;
    QString error;
    ASSERT_TRUE(decodeBmp(fileWith(40, 6, 2, 8, 1, pal, rle), &image, &format, &error)) << error.toStdString();
    EXPECT_EQ(format, PixelFormat::Bit8);
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
    const QRgb bottom[6] = {red, red, red, blue, black, blue};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(image.pixel(x, 1), bottom[x]) << x;
    EXPECT_EQ(image.pixel(2, 0), blue);
    EXPECT_EQ(image.pixel(0, 0), black);
}

TEST(BmpCodec, ReadsRle4)
{
    // 4x1: a run of 4 alternating indices 1 and 2.
    const QByteArray rle("\x04\x12\x00\x01", 4);
    QByteArray pal = palette({qRgb(0, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)});
    pal.append(QByteArray(13 * 4, '\0'));
    QImage image;
    PixelFormat format;
    QString error;
    ASSERT_TRUE(decodeBmp(fileWith(40, 4, 1, 4, 2, pal, rle), &image, &format, &error)) << error.toStdString();
    EXPECT_EQ(format, PixelFormat::Bit4);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(3, 0), qRgb(255, 255, 0));
}

TEST(BmpCodec, ReadsBitFieldsTopDownAndCoreHeaders)
{
    // 32-bit bit fields with red in the low byte, top-down (negative height).
    QByteArray masks;
    put32(masks, 0x000000ff);
    put32(masks, 0x0000ff00);
    put32(masks, 0x00ff0000);
    QByteArray bits;
    put32(bits, 0x00302010); // row 0: r=0x10 g=0x20 b=0x30
    put32(bits, 0x00000080); // row 1: r=0x80
    QImage image;
    PixelFormat format;
    QString error;
    ASSERT_TRUE(decodeBmp(fileWith(40, 1, -2, 32, 3, masks, bits), &image, &format, &error)) << error.toStdString();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0x80, 0, 0));
    EXPECT_FALSE(image.hasAlphaChannel());

    // OS/2 core header, 1 bit, three-byte palette entries.
    QByteArray core3;
    core3.append("\x00\x00\x00\xff\xff\xff", 6);
    const QByteArray row("\x80\0\0\0", 4);
    ASSERT_TRUE(decodeBmp(fileWith(12, 2, 1, 1, 0, core3, row), &image, &format, &error)) << error.toStdString();
    EXPECT_EQ(format, PixelFormat::Bit1);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(BmpCodec, ReadsFilesImageMagickWrote)
{
    OV_REQUIRE_TOOL("convert");
    QTemporaryDir dir;
    const QImage picture = colourfulImage(21, 9);
    const QString png = dir.filePath("in.png");
    ASSERT_TRUE(picture.save(png));
    const struct { const char *args; int depth; } cases[] = {
        {"BMP3:", 24}, {"BMP:", 24}, {"BMP2:", 24}};
    for (const auto &c : cases) {
        const QString out = dir.filePath("out.bmp");
        ASSERT_EQ(runTool("convert", {png, QString::fromLatin1(c.args) + out}), 0);
        QImage image;
        PixelFormat format;
        QString error;
        ASSERT_TRUE(decodeBmp(readAll(out), &image, &format, &error)) << c.args << error.toStdString();
        EXPECT_EQ(rgbBytes(image), rgbBytes(picture)) << c.args;
    }
    // A palette file with run-length compression.
    const QString rle = dir.filePath("rle.bmp");
    ASSERT_EQ(runTool("convert", {png, "-colors", "200", "-compress", "RLE", "BMP3:" + rle}), 0);
    QImage image;
    PixelFormat format;
    QString error;
    ASSERT_TRUE(decodeBmp(readAll(rle), &image, &format, &error)) << error.toStdString();
    EXPECT_EQ(rgbBytes(image), toolPixels(rle));
}

TEST(BmpCodec, FilesWeWriteAreReadByImageMagickWithTheSamePixels)
{
    OV_REQUIRE_TOOL("identify");
    QTemporaryDir dir;
    for (PixelFormat f : {PixelFormat::Bit1, PixelFormat::Bit4, PixelFormat::Bit8, PixelFormat::Bit15,
                          PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32}) {
        const QImage picture = convertToPixelFormat(colourfulImage(17, 6), f);
        const QString path = dir.filePath(QStringLiteral("d%1.bmp").arg(int(f)));
        ASSERT_TRUE(writeAll(path, encodeBmp(picture, f)));
        EXPECT_EQ(runTool("identify", {path}), 0);
        EXPECT_EQ(toolPixels(path), rgbBytes(picture)) << int(f);
    }
}

} // namespace

namespace {

TEST(BmpCodec, FileReaderGivesTheSamePictureAsTheByteReader)
{
    QTemporaryDir dir;
    const QImage picture = colourfulImage(31, 17);
    for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32, PixelFormat::Bit8}) {
        for (bool topDown : {false, true}) {
            QByteArray file = encodeBmp(picture, f);
            if (topDown) {
                // Same rows in top-down order with a negative height.
                ByteView v(file);
                const std::uint32_t off = v.u32(10);
                const int stride = int((file.size() - off) / 17);
                QByteArray flipped = file.left(off);
                for (int y = 16; y >= 0; --y)
                    flipped += file.mid(off + y * stride, stride);
                set32(flipped, 22, std::uint32_t(-17));
                file = flipped;
            }
            const QString path = dir.filePath("f.bmp");
            ASSERT_TRUE(writeAll(path, file));
            QImage fromBytes, fromFile;
            PixelFormat a, b;
            QString error;
            ASSERT_TRUE(decodeBmp(file, &fromBytes, &a, &error)) << error.toStdString();
            ASSERT_TRUE(readBmpFile(path, &fromFile, &b, &error)) << error.toStdString();
            EXPECT_EQ(a, b);
            EXPECT_EQ(rgbBytes(fromFile), rgbBytes(fromBytes)) << int(f) << topDown;
            EXPECT_EQ(rgbBytes(fromFile), rgbBytes(convertToPixelFormat(picture, f)));
        }
    }
    // A file cut short fails with a message instead of reading past its end.
    ASSERT_TRUE(writeAll(dir.filePath("cut.bmp"), encodeBmp(picture, PixelFormat::Bit24).left(300)));
    QImage image;
    PixelFormat format;
    QString error;
    EXPECT_FALSE(readBmpFile(dir.filePath("cut.bmp"), &image, &format, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
