/*
 * Runs the built program with --print as a separate process and checks its output with the poppler
 * tools pdfinfo, pdftotext, pdfimages and pdftoppm. A fixture stores print options in a private
 * registry, points XDG_RUNTIME_DIR at a temporary folder and sets DISPLAY empty, so each run reads
 * those options. The tests check the text positions, image and frame of a PDF page, one page for
 * any picture size, exit codes and untouched files on failure, and a job sent to a private CUPS
 * queue.
 */
#include "CupsFixture.h"
#include "TestEnv.h"
#include "app/options/Options.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    // Stays -1 when the program does not finish in time or ends abnormally.
    int code = -1;
    QByteArray out, err;
};

ProgramRun orvisto(const QStringList &args)
{
    QProcess p;
    // The program path comes from the build as OV_ORVISTO32_PATH.
    p.start(QStringLiteral(OV_ORVISTO32_PATH), args);
    ProgramRun r;
    // Waits two minutes; on timeout it returns the empty result with code -1.
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray tool(const QString &program, const QStringList &args)
{
    QByteArray out;
    // Records a failure, without stopping the test, unless the tool exits with 0 within a minute;
    // the caller gets the standard output gathered by runTool.
    EXPECT_EQ(ov::test::runTool(program, args, &out, 60000), 0) << program.toStdString();
    return out;
}

QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, ((x / 8 + y / 8) & 1) * 255));
    return image;
}

// A private program run: its own registry with the print options and its own runtime folder.
class PrintCommandLine : public ::testing::Test
{
protected:
    // Writes the options to the isolated registry before any program run, setting a header text,
    // the date and user lines and a frame width of 6.
    void SetUp() override
    {
        ov::platform::Registry registry(m_registry.dir());
        ov::app::TOrvistoOptions o;
        o.PrintText = QStringLiteral("Kopfzeile Orvisto");
        o.PrintDate = true;
        o.PrintUser = true;
        o.PrGraphicAlign = 0;
        o.PrGrBorderWidth = 6;
        o.PrPrintDocAlign = 0;
        options = o;
        ASSERT_TRUE(ov::app::SaveOptions(registry, o));
    }
    QString file(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    ov::app::TOrvistoOptions options;
    // These are declared before m_runtimeEnv, which reads m_runtime.path() while it is
    // initialised; members are initialised in declaration order.
    QTemporaryDir m_dir, m_runtime;
    ov::test::IsolatedRegistry m_registry;
    ov::test::ScopedEnv m_runtimeEnv{"XDG_RUNTIME_DIR", m_runtime.path()};
    ov::test::ScopedEnv m_noDisplay{"DISPLAY", QString()};
};

// Word boxes of pdftotext -bbox in millimetres from the page's top left corner.
QMap<QString, QRectF> wordBoxesMm(const QByteArray &html)
{
    QMap<QString, QRectF> boxes;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // pdftotext reports points, and one point is 25.4/72 mm, so 72 points give 25.4 mm.
    const double mm = 25.4 / 72;
    for (auto it = word.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const auto m = it.next();
        // Keyed by word text, so a word that appears twice keeps only its last box.
        boxes.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                           QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm)));
    }
    return boxes;
}

} // namespace

TEST_F(PrintCommandLine, APdfPageWithTheSavedOptionsAndThePictureItself)
{
    const QImage picture = pattern(300, 200);
    ASSERT_TRUE(picture.save(file("shot.png")));
    const ProgramRun r = orvisto({QStringLiteral("--print"), file("shot.png"), QStringLiteral("--pdf"), file("out.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    const QString info = QString::fromUtf8(tool(QStringLiteral("pdfinfo"), {file("out.pdf")}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // A4 is 595 by 841 or 842 points, with optional fractions.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))))
        << info.toStdString();

    // The header at 15 + 6.35 mm, 20 + 3.18 mm; the user line in the footer band at the
    // bottom of the printable area, 69.85 mm into it.
    const auto boxes = wordBoxesMm(tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file("out.pdf"), QStringLiteral("-")}));
    ASSERT_TRUE(boxes.contains(QStringLiteral("Kopfzeile"))) << boxes.keys().join(QLatin1Char(' ')).toStdString();
    EXPECT_NEAR(boxes[QStringLiteral("Kopfzeile")].left(), 21.35, 0.6);
    EXPECT_NEAR(boxes[QStringLiteral("Kopfzeile")].top(), 23.18, 1.2);
    ASSERT_TRUE(boxes.contains(QStringLiteral("Benutzer:")));
    EXPECT_NEAR(boxes[QStringLiteral("Benutzer:")].left(), 84.85, 0.6);
    // The printable area ends at 297 − 20 = 277 mm; subtracting the 10.58 mm band and adding the
    // 3.18 mm text offset puts the word top near 269.6 mm.
    EXPECT_NEAR(boxes[QStringLiteral("Benutzer:")].top(), 297 - 20 - 10.58 + 3.18, 1.2);

    // The picture itself: 96 per inch, every pixel as it was.
    const QString list = QString::fromUtf8(tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file("out.pdf")}));
    // The first two lines of pdfimages -list are its header and separator, and exactly one image
    // row must remain.
    const QStringList rows = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 1) << list.toStdString();
    const QStringList cols = rows[0].simplified().split(QLatin1Char(' '));
    // Columns 3, 4 and 12 are the width, the height and the horizontal resolution.
    EXPECT_EQ(cols[3], QStringLiteral("300"));
    EXPECT_EQ(cols[4], QStringLiteral("200"));
    EXPECT_EQ(cols[12], QStringLiteral("96"));
    tool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), file("out.pdf"), file("img")});
    // Both images are compared in the same pixel format, so only the colours count.
    EXPECT_EQ(QImage(file("img-000.png")).convertToFormat(QImage::Format_RGB32), picture);

    // The blue frame, 6 screen pixels wide, around the picture at (15, 30.58) mm.
    tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                      QStringLiteral("-singlefile"), file("out.pdf"), file("page")});
    const QImage page(file("page.png"));
    // At 300 dpi there are about 11.81 pixels per mm, and the 6-pixel frame at 96 dpi is 1.5875 mm
    // wide.
    const double dots = 300 / 25.4, frame = 6 * 25.4 / 96;
    // The sample sits half a frame width left of 15 mm, at about 14.21 mm or pixel 167, and at
    // 50.58 mm or pixel row 597.
    const QColor onFrame = page.pixelColor(int((15 - frame / 2) * dots), int((30.58 + 20) * dots));
    EXPECT_LT(onFrame.red(), 60);
    EXPECT_GT(onFrame.blue(), 200);
}

