/*
 * Reads AVI files through the reader and compares its frames with an independent decoding by
 * ffmpeg. Uncompressed frames must match exactly, and lossy codecs must reach a PSNR floor.
 * Helpers run external tools, pull a single decoded frame out of ffmpeg, and hand-build small RIFF
 * files so that run-length delta frames can be tested. Damaged or truncated files must give an
 * error message and null frames, and the command-line extract mode is checked for its exit codes,
 * output names and refusal to overwrite.
 */
#include "formats/BmpCodec.h"
#include "video/AviReader.h"
#include "video/AviWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace ov::video;

namespace {

bool haveTool(const char *name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// Waits at most 60 seconds. A crashed process gives -1; otherwise the result is its exit code, and
// its standard error goes to err when err is given.
int run(const QString &program, const QStringList &args, QByteArray *err = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Frame k as ffmpeg decodes it (24-bit), read back as RGB32.
QImage ffmpegFrame(const QString &avi, int k, const QString &scratch)
{
    // Removing the scratch file first means a failed ffmpeg run leaves no earlier frame behind, so
    // the comparison sees a null image rather than a stale one.
    QFile::remove(scratch);
    // The select filter keeps only decoded frame k, with its comma escaped for the filter parser.
    // Passthrough stops ffmpeg from duplicating or dropping frames around it.
    run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", avi, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(k),
                                   "-fps_mode", "passthrough", "-frames:v", "1", "-pix_fmt", "bgr24", scratch});
    return QImage(scratch).convertToFormat(QImage::Format_RGB32);
}

// Appends v little-endian, so 0x10 becomes the bytes 10 00 00 00.
void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char(v >> (8 * i)));
}

// The size field counts the data only. Odd-sized data gets one zero pad byte, so 3 bytes of data
// make a 12-byte chunk.
QByteArray chunk(const char *id, const QByteArray &data)
{
    QByteArray c(id, 4);
    put32(c, quint32(data.size()));
    c += data;
    if (data.size() & 1)
        c.append('\0');
    return c;
}

QByteArray list(const char *type, const QByteArray &content)
{
    // The LIST size covers the 4-byte type as well as the content.
    return chunk("LIST", QByteArray(type, 4) + content);
}

// A minimal AVI around ready samples (format chunk given), key flags per sample.
QByteArray buildAvi(int w, int h, const QByteArray &format, const QList<QByteArray> &samples, const QList<bool> &keys)
{
    QByteArray avih;
    // Main header values: 200000 microseconds per frame (5 per second), flag 0x10 for an index,
    // the sample count as total frames, one stream, then the width and height.
    for (quint32 v : {200000u, 0u, 0u, 0x10u, quint32(samples.size()), 0u, 1u, 0u, quint32(w), quint32(h), 0u, 0u, 0u, 0u})
        put32(avih, v);
    QByteArray strh("vids");
    put32(strh, 0);
    // After the four zero handler bytes come scale 1 and rate 5, giving 5 frames per second, and
    // the sample count as the stream length.
    for (quint32 v : {0u, 0u, 0u, 1u, 5u, 0u, quint32(samples.size()), 0u, 0u, 0u, 0u, 0u})
        put32(strh, v);
    QByteArray movi;
    QByteArray idx1;
    for (int i = 0; i < samples.size(); ++i) {
        idx1 += "00dc";
        put32(idx1, keys[i] ? 0x10 : 0);
        // Index offsets are counted from the movi list's type field, so the first sample's chunk
        // sits at offset 4.
        put32(idx1, quint32(4 + movi.size()));
        put32(idx1, quint32(samples[i].size()));
        movi += chunk("00dc", samples[i]);
    }
    const QByteArray body = QByteArray("AVI ") + list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", format)))
                            + list("movi", movi) + chunk("idx1", idx1);
    return chunk("RIFF", body);
}

} // namespace

