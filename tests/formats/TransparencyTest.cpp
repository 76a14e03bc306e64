// Pictures with real transparency keep it through every conversion into a type that can hold
// it, checked against ImageMagick's reading of the source; types without it show white there.
#include "FormatsTestSupport.h"

#include "formats/Conversion.h"
#include "formats/FormatTable.h"
#include "formats/GifCodec.h"
#include "formats/IcoCodec.h"
#include "formats/JpegCodec.h"
#include "formats/MetafileCodec.h"
#include "formats/PngCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

QString fixtureDir()
{
    return QString::fromLocal8Bit(qgetenv("ORVISTO_TEST_DATA")) + QStringLiteral("/formats/transparency");
}

QStringList pngFixtures()
{
    QStringList paths;
    const QDir dir(fixtureDir());
    for (const QString &name : dir.entryList({QStringLiteral("*.png")}, QDir::Files))
        paths << dir.filePath(name);
    return paths;
}

// Pixels whose colour or opacity differ by `compare -metric AE` as ImageMagick reads both
// files at 8 bits per sample (wholly transparent pixels match whatever colour they hold);
// -1 when compare fails.
long comparedPixels(const QString &a, const QString &b, QByteArray *why = nullptr)
{
    QByteArray out;
    const int code = runTool(QStringLiteral("compare"),
                             {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-depth"), QStringLiteral("8"),
                              a + QStringLiteral("[0]"), b + QStringLiteral("[0]"), QStringLiteral("null:")},
                             &out);
    if (why)
        *why = out;
    bool ok = false;
    const long n = out.trimmed().toLong(&ok);
    return (code == 0 || code == 1) && ok ? n : -1;
}

// Red, green, blue and alpha of every pixel as ImageMagick decodes the file at 16 bits,
// rounded to 8 bits.
std::vector<int> toolRgbaRounded(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("convert"), {file + QStringLiteral("[0]"), QStringLiteral("-endian"), QStringLiteral("LSB"),
                                         QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("rgba:-")});
    p.waitForFinished(60000);
    const QByteArray raw = p.readAllStandardOutput();
    std::vector<int> samples;
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
        const int v = uchar(raw[i]) | (uchar(raw[i + 1]) << 8);
        samples.push_back((v * 255 + 32767) / 65535);
    }
    return samples;
}

// Pixels of the result whose colour or opacity differ from the source as ImageMagick decodes
// it, 16-bit samples rounded to 8 bits; the colour of wholly transparent pixels is free.
// For sources of at most 8 bits per sample, compare -metric AE must agree.
long differingPixels(const QString &source, const QString &result, QByteArray *why = nullptr)
{
    const std::vector<int> a = toolRgbaRounded(source), b = toolRgbaRounded(result);
    if (a.empty() || a.size() != b.size()) {
        if (why)
            *why = "the pictures differ in size or cannot be read";
        return -1;
    }
    long differing = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        const bool alphaDiffers = a[i + 3] != b[i + 3];
        const bool colourDiffers = a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        differing += alphaDiffers || (a[i + 3] != 0 && colourDiffers);
    }
    const QByteArray head = readAll(source).left(25);
    const bool sixteenBit = head.startsWith("\x89PNG") && head.size() == 25 && uchar(head[24]) == 16;
    if (!sixteenBit) {
        const long compared = comparedPixels(source, result, why);
        if (compared < 0)
            return -1;
        differing = std::max(differing, compared);
    }
    return differing;
}

// Opacity as ImageMagick reads it: one byte per pixel, top row first.
QByteArray toolAlpha(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("convert"), {file + QStringLiteral("[0]"), QStringLiteral("-alpha"), QStringLiteral("extract"),
                                         QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("gray:-")});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

bool makeWithImageMagick(const QStringList &args)
{
    QByteArray out;
    return runTool(QStringLiteral("convert"), args, &out) == 0;
}

// The colour type byte of a PNG file's header.
int pngColourType(const QString &file)
{
    const QByteArray data = readAll(file);
    return data.size() > 25 ? uchar(data[25]) : -1;
}

