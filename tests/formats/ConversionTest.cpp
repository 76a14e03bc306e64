/*
 * Checks the conversion matrix between picture types and the file conversion built on it. The
 * route table, the routine numbers from FindConversion and conversionDestination are first tested
 * as pure functions. ConvertFile is then run on files in a temporary folder: unsupported pairs,
 * every supported pair with a pixel check on lossless ones, in-memory bitmap routes, and refusal
 * to write over the source. Thumbnail fitting and the icon routines are tested last. A reported
 * failure must leave no output file behind.
 */
#include "FormatsTestSupport.h"

#include "formats/BmpCodec.h"
#include "formats/Conversion.h"
#include "formats/FormatTable.h"
#include "formats/IcoCodec.h"
#include "formats/JpegCodec.h"
#include "formats/PngCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

// There are ten sources but nine destinations: ".jpeg" is only a source spelling, so table rows
// have ten entries against nine columns.
const QStringList kSources{".bmp", ".jpg", ".jpeg", ".gif", ".wmf", ".emf", ".ico", ".ovg", ".png", ".tif"};
const QStringList kDestinations{".bmp", ".jpg", ".gif", ".wmf", ".emf", ".ico", ".ovg", ".png", ".tif"};

TEST(ConversionMatrix, EveryPairAsTheTableSays)
{
    // Rows are sources, columns destinations: D direct, T through a bitmap, - none.
    const char *const table[] = {
        "-DDDDDDDD", "D--DDTDD-", "D--------", "D--------", "DT--DTDD-",
        "DT-D-TDD-", "DT-TT-DT-", "DD-DDD-D-", "DD-DDTD--", "---------"};
    // Collects routine numbers to prove that no two pairs share one.
    std::set<int> numbers;
    for (int r = 0; r < kSources.size(); ++r) {
        for (int c = 0; c < kDestinations.size(); ++c) {
            const ConversionRoute route = conversionRoute(kSources[r], kDestinations[c]);
            const char expect = table[r][c];
            const char got = route == ConversionRoute::Direct ? 'D' : route == ConversionRoute::ThroughBitmap ? 'T' : '-';
            EXPECT_EQ(got, expect) << kSources[r].toStdString() << " -> " << kDestinations[c].toStdString();
            // FindConversion gives a routine number, or -1 where the table says there is no route.
            const int n = FindConversion(kSources[r], kDestinations[c]);
            if (expect == '-') {
                EXPECT_EQ(n, -1);
            } else {
                EXPECT_GE(n, 1);
                EXPECT_LE(n, 46);
                // Routine numbers run from 1 to 46 with 12 never used, which leaves exactly 45
                // valid numbers.
                EXPECT_NE(n, 12);
                // The ".jpeg" row repeats the ".jpg" routines, so its numbers are not counted
                // again as duplicates.
                if (kSources[r] != ".jpeg")
                    EXPECT_TRUE(numbers.insert(n).second) << "routine " << n << " used twice";
            }
        }
    }
    // Every number from 1 to 46 except 12 must be used once by the rows other than ".jpeg".
    EXPECT_EQ(numbers.size(), 45u);
    // ".jpeg" and ".jpg" must resolve to the same routine.
    EXPECT_EQ(FindConversion(".jpeg", ".bmp"), FindConversion(".jpg", ".bmp"));
    // Extensions match regardless of letter case.
    EXPECT_EQ(FindConversion(".PNG", ".Bmp"), FindConversion(".png", ".bmp"));
}

TEST(ConversionMatrix, DestinationNameKeepsTheBaseNameAndReplacesOnlyTheLastExtension)
{
    // Only the last dot of the file name counts: dots in earlier name parts and in the output
    // folder stay, and an upper-case ".PNG" is replaced too.
    EXPECT_EQ(conversionDestination("/x/photo.jpeg", "/out", ".jpeg", ".bmp"), "/out/photo.bmp");
    EXPECT_EQ(conversionDestination("/x/a.b.gif", "/y/my.pics", ".gif", ".bmp"), "/y/my.pics/a.b.bmp");
    EXPECT_EQ(conversionDestination("/x/Shot.PNG", "/x", ".png", ".ovg"), "/x/Shot.ovg");
}

