/*
 * Runs the built command-line program as a child process with every display variable removed, then
 * checks its exit code, its standard-error lines, the files it writes and its log contents. Each
 * test gets a fresh temporary folder with a src subfolder and fills it with pictures through the
 * support helpers. Comparing folderDigest of src before and after each run shows that the sources
 * never change. External tools check image sizes and page validity: identify, python3 with
 * html5lib, and tidy. Tests that need a tool go through OV_BATCH_REQUIRE_TOOL, and optional checks
 * run only when haveTool finds the tool.
 */
#include "BatchTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>

using namespace ov::batch::test;

namespace {

// Result of one child process. code stays -1 when the wait timed out or the process never started,
// so a hang can't pass for an expected exit code.
struct ToolRun
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Copies the test's own environment without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, so each
// command-line run happens with no display configured.
QProcessEnvironment noDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

// Finds the binary through ORVISTO_PROGRAM_DIR in the test's own environment. orvisto() leaves
// that unchanged even when it overrides the variable for the child.
QString program()
{
    return QString::fromLocal8Bit(qgetenv("ORVISTO_PROGRAM_DIR")) + "/orvisto32";
}

// Runs the real program with no display at all; programFolder replaces the program folder.
ToolRun orvisto(const QStringList &args, const QString &programFolder = {})
{
    // programFolder changes only the child's ORVISTO_PROGRAM_DIR, so the same binary runs but
    // looks for its Templates folder in the given folder, as the template test relies on.
    QProcess p;
    QProcessEnvironment env = noDisplay();
    if (!programFolder.isEmpty())
        env.insert("ORVISTO_PROGRAM_DIR", programFolder);
    p.setProcessEnvironment(env);
    p.start(program(), args);
    ToolRun r;
    // Waits up to 120000 ms, that is two minutes. On timeout r keeps code -1 and empty output, and
    // QProcess's destructor kills the still-running child.
    if (!p.waitForFinished(120000))
        return r;
    // A crash is mapped to -1 so it can never match an expected 0, 1 or 2.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs a helper tool found on PATH with the inherited environment and a one-minute limit. Unlike
// orvisto() it does not look at the exit status.
ToolRun tool(const QString &name, const QStringList &args)
{
    QProcess p;
    p.start(name, args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The QTemporaryDir is removed with the fixture. src() is the input folder created in SetUp, in()
// names a file inside it, and path() names output folders and files beside it.
class BatchCommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(src()); }
    QString src() const { return m_dir.filePath("src"); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString in(const QString &name) const { return QDir(src()).filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

// Each malformed command exits with 2, while --help after --convert-folder exits with 0. The
// malformed cases are: same source and target type, gif as a source, an unknown target, no --out,
// a zero width, a named rather than hex fill colour, thumbnails without files, zero columns, and
// an unknown option.
TEST_F(BatchCommandLineTest, UsageErrorsExitWithTwo)
{
    EXPECT_EQ(orvisto({"--convert-folder", "--help"}).code, 0);
    EXPECT_EQ(orvisto({"--convert-folder", src(), "--from", "bmp", "--to", "bmp", "--out", path("o")}).code, 2);
    EXPECT_EQ(orvisto({"--convert-folder", src(), "--from", "gif", "--to", "jpg", "--out", path("o")}).code, 2);
    EXPECT_EQ(orvisto({"--convert-folder", src(), "--from", "bmp", "--to", "xyz", "--out", path("o")}).code, 2);
    EXPECT_EQ(orvisto({"--convert-folder", src(), "--from", "bmp", "--to", "jpg"}).code, 2);
    EXPECT_EQ(orvisto({"--thumbnails", "--out", path("o"), "--size", "0x10", in("a.jpg")}).code, 2);
    EXPECT_EQ(orvisto({"--thumbnails", "--out", path("o"), "--fill", "red", in("a.jpg")}).code, 2);
    EXPECT_EQ(orvisto({"--thumbnails", "--out", path("o")}).code, 2);
    EXPECT_EQ(orvisto({"--gallery", "--out", path("o"), "--columns", "0", in("a.jpg")}).code, 2);
    EXPECT_EQ(orvisto({"--gallery", "--out", path("o"), "--bogus", in("a.jpg")}).code, 2);
    // None of the rejected runs may create the output folder o.
    EXPECT_FALSE(QFileInfo::exists(path("o")));
    EXPECT_TRUE(orvisto({"--help"}).out.contains("--convert-folder"));
}

// The folder run of the documented example: A.BMP and b.bmp (the second broken) to JPG.
TEST_F(BatchCommandLineTest, ConvertFolderWritesResultsAndTheLogAndKeepsExistingFiles)
{
    // Three sources: a valid 64x48 BMP, a broken file that starts like a BMP, and c.png.bmp, whose
    // result out/c.png.jpg already exists with user content.
    ASSERT_TRUE(writeBmp(in("A.BMP"), 64, 48));
    ASSERT_TRUE(writeBytes(in("b.bmp"), "BM broken"));
    ASSERT_TRUE(writeBmp(in("c.png.bmp"), 8, 8));
    QDir().mkpath(path("out"));
    ASSERT_TRUE(writeBytes(path("out/c.png.jpg"), "mine"));
    const QByteArray before = folderDigest(src());
    ToolRun r = orvisto({"--convert-folder", src(), "--from", "bmp", "--to", "jpg", "--out", path("out"), "--log",
                         path("logs/new")});
    // Exit code 1 marks a run that finished with failures. Standard error gets one line per failed
    // file, here two.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count('\n'), 2) << r.err.toStdString(); // b.bmp and the kept c.png.jpg
    EXPECT_EQ(folderDigest(src()), before);
    EXPECT_EQ(readBytes(path("out/c.png.jpg")), "mine");
    // The log is written into the --log folder, which the run creates under logs/new. It uses CRLF
    // line ends, numbers its entries from 1 and shows the target type in upper case. The kept
    // existing result is logged as FEHLER, the same as the broken file.
    const QByteArray log = readBytes(path("logs/new/OV_Dir_Konvert.log"));
    EXPECT_EQ(log, QByteArray("-------------------Orvisto-Konvertierungs-LogDatei (Version 5.0)-------------------\r\n\r\n"
                              "Aktion: Verzeichnis-Konvertieren, Konvertieren von .BMP in .JPG\r\n\r\nBEGIN\r\n"
                              "1: A.BMP ---------> A.JPG ---------> STATUS: OK\r\n"
                              "2: b.bmp ---------> b.JPG ---------> STATUS: FEHLER\r\n"
                              "3: c.png.bmp ---------> c.png.JPG ---------> STATUS: FEHLER\r\n"
                              "END\r\n"));
    // On disk the result is named A.jpg, with the type in lower case as given on the command line,
    // while the log spells it A.JPG.
    if (haveTool("identify")) {
        const ToolRun id = tool("identify", {"-format", "%m %wx%h", path("out/A.jpg")});
        EXPECT_EQ(id.out, "JPEG 64x48");
    }
    // An upper-case --from also matches the lower-case files, and --overwrite replaces c.png.jpg.
    // b.bmp still fails, so the code stays 1 and the sources stay unchanged.
    r = orvisto({"--convert-folder", src(), "--from", "BMP", "--to", "jpg", "--out", path("out"), "--overwrite"});
    EXPECT_EQ(r.code, 1); // b.bmp is still broken
    EXPECT_NE(readBytes(path("out/c.png.jpg")), "mine");
    EXPECT_EQ(folderDigest(src()), before);
}

TEST_F(BatchCommandLineTest, ThumbnailsHaveTheBoxSizeAndNeverReplaceTheirSource)
{
    OV_BATCH_REQUIRE_TOOL("identify");
    // Landscape 400x300, portrait 300x400 and wide 400x100 sources must all come out at exactly
    // the 120x150 box, whatever their aspect ratio.
    ASSERT_TRUE(writeJpeg(in("Bild.JPG"), 400, 300));
    ASSERT_TRUE(writeJpeg(in("tall.jpg"), 300, 400));
    ASSERT_TRUE(writeBmp(in("wide.bmp"), 400, 100));
    // 3000 bytes of 0xff are not a readable JPEG, so this file is the one failure and gives the
    // single standard-error line.
    ASSERT_TRUE(writeBytes(in("bad.jpg"), QByteArray(3000, '\xff')));
    const QByteArray before = folderDigest(src());
    const QStringList files = {in("Bild.JPG"), in("tall.jpg"), in("wide.bmp"), in("bad.jpg")};
    ToolRun r = orvisto(QStringList{"--thumbnails", "--out", path("tn"), "--size", "120x150", "--fill", "00FF00",
                                    "--prefix", "tn_", "--log", path("tn")}
                        + files);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    for (const char *name : {"tn_Bild.JPG", "tn_tall.jpg", "tn_wide.bmp"}) {
        const ToolRun id = tool("identify", {"-format", "%wx%h", path("tn/") + name});
        EXPECT_EQ(id.out, "120x150") << name;
    }
    // The thumbnail keeps the BMP format of its source, so its type matches its file name.
    EXPECT_TRUE(tool("identify", {"-format", "%m", path("tn/tn_wide.bmp")}).out.startsWith("BMP"));
    // The log has seven fixed pieces plus one per file: header, blank, action, blank, BEGIN, the
    // entries, END, and the empty piece after the final CRLF. Four files give 11. Thumbnail
    // entries count from 0, so log[5] is Bild.JPG and log[8] is bad.jpg.
    const QList<QByteArray> log = readBytes(path("tn/OV_Thumb_Konvert.log")).split('\n');
    ASSERT_EQ(log.size(), 11);
    EXPECT_EQ(log[5], "0: Bild.JPG ---------> tn_Bild.JPG ---------> STATUS: OK\r");
    EXPECT_TRUE(log[8].endsWith("STATUS: FEHLER\r"));

    // Empty prefix into the source folder: refused, the sources untouched, even with --overwrite.
    r = orvisto(QStringList{"--thumbnails", "--out", src(), "--overwrite"} + files);
    // Each of the four files is refused with its own standard-error line. With an empty prefix in
    // the source folder, each thumbnail would take its own source's name.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count('\n'), 4);
    EXPECT_EQ(folderDigest(src()), before);
}

// A gallery of hostile names parses without errors, every link and picture resolves to a file
// in the gallery folder, and the title shows as typed.
TEST_F(BatchCommandLineTest, GalleryOfHostileNamesIsValidAndComplete)
{
    // The names hold a quote plus an attribute, a percent sign and hash, markup characters, a
    // non-ASCII letter and a newline. Parsing and link checks therefore cover HTML escaping,
    // percent-encoding and UTF-8 names.
    OV_BATCH_REQUIRE_TOOL("python3");
    const QStringList names = {"x\" onerror=\"y.jpg", "50% #1.jpg", "a<b>&c.bmp", QString::fromUtf8("Bär.jpg"),
                               "line\nbreak.jpg", "plain.JPG"};
    QStringList files;
    for (const QString &n : names) {
        // Names ending in bmp become 50x30 BMPs and the others 50x30 JPEGs, each written under its
        // hostile name.
        ASSERT_TRUE(n.endsWith("bmp") ? writeBmp(in(n), 50, 30) : writeJpeg(in(n), 50, 30)) << n.toStdString();
        files << in(n);
    }
    const QByteArray before = folderDigest(src());
    // The title mixes asterisks, a script element, an ampersand and quotes. The parsed title text
    // must equal it character for character.
    const QString title = "*TheIndex* <script>alert(1)</script> & \"Urlaub\"";
    ToolRun r = orvisto(QStringList{"--gallery", "--out", path("gal"), "--title", title, "--columns", "4", "--border",
                                    "1", "--spacing", "3", "--size", "80x60", "--name", "index"}
                        + files);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(folderDigest(src()), before);
    const QString page = path("gal/index.htm");
    ASSERT_TRUE(QFileInfo::exists(page));

    const QString check = path("check.py");
    // The script parses the page with html5lib and prints each parse error and the title text. It
    // prints whether each href and src, URL-decoded and joined to the page's folder, exists. It
    // also prints the largest attribute count on any img and on any a element.
    ASSERT_TRUE(writeBytes(check, R"PY(
import sys, html5lib, urllib.parse, os
data = open(sys.argv[1], 'rb').read()
parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
doc = parser.parse(data)
for e in parser.errors:
    print("ERROR", e)
print("TITLE", doc.find('.//title').text)
for a in doc.iter('a'):
    print("LINK", os.path.exists(os.path.join(os.path.dirname(sys.argv[1]), urllib.parse.unquote(a.get('href')))))
for i in doc.iter('img'):
    print("IMG", os.path.exists(os.path.join(os.path.dirname(sys.argv[1]), urllib.parse.unquote(i.get('src')))))
print("ATTRS", max(len(x.attrib) for x in doc.iter('img')), max(len(x.attrib) for x in doc.iter('a')))
)PY"));
    // Debian's own interpreter, which the python3-html5lib package serves.
    const QString python = QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    // A nonzero exit of the script, for example when html5lib can't be imported, fails the test
    // before the report is read.
    const ToolRun py = tool(python, {check, page});
    ASSERT_EQ(py.code, 0) << py.err.toStdString();
    const QString report = QString::fromUtf8(py.out);
    EXPECT_FALSE(report.contains("ERROR")) << report.toStdString();
    EXPECT_TRUE(report.contains("TITLE " + title)) << report.toStdString();
    // Six names give six links and six images, and each must resolve to an existing file.
    EXPECT_EQ(report.count("LINK True"), 6) << report.toStdString();
    EXPECT_EQ(report.count("IMG True"), 6) << report.toStdString();
    EXPECT_FALSE(report.contains("False"));
    // ATTRS 2 1 means no img carries more than two attributes and no a more than one, so no name
    // added an attribute such as onerror.
    EXPECT_TRUE(report.contains("ATTRS 2 1"));
    if (haveTool("tidy")) {
        const ToolRun t = tool("tidy", {"-e", "-q", page});
        // Exit codes below 2 let tidy report warnings but no errors.
        EXPECT_LT(t.code, 2) << t.err.toStdString(); // 0 clean, 1 warnings only, 2 errors
    }
    if (haveTool("identify")) {
        // Thumbnails are named OV_TN_ plus the source name, keep the source's type, and both come
        // out at 80x60.
        const ToolRun id = tool("identify", {"-format", "%wx%h\n", path("gal/OV_TN_plain.jpg"), path("gal/OV_TN_a<b>&c.bmp")});
        EXPECT_EQ(id.out, "80x60\n80x60\n");
    }

    // A second run without --overwrite keeps the page; with it, the page is renewed.
    r = orvisto(QStringList{"--gallery", "--out", path("gal"), "--name", "index"} + files);
    EXPECT_EQ(r.code, 1);
    r = orvisto(QStringList{"--gallery", "--out", path("gal"), "--name", "index", "--overwrite", "--absolute"} + files);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(readBytes(page).contains("file://"));
    EXPECT_EQ(folderDigest(src()), before);
}

// A missing, binary or oversized template: a clear message and nothing written.
TEST_F(BatchCommandLineTest, GalleryWithoutAUsableTemplateWritesNothing)
{
    ASSERT_TRUE(writeJpeg(in("a.jpg"), 40, 30));
    QDir().mkpath(path("prog/Templates"));
    // With prog as program folder and its Templates folder empty, the run fails and names the
    // template file it needs.
    ToolRun r = orvisto({"--gallery", "--out", path("gal"), in("a.jpg")}, path("prog"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("TheIndexFile.htm")) << r.err.toStdString();
    // Eight bytes with a NUL and a control byte after the opening tag make the template binary,
    // and the message says it is not text.
    ASSERT_TRUE(writeBytes(path("prog/Templates/TheIndexFile.htm"), QByteArray("<html>\0\x01", 8)));
    r = orvisto({"--gallery", "--out", path("gal"), in("a.jpg")}, path("prog"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("not a text file")) << r.err.toStdString();
    // Neither failure may create the gallery folder.
    EXPECT_FALSE(QFileInfo::exists(path("gal")));
}

// Ctrl+C finishes the files under way, starts no new one and still writes the log.
TEST_F(BatchCommandLineTest, InterruptStopsTheRunWithACompleteLog)
{
    // Sixty 1200x900 BMPs, named f00 to f59 with two zero-padded digits, keep the run busy long
    // enough to interrupt it partway.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(writeBmp(in(QString("f%1.bmp").arg(i, 2, 10, QChar('0'))), 1200, 900));
    QProcess p;
    p.setProcessEnvironment(noDisplay());
    p.start(program(), {"--convert-folder", src(), "--from", "bmp", "--to", "png", "--out", path("out"), "--log", path("out")});
    // The loop below polls every 20 ms, up to 1500 times or about 30 s, until out holds two files,
    // then sends SIGINT to the child.
    ASSERT_TRUE(p.waitForStarted());
    // Wait for the first results, then interrupt.
    for (int i = 0; i < 1500 && QDir(path("out")).entryList(QDir::Files).size() < 2; ++i)
        QThread::msleep(20);
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    // An interrupted run exits with 1, the same as a run with failures.
    EXPECT_EQ(p.exitCode(), 1);
    // As in the thumbnail log, seven pieces are fixed, so lines counts the entries. The
    // second-to-last piece is END because the file ends in CRLF.
    const QList<QByteArray> log = readBytes(path("out/OV_Dir_Konvert.log")).split('\n');
    ASSERT_GE(log.size(), 8);
    EXPECT_EQ(log[log.size() - 2], "END\r");
    const int lines = int(log.size()) - 7;
    EXPECT_LT(lines, 60);
    // Each logged file has its PNG, fewer than all 60 were started, and no hidden file matching
    // .*tmp* is left in out.
    EXPECT_EQ(QDir(path("out")).entryList({"*.png"}, QDir::Files).size(), lines);
    EXPECT_TRUE(QDir(path("out")).entryList({".*tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
}
