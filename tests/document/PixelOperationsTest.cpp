/*
 * Tests the free functions in PixelOperations, each of which takes a Bitmap and returns a
 * BitmapResult. The tests use that result as a bool for success and dereference it for the new
 * Bitmap. They check which pixel format each operation produces, exact channel arithmetic on
 * one-pixel pictures, and the geometry of mirroring, rotating and scaling. The two smoothing
 * filters are compared with plain reference versions. Borders, the coordinate grid, palette and
 * 15/16-bit formats and empty input are also covered. None of the operations may change its input.
 */
#include "document/PixelOperations.h"

#include "formats/PixelFormat.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace ov::document;
using ov::formats::Bitmap;
using ov::formats::PixelFormat;

namespace {

// A small picture whose every pixel is different, in the given pixel format.
Bitmap fixture(int w, int h, PixelFormat format, unsigned seed = 7)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A fixed seed makes the picture depend only on its arguments. The same call later rebuilds an
    // identical picture for comparison.
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(int(rng() % 256), int(rng() % 256), int(rng() % 256)));
    return Bitmap(img, format);
}

Bitmap onePixel(QRgb c, PixelFormat format = PixelFormat::Bit24)
{
    QImage img(1, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, c);
    return Bitmap(img, format);
}

// The alpha byte is forced to opaque so a pixel read from any format compares equal to a plain
// qRgb value.
QRgb at(const Bitmap &b, int x, int y) { return b.toImage().pixel(x, y) | 0xff000000u; }

} // namespace

TEST(PixelOperations, ResultFormatsFollowTheOperation)
{
    struct Case
    {
        const char *name;
        std::function<BitmapResult(const Bitmap &)> op;
        PixelFormat fromBit24, fromBit32;
    };
    // Mirroring, greyscale, brightness and contrast give 24 bits from both inputs. Rotation and
    // inversion give 32 bits from both, and every other operation keeps the input format.
    const Case cases[] = {
        {"mirror-h", [](const Bitmap &b) { return MirrorHorizontal(b); }, PixelFormat::Bit24, PixelFormat::Bit24},
        {"mirror-v", [](const Bitmap &b) { return MirrorVertical(b); }, PixelFormat::Bit24, PixelFormat::Bit24},
        {"grey", [](const Bitmap &b) { return ToGreyscale(b); }, PixelFormat::Bit24, PixelFormat::Bit24},
        {"lighter", [](const Bitmap &b) { return ChangeBrightness(b, 15); }, PixelFormat::Bit24, PixelFormat::Bit24},
        {"contrast", [](const Bitmap &b) { return ChangeContrast(b, 55); }, PixelFormat::Bit24, PixelFormat::Bit24},
        {"rotate", [](const Bitmap &b) { return RotateRight(b); }, PixelFormat::Bit32, PixelFormat::Bit32},
        {"invert", [](const Bitmap &b) { return InvertColours(b); }, PixelFormat::Bit32, PixelFormat::Bit32},
        {"channels", [](const Bitmap &b) { return ShiftChannels(b, 1, 2, 3); }, PixelFormat::Bit24, PixelFormat::Bit32},
        {"smooth", [](const Bitmap &b) { return SmoothStandard(b); }, PixelFormat::Bit24, PixelFormat::Bit32},
        {"smooth:50", [](const Bitmap &b) { return SmoothCustom(b, 50); }, PixelFormat::Bit24, PixelFormat::Bit32},
        {"scale", [](const Bitmap &b) { return ScaleByValue(b, 3, 5); }, PixelFormat::Bit24, PixelFormat::Bit32},
        {"zoom", [](const Bitmap &b) { return ScalePersistent(b, 2); }, PixelFormat::Bit24, PixelFormat::Bit32},
        {"border", [](const Bitmap &b) { return AddBorder(b, 1, 1, 1, 1, Qt::black); }, PixelFormat::Bit24, PixelFormat::Bit32},
        {"grid", [](const Bitmap &b) { return DrawCoordinateGrid(b); }, PixelFormat::Bit24, PixelFormat::Bit32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [from, expected] : {std::pair{PixelFormat::Bit24, c.fromBit24}, std::pair{PixelFormat::Bit32, c.fromBit32}}) {
            const Bitmap src = fixture(7, 5, from);
            const BitmapResult r = c.op(src);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->pixelFormat(), expected);
            // storageFormat gives the QImage format that backs a pixel format, so the image must
            // be stored to match the reported format.
            EXPECT_EQ(r->image().format(), ov::formats::storageFormat(expected));
            // The input is never touched.
            EXPECT_EQ(src.toImage(), fixture(7, 5, from).toImage());
        }
    }
}