bool greyFixture(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    return name.startsWith(QLatin1String("grey")) || name.startsWith(QLatin1String("ga"));
}

// The real program converts every PNG fixture to PNG with no display; the results hold the
// source's pixels and opacity exactly, grey ones as grey.
TEST(Transparency, ConvertingPngsToPngKeepsPixelsAndOpacity)
{
    OV_REQUIRE_TOOL("compare");
    const QStringList sources = pngFixtures();
    ASSERT_GE(sources.size(), 20);
    QTemporaryDir out;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    p.start(QString::fromLocal8Bit(qgetenv("ORVISTO_PROGRAM_DIR")) + "/orvisto32",
            QStringList{"--convert", "--to", "png", "--out", out.path()} + sources);
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const QString &source : sources) {
        const std::string name = QFileInfo(source).fileName().toStdString();
        const QString result = QDir(out.path()).filePath(QFileInfo(source).fileName());
        QByteArray why;
        EXPECT_EQ(differingPixels(source, result, &why), 0) << name << ": " << why.toStdString();
        QImage back;
        QString error;
        ASSERT_TRUE(decodePng(readAll(result), &back, &error)) << name << ": " << error.toStdString();
        EXPECT_TRUE(back.hasAlphaChannel()) << name;
        const int type = pngColourType(result);
        if (greyFixture(source))
            EXPECT_TRUE(type == 0 || type == 4) << name << " became colour type " << type;
    }
}

