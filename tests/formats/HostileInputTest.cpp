#include "FormatsTestSupport.h"

#include "formats/BmpCodec.h"
#include "formats/ByteIo.h"
#include "formats/FormatTable.h"
#include "formats/GifCodec.h"
#include "formats/IcoCodec.h"
#include "formats/JpegCodec.h"
#include "formats/MetafileCodec.h"
#include "formats/PngCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

// One valid file of every readable type.
std::vector<std::pair<QString, QByteArray>> validFiles()
{
    const QImage picture = colourfulImage(19, 11);
    const Bitmap bitmap(picture, PixelFormat::Bit24);
    std::vector<std::pair<QString, QByteArray>> files;
    for (int f : {FmtBmp, FmtJpg, FmtGif, FmtWmf, FmtEmf, FmtIco, FmtOvg, FmtPng}) {
        QByteArray data;
        QString error;
        EXPECT_TRUE(encodeForFormat(bitmap, f, {}, &data, &error));
        files.emplace_back(FormatExtension(f), data);
    }
    // Palette and run-length bitmaps take other reading paths.
    files.emplace_back(".bmp", encodeBmp(picture, PixelFormat::Bit4));
    files.emplace_back(".bmp", encodeBmp(picture, PixelFormat::Bit16));
    return files;
}

TEST(HostileInput, EveryTruncationFailsCleanly)
{
    for (const auto &[ext, data] : validFiles()) {
        // Every prefix of the first 600 bytes, then coarser steps.
        for (qsizetype n = 0; n < data.size(); n += n < 600 ? 1 : 97) {
            QString error;
            auto graphic = decodeGraphic(data.left(n), ext, &error);
            if (!graphic) {
                EXPECT_FALSE(error.isEmpty()) << ext.toStdString() << " cut at " << n;
            } else {
                graphic->toImage(); // a readable prefix must also draw
            }
        }
    }
}