TEST(PixelOperations, TheNumbersOfEachOperation)
{
    struct Case
    {
        const char *name;
        QRgb in;
        std::function<BitmapResult(const Bitmap &)> op;
        QRgb out;
    };
    // Greyscale uses weights 77, 151 and 28, which sum to 256, then shifts right by 8. Red: 77 *
    // 255 >> 8 = 76, and white stays 255. Brightness clamps at 0 and 255. Contrast uses the float
    // factor 1.55, which is just under 1.55 as a double: 10 * factor is 15.4999995, so 138 becomes
    // 128 + 15 = 143, not 144. A channel shift that would leave 0..255 keeps the old value rather
    // than clamping: 250 + 10 and 5 - 10 stay as they were. Inversion gives 255 - v.
    const Case cases[] = {
        {"grey of red", qRgb(255, 0, 0), [](const Bitmap &b) { return ToGreyscale(b); }, qRgb(76, 76, 76)},
        {"grey of white", qRgb(255, 255, 255), [](const Bitmap &b) { return ToGreyscale(b); }, qRgb(255, 255, 255)},
        {"grey weights", qRgb(10, 20, 30), [](const Bitmap &b) { return ToGreyscale(b); },
         qRgb((77 * 10 + 151 * 20 + 28 * 30) >> 8, (77 * 10 + 151 * 20 + 28 * 30) >> 8, (77 * 10 + 151 * 20 + 28 * 30) >> 8)},
        {"lighter 250", qRgb(250, 100, 0), [](const Bitmap &b) { return ChangeBrightness(b, 15); }, qRgb(255, 115, 15)},
        {"darker 10", qRgb(10, 100, 255), [](const Bitmap &b) { return ChangeBrightness(b, -15); }, qRgb(0, 85, 240)},
        {"contrast 128 138 118", qRgb(128, 138, 118), [](const Bitmap &b) { return ChangeContrast(b, 55); }, qRgb(128, 143, 113)},
        {"contrast ends", qRgb(0, 255, 200), [](const Bitmap &b) { return ChangeContrast(b, 55); },
         qRgb(0, 255, 128 + 112)}, // 72 * 1.5499999523 = 111.6 -> 112
        {"channels keep out of range", qRgb(250, 100, 5), [](const Bitmap &b) { return ShiftChannels(b, 10, 10, -10); },
         qRgb(250, 110, 5)},
        {"channels zero", qRgb(1, 2, 3), [](const Bitmap &b) { return ShiftChannels(b, 0, 0, 0); }, qRgb(1, 2, 3)},
        {"invert", qRgb(0, 100, 255), [](const Bitmap &b) { return InvertColours(b); }, qRgb(255, 155, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32}) {
            const BitmapResult r = c.op(onePixel(c.in, f));
            ASSERT_TRUE(r);
            EXPECT_EQ(at(*r, 0, 0), c.out);
        }
    }
}