// 16-bit samples are rounded to 8 bits, not cut; a 16-bit transparent colour hides only the
// pixels that match it in all 16 bits.
TEST(Transparency, SixteenBitSamplesRoundAndMatchTheirTransparentColourExactly)
{
    QImage rgba;
    QString error;
    ASSERT_TRUE(decodePng(readAll(fixtureDir() + "/rgba16.png"), &rgba, &error)) << error.toStdString();
    // The first pixel holds 448, 12793 and 25138: rounded 2, 50 and 98 (cut: 1, 49, 98).
    EXPECT_EQ(qRed(rgba.pixel(0, 0)), 2);
    EXPECT_EQ(qGreen(rgba.pixel(0, 0)), 50);
    EXPECT_EQ(qBlue(rgba.pixel(0, 0)), 98);

    QImage grey;
    bool isGrey = false;
    ASSERT_TRUE(decodePng(readAll(fixtureDir() + "/grey16-trns.png"), &grey, &error, &isGrey)) << error.toStdString();
    EXPECT_TRUE(isGrey);
    // (0,0) holds the transparent level 0x1234, (1,0) the opaque 0x1235.
    EXPECT_EQ(qAlpha(grey.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(grey.pixel(1, 0)), 255);
    EXPECT_EQ(qGreen(grey.pixel(1, 0)), 0x12);
}

class TransparentSources : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        if (!haveTool(QStringLiteral("convert")))
            return;
        const QString rgba = fixtureDir() + "/rgba8.png";
        // A GIF with a transparent colour whose palette entry is black, plain and interlaced.
        makeWithImageMagick({"-size", "40x30", "gradient:yellow-blue", "-fill", "black", "-draw",
                             "rectangle 5,4 24,19", "-transparent", "black", path("trans.gif")});
        makeWithImageMagick({path("trans.gif"), "-interlace", "GIF", path("trans-interlaced.gif")});
        // Icons: 32 bits with alpha, and 8 bits whose transparency is the AND mask.
        makeWithImageMagick({rgba, path("alpha.ico")});
        if (haveTool(QStringLiteral("icotool"))) {
            makeWithImageMagick({path("trans.gif"), "PNG32:" + path("binary.png")});
            QByteArray out;
            runTool(QStringLiteral("icotool"), {"-c", "-b", "8", "-o", path("mask.ico"), path("binary.png")}, &out);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        if (!haveTool(QStringLiteral("convert")) || !haveTool(QStringLiteral("compare")))
            GTEST_SKIP() << "ImageMagick is not installed";
        ASSERT_TRUE(QFileInfo::exists(path("trans.gif")));
    }
    static QString path(const QString &name) { return s_dir->filePath(name); }

    // The sources made above that exist: a GIF with a transparent index, icons with alpha.
    static QStringList madeSources()
    {
        QStringList list;
        for (const char *name : {"trans.gif", "trans-interlaced.gif", "alpha.ico", "mask.ico"})
            if (QFileInfo::exists(path(name)))
                list << path(name);
        return list;
    }

    static ConvertResult convertTo(const QString &source, const QString &ext, const QString &folder)
    {
        const QString destination = QDir(folder).filePath(QFileInfo(source).completeBaseName() + "-"
                                                          + QFileInfo(source).suffix() + ext);
        return convertAnyPair(source, lowerExtension(source), ext, destination, true);
    }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *TransparentSources::s_dir = nullptr;

TEST_F(TransparentSources, GifAndIconSourcesConvertToPngWithTheirOpacity)
{
    const QStringList sources = madeSources();
    ASSERT_GE(sources.size(), 3);
    QTemporaryDir out;
    for (const QString &source : sources) {
        const ConvertResult r = convertTo(source, ".png", out.path());
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        QByteArray why;
        EXPECT_EQ(differingPixels(source, r.destination, &why), 0) << source.toStdString() << ": " << why.toStdString();
        EXPECT_TRUE(toolAlpha(r.destination).contains('\0')) << source.toStdString() << " lost its transparent pixels";
    }
}

// Icons keep alpha (32 bits) from PNG, GIF and icon sources, through the conversion's bitmap.
TEST_F(TransparentSources, PngGifAndIconSourcesConvertToIconsWithTheirOpacity)
{
    QTemporaryDir out;
    QStringList sources = madeSources();
    sources << fixtureDir() + "/rgba8.png" << fixtureDir() + "/pal8-trns.png" << fixtureDir() + "/ga16.png";
    for (const QString &source : sources) {
        if (source.endsWith(".ico"))
            continue; // an icon onto itself is no conversion
        const ConvertResult r = convertTo(source, ".ico", out.path());
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        QByteArray why;
        EXPECT_EQ(differingPixels(source, r.destination, &why), 0) << source.toStdString() << ": " << why.toStdString();
    }
}

// A transparent GIF converted to PNG and back is again a GIF with a transparent index over
// exactly the same pixels (the colours move to the conversion's fixed palette).
TEST_F(TransparentSources, TransparentGifThroughPngAndBackKeepsItsTransparentIndex)
{
    for (const char *name : {"trans.gif", "trans-interlaced.gif"}) {
        QTemporaryDir first, second;
        const ConvertResult png = convertTo(path(name), ".png", first.path());
        ASSERT_TRUE(png.ok()) << png.error.toStdString();
        const ConvertResult gif = convertTo(png.destination, ".gif", second.path());
        ASSERT_TRUE(gif.ok()) << gif.error.toStdString();
        const QByteArray sourceAlpha = toolAlpha(path(name));
        ASSERT_TRUE(sourceAlpha.contains('\0'));
        EXPECT_EQ(toolAlpha(gif.destination), sourceAlpha) << name;
        QImage back;
        bool interlaced = false;
        QString error;
        ASSERT_TRUE(decodeGif(readAll(gif.destination), &back, &interlaced, &error)) << error.toStdString();
        int transparentEntries = 0;
        for (QRgb c : back.colorTable())
            transparentEntries += qAlpha(c) == 0;
        EXPECT_EQ(transparentEntries, 1) << name;
        if (haveTool(QStringLiteral("gifsicle"))) {
            QByteArray info;
            ASSERT_EQ(runTool(QStringLiteral("gifsicle"), {"--info", gif.destination}, &info), 0);
            EXPECT_TRUE(info.contains("transparent")) << info.toStdString();
        }
    }
}

// A PNG with alpha written as GIF: pixels below half opacity share the transparent index,
// the others are opaque.
TEST_F(TransparentSources, AlphaBecomesOneTransparentIndexBelowHalfOpacity)
{
    QTemporaryDir out;
    for (const char *name : {"rgba8.png", "ga8.png", "pal8-trns.png"}) {
        const QString source = fixtureDir() + "/" + name;
        const ConvertResult r = convertTo(source, ".gif", out.path());
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        const QByteArray before = toolAlpha(source), after = toolAlpha(r.destination);
        ASSERT_EQ(before.size(), after.size()) << name;
        for (qsizetype i = 0; i < before.size(); ++i)
            ASSERT_EQ(uchar(after[i]), uchar(before[i]) < 128 ? 0 : 255) << name << " pixel " << i;
    }
}

// Types without transparency show white where the picture is transparent, whatever colour
// the transparent pixels or palette entry hold (black here).
TEST_F(TransparentSources, TypesWithoutTransparencyShowWhiteWhereItWasTransparent)
{
    // 40 x 30: the left half wholly transparent black, the right half opaque blue.
    QImage picture(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, x < 20 ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 255, 255));
    QByteArray png;
    QString error;
    ASSERT_TRUE(encodePng(picture, &png, &error));
    ASSERT_TRUE(writeAll(path("half.png"), png));

    struct Case
    {
        QString source;
        QPoint clear;
    };
    const Case sources[] = {{path("half.png"), QPoint(5, 15)}, {path("trans.gif"), QPoint(10, 10)}};
    QTemporaryDir out;
    for (const Case &c : sources) {
        for (const char *ext : {".jpg", ".bmp", ".ovg", ".tif", ".wmf", ".emf"}) {
            const std::string what = QFileInfo(c.source).fileName().toStdString() + " to " + ext;
            const ConvertResult r = convertTo(c.source, ext, out.path());
            ASSERT_TRUE(r.ok()) << what << ": " << r.error.toStdString();
            QImage result;
            if (QLatin1String(ext) == ".wmf" || QLatin1String(ext) == ".emf") {
                ASSERT_TRUE(renderMetafile(readAll(r.destination), &result, &error)) << what;
            } else {
                const QString prefix = QLatin1String(ext) == ".ovg" ? "BMP:" : "";
                QProcess p;
                p.start("convert", {prefix + r.destination, "-depth", "8", "PNG24:-"});
                ASSERT_TRUE(p.waitForFinished(60000));
                ASSERT_TRUE(result.loadFromData(p.readAllStandardOutput(), "PNG")) << what;
            }
            // White, within what JPEG's colour sampling leaves near the border; a palette TIFF's
            // colour map holds 255 as 0xff00, which readers scale to 254.
            const int least = QLatin1String(ext) == ".jpg" ? 240 : QLatin1String(ext) == ".tif" ? 254 : 255;
            const QRgb clear = result.pixel(c.clear);
            EXPECT_GE(qRed(clear), least) << what;
            EXPECT_GE(qGreen(clear), least) << what;
            EXPECT_GE(qBlue(clear), least) << what;
        }
    }
    // The JPEG of the half-transparent picture is blue on the right.
    QImage jpeg;
    ASSERT_TRUE(ConvertFile(path("half.png"), out.path(), ".png", nullptr, ".jpg").ok());
    ASSERT_TRUE(decodeJpeg(readAll(QDir(out.path()).filePath("half.jpg")), 1, &jpeg, nullptr, &error));
    EXPECT_LE(qRed(jpeg.pixel(30, 15)), 5);
    EXPECT_GE(qBlue(jpeg.pixel(30, 15)), 250);
}

