/*
 * Checks how thumbnails made from bitmap and JPEG data look. Each case encodes a known picture,
 * runs the thumbnail maker with a box size and a fill colour, and decodes the result. It then
 * compares the pixels with thumbnailRect, the area the picture is fitted into. greyStats and
 * checkerboard supply the measure and the pattern for the averaging case.
 */
#include "BatchTestSupport.h"

#include "formats/BmpCodec.h"
#include "formats/Conversion.h"
#include "formats/JpegCodec.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace ov::formats;

namespace {

// Mean and spread of the grey level inside a rectangle.
void greyStats(const QImage &img, const QRect &r, double *mean, double *sd)
{
    // The variance is the mean of the squares minus the square of the mean, clamped at zero in
    // case rounding pushes it just below.
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double g = qGray(img.pixel(x, y)) / 255.0;
            sum += g;
            sum2 += g * g;
            ++n;
        }
    *mean = sum / n;
    *sd = std::sqrt(std::max(0.0, sum2 / n - *mean * *mean));
}

QImage checkerboard(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
    return img;
}

} // namespace

// A one-pixel checkerboard averages to a flat grey; a bilinear draw would alias it into stripes.
TEST(ThumbnailQualityTest, FinePatternsAverageOut)
{
    QByteArray bmp = encodeBmp(checkerboard(2000, 1500), PixelFormat::Bit24), out;
    QString error;
    ASSERT_TRUE(MakeBitmapThumbnailData(bmp, &out, 120, 0xffff0000, 150, &error)) << error.toStdString();
    QImage thumb;
    PixelFormat format;
    ASSERT_TRUE(decodeBmp(out, &thumb, &format, &error));
    ASSERT_EQ(thumb.size(), QSize(120, 150));
    const QRect r = thumbnailRect(2000, 1500, 120, 150);
    // Fitting into 120x150 takes the smaller factor, 120/2000 = 0.06, giving 120x90, centred with
    // (150 - 90) / 2 = 30 rows of fill above and below.
    EXPECT_EQ(r, QRect(0, 30, 120, 90));
    double mean, sd;
    // One pixel is trimmed from each edge, where picture and fill may blend.
    greyStats(thumb, r.adjusted(1, 1, -1, -1), &mean, &sd);
    EXPECT_NEAR(mean, 0.5, 0.03);
    EXPECT_LT(sd, 0.03);
    // The fill colour stays around the picture.
    EXPECT_EQ(thumb.pixel(5, 5), 0xffff0000);
}

// A JPEG decoded reduced keeps the box fit of its stored size and the documented cases.
TEST(ThumbnailQualityTest, JpegThumbnailsKeepTheBoxFit)
{
    struct Case
    {
        int w, h, bw, bh;
        QRect drawn;
    };
    // 300x400 takes the factor 150/400 = 0.375, giving 112x150 with 4 columns of fill on each
    // side; 400x100 in 100x100 takes 0.25, giving 100x25 with 37 rows above.
    const Case cases[] = {
        {400, 300, 120, 150, QRect(0, 30, 120, 90)},
        {300, 400, 120, 150, QRect(4, 0, 112, 150)},
        {400, 100, 100, 100, QRect(0, 37, 100, 25)},
        {2000, 1500, 120, 150, QRect(0, 30, 120, 90)},
    };
    for (const Case &c : cases) {
        QByteArray jpeg, out;
        QImage flat(c.w, c.h, QImage::Format_RGB32);
        flat.fill(qRgb(0, 0, 255));
        ASSERT_TRUE(encodeJpeg(flat, {}, &jpeg, nullptr));
        ASSERT_TRUE(MakeJpegThumbnailData(jpeg, &out, c.bw, 0xffffffff, c.bh, nullptr));
        QImage thumb;
        ASSERT_TRUE(decodeJpeg(out, 1, &thumb, nullptr, nullptr));
        ASSERT_EQ(thumb.size(), QSize(c.bw, c.bh));
        EXPECT_EQ(thumbnailRect(c.w, c.h, c.bw, c.bh), c.drawn);
        const QPoint inside = c.drawn.center();
        EXPECT_LT(qRed(thumb.pixel(inside)), 40) << c.w << "x" << c.h;
        EXPECT_GT(qBlue(thumb.pixel(inside)), 200);
        // The pixel two rows above the drawn area must be fill, high in red unlike the blue
        // picture; this check runs only when there are at least three rows of fill above.
        if (c.drawn.top() > 2)
            EXPECT_GT(qRed(thumb.pixel(c.bw / 2, c.drawn.top() - 2)), 215);
    }
    // Data that is not a JPEG gives scale 1.
    EXPECT_EQ(jpegCoverScale(QByteArray("junk"), 10, 10), 1);
}
