/*
 * Runs the built program in its edit mode as a child process and compares its output files with
 * references. The references are images made by ImageMagick's convert for operations it can
 * reproduce, and results of the program's own library functions for the rest. A third test covers
 * the exit codes: 2 for usage errors, found before any input is read; 1 for read failures and for
 * results past the size limits; 0 for success. It also checks that a failure leaves no output file
 * and that an existing file is replaced only with --overwrite. Each test works on one random 37 x
 * 23 picture stored as a 24-bit BMP in a temporary folder.
 */
#include "document/EditCommandLine.h"

#include "formats/BmpCodec.h"
#include "formats/FormatTable.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace ov::document;
using ov::formats::PixelFormat;

namespace {

// Exit code and standard error of one run; code stays -1 when the program times out or does not
// exit normally.
struct ToolRun
{
    int code = -1;
    QByteArray err;
};

class EditCommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QImage img(37, 23, QImage::Format_RGB32);
        // A fixed seed gives the same picture on every run, so a failure repeats.
        std::mt19937 rng(5);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(int(rng() % 256), int(rng() % 256), int(rng() % 256)));
        m_source = img;
        QFile f(path("in.bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // At 3 bytes a pixel a row of 37 takes 111 bytes, which a 24-bit BMP pads to 112, so the
        // input has padded rows.
        f.write(ov::formats::encodeBmp(img, PixelFormat::Bit24));
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The real program, with no display and a registry of its own.
    ToolRun edit(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing both display variables keeps the program off any display server, and the
        // registry and runtime folders point into the temporary folder, so the user's settings are
        // neither read nor changed.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("ORVISTO_REGISTRY_DIR", path("registry"));
        env.insert("XDG_RUNTIME_DIR", m_dir.path());
        p.setProcessEnvironment(env);
        // The program's folder comes from an environment variable; every run gets --edit ahead of
        // the test's arguments.
        p.start(QString::fromLocal8Bit(qgetenv("ORVISTO_PROGRAM_DIR")) + "/orvisto32", QStringList{"--edit"} + args);
        ToolRun r;
        // Waits up to 60 seconds; on timeout the result keeps code -1, which fails the callers'
        // checks.
        if (!p.waitForFinished(60000))
            return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = p.readAllStandardError();
        return r;
    }

    static QImage read(const QString &file)
    {
        QString error;
        auto g = ov::formats::readGraphicFile(file, &error);
        // A file that cannot be read gives a null image, which maxDifference reports as -1.
        return g ? g->toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    }

    QTemporaryDir m_dir;
    QImage m_source;
};

// Largest difference of any channel; -1 when the sizes differ.
int maxDifference(const QImage &a, const QImage &b)
{
    // Two null images have the same size but still give -1, so a failed read on both sides never
    // passes; alpha is not compared.
    if (a.size() != b.size() || a.isNull())
        return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

TEST_F(EditCommandLineTest, EachOperationEqualsImageMagick)
{
    const QString magick = QStandardPaths::findExecutable("convert");
    // GTEST_SKIP returns from the test, so nothing below runs without convert.
    if (magick.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    struct Case
    {
        const char *op;
        QStringList magickArgs;
        int tolerance;
    };
    // Each case pairs an operation string with convert arguments meant to give the same image, and
    // the largest channel difference allowed, which is 1 for the scale cases. zoom:-2 and
    // scale:18x11 both aim at 18 x 11, that is 37 / 2 and 23 / 2 rounded down. For a border, the
    // first two numbers match the top-left splice and the last two the bottom-right one; with no
    // colour the border is black. Operations joined by commas are applied in order, like convert's
    // arguments.
    const Case cases[] = {
        {"mirror-h", {"-flop"}, 0},
        {"mirror-v", {"-flip"}, 0},
        {"rotate", {"-rotate", "90"}, 0},
        {"invert", {"-negate"}, 0},
        {"grey", {"-fx", "floor((77*r*255+151*g*255+28*b*255)/256+0.0001)/255"}, 0},
        {"lighter", {"-evaluate", "add", "3855"}, 0},
        {"darker", {"-evaluate", "subtract", "3855"}, 0},
        {"zoom:3", {"-sample", "300%"}, 0},
        {"zoom:-2", {"-define", "sample:offset=0", "-sample", "18x11!"}, 0},
        {"scale:18x11", {"-scale", "18x11!"}, 1},
        {"scale:50x40", {"-scale", "50x40!"}, 1},
        {"border:2:1:4:3:102030",
         {"-background", "#102030", "-gravity", "northwest", "-splice", "2x1", "-gravity", "southeast", "-splice", "4x3"}, 0},
        {"border:1:1:1:1", {"-background", "black", "-gravity", "northwest", "-splice", "1x1", "-gravity", "southeast",
                            "-splice", "1x1"}, 0},
        {"grey,mirror-v", {"-fx", "floor((77*r*255+151*g*255+28*b*255)/256+0.0001)/255", "-flip"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        // Colons and commas become underscores, so each operation writes a file name of its own.
        const QString ours = path(QString("ours-%1.bmp").arg(QString(c.op).replace(':', '_').replace(',', '_')));
        const ToolRun r = edit({c.op, "--out", ours, path("in.bmp")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString theirs = path("theirs.png");
        // Removed first so that a file left by an earlier case is not compared in place of a
        // failed convert run.
        QFile::remove(theirs);
        QProcess im;
        // The PNG24 prefix makes convert write plain 8-bit RGB, so both sides are read the same
        // way.
        im.start(magick, QStringList{path("in.bmp")} + c.magickArgs + QStringList{"PNG24:" + theirs});
        ASSERT_TRUE(im.waitForFinished(60000));
        ASSERT_EQ(im.exitCode(), 0) << im.readAllStandardError().toStdString();
        const int diff = maxDifference(read(ours), QImage(theirs).convertToFormat(QImage::Format_RGB32));
        EXPECT_GE(diff, 0) << "sizes differ";
        EXPECT_LE(diff, c.tolerance);
    }
}

TEST_F(EditCommandLineTest, TheOtherOperationsEqualTheFunctions)
{
    const ov::formats::Bitmap source(m_source, PixelFormat::Bit24);
    struct Case
    {
        const char *op;
        BitmapResult expected;
    };
    // The expected images are computed in this process with the same parameters; contrast without
    // an argument is expected to equal a contrast of 55, and smooth without one the standard
    // smoothing.
    const Case cases[] = {
        {"contrast", ChangeContrast(source, 55)},
        {"channels:10:0:200", ShiftChannels(source, 10, 0, 200)},
        {"smooth", SmoothStandard(source)},
        {"smooth:100", SmoothCustom(source, 100)},
        {"grid", DrawCoordinateGrid(source)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        const QString out = path(QString(c.op).replace(':', '_') + ".png");
        const ToolRun r = edit({c.op, "--out", out, path("in.bmp")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The library call must succeed for its result to serve as a reference.
        ASSERT_TRUE(c.expected);
        EXPECT_EQ(maxDifference(read(out), c.expected->toImage().convertToFormat(QImage::Format_RGB32)), 0);
    }
}

TEST_F(EditCommandLineTest, UsageFailuresAndExistingFiles)
{
    // Usage is checked before anything is read: a missing input does not matter then.
    struct Usage
    {
        QStringList args;
    };
    // Each case that gets as far as an input names one that does not exist, so exit code 2 shows
    // the usage check came first. The cases are: no arguments, no --out, an unknown operation,
    // smoothing above 100, a zoom of 1, two channel values, a zero size, a colour not in hex, an
    // unknown output extension and an unknown option.
    const Usage usages[] = {
        {{}},
        {{"grey"}},
        {{"grey", path("nothing.bmp")}},
        {{"blur", "--out", path("o.bmp"), path("nothing.bmp")}},
        {{"smooth:101", "--out", path("o.bmp"), path("nothing.bmp")}},
        {{"zoom:1", "--out", path("o.bmp"), path("nothing.bmp")}},
        {{"channels:1:2", "--out", path("o.bmp"), path("nothing.bmp")}},
        {{"scale:0x5", "--out", path("o.bmp"), path("nothing.bmp")}},
        {{"border:1:1:1:1:red", "--out", path("o.bmp"), path("nothing.bmp")}},
        {{"grey", "--out", path("o.xyz"), path("nothing.bmp")}},
        {{"grey", "--bogus", "--out", path("o.bmp"), path("nothing.bmp")}},
    };
    for (const Usage &u : usages) {
        const ToolRun r = edit(u.args);
        EXPECT_EQ(r.code, 2) << u.args.join(' ').toStdString();
    }
    // None of the usage failures created the output file.
    EXPECT_FALSE(QFileInfo::exists(path("o.bmp")));
    EXPECT_EQ(edit({"--help"}).code, 0);

    // Read failures: one line, no output.
    QFile junk(path("junk.bmp"));
    // Written with a bitmap signature but no bitmap behind it, so the file is read and fails to
    // decode.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("BM this is no bitmap");
    junk.close();
    // A missing file, the broken bitmap and a folder each count as a read error.
    for (const QString &bad : {path("nothing.bmp"), path("junk.bmp"), m_dir.path()}) {
        const ToolRun r = edit({"grey", "--out", path("o.bmp"), bad});
        EXPECT_EQ(r.code, 1) << bad.toStdString();
        // Standard error holds exactly one line.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("o.bmp")));
    }
    // A result beyond the limits: refused, nothing written.
    ToolRun r = edit({"zoom:5,zoom:5,zoom:5,zoom:5", "--out", path("o.bmp"), path("in.bmp")});
    // Four zooms by 5 multiply each side by 625, giving 23125 x 14375, which the program refuses.
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFileInfo::exists(path("o.bmp")));

    // An existing file, the input too, is replaced only with --overwrite.
    const QByteArray before = [&] {
        // The input's bytes are kept to show that a refused run leaves it as it was.
        QFile f(path("in.bmp"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Without --overwrite, naming the input as the output is refused and the file's bytes stay the
    // same.
    r = edit({"invert", "--out", path("in.bmp"), path("in.bmp")});
    EXPECT_EQ(r.code, 1);
    QFile same(path("in.bmp"));
    ASSERT_TRUE(same.open(QIODevice::ReadOnly));
    EXPECT_EQ(same.readAll(), before);
    same.close();
    r = edit({"invert", "--overwrite", "--out", path("in.bmp"), path("in.bmp")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // invertPixels inverts RGB and leaves alpha alone, which is what the run is expected to have
    // written over the input.
    QImage inverted = m_source;
    inverted.invertPixels();
    EXPECT_EQ(maxDifference(read(path("in.bmp")), inverted), 0);
}