TEST(PixelOperations, ContrastTableMatchesTheFloatFactor)
{
    // Every channel value against the same formula written the plain way.
    QImage img(256, 1, QImage::Format_RGB32);
    for (int v = 0; v < 256; ++v)
        img.setPixel(v, 0, qRgb(v, v, v));
    const BitmapResult r = ChangeContrast(Bitmap(img, PixelFormat::Bit32), 55);
    ASSERT_TRUE(r);
    // The factor is computed in float, as the operation does, then widened to double, so the test
    // reproduces the same slightly-low value.
    const float f = 55.0f / 100.0f + 1.0f;
    for (int v = 0; v < 256; ++v) {
        const double t = (v - 128) * double(f);
        // floor(t + 0.5) rounds halves up. When t was exactly half way and that result is odd, one
        // is taken off so halves go to the even neighbour.
        double n = std::floor(t + 0.5);
        if (n - t == 0.5 && std::fmod(n, 2.0) != 0)
            n -= 1; // halves to even
        // The result is shifted back by 128 and clamped. For v = 0: -128 * 1.55 is about -198,
        // which clamps to 0.
        EXPECT_EQ(qRed(r->image().pixel(v, 0)), std::clamp(int(n) + 128, 0, 255)) << v;
    }
}

TEST(PixelOperations, GeometryOfMirrorAndRotate)
{
    const Bitmap src = fixture(3, 2, PixelFormat::Bit32);
    const BitmapResult h = MirrorHorizontal(src), v = MirrorVertical(src), r = RotateRight(src);
    ASSERT_TRUE(h && v && r);
    ASSERT_EQ(r->width(), 2);
    ASSERT_EQ(r->height(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Horizontal mirroring maps x to width - 1 - x. Vertical mirroring maps y to height -
            // 1 - y.
            EXPECT_EQ(at(*h, x, y), at(src, 2 - x, y));
            EXPECT_EQ(at(*v, x, y), at(src, x, 1 - y));
        }
    // The top row of the turned picture is the former left column from bottom to top.
    EXPECT_EQ(at(*r, 0, 0), at(src, 0, 1));
    EXPECT_EQ(at(*r, 1, 0), at(src, 0, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(at(*r, x, y), at(src, y, 1 - x));
    // Larger than one cache block and not a multiple of it.
    const Bitmap big = fixture(131, 70, PixelFormat::Bit24, 3);
    const BitmapResult rb = RotateRight(big);
    ASSERT_TRUE(rb);
    for (int y = 0; y < 131; y += 13)
        for (int x = 0; x < 70; x += 7)
            EXPECT_EQ(at(*rb, x, y), at(big, y, 69 - x));
}

namespace {

// The fixed smoothing written the plain way, pixel by pixel through QImage.
QImage referenceSmooth(QImage img)
{
    // Works in place in row-major order, so each pixel already sees the smoothed values above it
    // and to its left. The outer rows and columns are never written.
    img = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 1; y < img.height() - 1; ++y)
        for (int x = 1; x < img.width() - 1; ++x) {
            int out[3];
            for (int c = 0; c < 3; ++c) {
                auto ch = [&](int px, int py) {
                    const QRgb p = img.pixel(px, py);
                    return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p);
                };
                // Weights are 1 1 1 on the top row, 2 0 1 in the middle row and 0 2 1 on the
                // bottom row. They sum to 9, the centre pixel gets no weight, and the integer
                // division truncates.
                out[c] = (ch(x - 1, y - 1) + ch(x, y - 1) + ch(x + 1, y - 1) + 2 * ch(x - 1, y) + ch(x + 1, y)
                          + 2 * ch(x, y + 1) + ch(x + 1, y + 1)) / 9;
            }
            img.setPixel(x, y, qRgb(out[0], out[1], out[2]));
        }
    return img;
}

// The user-defined smoothing with exact rational arithmetic, pixel by pixel.
QImage referenceCustom(QImage img, int s)
{
    img = img.convertToFormat(QImage::Format_RGB32);
    // Moves neighbour value n toward centre value c by the fraction s / (s + 50). s = 0 leaves n
    // as it is, and s = 50 goes half way.
    auto pull = [s](int c, int n) {
        // c + (n - c) * 50 / (s + 50) rounded, halves to even.
        const double exact = c + (n - c) * 50.0 / (s + 50);
        const double fl = std::floor(exact);
        // The numerator c * s + 50 * n is never negative. A remainder of exactly half the
        // denominator marks a tie, which goes to the even one of floor and floor + 1.
        const long num = long(c) * (s + 50) + long(n - c) * 50, den = s + 50;
        if (num % den * 2 == den)
            return int(fl) % 2 == 0 ? int(fl) : int(fl) + 1;
        return int(std::lround(exact));
    };
    // Every pixel in row-major order pulls its four direct neighbours that lie inside the picture.
    // The work is in place, so later pixels are pulled by values that have already changed.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const QPoint ns[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (QPoint n : ns) {
                if (!img.rect().contains(n))
                    continue;
                const QRgb p = img.pixel(n);
                img.setPixel(n, qRgb(pull(qRed(c), qRed(p)), pull(qGreen(c), qGreen(p)), pull(qBlue(c), qBlue(p))));
            }
        }
    return img;
}

} // namespace