// Which PNG layout a picture with transparency gets: exact in every case, without alpha
// samples when every pixel is opaque or one free colour can name the clear ones, on a
// palette when that is smaller, and grey stays grey.
TEST(Transparency, PngLayoutIsTheSmallestExactOne)
{
    auto argb = [](int w, int h, auto colour) {
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, colour(x, y));
        return image;
    };
    auto many = [](int x, int y) { return qRgb(x * 3, y * 5, (x * y) & 255); };
    auto greyLevel = [](int x, int y) { return (x * 7 + y * 3) & 255; };
    struct Case
    {
        const char *name;
        QImage picture;
        bool grey;
        int colourType;
        bool trns;
    };
    const Case cases[] = {
        {"opaque alpha channel", argb(64, 64, [&](int x, int y) { return many(x, y); }), false, 2, false},
        {"clear key colour", argb(64, 64, [&](int x, int y) { return x < 8 ? qRgba(1, 2, 3, 0) : many(x, y); }), false, 2, true},
        {"few colours, soft alpha", argb(64, 64, [](int x, int y) { return qRgba(x & 3 ? 200 : 10, 50, 90, ((x + y) & 7) * 36); }), false, 3, true},
        {"many colours, soft alpha", argb(64, 64, [&](int x, int y) { return (many(x, y) & 0xffffff) | (uint((x * 4) & 255) << 24); }), false, 6, false},
        {"clear pixels of many colours", argb(64, 64, [&](int x, int y) { return x < 8 ? qRgba(x, y, 0, 0) : many(x, y); }), false, 6, false},
        {"grey opaque", argb(64, 64, [&](int x, int y) { const int v = greyLevel(x, y); return qRgb(v, v, v); }), true, 0, false},
        {"grey with a free level", argb(64, 64, [&](int x, int y) { const int v = greyLevel(x, y) | 1; return x < 4 ? qRgba(v, v, v, 0) : qRgb(v, v, v); }), true, 0, true},
        {"grey with every level used", argb(64, 64, [&](int x, int y) { const int v = (x + 64 * y) & 255; return y > 60 ? qRgba(v, v, v, 0) : qRgb(v, v, v); }), true, 4, false},
        {"grey soft alpha", argb(64, 64, [&](int x, int y) { const int v = greyLevel(x, y); return qRgba(v, v, v, x * 4); }), true, 4, false},
    };
    QTemporaryDir dir;
    QStringList written;
    for (const Case &c : cases) {
        QByteArray data;
        QString error;
        ASSERT_TRUE(encodePngExact(c.picture, c.grey, &data, &error)) << c.name;
        EXPECT_EQ(uchar(data[25]), c.colourType) << c.name;
        EXPECT_EQ(data.contains("tRNS"), c.trns) << c.name;
        QImage back;
        bool grey = false;
        ASSERT_TRUE(decodePng(data, &back, &error, &grey)) << c.name;
        EXPECT_EQ(grey, c.colourType == 0 || c.colourType == 4) << c.name;
        // Exact: the same colour and opacity, except the colour of wholly clear pixels.
        const QImage expected = c.picture.convertToFormat(QImage::Format_ARGB32);
        const QImage got = back.convertToFormat(QImage::Format_ARGB32);
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = expected.pixel(x, y), b = got.pixel(x, y);
                differing += qAlpha(a) != qAlpha(b) || (qAlpha(a) != 0 && a != b);
            }
        EXPECT_EQ(differing, 0) << c.name;
        const QString file = dir.filePath(QStringLiteral("%1.png").arg(written.size()));
        ASSERT_TRUE(writeAll(file, data));
        written << file;
    }
    if (haveTool(QStringLiteral("pngcheck"))) {
        QByteArray out;
        EXPECT_EQ(runTool(QStringLiteral("pngcheck"), QStringList{QStringLiteral("-q")} + written, &out), 0) << out.toStdString();
    }
}

