/*
 * Writes AVI files from numbered 24-bit bitmaps through the writer and checks the result three
 * ways: the parsed structure's header fields, the raw RIFF bytes, and a full rgb24 decoding by
 * ffmpeg when it is present. Further tests cover OpenDML files past a small RIFF limit, and
 * failures that must leave the directory and any old target unchanged. The command-line write mode
 * is checked for its exit codes, including a file-size limit imposed through prlimit.
 */
#include "formats/BmpCodec.h"
#include "formats/PixelFormat.h"
#include "video/AviStructure.h"
#include "video/AviWriter.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::video;

namespace {

QString writeFrame(const QString &folder, int number, const QImage &image)
{
    // Names are zero-padded to eight digits, so frame 7 becomes 00000007.bmp and name order equals
    // frame order.
    const QString path = QDir(folder).filePath(QStringLiteral("%1.bmp").arg(number, 8, 10, QLatin1Char('0')));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(ov::formats::encodeBmp(image.convertToFormat(QImage::Format_RGB32), ov::formats::PixelFormat::Bit24));
    return path;
}

QImage pattern(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + seed * 40) & 255, (y * 5 + seed) & 255, (x ^ y) & 255));
    return img;
}

quint32 le32(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    // Reads four bytes little-endian at the given offset, without a bounds check.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// What ffmpeg decodes: every frame as rgb24 rows, top first. Empty without ffmpeg.
QByteArray decodedByFfmpeg(const QString &avi, QByteArray *errors = nullptr)
{
    QProcess p;
    // ffmpeg writes every frame as raw rgb24 to standard output. Without ffmpeg nothing is read
    // and the result is empty.
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), avi,
                                       QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                       QStringLiteral("rgb24"), QStringLiteral("-")});
    p.waitForFinished(60000);
    if (errors)
        *errors = p.readAllStandardError();
    return p.readAllStandardOutput();
}

bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

} // namespace

// The layout of three frames at rate 5, for a width that needs no padding and one that does.
TEST(AviWriter, ThreeFramesMakeOneVideoStreamOfKeyFrameSamples)
{
    struct Case
    {
        int width, height, stride;
    };
    // 8-bit rows are padded to a multiple of 4 bytes. A width of 300 needs no padding, while 301
    // becomes 304, so one image is 304 x 240 = 72960 bytes.
    for (const Case c : {Case{300, 240, 300}, Case{301, 240, 304}}) {
        SCOPED_TRACE(c.width);
        QTemporaryDir dir;
        QStringList frames;
        for (int k = 0; k < 3; ++k)
            frames << writeFrame(dir.path(), k, pattern(c.width, c.height, k));
        const QString avi = dir.filePath(QStringLiteral("x.avi"));
        AviWriteOptions o;
        o.framesPerSecond = 5;
        const AviWriteResult r = writeAviFile(frames, avi, o);
        ASSERT_TRUE(r.ok) << r.error.toStdString();

        const auto s = readAviStructure(avi, nullptr);
        ASSERT_TRUE(s);
        const quint32 image = quint32(c.stride * c.height);
        EXPECT_EQ(s->fccType, QByteArray("vids"));
        EXPECT_EQ(s->fccHandler, QByteArray(4, 0));
        EXPECT_EQ(s->scale, 1u);
        EXPECT_EQ(s->rate, 5u);
        EXPECT_EQ(s->start, 0u);
        EXPECT_EQ(s->length, 3u);
        EXPECT_EQ(s->suggestedBufferSize, image);
        EXPECT_EQ(s->quality, 0u);
        EXPECT_EQ(s->sampleSize, 0u);
        EXPECT_EQ(s->frameRight, c.width);
        EXPECT_EQ(s->frameBottom, c.height);
        EXPECT_EQ(s->streams, 1u);
        EXPECT_EQ(s->totalFrames, 3u);
        EXPECT_EQ(s->microSecPerFrame, 200000u);
        EXPECT_FALSE(s->openDml) << "a small file stays plain AVI 1.0";
        EXPECT_TRUE(s->hasIdx1);
        // The format is 1064 bytes: a 40-byte info header plus 256 palette entries of 4 bytes
        // each.
        ASSERT_EQ(s->format.size(), 1064);
        EXPECT_EQ(le32(s->format, 0), 40u);
        EXPECT_EQ(le32(s->format, 4), quint32(c.width));
        EXPECT_EQ(le32(s->format, 8), quint32(c.height)) << "positive: rows bottom-up";
        // Offset 12 holds the 16-bit plane count, with the bit count in the 16 bits above it.
        EXPECT_EQ(le32(s->format, 12) >> 16, 8u) << "biBitCount";
        EXPECT_EQ(le32(s->format, 16), 0u) << "uncompressed";
        EXPECT_EQ(le32(s->format, 20), image);
        EXPECT_EQ(le32(s->format, 32), 256u) << "biClrUsed";
        ASSERT_EQ(s->samples.size(), 3u);
        for (const AviSample &sample : s->samples) {
            EXPECT_EQ(sample.size, image);
            EXPECT_TRUE(sample.key);
        }
        QFile f(avi);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("RIFF"));
        // The RIFF size excludes its own 8-byte header.
        EXPECT_EQ(le32(bytes, 4), quint32(bytes.size() - 8));
        EXPECT_EQ(bytes.mid(8, 8), QByteArray("AVI LIST"));
        // idx1 ends the file with its 8-byte header and three 16-byte entries.
        EXPECT_EQ(bytes.right(16 * 3 + 8).left(4), QByteArray("idx1"));
        // The directory holds the three frames plus the AVI.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << "no temporary file stays";
    }
}