// Files from ffmpeg (uncompressed 24-bit, 8-bit with a palette) and our writer's: every frame
// equals ffmpeg's decoding of it.
TEST(AviReader, UncompressedFramesEqualAnIndependentDecoding)
{
    if (!haveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString rgb = dir.filePath("rgb24.avi"), pal = dir.filePath("pal8.avi"), ours = dir.filePath("ours.avi");
    // A width of 161 makes 24-bit rows of 483 bytes, which must be padded to 484. The pal8 run
    // gives a file that carries a palette.
    ASSERT_EQ(run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=161x120:rate=5", "-frames:v", "4",
                             "-c:v", "rawvideo", "-pix_fmt", "bgr24", rgb}), 0);
    ASSERT_EQ(run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=161x120:rate=5", "-frames:v", "4",
                             "-c:v", "rawvideo", "-pix_fmt", "pal8", pal}), 0);
    QStringList frames;
    for (int k = 0; k < 3; ++k) {
        QImage img(97, 61, QImage::Format_RGB32);
        img.fill(qRgb(40 * k, 255 - 60 * k, 128));
        const QString f = dir.filePath(QStringLiteral("f%1.bmp").arg(k));
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write(ov::formats::encodeBmp(img, ov::formats::PixelFormat::Bit24));
        frames << f;
    }
    ASSERT_TRUE(writeAviFile(frames, ours, {}).ok);
    for (const QString &avi : {rgb, pal, ours}) {
        SCOPED_TRACE(avi.toStdString());
        QString error;
        auto reader = AviReader::open(avi, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        // Asking for the first, the last and then the second frame tests random access rather than
        // a sequential walk.
        for (int k : {0, reader->frameCount() - 1, 1}) {
            const QImage mine = reader->frame(k, &error);
            ASSERT_FALSE(mine.isNull()) << error.toStdString();
            EXPECT_EQ(mine, ffmpegFrame(avi, k, dir.filePath("ff.bmp"))) << "frame " << k;
        }
        // One past the last frame must fail with a message, not return a blank image.
        EXPECT_TRUE(reader->frame(reader->frameCount(), &error).isNull());
        EXPECT_TRUE(error.contains(QLatin1String("no frame"))) << error.toStdString();
    }
}

// Measures PSNR over the red, green and blue channels. A mean squared error of 1 gives
// 10·log10(65025), about 48.1 dB. Images of different sizes score 0, so they fail any floor, and
// identical images score 99 instead of dividing by zero.
double psnr(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += d * d;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Other codecs through libavcodec, fed from our own index: Motion JPEG (every frame stands
// alone) and MPEG-4 with predicted frames (decoded from the key frame before, its headers
// taken from the first frame), in any order.
TEST(AviReader, OtherCodecsDecodeLikeAnIndependentPlayer)
{
    if (!haveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString mjpeg = dir.filePath("mj.avi"), mpeg4 = dir.filePath("m4.avi");
    ASSERT_EQ(run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=5", "-frames:v", "6",
                             "-c:v", "mjpeg", "-q:v", "3", mjpeg}), 0);
    // This makes a key frame every 5 frames and no B-frames. Of the 12 frames, 0, 5 and 10 are key
    // frames, and frames 3 and 4 depend on frame 0.
    ASSERT_EQ(run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=5", "-frames:v", "12",
                             "-c:v", "mpeg4", "-g", "5", "-bf", "0", mpeg4}), 0);
    for (const QString &avi : {mjpeg, mpeg4}) {
        SCOPED_TRACE(avi.toStdString());
        QString error;
        auto reader = AviReader::open(avi, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        // For the MPEG-4 file this requests frames 10, 3, 4 and 0. So predicted frames are asked
        // for after a later key frame, and the order runs backwards.
        for (int k : {reader->frameCount() - 2, 3, 4, 0}) {
            const QImage mine = reader->frame(k, &error);
            ASSERT_FALSE(mine.isNull()) << error.toStdString();
            // Lossy decoders may differ from ffmpeg by rounding, so a 35 dB floor replaces exact
            // equality.
            EXPECT_GE(psnr(mine, ffmpegFrame(avi, k, dir.filePath("ff.bmp"))), 35.0) << "frame " << k;
        }
    }
}