class ConvertFileTest : public ::testing::Test
{
protected:
    // Each test starts with a 24 x 16 picture saved as a 24-bit "src.bmp" in its own temporary
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_picture = colourfulImage(24, 16);
        ASSERT_TRUE(writeAll(path("src.bmp"), encodeBmp(m_picture, PixelFormat::Bit24)));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Records what ConvertFile reports: how often the progress display was closed and each message
    // text in order.
    struct Feedback : ConversionFeedback
    {
        int closed = 0;
        QStringList shown;
        void closeProgress() override { ++closed; }
        void showMessage(const QString &t) override { shown << t; }
    };

    QTemporaryDir m_dir;
    QImage m_picture;
};

TEST_F(ConvertFileTest, UnsupportedPairsReportTheMessageAndWriteNothing)
{
    QByteArray gif;
    QString error;
    ASSERT_TRUE(encodeForFormat(Bitmap(m_picture), FmtGif, {}, &gif, &error));
    ASSERT_TRUE(writeAll(path("a.gif"), gif));
    Feedback feedback;
    // gif to jpg has no routine, so the progress display must be closed once, exactly one message
    // shown, and no "a.jpg" created.
    ConvertResult r = ConvertFile(path("a.gif"), m_dir.path(), ".gif", &feedback, ".jpg");
    EXPECT_EQ(r.status, ConvertStatus::NoRoutine);
    EXPECT_EQ(feedback.closed, 1);
    ASSERT_EQ(feedback.shown.size(), 1);
    EXPECT_EQ(feedback.shown[0], QString::fromUtf8("Konvertier-Routine steht nicht zur Verfügung (unit: GraphicConvert)!"));
    EXPECT_FALSE(QFileInfo::exists(path("a.jpg")));
    // gif to bmp works.
    r = ConvertFile(path("a.gif"), m_dir.path(), ".gif", &feedback, ".bmp");
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    // A type onto itself is not a routine either.
    EXPECT_EQ(ConvertFile(path("src.bmp"), m_dir.path(), ".bmp", nullptr, ".bmp").status, ConvertStatus::NoRoutine);
}

TEST_F(ConvertFileTest, EveryMatrixPairConvertsAndRawPairsKeepThePixels)
{
    // Make one source of every readable type from the bitmap.
    for (const QString &dst : kDestinations) {
        // Each remaining destination type is written from "src.bmp", giving "src.jpg", "src.wmf",
        // "src.emf", "src.ico", "src.ovg" and "src.png" as sources for the second loop.
        if (dst == ".bmp" || dst == ".gif" || dst == ".tif")
            continue;
        ConvertResult r = ConvertFile(path("src.bmp"), m_dir.path(), ".bmp", nullptr, dst);
        ASSERT_TRUE(r.ok()) << dst.toStdString() << r.error.toStdString();
    }
    for (const QString &src : {QString(".jpg"), QString(".wmf"), QString(".emf"), QString(".ico"), QString(".ovg"), QString(".png")}) {
        for (const QString &dst : kDestinations) {
            if (FindConversion(src, dst) < 0)
                continue;
            // A fresh output folder per pair keeps earlier outputs from colliding with the
            // expected name.
            QTemporaryDir out;
            const ConvertResult r = ConvertFile(path("src" + src), out.path(), src, nullptr, dst);
            ASSERT_TRUE(r.ok()) << src.toStdString() << "->" << dst.toStdString() << ": " << r.error.toStdString();
            EXPECT_EQ(r.destination, QDir(out.path()).filePath("src" + dst));
            auto graphic = readGraphicFile(r.destination, nullptr);
            // TIFF output is only required to convert; it is not read back.
            if (dst == ".tif")
                continue;
            ASSERT_TRUE(graphic) << src.toStdString() << "->" << dst.toStdString();
            EXPECT_EQ(graphic->width(), 24);
            // JPEG on either side, or a GIF destination, may change pixels, so the byte comparison
            // only covers the other pairs.
            const bool lossless = src != ".jpg" && dst != ".jpg" && dst != ".gif";
            if (lossless)
                EXPECT_EQ(rgbBytes(graphic->toImage()), rgbBytes(m_picture)) << src.toStdString() << "->" << dst.toStdString();
        }
    }
}