// Table colours come out of a decoder as themselves, rows in the right order; a frame of
// another size is fitted, centred on black.
TEST(AviWriter, TableColoursDecodeUnchangedAndOtherSizesAreFitted)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QList<QRgb> &palette = ov::formats::halftonePalette();
    QImage first(256, 4, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 3; ++y)
            first.setPixel(x, y, palette[x] | 0xff000000u);
        first.setPixel(x, 3, qRgb(255, 255, 255)); // the bottom row: white
    }
    // Fitting 512x4 into a width of 256 halves the scale to 256x2. The result lands on rows 1 and
    // 2, with rows 0 and 3 left black.
    QImage wide(512, 4, QImage::Format_RGB32); // twice as wide: half height, centred
    wide.fill(palette[200]);
    const QStringList frames{writeFrame(dir.path(), 0, first), writeFrame(dir.path(), 1, wide)};
    const QString avi = dir.filePath(QStringLiteral("t.avi"));
    ASSERT_TRUE(writeAviFile(frames, avi, {}).ok);

    QByteArray errors;
    const QByteArray rgb = decodedByFfmpeg(avi, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.constData();
    ASSERT_EQ(rgb.size(), 2 * 256 * 4 * 3);
    const auto px = [&](int frame, int x, int y) {
        // The output is two frames of 256x4 at 3 bytes per pixel, top row first, indexed by frame,
        // then row, then column.
        const int at = ((frame * 4 + y) * 256 + x) * 3;
        return qRgb(uchar(rgb[at]), uchar(rgb[at + 1]), uchar(rgb[at + 2]));
    };
    int wrong = 0;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 3; ++y)
            wrong += px(0, x, y) != (palette[x] | 0xff000000u);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(px(0, 10, 3), qRgb(255, 255, 255)) << "the bottom row stays at the bottom";
    EXPECT_EQ(px(1, 100, 0), qRgb(0, 0, 0));
    EXPECT_EQ(px(1, 100, 1), palette[200] | 0xff000000u);
    EXPECT_EQ(px(1, 100, 2), palette[200] | 0xff000000u);
    EXPECT_EQ(px(1, 100, 3), qRgb(0, 0, 0));
}

// Past the size of one RIFF form: OpenDML forms and indexes, read to the end by us and ffmpeg.
TEST(AviWriter, LargeFilesGetFurtherFormsAndOpenDmlIndexes)
{
    QTemporaryDir dir;
    QStringList frames;
    for (int k = 0; k < 10; ++k)
        frames << writeFrame(dir.path(), k, pattern(300, 240, k));
    const QString avi = dir.filePath(QStringLiteral("big.avi"));
    AviWriteOptions o;
    o.framesPerSecond = 25;
    // A 300x240 8-bit frame is 72000 bytes, so each 200000-byte form holds two or three frames.
    o.riffLimit = 200000; // two or three frames per form
    const AviWriteResult r = writeAviFile(frames, avi, o);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto s = readAviStructure(avi, nullptr);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->openDml);
    EXPECT_GE(s->riffForms, 4);
    EXPECT_EQ(s->dmlTotalFrames, 10u);
    EXPECT_EQ(s->length, 10u);
    // The main header counts only the first form's frames, while the OpenDML header counts all 10.
    EXPECT_LT(s->totalFrames, 10u) << "the main header counts the first form";
    ASSERT_EQ(s->samples.size(), 10u);
    for (size_t i = 1; i < s->samples.size(); ++i)
        EXPECT_GT(s->samples[i].offset, s->samples[i - 1].offset);
    QFile f(avi);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The first RIFF form must stay under the limit.
    EXPECT_LT(le32(bytes, 4), 200000u);
    EXPECT_TRUE(bytes.contains("AVIX"));
    if (haveFfmpeg()) {
        QByteArray errors;
        EXPECT_EQ(decodedByFfmpeg(avi, &errors).size(), 10 * 300 * 240 * 3) << "every frame decodes";
        EXPECT_TRUE(errors.isEmpty()) << errors.constData();
    }
}