// RLE8 frames from ImageMagick's run-length bitmaps; a frame that is no key frame draws onto
// the one before it, wherever the reading starts.
TEST(AviReader, RunLengthFramesDrawOntoTheFrameBefore)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString bmp = dir.filePath("k.bmp");
    ASSERT_EQ(run("convert", {"-size", "40x30", "gradient:red-blue", "-colors", "16", "-compress", "RLE", "BMP3:" + bmp}), 0);
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    // The pixel data offset comes from the file header's offset field at byte 10; only its low 16
    // bits are read.
    const quint32 bitsAt = quint32(uchar(file[10])) | quint32(uchar(file[11])) << 8;
    const quint32 headerSize = quint32(uchar(file[14]));
    // Byte 30 is the low byte of the info header's compression field (14 + 16), where 1 means
    // BI_RLE8.
    ASSERT_EQ(quint32(uchar(file[30])), 1u) << "BI_RLE8";
    const QByteArray format = file.mid(14, bitsAt - 14);
    const QByteArray keyBits = file.mid(bitsAt);
    Q_UNUSED(headerSize);
    // Frame 1: skip to (5, 2) from the bottom-left, paint 3 pixels of index 0, end.
    const QByteArray delta = QByteArray::fromHex("00020502" "0300" "0001");
    const QString avi = dir.filePath("rle.avi");
    QFile out(avi);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // There are three samples: the key frame, the delta, and a bare end-of-bitmap that draws
    // nothing, so frame 2 must equal frame 1.
    out.write(buildAvi(40, 30, format, {keyBits, delta, QByteArray::fromHex("0001")}, {true, false, false}));
    out.close();

    QImage expected0;
    ov::formats::PixelFormat pf;
    QString error;
    ASSERT_TRUE(ov::formats::readBmpFile(bmp, &expected0, &pf, &error));
    expected0 = expected0.convertToFormat(QImage::Format_RGB32);
    QImage expected1 = expected0;
    // The palette follows the info header and stores blue, green, red, so entry 0 is read in
    // reverse.
    const QRgb index0 = qRgb(uchar(format[headerSize + 2]), uchar(format[headerSize + 1]), uchar(format[headerSize]));
    for (int x = 5; x < 8; ++x)
        expected1.setPixel(x, 30 - 1 - 2, index0);

    // Each order gets a fresh reader: forwards, backwards, and frame 1 alone. Frame 1 alone must
    // decode key frame 0 first without being asked for it.
    for (const QList<int> order : {QList<int>{0, 1, 2}, QList<int>{2, 1, 0}, QList<int>{1}}) {
        auto reader = AviReader::open(avi, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        for (int k : order) {
            const QImage frame = reader->frame(k, &error);
            ASSERT_FALSE(frame.isNull()) << error.toStdString();
            EXPECT_EQ(frame, k == 0 ? expected0 : expected1) << "frame " << k;
        }
    }
}

TEST(AviReader, DamagedFilesGiveAMessageAndNothingElse)
{
    QTemporaryDir dir;
    QStringList frames;
    for (int k = 0; k < 5; ++k) {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(qRgb(k * 50, 0, 0));
        const QString f = dir.filePath(QStringLiteral("f%1.bmp").arg(k));
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write(ov::formats::encodeBmp(img, ov::formats::PixelFormat::Bit24));
        frames << f;
    }
    const QString avi = dir.filePath("x.avi");
    ASSERT_TRUE(writeAviFile(frames, avi, {}).ok);
    QFile f(avi);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const auto variant = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile v(path);
        v.open(QIODevice::WriteOnly);
        v.write(bytes);
        return path;
    };
    QByteArray wrongFormat = whole;
    // strf + 8 skips the chunk header, and offset 14 in the info header is the bit count.
    wrongFormat[whole.indexOf("strf") + 8 + 14] = char(7); // 7 bits per pixel
    QByteArray hugeSample = whole;
    const int idx1 = hugeSample.lastIndexOf("idx1");
    // idx1 + 8 skips the chunk header. A further 12 passes the first entry's id, flags and offset
    // to reach its size field, and + 3 is that field's high byte.
    hugeSample[idx1 + 8 + 12 + 3] = char(0x7f); // the first sample's size near 2 GB
    // Cut at 60 %: no index any more, the frames before the cut still open.
    {
        QString error;
        // Cutting at 60 % loses the index at the end, so the reader must scan the movi data. Two
        // whole frames lie before the cut.
        auto cut = AviReader::open(variant("cut.avi", whole.left(whole.size() * 6 / 10)), &error);
        ASSERT_TRUE(cut) << error.toStdString();
        EXPECT_TRUE(cut->structure().indexRebuilt);
        EXPECT_EQ(cut->frameCount(), 2);
        auto full = AviReader::open(avi, &error);
        EXPECT_EQ(cut->frame(1, &error), full->frame(1, &error));
        EXPECT_TRUE(cut->frame(2, &error).isNull());
    }
    for (const QString &path : {variant("random.avi", QByteArray(4000, '\x5a')),
                                variant("format.avi", wrongFormat), variant("huge.avi", hugeSample)}) {
        QString error;
        auto reader = AviReader::open(path, &error);
        // A damaged file may fail to open, or open and then fail on frame 0. Either path must
        // leave a message in error.
        if (reader) {
            const QImage frame = reader->frame(0, &error);
            EXPECT_TRUE(frame.isNull()) << path.toStdString();
        }
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
}