TEST(PixelOperations, SmoothingEqualsThePlainReference)
{
    for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32}) {
        const Bitmap src = fixture(9, 6, f, 11);
        const BitmapResult r = SmoothStandard(src);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->toImage(), referenceSmooth(src.toImage()));
        // Tests a spread of strengths, including s = 50, where ties are most frequent.
        for (int s : {1, 30, 50, 100}) {
            SCOPED_TRACE(s);
            const BitmapResult c = SmoothCustom(src, s);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->toImage(), referenceCustom(src.toImage(), s));
        }
    }
    // S = 0 changes nothing; narrow pictures keep every pixel under the fixed smoothing.
    const Bitmap thin = fixture(2, 9, PixelFormat::Bit24);
    EXPECT_EQ(SmoothStandard(thin)->toImage(), thin.toImage());
    EXPECT_EQ(SmoothCustom(thin, 0)->toImage(), thin.toImage());
    // The border stays untouched.
    const Bitmap src = fixture(8, 8, PixelFormat::Bit24);
    const QImage out = SmoothStandard(src)->toImage(), in = src.toImage();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out.pixel(i, 0), in.pixel(i, 0));
        EXPECT_EQ(out.pixel(i, 7), in.pixel(i, 7));
        EXPECT_EQ(out.pixel(0, i), in.pixel(0, i));
        EXPECT_EQ(out.pixel(7, i), in.pixel(7, i));
    }
}

TEST(PixelOperations, CustomSmoothingHalvesGoToEven)
{
    // S = 50: k = 1/2. Centre 10, neighbour 13: 11.5 -> 12; centre 10, neighbour 15: 12.5 -> 12.
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(10, 10, 10));
    img.setPixel(1, 0, qRgb(13, 15, 11));
    // The blue channel ties as well: centre 10 and neighbour 11 give 10.5, which goes to 10.
    const BitmapResult r = SmoothCustom(Bitmap(img, PixelFormat::Bit32), 50);
    ASSERT_TRUE(r);
    // First pixel pulls the second: (12, 12, 10); then the second pulls the first back:
    // 10 + (10 - 12) / 2 = 11, 11, 10 + 0 = 10.
    EXPECT_EQ(at(*r, 1, 0), qRgb(12, 12, 10));
    EXPECT_EQ(at(*r, 0, 0), qRgb(11, 11, 10));
}