TEST(AviWriter, AFailureLeavesNoFileAndTheOldTargetUntouched)
{
    QTemporaryDir dir;
    QStringList frames;
    for (int k = 0; k < 3; ++k)
        frames << writeFrame(dir.path(), k, pattern(64, 48, k));
    const QString avi = dir.filePath(QStringLiteral("x.avi"));
    QFile old(avi);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the user's video");
    old.close();
    const auto filesNow = [&] { return QDir(dir.path()).entryList(QDir::Files); };
    const QStringList before = filesNow();

    // The target exists and replace is off, so the writer refuses.
    AviWriteResult r = writeAviFile(frames, avi, {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QLatin1String("exists already"))) << r.error.toStdString();

    // A frame that is no bitmap: found by the header pass, before anything is written.
    QFile bad(frames[1]);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no picture");
    bad.close();
    AviWriteOptions replace;
    replace.replace = true;
    r = writeAviFile(frames, avi, replace);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedFrame, 1);
    EXPECT_TRUE(r.error.contains(frames[1])) << r.error.toStdString();

    // A bitmap cut short: its header passes, its rows fail while writing.
    writeFrame(dir.path(), 1, pattern(64, 48, 1));
    QFile cut(frames[2]);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    // Cutting the file to 200 bytes keeps the 54-byte bitmap header but only part of the rows.
    ASSERT_TRUE(cut.resize(200));
    cut.close();
    r = writeAviFile(frames, avi, replace);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedFrame, 2);

    EXPECT_FALSE(writeAviFile({}, avi, replace).ok) << "no frames: refused";
    // No temporary or partial file may stay after any of the failed attempts.
    EXPECT_EQ(filesNow(), before) << "no temporary file stays";
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the user's video"));
}

TEST(AviWriteCommand, UsageFailuresAndAFullDisk)
{
    QTemporaryDir dir;
    const QString frames = dir.filePath(QStringLiteral("frames"));
    QDir().mkpath(frames);
    for (int k = 0; k < 4; ++k)
        writeFrame(frames, k, pattern(320, 240, k));
    const QString program = qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/orvisto32");
    const auto run = [&](const QStringList &args, QByteArray *err = nullptr, const QString &via = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each run points the registry directory variable into the temporary directory.
        env.insert(QStringLiteral("ORVISTO_REGISTRY_DIR"), dir.filePath(QStringLiteral("registry")));
        p.setProcessEnvironment(env);
        if (via.isEmpty())
            p.start(program, args);
        else
            p.start(via, QStringList{QStringLiteral("--fsize=100000"), program} + args);
        p.waitForFinished(60000);
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const QString out = dir.filePath(QStringLiteral("v.avi"));
    // Each of these usage errors must exit with 2: no arguments, no output, no frames, a zero
    // rate, a .mp4 output and an unknown option.
    for (const QStringList &args : {QStringList{"--avi-write"}, QStringList{"--avi-write", frames},
                                    QStringList{"--avi-write", "--out", out}, QStringList{"--avi-write", "--fps", "0", "--out", out, frames},
                                    QStringList{"--avi-write", "--out", dir.filePath("v.mp4"), frames},
                                    QStringList{"--avi-write", "--bogus", "--out", out, frames}})
        EXPECT_EQ(run(args), 2) << args.join(' ').toStdString();
    QByteArray err;
    // A frame folder that does not exist is a failure at run time: exit 1 and one line of error.
    EXPECT_EQ(run({"--avi-write", "--out", out, dir.filePath("nothing")}, &err), 1);
    EXPECT_EQ(err.count('\n'), 1);

    // The file-size limit stops the write half-way: one line, no file left.
    if (!QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty()) {
        EXPECT_EQ(run({"--avi-write", "--out", out, frames}, &err, QStringLiteral("prlimit")), 1);
        EXPECT_EQ(err.count('\n'), 1) << err.constData();
        // The frames live in a subfolder, so the temporary directory itself must hold no file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "nothing beside the frames";
    }
    EXPECT_EQ(run({"--avi-write", "--fps", "12", "--out", out, frames}), 0);
    const auto s = readAviStructure(out, nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rate, 12u);
    EXPECT_EQ(s->samples.size(), 4u);
    EXPECT_EQ(QDir(frames).entryList(QDir::Files).size(), 4) << "the frames stay";
}
