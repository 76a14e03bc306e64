/*
 * Round-trips synthetic pictures through the JPEG, PNG, GIF and ICO codecs and, where the
 * command-line tools are present, has djpeg, cjpeg, pngcheck, gifsicle, icotool and ImageMagick
 * write or read the same files to confirm they agree. The helpers in the anonymous namespace build
 * the test pictures: smooth ramps, screen-like windows with or without a photo-like patch, and
 * captures whose fourth byte is zero. They score results by mean absolute difference, PSNR and
 * distinct colour count. Tests that call an outside tool start with OV_REQUIRE_TOOL for it, and
 * the files they write go into a QTemporaryDir. One test sends the lossless formats through
 * encodeForFormat and decodeGraphic, and the last covers PNG compression of large pictures.
 */
#include "FormatsTestSupport.h"

#include "formats/FormatTable.h"
#include "formats/GifCodec.h"
#include "formats/Graphic.h"
#include "formats/IcoCodec.h"
#include "formats/JpegCodec.h"
#include "formats/PngCodec.h"

#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

// Averages the absolute difference of corresponding bytes from rgbBytes, so 0 means identical, and
// a byte pair 10 and 13 adds 3 before the sum is divided by the byte count. Mismatched or empty
// arrays give 1e9, which fails every EXPECT_LT bound used here.
double meanAbsDifference(const QImage &a, const QImage &b)
{
    const QByteArray x = rgbBytes(a), y = rgbBytes(b);
    if (x.size() != y.size() || x.isEmpty())
        return 1e9;
    double sum = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        sum += std::abs(int(uchar(x[i])) - int(uchar(y[i])));
    return sum / double(x.size());
}

// Red rises across the width and green down the height with integer division, so for w = 64 the
// last column gets 63 * 255 / 64 = 251. Neighbouring pixels differ by about four levels, which
// keeps JPEG error small.
QImage smoothImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return img;
}

// A picture as a screen grab hands it over: RGB32 whose fourth byte is not opacity (here 0).
QImage withZeroFourthByte(const QImage &image)
{
    // Converting first gives one 32-bit QRgb per pixel, so each scan line can be addressed as
    // QRgb. The mask then keeps red, green and blue and clears the top byte, which RGB32 ignores,
    // so tests can check that encoders still treat such pictures as opaque.
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb *p = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            p[x] &= 0xffffffu;
    }
    return out;
}

// A window-like picture: flat panels, a title-bar gradient, antialiased shapes and lines and,
// when asked, a small photo-like area of smooth colours.
QImage screenLikeImage(bool withPhoto)
{
    QImage img(480, 320, QImage::Format_RGB32);
    img.fill(qRgb(240, 240, 240));
    QPainter p(&img);
    QLinearGradient title(0, 0, 480, 0);
    // Without the photo the gradient only moves blue from 200 to 255 over 480 pixels, at most 56
    // levels, which with the flat colours keeps the picture within the 256 colours the GIF test
    // asserts. With the photo, red and green move too.
    title.setColorAt(0, withPhoto ? QColor(0, 84, 227) : QColor(0, 84, 200));
    title.setColorAt(1, withPhoto ? QColor(61, 149, 255) : QColor(0, 84, 255));
    p.fillRect(0, 0, 480, 24, title);
    p.fillRect(10, 40, 200, 120, QColor(255, 255, 255));
    p.fillRect(230, 40, 240, 20, QColor(212, 208, 200));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(10, 40, 199, 119);
    // Antialiased pens at fractional coordinates blend into the background and into each other,
    // adding many in-between colours that a fixed palette cannot hold exactly.
    if (withPhoto) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(200, 30, 30), 2.5));
        p.drawEllipse(QRectF(30.3, 60.7, 70.2, 50.1));
        p.setPen(QPen(QColor(20, 120, 40), 1.3));
        for (int i = 0; i < 12; ++i)
            p.drawLine(QPointF(230 + i * 3.7, 80), QPointF(460 - i * 2.3, 150 + i * 1.9));
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        p.setPen(QColor(200, 30, 30));
        p.drawEllipse(30, 60, 70, 50);
    }
    p.end();
    // The patch is written with setPixel after the painter has ended; it spans x 300 to 459 and y
    // 180 to 299, inside the 480 x 320 image.
    if (withPhoto) {
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                const double fx = x / 160.0, fy = y / 120.0;
                // Each channel stays within 0 to 255 without clamping: red 70 to 230, green 80 to
                // 200, blue 60 to 210.
                const int r = int(90 + 120 * fx * fy + 20 * std::sin(x * 0.2));
                const int g = int(140 + 60 * std::sin(fx * 3 + fy * 2));
                const int b = int(60 + 150 * (1 - fy) * (0.5 + 0.5 * std::cos(fx * 5)));
                img.setPixel(300 + x, 180 + y, qRgb(r, g, b));
            }
    }
    return img;
}