TEST_F(PrintCommandLine, AnyPictureSizePrintsOnOnePageAtFullResolution)
{
    // One picture far wider than a page and one far taller.
    ASSERT_TRUE(pattern(5000, 120).save(file("wide.png")));
    ASSERT_TRUE(pattern(90, 4000).save(file("tall.png")));
    for (const char *name : {"wide", "tall"}) {
        const QString in = file(name) + QStringLiteral(".png"), out = file(name) + QStringLiteral(".pdf");
        const ProgramRun r = orvisto({QStringLiteral("--print"), in, QStringLiteral("--pdf"), out});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(tool(QStringLiteral("pdfinfo"), {out})).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        tool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), out, file(name)});
        // pdfimages writes <prefix>-000.png, and a size equal to the input's shows that the
        // picture was embedded without resampling.
        EXPECT_EQ(QImage(file(name) + QStringLiteral("-000.png")).size(), QImage(in).size()) << name;
    }
}

TEST_F(PrintCommandLine, FailuresAndUsageAreToldAndKeepFiles)
{
    ASSERT_TRUE(pattern(20, 20).save(file("a.png")));
    QFile kept(file("kept.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mine");
    kept.close();
    QFile bad(file("bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Starts with the PNG signature but holds no valid image data after it.
    bad.write("\x89PNG\r\n\x1a\nbroken");
    bad.close();
    const struct
    {
        QStringList args;
        int code;
    } cases[] = {
        {{QStringLiteral("--print")}, 2},
        {{QStringLiteral("--print"), file("a.png"), QStringLiteral("--pdf")}, 2},
        {{QStringLiteral("--print"), file("a.png"), QStringLiteral("--pdf"), file("x.pdf"), QStringLiteral("--printer"), QStringLiteral("P")}, 2},
        {{QStringLiteral("--print"), file("a.png"), QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("--print"), file("missing.png"), QStringLiteral("--pdf"), file("m.pdf")}, 1},
        {{QStringLiteral("--print"), file("bad.png"), QStringLiteral("--pdf"), file("b.pdf")}, 1},
        {{QStringLiteral("--print"), file("a.png"), QStringLiteral("--pdf"), file("kept.pdf")}, 1},
        {{QStringLiteral("--print"), m_dir.path(), QStringLiteral("--pdf"), file("d.pdf")}, 1},
    };
    for (const auto &c : cases) {
        const ProgramRun r = orvisto(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.toStdString();
        // Each failure at run time writes exactly one line to standard error.
        if (c.code == 1)
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    QFile check(file("kept.pdf"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "mine");
    // No refused run may leave its output file behind.
    for (const char *none : {"x.pdf", "m.pdf", "b.pdf", "d.pdf"})
        EXPECT_FALSE(QFile::exists(file(none))) << none;
    // Nor may it leave a hidden temporary file in the folder.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden).isEmpty());
    // --overwrite replaces it.
    EXPECT_EQ(orvisto({QStringLiteral("--print"), file("a.png"), QStringLiteral("--pdf"), file("kept.pdf"), QStringLiteral("--overwrite")}).code, 0);
    // pdfinfo must read the new file as a PDF, not the four bytes written above.
    EXPECT_TRUE(QString::fromUtf8(tool(QStringLiteral("pdfinfo"), {file("kept.pdf")})).contains(QStringLiteral("Pages:")));
    // The switch is listed in the program's help.
    EXPECT_TRUE(orvisto({QStringLiteral("--help")}).out.contains("--print FILE"));
}

TEST_F(PrintCommandLine, AJobLandsInThePrinterQueue)
{
    ov::test::PrivateCups cups;
    QString error;
    // If the private CUPS cannot start, the test stops here with its error text.
    ASSERT_TRUE(cups.start(&error)) << error.toStdString();
    ASSERT_TRUE(pattern(120, 80).save(file("job.png")));
    // Unknown printers are refused by name.
    const ProgramRun unknown = orvisto({QStringLiteral("--print"), file("job.png"), QStringLiteral("--printer"), QStringLiteral("NOPE")});
    // A refused printer gives exit code 1, and the error text must contain the printer's name.
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains("NOPE"));
    const ProgramRun r = orvisto({QStringLiteral("--print"), file("job.png"), QStringLiteral("--printer"), QStringLiteral("OVTEST")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Waits until the submitted job appears in the private queue; jobFile then gives the spooled
    // file.
    ASSERT_TRUE(cups.waitForJob()) << "no job reached the queue";
    // Qt hands CUPS a PDF: one A4 page with our picture.
    const QString info = QString::fromUtf8(tool(QStringLiteral("pdfinfo"), {cups.jobFile()}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    tool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), cups.jobFile(), file("job-img")});
    EXPECT_EQ(QImage(file("job-img-000.png")).convertToFormat(QImage::Format_RGB32), pattern(120, 80));
}