// A fixed GIF palette of 256 colours has no free entry: the least used one gives way to the
// transparent index, and every palette keeps the clear pixels clear.
TEST(Transparency, EveryGifPaletteKeepsTheClearPixels)
{
    QImage picture = colourfulImage(48, 32).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            if ((x / 6 + y / 4) % 3 == 0)
                picture.setPixel(x, y, qRgba(x, y, 9, (x * 5) % 128));
    for (int colours = 0; colours <= 6; ++colours) {
        for (Dithering d : {Dithering::Nearest, Dithering::ErrorDiffusion}) {
            GifEncodeOptions o;
            o.colours = GifColours(colours);
            o.dithering = d;
            QByteArray data;
            QString error;
            ASSERT_TRUE(encodeGif(picture, o, &data, &error)) << colours;
            QImage back;
            bool interlaced = false;
            ASSERT_TRUE(decodeGif(data, &back, &interlaced, &error)) << colours;
            const QImage argb = back.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 48; ++x)
                    ASSERT_EQ(qAlpha(argb.pixel(x, y)), qAlpha(picture.pixel(x, y)) < 128 ? 0 : 255)
                        << "palette " << colours << " at " << x << "," << y;
        }
    }
}

// Screen pictures are opaque whatever their fourth bytes hold, in every type with transparency.
TEST(Transparency, CapturesStayOpaque)
{
    QImage capture = colourfulImage(20, 12);
    for (int y = 0; y < capture.height(); ++y) {
        uchar *p = capture.scanLine(y);
        for (int x = 0; x < capture.width(); ++x)
            p[4 * x + 3] = uchar(x * 10); // what the grabber may leave there
    }
    const Bitmap bitmap(capture, PixelFormat::Bit32);
    for (int f : {FmtPng, FmtGif, FmtIco}) {
        QByteArray data;
        QString error;
        ASSERT_TRUE(encodeForFormat(bitmap, f, {}, &data, &error)) << f;
        auto back = decodeGraphic(data, FormatExtension(f), &error);
        ASSERT_TRUE(back) << f << error.toStdString();
        const QImage argb = back->toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                ASSERT_EQ(qAlpha(argb.pixel(x, y)), 255) << f << " at " << x << "," << y;
    }
}