TEST_F(ConvertFileTest, JpegSourceConvertsToBmpUnderTheShortName)
{
    QByteArray jpg;
    QString error;
    ASSERT_TRUE(encodeJpeg(m_picture, {}, &jpg, &error));
    ASSERT_TRUE(writeAll(path("photo.jpeg"), jpg));
    ConvertResult r = ConvertFile(path("photo.jpeg"), m_dir.path(), ".jpeg", nullptr, ".bmp");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("photo.bmp")));
    EXPECT_EQ(ConvertFile(path("photo.jpeg"), m_dir.path(), ".jpeg", nullptr, ".png").status, ConvertStatus::NoRoutine);
}

TEST_F(ConvertFileTest, ThroughBitmapRoutesRunInMemory)
{
    ASSERT_TRUE(ConvertFile(path("src.bmp"), m_dir.path(), ".bmp", nullptr, ".png").ok());
    // Snapshot of "OVTmp*" entries in the system temporary folder; png to ico must add none.
    const QStringList before = QDir(QDir::tempPath()).entryList({"OVTmp*"});
    ConvertResult r = ConvertFile(path("src.png"), m_dir.path(), ".png", nullptr, ".ico");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({"OVTmp*"}), before);
    QImage icon;
    QString error;
    ASSERT_TRUE(decodeIco(readAll(path("src.ico")), &icon, &error));
    // The icon keeps the source pixels exactly.
    EXPECT_EQ(rgbBytes(icon), rgbBytes(m_picture));
}

TEST_F(ConvertFileTest, RefusesWritingOverTheSourceAndLeavesNoPartialFile)
{
    // Bytes that are not a picture under a readable name: the conversion fails and nothing appears.
    ASSERT_TRUE(writeAll(path("bad.png"), QByteArray("\x89PNG\r\n\x1a\nbroken", 14)));
    ConvertResult r = ConvertFile(path("bad.png"), m_dir.path(), ".png", nullptr, ".bmp");
    EXPECT_EQ(r.status, ConvertStatus::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("bad.bmp")));
    // Only "src.bmp" and "bad.png" may remain, so the failed write left no hidden or partial file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // The destination computed from the name is the source itself.
    r = convertAnyPair(path("src.bmp"), ".bmp", ".bmp", path("src.bmp"), true);
    EXPECT_EQ(r.status, ConvertStatus::Failed);
    EXPECT_TRUE(r.error.contains("source")) << r.error.toStdString();
}

TEST(Thumbnails, BoxFitRule)
{
    // A 400 x 200 picture in a 100 x 100 box scales to 100 x 50 and is centred with 25 empty rows
    // above it.
    EXPECT_EQ(thumbnailRect(400, 200, 100, 100), QRect(QPoint(0, 25), QPoint(99, 74)));
    EXPECT_EQ(thumbnailRect(200, 400, 100, 100), QRect(QPoint(25, 0), QPoint(74, 99)));
    // 100 x 100 into 60 x 40 gives a 40 x 40 square with (60 - 40) / 2 = 10 columns on the left.
    EXPECT_EQ(thumbnailRect(100, 100, 60, 40), QRect(10, 0, 40, 40));
    // Halves round to the even neighbour: 0.5 x 5 = 2.5 -> 2, 0.5 x 7 = 3.5 -> 4.
    EXPECT_EQ(thumbnailRect(100, 200, 10, 5).width(), 2);
    EXPECT_EQ(thumbnailRect(100, 200, 10, 7).width(), 4);
    // A 300 x 200 picture in a box 5 wide is 5 / 1.5 = 3.33 high, rounded to 3.
    EXPECT_EQ(thumbnailRect(300, 200, 5, 50).height(), 3); // 5 / 1.5 = 3.33
}

