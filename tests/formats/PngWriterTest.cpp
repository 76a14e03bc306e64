// The PNG writer on a table of pictures: every file decodes back to the exact pixels, with our
// reader and with zlib on its own, and passes pngcheck when it is installed. Each picture is
// written with the defaults, with every row filter, and in several bands that are joined
// into one zlib stream.
#include "FormatsTestSupport.h"

#include "formats/PngCodec.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

QImage screenLike(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (y < h / 8)
                row[x] = qRgb(40 + x * 100 / w, 80, 160); // title bar gradient
            else if (x < w / 5)
                row[x] = qRgb(230, 232, 236); // flat side bar
            else if ((x / 3 + y / 2) % 7 == 0 && (y % 12) < 9)
                row[x] = qRgb((x * 13) % 200, (x * 13) % 200, (x * 13) % 200); // grey "glyphs"
        }
    }
    return image;
}

QImage photoLike(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = int(rng.bounded(24));
            const int a = format == QImage::Format_ARGB32 ? int((x * 255) / std::max(1, w - 1)) : 255;
            image.setPixel(x, y, qRgba((x + n) & 255, (y * 2 + n) & 255, (x + y + n) & 255, a));
        }
    return image;
}

// Left half flat, right half photo: the busy and the flat rows meet in one picture.
QImage mixed(int w, int h)
{
    QImage image = photoLike(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2 + (y % 40 < 20 ? w / 3 : 0); ++x)
            image.setPixel(x, y, qRgb(58, 110, 165));
    return image;
}

QImage palette(int w, int h, int colours, bool transparent = false, bool grey = false)
{
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i) {
        const int v = i * 255 / std::max(1, colours - 1);
        table << (grey ? qRgb(v, v, v) : qRgba(v, (i * 37) & 255, 255 - v, transparent && i % 3 == 0 ? i * 255 / colours : 255));
    }
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar(((x / 3) * 7 + y) % colours);
    return image;
}

struct Picture
{
    const char *name;
    QImage image;
};

std::vector<Picture> pictures()
{
    QImage onePixel(1, 1, QImage::Format_RGB32);
    onePixel.fill(qRgb(1, 2, 3));
    QImage onePixelAlpha(1, 1, QImage::Format_ARGB32);
    onePixelAlpha.fill(qRgba(200, 100, 50, 9));
    return {
        {"screen", screenLike(640, 300)},
        {"photo", photoLike(301, 200)},
        {"mixed", mixed(500, 160)},
        {"photo-bgr888", photoLike(257, 90).convertToFormat(QImage::Format_BGR888)},
        {"photo-rgb888", photoLike(259, 90).convertToFormat(QImage::Format_RGB888)},
        {"alpha", photoLike(203, 120, QImage::Format_ARGB32)},
        {"grey-as-rgb", photoLike(150, 80).convertToFormat(QImage::Format_Grayscale8)},
        {"palette-256", palette(311, 70, 256)},
        {"palette-16", palette(133, 41, 16)},
        {"palette-2", palette(77, 30, 2)},
        {"palette-transparent", palette(90, 50, 200, true)},
        {"palette-grey", palette(64, 64, 256, false, true)},
        {"one-pixel", onePixel},
        {"one-pixel-alpha", onePixelAlpha},
        {"one-pixel-palette", palette(1, 1, 2)},
        {"very-wide", photoLike(20000, 3)},
        {"very-tall", mixed(3, 4000)},
        {"odd-widths", screenLike(7, 50)},
        {"mono", palette(45, 20, 2).convertToFormat(QImage::Format_Mono)},
    };
}

// What the file must hold: the picture as 32-bit colours with alpha.
QImage expected(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The IDAT chunks' zlib stream, inflated by zlib itself (which checks the Adler sum), must
// hold exactly one filter byte plus the row's bytes per row.
void expectOneZlibStream(const QByteArray &file, qsizetype rawSize, const std::string &what)
{
    QByteArray stream;
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const auto *c = reinterpret_cast<const uchar *>(file.constData() + at);
        const qsizetype length = (qsizetype(c[0]) << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
        if (std::memcmp(c + 4, "IDAT", 4) == 0)
            stream.append(file.constData() + at + 8, length);
        at += 12 + length;
    }
    QByteArray raw(rawSize + 16, '\0');
    uLongf size = uLongf(raw.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(raw.data()), &size, reinterpret_cast<const Bytef *>(stream.constData()),
                         uLong(stream.size())),
              Z_OK)
        << what;
    EXPECT_EQ(qsizetype(size), rawSize) << what;
}