TEST(PixelOperations, AreaScalingIsTheOverlapWeightedMean)
{
    // 3 pixels to 2: each result pixel covers one and a half source pixels.
    QImage img(3, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 0, qRgb(90, 90, 90));
    img.setPixel(2, 0, qRgb(255, 255, 255));
    BitmapResult r = ScaleByValue(Bitmap(img, PixelFormat::Bit24), 2, 1);
    ASSERT_TRUE(r);
    // Results are rounded to the nearest value: 45 / 1.5 = 30 and 300 / 1.5 = 200.
    EXPECT_EQ(qRed(at(*r, 0, 0)), 30);  // (0 * 1 + 90 * 0.5) / 1.5
    EXPECT_EQ(qRed(at(*r, 1, 0)), 200); // (90 * 0.5 + 255 * 1) / 1.5
    // Halving a 2 x 2 block gives its mean; enlarging repeats.
    QImage sq(2, 2, QImage::Format_RGB32);
    sq.setPixel(0, 0, qRgb(0, 10, 20));
    sq.setPixel(1, 0, qRgb(100, 10, 20));
    sq.setPixel(0, 1, qRgb(0, 30, 20));
    sq.setPixel(1, 1, qRgb(100, 30, 21));
    r = ScaleByValue(Bitmap(sq, PixelFormat::Bit32), 1, 1);
    ASSERT_TRUE(r);
    // Block means per channel: red (0 + 100 + 0 + 100) / 4 = 50, green 80 / 4 = 20, blue 81 / 4 =
    // 20.25, which rounds to 20.
    EXPECT_EQ(at(*r, 0, 0), qRgb(50, 20, 20));
    // Doubling repeats each source pixel over a 2 x 2 block: (3, 3) comes from (1, 1) and (1, 0)
    // from (0, 0).
    r = ScaleByValue(Bitmap(sq, PixelFormat::Bit32), 4, 4);
    ASSERT_TRUE(r);
    EXPECT_EQ(at(*r, 3, 3), qRgb(100, 30, 21));
    EXPECT_EQ(at(*r, 1, 0), qRgb(0, 10, 20));
    // Beyond the limits: refused with a reason.
    QString error;
    EXPECT_FALSE(ScaleByValue(Bitmap(sq, PixelFormat::Bit32), 70000, 2, &error));
    EXPECT_FALSE(error.isEmpty());
    // A zero width is refused as well. No error string is requested, so the pointer argument can
    // be left out.
    EXPECT_FALSE(ScaleByValue(Bitmap(sq, PixelFormat::Bit32), 0, 2));
}

TEST(PixelOperations, PersistentScalingRepeatsOrDrops)
{
    struct Case
    {
        int track, factor;
        QSize size;
    };
    // A negative track t gives factor t - 1, zero gives 0 and a positive t gives t + 1. A factor
    // of 0 keeps the size. Negative factors divide and truncate (101 / 5 = 20, 51 / 5 = 10), and
    // positive factors multiply.
    const Case cases[] = {{-4, -5, {20, 10}}, {-1, -2, {50, 25}}, {0, 0, {101, 51}}, {1, 2, {202, 102}}, {2, 3, {303, 153}}, {4, 5, {505, 255}}};
    const Bitmap src = fixture(101, 51, PixelFormat::Bit8);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.track);
        EXPECT_EQ(PersistentScaleFactor(c.track), c.factor);
        const BitmapResult r = ScalePersistent(src, c.factor);
        ASSERT_TRUE(r);
        EXPECT_EQ(QSize(r->width(), r->height()), c.size);
        EXPECT_EQ(r->pixelFormat(), PixelFormat::Bit8);
        // Scaling an 8-bit picture keeps the format and the palette unchanged.
        EXPECT_EQ(r->palette(), src.palette());
    }
    const Bitmap s24 = fixture(5, 3, PixelFormat::Bit24);
    const BitmapResult up = ScalePersistent(s24, 3), down = ScalePersistent(s24, -2);
    ASSERT_TRUE(up && down);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(at(*up, x, y), at(s24, x / 3, y / 3));
    // Shrinking by 2 keeps every second pixel, so result column 1 is source column 2.
    EXPECT_EQ(at(*down, 1, 0), at(s24, 2, 0));
}

