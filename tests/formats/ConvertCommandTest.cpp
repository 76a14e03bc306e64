/*
 * Runs the built program in its command-line conversion mode as a child process with all display
 * variables removed, so it must work without a window system. Each test gets a folder holding a 30
 * x 20 24-bit "a.bmp" and a 10 x 10 8-bit "b.bmp". The tests check exit codes (0 success, 1 some
 * file failed, 2 usage error), the files written, one stderr line per failure, the overwrite rule,
 * and pairs that are converted through a bitmap.
 */
#include "FormatsTestSupport.h"

#include "formats/BmpCodec.h"
#include "formats/FormatTable.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

struct ToolRun
{
    // Stays -1 when the program did not finish in time or did not exit normally.
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real program with no display at all.
ToolRun convert(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    // The program folder comes from ORVISTO_PROGRAM_DIR; every call passes "--convert" before the
    // test's arguments.
    const QString program = QString::fromLocal8Bit(qgetenv("ORVISTO_PROGRAM_DIR")) + "/orvisto32";
    p.start(program, QStringList{"--convert"} + args);
    ToolRun r;
    // A run longer than two minutes is returned as code -1 with empty output.
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

class ConvertCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeAll(path("a.bmp"), encodeBmp(colourfulImage(30, 20), PixelFormat::Bit24)));
        ASSERT_TRUE(writeAll(path("b.bmp"), encodeBmp(colourfulImage(10, 10), PixelFormat::Bit8)));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(ConvertCommandTest, HelpVersionAndUsageErrors)
{
    ToolRun r = convert({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("--to EXT"));
    r = convert({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith("orvisto32 5."));
    // Usage errors exit with 2: a missing "--to", an unknown type, no input files, or an unknown
    // option.
    EXPECT_EQ(convert({path("a.bmp")}).code, 2);                      // no --to
    EXPECT_EQ(convert({"--to", "xyz", path("a.bmp")}).code, 2);       // unknown type
    EXPECT_EQ(convert({"--to", "png"}).code, 2);                      // no files
    EXPECT_EQ(convert({"--to", "png", "--bogus", path("a.bmp")}).code, 2);
}

TEST_F(ConvertCommandTest, ConvertsNextToTheSourceOrIntoTheFolder)
{
    ToolRun r = convert({"--to", "png", path("a.bmp"), path("b.bmp")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("a.png")));
    EXPECT_TRUE(QFileInfo::exists(path("b.png")));
    EXPECT_EQ(rgbBytes(readGraphicFile(path("a.png"), nullptr)->toImage()), rgbBytes(colourfulImage(30, 20)));

    // "--to" accepts a leading dot and upper case, and "--out" names a nested folder that does not
    // exist yet.
    r = convert({"--to", ".TIF", "--out", path("out/sub"), path("a.bmp")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("out/sub/a.tif")));
}

TEST_F(ConvertCommandTest, PairsOutsideTheMatrixGoThroughABitmap)
{
    ASSERT_EQ(convert({"--to", "gif", path("a.bmp")}).code, 0);
    ASSERT_EQ(convert({"--to", "jpg", path("a.bmp")}).code, 0);
    QDir().mkpath(path("o"));
    // gif -> jpg, jpg -> gif, png -> png in another folder: none is in the matrix.
    ToolRun r = convert({"--to", "jpg", "--out", path("o"), path("a.gif")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = convert({"--to", "gif", "--out", path("o"), path("a.jpg")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(convert({"--to", "png", path("a.bmp")}).code, 0);
    r = convert({"--to", "png", "--out", path("o"), path("a.png")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const char *name : {"o/a.jpg", "o/a.gif", "o/a.png"}) {
        auto graphic = readGraphicFile(path(name), nullptr);
        ASSERT_TRUE(graphic) << name;
        EXPECT_EQ(graphic->width(), 30);
    }
}

TEST_F(ConvertCommandTest, FailuresGiveOneLineEachAndTouchNothing)
{
    ASSERT_TRUE(writeAll(path("broken.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    ASSERT_TRUE(writeAll(path("a.jpg"), QByteArray("existing")));
    // Of four inputs, "a.bmp" meets an existing "a.jpg", "broken.png" cannot be read and
    // "missing.bmp" does not exist; only "b.bmp" converts, so the run exits with 1 and writes
    // three stderr lines.
    ToolRun r = convert({"--to", "jpg", path("a.bmp"), path("broken.png"), path("missing.bmp"), path("b.bmp")});
    EXPECT_EQ(r.code, 1);
    const QList<QByteArray> lines = r.err.trimmed().split('\n');
    EXPECT_EQ(lines.size(), 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("broken.png"));
    EXPECT_TRUE(r.err.contains("missing.bmp"));
    EXPECT_TRUE(r.err.contains("a.jpg"));
    EXPECT_EQ(readAll(path("a.jpg")), QByteArray("existing")); // an existing file is kept
    EXPECT_FALSE(QFileInfo::exists(path("broken.jpg")));
    EXPECT_TRUE(QFileInfo::exists(path("b.jpg")));
    // No temporary files stay behind.
    for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(f.startsWith('.')) << f.toStdString();

    // With "--overwrite" the existing "a.jpg" is replaced.
    r = convert({"--to", "jpg", "--overwrite", path("a.bmp")});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(readAll(path("a.jpg")), QByteArray("existing"));
}

TEST_F(ConvertCommandTest, RefusesTheSourceAsItsOwnDestination)
{
    // Even "--overwrite" does not let a bmp be converted onto itself; the source keeps its
    // 30-pixel width.
    ToolRun r = convert({"--to", "bmp", "--overwrite", path("a.bmp")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("source")) << r.err.toStdString();
    EXPECT_EQ(readGraphicFile(path("a.bmp"), nullptr)->width(), 30);
}

} // namespace