int colourCount(const QImage &image)
{
    // Converting to RGB32 makes pixel() report every colour with full opacity, so pictures that
    // differ only in their fourth byte count the same colours.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return int(colours.size());
}

double psnr(const QImage &a, const QImage &b)
{
    // Peak signal-to-noise ratio over rgbBytes is 10 log10(255 squared / mean squared error), so a
    // mean squared error of 20 gives about 35.1 dB. Mismatched sizes give 0, and identical
    // pictures give 99 instead of dividing by zero.
    const QByteArray x = rgbBytes(a), y = rgbBytes(b);
    if (x.size() != y.size() || x.isEmpty())
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const double d = int(uchar(x[i])) - int(uchar(y[i]));
        sum += d * d;
    }
    const double mse = sum / double(x.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// ---- JPEG ----

TEST(JpegCodec, WritesBaselineQuality90ThatDjpegReads)
{
    OV_REQUIRE_TOOL("djpeg");
    QTemporaryDir dir;
    const QImage picture = smoothImage(64, 48);
    QByteArray data;
    QString error;
    // Default options must give a baseline file at quality 90, and djpeg must decode it to PPM
    // with exit code 0.
    ASSERT_TRUE(encodeJpeg(picture, {}, &data, &error)) << error.toStdString();
    // Baseline: a SOF0 marker and no SOF2.
    EXPECT_TRUE(data.contains(QByteArray("\xff\xc0", 2)));
    EXPECT_FALSE(data.contains(QByteArray("\xff\xc2", 2)));
    const QString path = dir.filePath("a.jpg");
    ASSERT_TRUE(writeAll(path, data));
    QByteArray out;
    EXPECT_EQ(runTool("djpeg", {"-outfile", dir.filePath("a.ppm"), path}, &out), 0) << out.toStdString();
    QByteArray quality;
    // identify's %Q prints the file's quality, and its output is compared after trimming the
    // newline.
    runTool("identify", {"-format", "%Q", path}, &quality);
    EXPECT_EQ(quality.trimmed(), "90");
    QImage back;
    ASSERT_TRUE(decodeJpeg(data, 1, &back, nullptr, &error));
    // A mean error of three levels on the smooth ramp is the allowance for quality-90 loss.
    EXPECT_LT(meanAbsDifference(back, picture), 3.0);
}

TEST(JpegCodec, GreyOnRequestHasOneComponent)
{
    QByteArray data;
    QString error;
    JpegEncodeOptions o;
    o.grey = true;
    // With grey set, the decoder reports a single-component file through its fourth argument, and
    // the pixels it returns have equal red and green.
    ASSERT_TRUE(encodeJpeg(smoothImage(16, 16), o, &data, &error));
    QImage back;
    bool grey = false;
    ASSERT_TRUE(decodeJpeg(data, 1, &back, &grey, &error));
    EXPECT_TRUE(grey);
    EXPECT_EQ(qRed(back.pixel(5, 5)), qGreen(back.pixel(5, 5)));
}

TEST(JpegCodec, DecodesAtHalfQuarterAndEighthSize)
{
    JpegImage jpeg;
    QString error;
    ASSERT_TRUE(jpeg.assign(smoothImage(80, 40), 90, false, &error));
    // Each pass sets a scale on the one encoded picture: 80 pixels wide reads as 40, 20 and 10,
    // and Full comes last to show the width returns to 80 after reductions.
    for (auto [scale, w] : {std::pair{JpegScale::Half, 40}, {JpegScale::Quarter, 20}, {JpegScale::Eighth, 10}, {JpegScale::Full, 80}}) {
        ASSERT_TRUE(jpeg.setScale(scale, &error));
        EXPECT_EQ(jpeg.width(), w);
    }
}

TEST(JpegCodec, ReadsFilesFromCjpegAndCmykFromImageMagick)
{
    OV_REQUIRE_TOOL("cjpeg");
    OV_REQUIRE_TOOL("convert");
    QTemporaryDir dir;
    const QImage picture = smoothImage(40, 30);
    const QString ppm = dir.filePath("in.ppm");
    ASSERT_TRUE(picture.save(ppm));
    QByteArray jpg;
    // cjpeg writes to standard output, so QProcess redirects it into prog.jpg; this checks that a
    // progressive file from an outside encoder decodes.
    QProcess p;
    p.setStandardOutputFile(dir.filePath("prog.jpg"));
    p.start("cjpeg", {"-progressive", "-quality", "95", ppm});
    ASSERT_TRUE(p.waitForFinished());
    QImage back;
    QString error;
    ASSERT_TRUE(decodeJpeg(readAll(dir.filePath("prog.jpg")), 1, &back, nullptr, &error)) << error.toStdString();
    EXPECT_LT(meanAbsDifference(back, picture), 3.0);

    const QString cmyk = dir.filePath("cmyk.jpg");
    ASSERT_EQ(runTool("convert", {ppm, "-colorspace", "CMYK", "-quality", "95", cmyk}), 0);
    ASSERT_TRUE(decodeJpeg(readAll(cmyk), 1, &back, nullptr, &error)) << error.toStdString();
    // The CMYK copy may have a mean error of 8 rather than 3, covering the colour-space conversion
    // on both sides.
    EXPECT_LT(meanAbsDifference(back, picture), 8.0);
}

// ---- PNG ----

TEST(PngCodec, FullColourAsRgbPaletteDepthsAsPaletteAllCheckedByPngcheck)
{
    OV_REQUIRE_TOOL("pngcheck");
    QTemporaryDir dir;
    // Bit24 and Bit32 both expect 24-bit RGB, so a 32-bit bitmap is written without an alpha
    // channel, while the palette depths must keep their bit depth.
    const struct { PixelFormat f; const char *expect; } cases[] = {
        {PixelFormat::Bit24, "24-bit RGB"}, {PixelFormat::Bit32, "24-bit RGB"},
        {PixelFormat::Bit8, "8-bit palette"}, {PixelFormat::Bit4, "4-bit palette"}, {PixelFormat::Bit1, "1-bit palette"}};
    for (const auto &c : cases) {
        // 33 columns leave the 4-bit and 1-bit rows ending mid-byte (17 and 5 bytes of pixels per
        // row). The expected pixels are the bitmap's after reduction to its format, not
        // colourfulImage's.
        const Bitmap bitmap(colourfulImage(33, 9), c.f);
        QByteArray data;
        QString error;
        ASSERT_TRUE(encodeForFormat(bitmap, FmtPng, {}, &data, &error)) << error.toStdString();
        const QString path = dir.filePath("p.png");
        ASSERT_TRUE(writeAll(path, data));
        QByteArray out;
        EXPECT_EQ(runTool("pngcheck", {path}, &out), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(c.expect)) << out.toStdString();
        QImage back;
        ASSERT_TRUE(decodePng(data, &back, &error));
        // Both this decoder and the outside decoding through toolPixels must give exactly the
        // bitmap's bytes.
        EXPECT_EQ(rgbBytes(back), rgbBytes(bitmap.image()));
        EXPECT_EQ(toolPixels(path), rgbBytes(bitmap.image()));
    }
}

TEST(PngCodec, KeepsAlphaWhenReadingAndReadsTheLibpngTestPicture)
{
    // A non-premultiplied colour with alpha 77 must come back unchanged, alpha included.
    QImage rgba(4, 4, QImage::Format_ARGB32);
    rgba.fill(qRgba(10, 200, 30, 77));
    QByteArray data;
    QString error;
    ASSERT_TRUE(encodePng(rgba, &data, &error));
    QImage back;
    ASSERT_TRUE(decodePng(data, &back, &error));
    EXPECT_TRUE(back.hasAlphaChannel());
    EXPECT_EQ(back.pixel(1, 1), qRgba(10, 200, 30, 77));

    // The libpng test picture (16-bit grey with alpha, interlaced), kept as a fixture.
    const QByteArray sample = readAll(QString::fromLocal8Bit(qgetenv("ORVISTO_TEST_DATA")) + "/formats/pngtest.png");
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_TRUE(decodePng(sample, &back, &error)) << error.toStdString();
    EXPECT_EQ(back.size(), QSize(91, 69));
}

// ---- GIF ----

TEST(GifCodec, WritesWithEveryPaletteAndGifsicleReadsIt)
{
    OV_REQUIRE_TOOL("gifsicle");
    QTemporaryDir dir;
    const QImage picture = colourfulImage(30, 20);
    // Every GifColours value from 0 to 6, each with both ditherings, gives fourteen encodings.
    // Each is checked by gifsicle and by comparing the decoded pixels with toolPixels.
    for (int colours = 0; colours <= 6; ++colours) {
        for (Dithering d : {Dithering::Nearest, Dithering::ErrorDiffusion}) {
            GifEncodeOptions o;
            o.colours = GifColours(colours);
            o.dithering = d;
            QByteArray data;
            QString error;
            ASSERT_TRUE(encodeGif(picture, o, &data, &error)) << error.toStdString();
            const QString path = dir.filePath("g.gif");
            ASSERT_TRUE(writeAll(path, data));
            QByteArray out;
            EXPECT_EQ(runTool("gifsicle", {"--info", path}, &out), 0) << out.toStdString();
            QImage back;
            bool interlaced;
            ASSERT_TRUE(decodeGif(data, &back, &interlaced, &error));
            EXPECT_EQ(rgbBytes(back), toolPixels(path));
            // For colour choices other than 0, the first entries of the decoded table, as many as
            // the fixed palette has, must all come from that palette; OR-ing in 0xff000000
            // compares them as opaque.
            if (colours != 0) {
                for (QRgb c : back.colorTable().mid(0, gifPalette(GifColours(colours)).size()))
                    EXPECT_TRUE(gifPalette(GifColours(colours)).contains(c | 0xff000000u));
            }
        }
    }
}

TEST(GifCodec, FewColoursAreKeptExactlyAndTransparencyRoundTrips)
{
    // Three colours, one fully transparent, fit any palette, so the opaque ones must come back
    // exactly and (1,1) with alpha 0.
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(qRgb(12, 34, 56));
    picture.setPixel(1, 1, qRgba(0, 0, 0, 0));
    picture.setPixel(2, 2, qRgb(250, 1, 2));
    GifEncodeOptions o;
    o.colours = GifColours::None;
    QByteArray data;
    QString error;
    ASSERT_TRUE(encodeGif(picture, o, &data, &error));
    QImage back;
    bool interlaced;
    ASSERT_TRUE(decodeGif(data, &back, &interlaced, &error));
    EXPECT_EQ(back.pixel(0, 0), qRgb(12, 34, 56));
    EXPECT_EQ(back.pixel(2, 2), qRgb(250, 1, 2));
    EXPECT_EQ(qAlpha(back.pixel(1, 1)), 0);
}

TEST(GifCodec, ScreenPicturesOfFewColoursRoundTripExactlyAndOpaque)
{
    const QImage screen = withZeroFourthByte(screenLikeImage(false));
    // At most 256 colours is the precondition for an exact GIF. The loop then writes once through
    // encodeGif and once through the format table with the same options.
    ASSERT_LE(colourCount(screen), 256);
    GifEncodeOptions o;
    o.colours = GifColours::None;
    for (bool throughTable : {false, true}) {
        QByteArray data;
        QString error;
        SaveOptions save;
        save.gif = o;
        ASSERT_TRUE(throughTable ? encodeForFormat(Bitmap(screen), FmtGif, save, &data, &error)
                                 : encodeGif(screen, o, &data, &error))
            << error.toStdString();
        QImage back;
        bool interlaced;
        ASSERT_TRUE(decodeGif(data, &back, &interlaced, &error)) << error.toStdString();
        EXPECT_TRUE(rgbBytes(back) == rgbBytes(screen)) << "the pixels differ";
        // The zero fourth byte must not make any palette entry transparent.
        EXPECT_FALSE(GifImage(back).toImage().hasAlphaChannel()) << "no colour may be transparent";
    }
}

TEST(FormatTable, ScreenPicturesStayOpaqueInEveryLosslessFormat)
{
    // The 96 x 64 corner still holds the title-bar gradient and panels. BMP is written at 32 bits
    // so the zero fourth byte is stored, and the test shows it is not read back as opacity.
    const Bitmap screen(withZeroFourthByte(screenLikeImage(false).copy(0, 0, 96, 64)));
    SaveOptions options;
    options.bmpPixelFormat = PixelFormat::Bit32;
    options.gif.colours = GifColours::None;
    for (int format : {FmtBmp, FmtGif, FmtWmf, FmtEmf, FmtIco, FmtOvg, FmtPng}) {
        QByteArray data;
        QString error;
        ASSERT_TRUE(encodeForFormat(screen, format, options, &data, &error)) << error.toStdString();
        // Each result is read back by extension through decodeGraphic and converted to ARGB32 so
        // that opacity can be counted per pixel; any pixel below 255 fails.
        const auto back = decodeGraphic(data, FormatExtension(format), &error);
        ASSERT_TRUE(back) << FormatExtension(format).toStdString() << ": " << error.toStdString();
        const QImage pixels = back->toImage().convertToFormat(QImage::Format_ARGB32);
        int notOpaque = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                notOpaque += qAlpha(pixels.pixel(x, y)) != 255;
        EXPECT_EQ(notOpaque, 0) << FormatExtension(format).toStdString();
        EXPECT_TRUE(rgbBytes(pixels) == rgbBytes(screen.image())) << FormatExtension(format).toStdString();
    }
}

TEST(GifCodec, RichPicturesGetAPaletteMadeForThem)
{
    const QImage screen = withZeroFourthByte(screenLikeImage(true));
    // More than 1000 colours means the encoder must choose 256 of them. A PSNR of 35 dB allows a
    // mean squared error of about 20.6 per byte.
    ASSERT_GT(colourCount(screen), 1000);
    GifEncodeOptions o;
    o.colours = GifColours::None;
    QByteArray data;
    QString error;
    ASSERT_TRUE(encodeGif(screen, o, &data, &error)) << error.toStdString();
    QImage back;
    bool interlaced;
    ASSERT_TRUE(decodeGif(data, &back, &interlaced, &error)) << error.toStdString();
    EXPECT_FALSE(GifImage(back).toImage().hasAlphaChannel());
    const double ours = psnr(back, screen);
    EXPECT_GE(ours, 35.0);
    // Without ImageMagick the test ends after its own bound. With it, our result may be at most 2
    // dB below ImageMagick's undithered 256-colour reduction.
    if (!haveTool(QStringLiteral("convert")))
        return;
    // ImageMagick's own 256-colour reduction without dithering on the same picture.
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png"), out = dir.filePath("out.png");
    ASSERT_TRUE(screen.save(in));
    ASSERT_EQ(runTool("convert", {in, "-colors", "256", "+dither", out}), 0);
    const QByteArray theirs = toolPixels(out);
    // The raw output must hold exactly 3 bytes per pixel before it is wrapped. The QImage reads
    // theirs' buffer in place, and theirs lives until the end of the test.
    ASSERT_EQ(theirs.size(), qsizetype(screen.width()) * screen.height() * 3);
    const QImage theirImage(reinterpret_cast<const uchar *>(theirs.constData()), screen.width(), screen.height(),
                            screen.width() * 3, QImage::Format_RGB888);
    const double reference = psnr(theirImage, screen);
    EXPECT_GE(ours, reference - 2.0) << "ours " << ours << " dB, ImageMagick " << reference << " dB";
}

TEST(GifCodec, ReadsTheFirstFrameOfInterlacedAndAnimatedFiles)
{
    OV_REQUIRE_TOOL("convert");
    QTemporaryDir dir;
    const QString a = dir.filePath("a.png"), b = dir.filePath("b.png");
    QImage red(16, 12, QImage::Format_RGB32), blue(16, 12, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The green diagonal gives each row a different pixel, so rows of the interlaced file put back
    // in the wrong order would not match red. Likewise, reading the blue second frame of the
    // animation instead of the first would not match.
    for (int y = 0; y < 12; ++y)
        red.setPixel(y, y, qRgb(0, 255, 0));
    blue.fill(Qt::blue);
    ASSERT_TRUE(red.save(a) && blue.save(b));
    const QString anim = dir.filePath("anim.gif"), inter = dir.filePath("inter.gif");
    ASSERT_EQ(runTool("convert", {"-delay", "10", a, b, "-loop", "0", anim}), 0);
    ASSERT_EQ(runTool("convert", {a, "-interlace", "GIF", inter}), 0);
    for (const QString &f : {anim, inter}) {
        QImage back;
        bool interlaced = false;
        QString error;
        ASSERT_TRUE(decodeGif(readAll(f), &back, &interlaced, &error)) << error.toStdString();
        EXPECT_EQ(rgbBytes(back), rgbBytes(red)) << f.toStdString();
        if (f == inter)
            EXPECT_TRUE(interlaced);
    }
}

// ---- ICO ----

TEST(IcoCodec, FullSizeIconsThatIcotoolAndImageMagickRead)
{
    OV_REQUIRE_TOOL("icotool");
    QTemporaryDir dir;
    // A picture larger than 256 pixels is scaled to fit (an icon directory cannot say more).
    for (auto [pictureSize, size] : {std::pair{QSize(32, 32), QSize(32, 32)}, {QSize(48, 20), QSize(48, 20)},
                                    {QSize(256, 200), QSize(256, 200)}, {QSize(300, 260), QSize(256, 222)}}) {
        const QImage picture = colourfulImage(pictureSize.width(), pictureSize.height());
        const QByteArray data = encodeIco(picture);
        const QString path = dir.filePath("i.ico");
        ASSERT_TRUE(writeAll(path, data));
        QByteArray out;
        EXPECT_EQ(runTool("icotool", {"-l", path}, &out), 0) << out.toStdString();
        // icotool -l lists each image's size as --width and --height options, and these must show
        // the expected size.
        EXPECT_TRUE(out.contains(QStringLiteral("--width=%1 --height=%2").arg(size.width()).arg(size.height()).toLatin1()))
            << out.toStdString();
        QImage back;
        QString error;
        ASSERT_TRUE(decodeIco(data, &back, &error)) << error.toStdString();
        EXPECT_EQ(back.size(), size);
        // Pixels are compared with the source only when no scaling happened, while the outside
        // reading must always match this decoder's.
        if (size == pictureSize)
            EXPECT_EQ(rgbBytes(back), rgbBytes(picture));
        EXPECT_EQ(toolPixels(path), rgbBytes(back));
    }
}

TEST(IcoCodec, TransparentColourAndIconsFromIcotool)
{
    OV_REQUIRE_TOOL("icotool");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    picture.setPixel(3, 3, qRgb(1, 2, 3));
    QImage back;
    QString error;
    // Magenta, passed as the transparent colour, must read back with alpha 0, while the single
    // other colour stays opaque and exact.
    ASSERT_TRUE(decodeIco(encodeIco(picture, qRgb(255, 0, 255)), &back, &error));
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(back.pixel(3, 3), qRgb(1, 2, 3));

    // An icon file with a 16-pixel and a 32-pixel image: the larger one is read.
    QTemporaryDir dir;
    const QString small = dir.filePath("s.png"), large = dir.filePath("l.png"), ico = dir.filePath("m.ico");
    QImage s(16, 16, QImage::Format_ARGB32), l(32, 32, QImage::Format_ARGB32);
    s.fill(qRgba(255, 0, 0, 255));
    l.fill(qRgba(0, 0, 255, 128));
    ASSERT_TRUE(s.save(small) && l.save(large));
    // icotool packs the 16 and 32 pixel images at 32 bits. Reading blue with alpha 128 at (4,4)
    // shows that the larger image and its alpha were taken.
    ASSERT_EQ(runTool("icotool", {"-c", "-b", "32", "-o", ico, small, large}), 0);
    ASSERT_TRUE(decodeIco(readAll(ico), &back, &error)) << error.toStdString();
    EXPECT_EQ(back.size(), QSize(32, 32));
    EXPECT_EQ(back.pixel(4, 4), qRgba(0, 0, 255, 128));
    // Stored as PNG inside the icon.
    ASSERT_EQ(runTool("icotool", {"-c", "-r", large, "-o", ico}), 0);
    ASSERT_TRUE(decodeIco(readAll(ico), &back, &error)) << error.toStdString();
    EXPECT_EQ(back.size(), QSize(32, 32));
}

} // namespace

namespace {

// Pictures of 1.5 million pixels and more are compressed in bands on several threads.
TEST(PngCodec, LargePicturesCompressedInBandsAreValidAndExact)
{
    OV_REQUIRE_TOOL("pngcheck");
    QTemporaryDir dir;
    // 1920 x 1080 is 2,073,600 pixels and the photo is 1,700,000, both past the band threshold.
    // The thin lines every 37 rows carry red x & 255 across flat grey.
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(qRgb(240, 240, 240));
    for (int y = 100; y < 900; y += 37)
        for (int x = 50; x < 1800; ++x)
            screen.setPixel(x, y, qRgb(x & 255, 20, 200));
    const QImage photo = colourfulImage(1700, 1000);
    // The photo is also given in 3-byte BGR and RGB layouts, so both byte orders of packed pixels
    // reach the encoder and must decode to the picture's bytes.
    for (const QImage &picture : {screen, photo, photo.convertToFormat(QImage::Format_BGR888),
                                  photo.convertToFormat(QImage::Format_RGB888)}) {
        QByteArray data;
        QString error;
        ASSERT_TRUE(encodePng(picture, &data, &error)) << error.toStdString();
        const QString path = dir.filePath("big.png");
        ASSERT_TRUE(writeAll(path, data));
        QByteArray out;
        EXPECT_EQ(runTool("pngcheck", {path}, &out), 0) << out.toStdString();
        QImage back;
        ASSERT_TRUE(decodePng(data, &back, &error)) << error.toStdString();
        EXPECT_EQ(rgbBytes(back), rgbBytes(picture));
    }
}

} // namespace