TEST(HostileInput, RandomBytesAndFlippedBytesNeverCrash)
{
    QRandomGenerator rng(4711);
    for (const auto &[ext, data] : validFiles()) {
        for (int round = 0; round < 300; ++round) {
            QByteArray mutated = data;
            const int flips = 1 + int(rng.bounded(8));
            for (int i = 0; i < flips; ++i)
                mutated[qsizetype(rng.bounded(quint32(mutated.size())))] = char(rng.bounded(256));
            QString error;
            auto graphic = decodeGraphic(mutated, ext, &error);
            if (graphic)
                graphic->toImage();
        }
        QByteArray noise(4096, '\0');
        for (char &c : noise)
            c = char(rng.bounded(256));
        QString error;
        EXPECT_EQ(decodeGraphic(noise, ext, &error), nullptr) << ext.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(HostileInput, AbsurdSizesAndCountsAreRefusedQuickly)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    QImage image;
    PixelFormat format;

    // BMP claiming 60000 x 60000 at 24 bits with 10 bytes of pixels.
    QByteArray bmp = encodeBmp(colourfulImage(2, 2), PixelFormat::Bit24);
    set32(bmp, 18, 60000);
    set32(bmp, 22, 60000);
    EXPECT_FALSE(decodeBmp(bmp, &image, &format, &error));
    // ... negative width, a height of INT_MIN, a pixel offset far outside, an absurd header size.
    for (auto [at, value] : {std::pair<int, std::uint32_t>{18, 0xffffff00u}, {22, 0x80000000u}, {10, 0x7fffffffu}, {14, 0xfffffff0u}}) {
        QByteArray b = encodeBmp(colourfulImage(2, 2), PixelFormat::Bit24);
        set32(b, at, value);
        EXPECT_FALSE(decodeBmp(b, &image, &format, &error)) << at;
    }
    // RLE8 file of 30000 x 30000 whose data is one end-of-bitmap code: refused by the pixel
    // bound before any allocation happens.
    QByteArray rle = encodeBmp(convertToPixelFormat(colourfulImage(2, 2), PixelFormat::Bit8), PixelFormat::Bit8);
    set32(rle, 18, 30000);
    set32(rle, 22, 30000);
    set32(rle, 30, 1);
    EXPECT_FALSE(decodeBmp(rle, &image, &format, &error));

    // Icon directory counting 65535 images in a 40-byte file.
    QByteArray ico("\0\0\1\0\xff\xff", 6);
    ico.append(QByteArray(34, '\x7f'));
    EXPECT_FALSE(decodeIco(ico, &image, &error));

    // GIF whose screen and frame claim 65535 x 65535 in a 40-byte file.
    static const char gifBytes[] = "GIF89a\xff\xff\xff\xff\0\0\0,\0\0\0\0\xff\xff\xff\xff\0\x08\x02\x4c\x01\0;";
    QByteArray gif(gifBytes, sizeof gifBytes - 1);
    bool interlaced;
    EXPECT_FALSE(decodeGif(gif, &image, &interlaced, &error));

    // PNG header of 1,000,000 x 1,000,000.
    QByteArray png;
    QString e2;
    ASSERT_TRUE(encodePng(colourfulImage(1, 1), &png, &e2));
    png[16] = 0; png[17] = 0x0f; png[18] = 0x42; png[19] = 0x40;
    png[20] = 0; png[21] = 0x0f; png[22] = 0x42; png[23] = 0x40;
    EXPECT_FALSE(decodePng(png, &image, &error));

    // JPEG header of 65500 x 65500.
    QByteArray jpg;
    ASSERT_TRUE(encodeJpeg(colourfulImage(8, 8), {}, &jpg, &e2));
    const qsizetype sof = jpg.indexOf(QByteArray("\xff\xc0", 2));
    ASSERT_GT(sof, 0);
    jpg[sof + 5] = char(0xff); jpg[sof + 6] = char(0xdc);
    jpg[sof + 7] = char(0xff); jpg[sof + 8] = char(0xdc);
    EXPECT_FALSE(decodeJpeg(jpg, 1, &image, nullptr, &error));

    // Metafiles: an EMF frame of a million pixels square; a WMF record of 2^31 words.
    QByteArray emf = encodeEmf(colourfulImage(2, 2), "x");
    set32(emf, 32, 0x7fffffff);
    set32(emf, 36, 0x7fffffff);
    EXPECT_FALSE(renderMetafile(emf, &image, &error));
    QByteArray wmf = encodeWmf(colourfulImage(2, 2));
    set32(wmf, 22 + 18, 0x7fffffffu);
    EXPECT_FALSE(renderMetafile(wmf, &image, &error));

    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace

namespace {

// Inputs the fuzzers found: small files whose headers ask for hundreds of megabytes.
TEST(HostileInput, FuzzerFindingsFailFastWithoutHugeAllocations)
{
    const QDir dir(QString::fromLocal8Bit(qgetenv("ORVISTO_TEST_DATA")) + "/formats/hostile");
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        auto graphic = decodeGraphic(readAll(dir.filePath(name)), lowerExtension(name), &error);
        EXPECT_EQ(graphic, nullptr) << name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << name.toStdString();
        EXPECT_LT(timer.elapsed(), 1000) << name.toStdString();
    }
}

} // namespace

#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a step in a child process: true when it ended with exit code 0 within the time, so
// a step that blocks fails the test instead of hanging it.
bool finishesInChild(const std::function<bool()> &step, int timeoutMs = 10000)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(step() ? 0 : 1);
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (timer.elapsed() > timeoutMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        ::usleep(10000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A FIFO, a device or a folder under a picture's name is refused at once with a message
// that says so, on every reading path (plain bitmaps have their own).
TEST(HostileInput, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    QStringList names;
    for (const char *ext : {".png", ".bmp", ".gif", ".jpg", ".wmf", ".ovg", ".ico"}) {
        const QString fifo = dir.filePath(QStringLiteral("pipe") + ext);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString zero = dir.filePath(QStringLiteral("zero") + ext);
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
        const QString folder = dir.filePath(QStringLiteral("folder") + ext);
        ASSERT_TRUE(QDir().mkpath(folder));
        names << fifo << zero << folder;
    }
    for (const QString &path : names) {
        const bool refused = finishesInChild([&] {
            QString error;
            QByteArray bytes;
            if (readGraphicFile(path, &error) || !error.contains(QStringLiteral("not a regular file")))
                return false;
            return !readFileBytes(path, &bytes, &error) && error.contains(QStringLiteral("not a regular file"));
        });
        EXPECT_TRUE(refused) << path.toStdString();
    }
}

} // namespace