// Bytes of the filtered rows: palette indices packed by colour count, else RGB or RGBA.
qsizetype rawSizeOf(const QImage &image)
{
    const bool indexed = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono;
    const int bits = !indexed ? (image.format() == QImage::Format_ARGB32 ? 32 : 24)
                     : image.colorCount() <= 2 ? 1 : image.colorCount() <= 16 ? 4 : 8;
    return qsizetype(image.height()) * ((qsizetype(image.width()) * bits + 7) / 8 + 1);
}

TEST(PngWriter, EveryPictureFilterAndBandCountDecodesToTheExactPixels)
{
    QTemporaryDir dir;
    QStringList written;
    const PngFilter filters[] = {PngFilter::Auto, PngFilter::None, PngFilter::Sub, PngFilter::Up,
                                 PngFilter::Average, PngFilter::Paeth, PngFilter::Smallest, PngFilter::FlatOrSmallest};
    for (const Picture &p : pictures()) {
        for (const PngFilter filter : filters) {
            for (const int bands : {0, 1, 2, 3, 7}) {
                PngEncodeOptions options;
                options.filter = filter;
                options.bands = bands;
                options.level = bands == 7 ? 1 : -1; // the fastest level joins as well
                const std::string what = std::string(p.name) + " filter " + std::to_string(int(filter)) + " bands "
                                         + std::to_string(bands);
                QByteArray data;
                QString error;
                ASSERT_TRUE(encodePng(p.image, &data, &error, 0, options)) << what << ": " << error.toStdString();
                QImage back;
                ASSERT_TRUE(decodePng(data, &back, &error)) << what << ": " << error.toStdString();
                ASSERT_EQ(back.size(), p.image.size()) << what;
                EXPECT_TRUE(expected(back) == expected(p.image)) << what;
                expectOneZlibStream(data, rawSizeOf(p.image), what);
                if (filter == PngFilter::Auto || bands == 3) {
                    const QString path = dir.filePath(QStringLiteral("%1-%2-%3.png").arg(QString::fromLatin1(p.name)).arg(int(filter)).arg(bands));
                    ASSERT_TRUE(writeAll(path, data));
                    written << path;
                }
            }
        }
    }
    if (!haveTool(QStringLiteral("pngcheck")))
        GTEST_SKIP() << "pngcheck is not installed; the pixels were checked";
    QByteArray out;
    EXPECT_EQ(runTool(QStringLiteral("pngcheck"), QStringList{QStringLiteral("-q")} + written, &out), 0) << out.toStdString();
}

// The unfiltered RGB rows compressed by zlib at level 1, as this writer did before libdeflate.
qsizetype zlibFastSize(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray rows;
    for (int y = 0; y < rgb.height(); ++y) {
        rows.append('\0');
        rows.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    }
    QByteArray packed(qsizetype(compressBound(uLong(rows.size()))), '\0');
    uLongf size = uLongf(packed.size());
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(rows.constData()),
              uLong(rows.size()), 1);
    return qsizetype(size);
}

// Large screen and photo pictures take the default path with bands on every core; the
// joined stream must still be exact, and the filters and level chosen from the rows must
// beat a fast zlib stream.
TEST(PngWriter, LargePicturesInBandsAreExactAndScreensCompressWell)
{
    const QImage screen = screenLike(2560, 1440);
    const QImage photo = photoLike(1800, 1000);
    for (const QImage *picture : {&screen, &photo}) {
        for (const int bands : {0, 2, 4}) {
            PngEncodeOptions options;
            options.bands = bands;
            QByteArray data;
            QString error;
            ASSERT_TRUE(encodePng(*picture, &data, &error, 0, options)) << error.toStdString();
            QImage back;
            ASSERT_TRUE(decodePng(data, &back, &error)) << error.toStdString();
            EXPECT_TRUE(expected(back) == expected(*picture)) << "bands " << bands;
            expectOneZlibStream(data, rawSizeOf(*picture), "bands " + std::to_string(bands));
            EXPECT_LT(data.size(), zlibFastSize(*picture)) << "bands " << bands;
        }
    }
}

} // namespace