TEST(Thumbnails, SizeChecksComeFirstAndWriteNothing)
{
    QTemporaryDir dir;
    QByteArray jpg;
    QString error;
    ASSERT_TRUE(encodeJpeg(colourfulImage(40, 20), {}, &jpg, &error));
    ASSERT_TRUE(writeAll(dir.filePath("a.jpg"), jpg));
    // A width of 0 and a height of -1 are each refused with their own message before the source is
    // read, and no thumbnail file appears.
    EXPECT_FALSE(MakeJpegThumbnail(dir.filePath("a.jpg"), dir.filePath("t.jpg"), 0, qRgb(0, 0, 0), 0, &error));
    EXPECT_EQ(error, QString::fromUtf8("Ungültige Breite"));
    EXPECT_FALSE(MakeJpegThumbnail(dir.filePath("a.jpg"), dir.filePath("t.jpg"), 10, qRgb(0, 0, 0), -1, &error));
    EXPECT_EQ(error, QString::fromUtf8("Ungültige Höhe"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("t.jpg")));

    // The 40 x 20 picture fills the 100 x 100 box at 100 x 50, so row 5 lies in the red fill above
    // it.
    ASSERT_TRUE(MakeJpegThumbnail(dir.filePath("a.jpg"), dir.filePath("t.jpg"), 100, qRgb(255, 0, 0), 100, &error));
    QImage thumb;
    ASSERT_TRUE(decodeJpeg(readAll(dir.filePath("t.jpg")), 1, &thumb, nullptr, &error));
    EXPECT_EQ(thumb.size(), QSize(100, 100));
    EXPECT_GT(qRed(thumb.pixel(50, 5)), 200); // the fill colour above the picture

    ASSERT_TRUE(writeAll(dir.filePath("b.bmp"), encodeBmp(colourfulImage(40, 20), PixelFormat::Bit8)));
    // 40 x 20 into 30 x 30 gives a 30 x 15 picture with blue fill rows above it; the 8-bit source
    // must give an 8-bit thumbnail.
    ASSERT_TRUE(MakeBitmapThumbnail(dir.filePath("b.bmp"), dir.filePath("t.bmp"), 30, qRgb(0, 0, 255), 30, &error));
    QImage bmp;
    PixelFormat format;
    ASSERT_TRUE(decodeBmp(readAll(dir.filePath("t.bmp")), &bmp, &format, &error));
    EXPECT_EQ(bmp.size(), QSize(30, 30));
    EXPECT_EQ(format, PixelFormat::Bit8); // keeps the pixel format
    EXPECT_EQ(bmp.pixel(15, 1), qRgb(0, 0, 255));
}

TEST(IconRoutines, BitmapToIconAndBack)
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(9, 9, 9));
    picture.setPixel(0, 0, qRgb(255, 0, 255));
    const IconImage opaque = BitmapToIcon(Bitmap(picture));
    EXPECT_EQ(qAlpha(opaque.image().pixel(0, 0)), 255);
    // The key colour at (0, 0) becomes fully transparent, while without a key every pixel stays
    // opaque.
    const IconImage keyed = BitmapToIcon(Bitmap(picture), qRgb(255, 0, 255));
    EXPECT_EQ(qAlpha(keyed.image().pixel(0, 0)), 0);
    const Bitmap back = IconToBitmap(keyed);
    // Going back to a bitmap turns transparent pixels white and leaves the others unchanged.
    EXPECT_EQ(back.image().pixel(0, 0), qRgb(255, 255, 255)); // transparent becomes white
    EXPECT_EQ(back.image().pixel(1, 0), qRgb(9, 9, 9));
    EXPECT_EQ(back.width(), 6);
}

} // namespace