// An icon directory states sides up to 256, 0 meaning exactly 256: larger pictures are scaled
// to fit 256 x 256 with their proportions.
TEST(Transparency, IconSidesAbove256AreScaledToFit)
{
    struct Case
    {
        QSize picture, icon;
        int widthByte, heightByte;
    };
    const Case cases[] = {
        {{256, 256}, {256, 256}, 0, 0}, {{255, 10}, {255, 10}, 255, 10}, {{100, 256}, {100, 256}, 100, 0},
        {{300, 200}, {256, 171}, 0, 171}, {{100, 300}, {85, 256}, 85, 0}, {{2000, 3}, {256, 1}, 0, 1},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(qRgba(20, 120, 220, 100));
        const QByteArray ico = encodeIco(picture);
        ASSERT_GE(ico.size(), 22);
        EXPECT_EQ(uchar(ico[6]), c.widthByte) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(uchar(ico[7]), c.heightByte) << c.picture.width() << "x" << c.picture.height();
        QImage back;
        QString error;
        ASSERT_TRUE(decodeIco(ico, &back, &error)) << error.toStdString();
        EXPECT_EQ(back.size(), c.icon);
        EXPECT_EQ(qAlpha(back.pixel(back.width() / 2, back.height() / 2)), 100);
        if (haveTool(QStringLiteral("identify"))) {
            const QString file = dir.filePath("i.ico");
            ASSERT_TRUE(writeAll(file, ico));
            QByteArray size;
            ASSERT_EQ(runTool("identify", {"-format", "%wx%h", file}, &size), 0) << size.toStdString();
            EXPECT_EQ(size.trimmed().toStdString(), QStringLiteral("%1x%2").arg(c.icon.width()).arg(c.icon.height()).toStdString());
        }
    }
}

// A grey JPEG becomes a grey PNG.
TEST(Transparency, GreyJpegBecomesGreyPng)
{
    QByteArray jpeg;
    QString error;
    JpegEncodeOptions o;
    o.grey = true;
    ASSERT_TRUE(encodeJpeg(colourfulImage(16, 16), o, &jpeg, &error));
    QTemporaryDir dir;
    ASSERT_TRUE(writeAll(dir.filePath("g.jpg"), jpeg));
    const ConvertResult r = ConvertFile(dir.filePath("g.jpg"), dir.path(), ".jpg", nullptr, ".png");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(pngColourType(r.destination), 0);
    QImage fromJpeg, fromPng;
    ASSERT_TRUE(decodeJpeg(jpeg, 1, &fromJpeg, nullptr, &error));
    ASSERT_TRUE(decodePng(readAll(r.destination), &fromPng, &error));
    EXPECT_EQ(rgbBytes(fromPng), rgbBytes(fromJpeg));
}

} // namespace