TEST(PixelOperations, BorderAndGrid)
{
    const Bitmap src = fixture(10, 10, PixelFormat::Bit24);
    // The margins are left 2, top 1, right 4 and bottom 3, as the size checks show: 10 + 2 + 4 =
    // 16 and 10 + 1 + 3 = 14.
    const BitmapResult b = AddBorder(src, 2, 1, 4, 3, QColor(1, 2, 3));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 16);
    EXPECT_EQ(b->height(), 14);
    EXPECT_EQ(at(*b, 2, 1), at(src, 0, 0));
    EXPECT_EQ(at(*b, 11, 10), at(src, 9, 9));
    // The sample points lie in each of the four margins and in both corners.
    for (QPoint p : {QPoint(0, 0), QPoint(1, 5), QPoint(12, 5), QPoint(5, 0), QPoint(5, 11), QPoint(15, 13)})
        EXPECT_EQ(at(*b, p.x(), p.y()), qRgb(1, 2, 3)) << p.x() << "," << p.y();

    QImage white(45, 45, QImage::Format_RGB32);
    white.fill(Qt::white);
    const BitmapResult g = DrawCoordinateGrid(Bitmap(white, PixelFormat::Bit32));
    ASSERT_TRUE(g);
    const QRgb silver = qRgb(192, 192, 192);
    for (int i = 0; i < 45; ++i) {
        // Grid lines are silver on every 20th row and column, starting at 0.
        for (int line : {0, 20, 40}) {
            EXPECT_EQ(at(*g, i, line), silver);
            EXPECT_EQ(at(*g, line, i), silver);
        }
        // Column 10 lies between grid lines and stays white. On rows where a horizontal line
        // crosses it, row 1 is checked instead.
        EXPECT_EQ(at(*g, 10, i == 0 || i == 20 || i == 40 ? 1 : i), qRgb(255, 255, 255));
    }
}

TEST(PixelOperations, PaletteAndHighColourPicturesKeepTheirFormat)
{
    for (PixelFormat f : {PixelFormat::Bit4, PixelFormat::Bit8, PixelFormat::Bit15, PixelFormat::Bit16}) {
        SCOPED_TRACE(int(f));
        const Bitmap src = fixture(6, 6, f);
        // Each operation listed keeps a 4-, 8-, 15- or 16-bit format rather than widening it.
        for (const BitmapResult &r : {ShiftChannels(src, 0, 0, 0), SmoothStandard(src), SmoothCustom(src, 20),
                                      ScaleByValue(src, 3, 3), AddBorder(src, 1, 1, 1, 1, Qt::black),
                                      DrawCoordinateGrid(src)}) {
            ASSERT_TRUE(r);
            EXPECT_EQ(r->pixelFormat(), f);
        }
        // A palette picture shifted by channels keeps its indices and changes its colours.
        if (ov::formats::isPaletteFormat(f)) {
            const BitmapResult r = ShiftChannels(src, 0, 0, 0);
            // With a palette, a channel shift works on the palette entries, so the index image
            // stays exactly the same.
            EXPECT_EQ(r->image(), src.image());
        } else {
            // 15/16 bits go to 24 and back without loss.
            EXPECT_EQ(ShiftChannels(src, 0, 0, 0)->toImage(), src.toImage());
        }
    }
}

TEST(PixelOperations, EmptyPicturesStayEmpty)
{
    const Bitmap empty(QImage(), PixelFormat::Bit24);
    // Each listed operation must succeed on a null picture and return one that is still 0 wide.
    for (const BitmapResult &r : {MirrorHorizontal(empty), MirrorVertical(empty), RotateRight(empty),
                                  InvertColours(empty), ToGreyscale(empty), SmoothStandard(empty),
                                  SmoothCustom(empty, 100), ScalePersistent(empty, 2), DrawCoordinateGrid(empty)}) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->width(), 0);
    }
}