TEST(AviExtractCommand, OneFrameOrAllAndNothingLeftOnFailure)
{
    QTemporaryDir dir;
    QStringList frames;
    for (int k = 0; k < 3; ++k) {
        QImage img(50, 40, QImage::Format_RGB32);
        img.fill(qRgb(255, 255, 255)); // a table colour: decoded exactly
        // The black pixel at (k, k) marks which frame an extracted bitmap came from.
        img.setPixel(k, k, qRgb(0, 0, 0));
        const QString f = dir.filePath(QStringLiteral("f%1.bmp").arg(k));
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write(ov::formats::encodeBmp(img, ov::formats::PixelFormat::Bit24));
        frames << f;
    }
    const QString avi = dir.filePath("x.avi");
    ASSERT_TRUE(writeAviFile(frames, avi, {}).ok);
    const QString program = qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/orvisto32");
    const QString one = dir.filePath("one.bmp");
    ASSERT_EQ(run(program, {"--avi-extract", avi, "--frame", "2", "--out", one}), 0);
    const QImage two(one);
    EXPECT_EQ(two.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(two.pixel(1, 1), qRgb(255, 255, 255));
    QByteArray err;
    // The tests expect exit 1 for a failure at run time and 2 for a usage error. Without
    // --overwrite an existing output is kept unchanged.
    EXPECT_EQ(run(program, {"--avi-extract", avi, "--frame", "1", "--out", one}, &err), 1) << "kept without --overwrite";
    EXPECT_EQ(QImage(one), two);
    // Frame 3 of three is out of range, so the run must write exactly one line on standard error
    // and create no file.
    EXPECT_EQ(run(program, {"--avi-extract", avi, "--frame", "3", "--out", dir.filePath("none.bmp")}, &err), 1);
    EXPECT_EQ(err.count('\n'), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.bmp")));
    const QString all = dir.filePath("all");
    ASSERT_EQ(run(program, {"--avi-extract", avi, "--all", "--out", all}), 0);
    EXPECT_EQ(QDir(all).entryList(QDir::Files), QStringList({"00000000.bmp", "00000001.bmp", "00000002.bmp"}));
    EXPECT_EQ(run(program, {"--avi-extract", avi, "--all", "--out", all}), 1) << "frame files there already";
    EXPECT_EQ(run(program, {"--avi-extract", avi, "--all", "--overwrite", "--out", all}), 0);
    // Usage errors: no output, both --frame and --all, a negative frame, and an output that is not
    // .bmp.
    for (const QStringList &args : {QStringList{"--avi-extract", avi}, QStringList{"--avi-extract", avi, "--frame", "1", "--all", "--out", all},
                                    QStringList{"--avi-extract", avi, "--frame", "-1", "--out", one},
                                    QStringList{"--avi-extract", avi, "--frame", "1", "--out", dir.filePath("x.png")}})
        EXPECT_EQ(run(program, args), 2) << args.join(' ').toStdString();
}
