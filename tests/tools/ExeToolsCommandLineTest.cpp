/*
 * Runs the built program as a child process and checks its --extract, --file-info and --ext-icon
 * modes by exit status, output files and stderr, then tests the helpers behind them: theme icon
 * lookup by extension, extension list parsing and the file facts shown in the info form. In these
 * cases exit status 0 means success, 1 a problem with the input file or an existing target, and 2
 * bad usage. The process helper turns a crash into -1. Fixture files come from exeFixtureDir,
 * whose error text is printed when it fails.
 */
#include "ExeFixtures.h"

#include "platform/DesktopIcons.h"
#include "tools/ExtensionIcon.h"
#include "tools/FileFacts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QIcon>
#include <QTemporaryDir>

#include <unistd.h>

using namespace ov::tools;
using namespace ov::test;

namespace {

struct ProgramRun
{
    // Stays -1 unless the program exited normally.
    int status = -1;
    QByteArray out, err;
};

ProgramRun orvisto(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DISPLAY is removed so every run has to work without an X11 display.
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(OV_ORVISTO32_PATH), arguments);
    // Waits up to 60 seconds for each run.
    p.waitForFinished(60000);
    // A crash reports -1 instead of an exit code; both output streams are kept for the test
    // messages.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

TEST(ExeToolsCommandLine, ExtractWritesTheGroupsAndFailsOnDamage)
{
    QString error;
    const QString fixtures = exeFixtureDir(&error);
    ASSERT_FALSE(fixtures.isEmpty()) << qPrintable(error);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString dll = QDir(fixtures).filePath(QStringLiteral("lib32.dll"));
    // Extracts the icons of lib32.dll into out, named after the file: group 1 becomes lib321.ico.
    ProgramRun r = orvisto({"--extract", "icons", "--out", out, dll});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("lib321.ico"))), readAll(QDir(fixtures).filePath(QStringLiteral("multi.ico"))));
    // The icons say the same to an independent reader.
    EXPECT_EQ(runTool(QStringLiteral("icotool"), {"-l", QDir(out).filePath(QStringLiteral("lib323.ico"))}),
              runTool(QStringLiteral("icotool"), {"-l", QDir(fixtures).filePath(QStringLiteral("multi.ico"))}));
    // Again without --overwrite: kept, one line, exit 1.
    r = orvisto({"--extract", "icons", "--out", out, dll});
    EXPECT_EQ(r.status, 1);
    // With --name the files take that prefix, and the first bitmap is b0.bmp.
    r = orvisto({"--extract", "bitmaps", "--out", out, "--name", "b", dll});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("b0.bmp"))), readAll(QDir(fixtures).filePath(QStringLiteral("b24.bmp"))));
    r = orvisto({"--extract", "cursors", "--out", out, "--name", "c", dll});
    EXPECT_EQ(r.status, 0) << r.err.constData();

    const QString damaged = tmp.filePath(QStringLiteral("damaged.exe"));
    QByteArray bytes = readAll(dll);
    // Keeping a third of the bytes cuts the file off inside its data, giving a damaged executable.
    bytes.truncate(bytes.size() / 3);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    struct Case { const char *what; QStringList arguments; int status; };
    // Usage errors (unknown kind, no --out, a name containing a folder) expect 2; problems with
    // the input file expect 1.
    const Case cases[] = {
        {"damaged", {"--extract", "icons", "--out", out, damaged}, 1},
        {"not an executable", {"--extract", "icons", "--out", out, QStringLiteral(OV_EXE_FIXTURE_SCRIPT)}, 1},
        {"none of that kind", {"--extract", "icons", "--out", out, "--name", "x", QStringLiteral(OV_EXE_FIXTURE_SCRIPT)}, 1},
        {"unknown kind", {"--extract", "fonts", "--out", out, dll}, 2},
        {"no --out", {"--extract", "icons", dll}, 2},
        {"name with a folder", {"--extract", "icons", "--out", out, "--name", "a/b", dll}, 2},
        {"missing file", {"--extract", "icons", "--out", out, tmp.filePath(QStringLiteral("none.exe"))}, 1},
    };
    for (const Case &c : cases) {
        QElapsedTimer timer;
        timer.start();
        const ProgramRun run = orvisto(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err.constData();
        // Every failure has to say something on stderr.
        EXPECT_FALSE(run.err.isEmpty()) << c.what;
        if (c.status == 1) {
            // Status 1 failures print exactly one line.
            EXPECT_EQ(run.err.count('\n'), 1) << c.what << ": " << run.err.constData();
        }
        // Each failing run has to end within five seconds.
        EXPECT_LT(timer.elapsed(), 5000) << c.what;
    }
}

TEST(ExeToolsCommandLine, FileInfoPrintsTheVersionBlockAndTheFacts)
{
    QString error;
    const QString fixtures = exeFixtureDir(&error);
    ASSERT_FALSE(fixtures.isEmpty()) << qPrintable(error);
    const ProgramRun r = orvisto({"--file-info", QDir(fixtures).filePath(QStringLiteral("app64.exe"))});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    // Each expected line is searched for anywhere in stdout, so their order is not checked; the
    // last three are checked only as prefixes.
    for (const char *line : {"IsVersionInfo=1\n", "MajorFileVersionMS=1\n", "MinorFileVersionMS=2\n", "MajorFileVersionLS=3\n",
                             "MinorFileVersionLS=4\n", "FileOS=262148\n", "FileTypeAsString=VFT_APP\n",
                             "FileOSAsString=VOS_NT_WINDOWS32\n", "IsFlagDebug=1\n", "IsFlagPatched=0\n",
                             "MimeType=application/x-ms-dos-executable\n", "Size=", "Modified=", "Permissions=rw"})
        EXPECT_TRUE(r.out.contains(line)) << line << "\n" << r.out.constData();
    // The output starts with the file name line.
    EXPECT_TRUE(r.out.startsWith("FileName=")) << r.out.constData();
    // A missing file gives 1; no file argument at all gives 2.
    EXPECT_EQ(orvisto({"--file-info", "/nonexistent/file"}).status, 1);
    EXPECT_EQ(orvisto({"--file-info"}).status, 2);
}

TEST(ExeToolsCommandLine, ExtIconWritesTheThemeIcon)
{
    QTemporaryDir tmp;
    const QString png = tmp.filePath(QStringLiteral("txt.png"));
    // A 32-pixel png, which must keep an alpha channel.
    ProgramRun r = orvisto({"--ext-icon", "txt", "--size", "32", "--out", png});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QImage icon(png);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(icon.hasAlphaChannel());
    // A leading dot in the extension is accepted, and the output format follows the file name.
    r = orvisto({"--ext-icon", ".txt", "--size", "16", "--out", tmp.filePath(QStringLiteral("txt.ico"))});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    // Without --size the bmp comes out 32 x 32.
    r = orvisto({"--ext-icon", "txt", "--out", tmp.filePath(QStringLiteral("txt.bmp"))});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(QImage(tmp.filePath(QStringLiteral("txt.bmp"))).size(), QSize(32, 32));
    EXPECT_EQ(orvisto({"--ext-icon", "txt", "--out", png}).status, 1); // kept
    // A size of 20 and a gif target are both usage errors.
    EXPECT_EQ(orvisto({"--ext-icon", "txt", "--size", "20", "--out", png}).status, 2);
    EXPECT_EQ(orvisto({"--ext-icon", "txt", "--out", tmp.filePath(QStringLiteral("x.gif"))}).status, 2);
}

TEST(ShellFileIcon, ThemeIconsByMimeTypeWithTheGenericOneLast)
{
    // Adwaita's text icon for .txt; an unknown extension falls to application-x-generic.
    EXPECT_EQ(ov::platform::shellIconNames(QStringLiteral("txt")).first(), QStringLiteral("text-plain"));
    EXPECT_TRUE(ov::platform::shellIconNames(QStringLiteral("txt")).contains(QStringLiteral("text-x-generic")));
    EXPECT_EQ(ov::platform::shellIconNames(QStringLiteral("qqzzyy")).last(), QStringLiteral("application-x-generic"));
    EXPECT_EQ(ov::platform::ensureIconTheme(), QStringLiteral("Adwaita"));
    // Both sizes: 16 for small, 32 otherwise.
    for (bool small : {true, false}) {
        // Both sides of the comparison are rendered at device pixel ratio 1.0 and converted to
        // ARGB32, so the images are compared pixel for pixel in one format.
        const QImage txt = ov::platform::ShellFileIcon(QStringLiteral("txt"), small);
        // Adwaita names no text-plain icon: its text-x-generic is the one shown.
        EXPECT_EQ(txt, QIcon::fromTheme(QStringLiteral("text-x-generic")).pixmap(QSize(small ? 16 : 32, small ? 16 : 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32));
        const QImage unknown = ov::platform::ShellFileIcon(QStringLiteral("qqzzyy"), small);
        const int side = small ? 16 : 32;
        EXPECT_EQ(txt.size(), QSize(side, side));
        EXPECT_EQ(unknown.size(), QSize(side, side));
        // The two extensions must give different pictures, so txt does not fall to the generic
        // icon.
        EXPECT_NE(txt, unknown);
        // An unknown extension gets the generic application icon, rendered the same way.
        EXPECT_EQ(unknown, QIcon::fromTheme(QStringLiteral("application-x-generic")).pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(ExtensionList, EveryPieceCountsAndEmptyOnesAreSkipped)
{
    // A trailing semicolon adds no empty entry; below, a leading dot is stripped and a doubled
    // semicolon skipped.
    EXPECT_EQ(parseExtensionList(QStringLiteral("doc;txt;rtf;")), QStringList({"doc", "txt", "rtf"}));
    EXPECT_EQ(parseExtensionList(QStringLiteral("doc;.txt;;rtf")), QStringList({"doc", "txt", "rtf"}));
    EXPECT_EQ(parseExtensionList(QStringLiteral("png")), QStringList({"png"}));
    // Pieces made only of blanks count as empty.
    EXPECT_TRUE(parseExtensionList(QStringLiteral(" ; ;")).isEmpty());
}

TEST(FileFacts, SizesTimesAndNames)
{
    const QLocale c(QLocale::C);
    struct Case { qint64 size; const char *text; };
    // Below 1024 the unit is Byte; 1048575 bytes are 1023.999 KB, printed as 1024.00 KB; 3 GiB
    // stays in MB as 3072.00 MB.
    const Case sizes[] = {{0, "0.00 Byte"}, {500, "500.00 Byte"}, {1023, "1023.00 Byte"}, {1024, "1.00 KB"}, {1536, "1.50 KB"},
                          {1048575, "1024.00 KB"}, {1048576, "1.00 MB"}, {qint64(3) << 30, "3072.00 MB"}};
    for (const Case &s : sizes)
        EXPECT_EQ(fileSizeText(s.size, c), QString::fromLatin1(s.text)) << s.size;
    // The locale chooses the decimal separator.
    EXPECT_EQ(fileSizeText(1536, QLocale(QLocale::German)), QStringLiteral("1,50 KB"));
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5));
    // The German date and time have no leading zeros on day, month or hour.
    EXPECT_EQ(fileTimeText(t, QLocale(QLocale::German)), QStringLiteral("7.3.2026 9:05"));

    QString folder, name;
    // Splits at the last slash; colons stay in both parts.
    splitFilePath(QStringLiteral("/tmp/a:b/c:d.txt"), &folder, &name);
    EXPECT_EQ(folder, QStringLiteral("/tmp/a:b/"));
    EXPECT_EQ(name, QStringLiteral("c:d.txt"));

    QTemporaryDir tmp;
    auto make = [&](const char *n, const QByteArray &data) {
        QFile f(tmp.filePath(QString::fromLatin1(n)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    FileFacts f = readFileFacts(make("photo.JPEG", "x"));
    EXPECT_EQ(f.name, QStringLiteral("photo"));
    // The extension is lower-cased and kept out of the name; of these files only the bitmap allows
    // the header view.
    EXPECT_EQ(f.extension, QStringLiteral("jpeg"));
    EXPECT_FALSE(f.headerAllowed);
    f = readFileFacts(make("shot.BMP", "BM"));
    EXPECT_TRUE(f.headerAllowed);
    f = readFileFacts(make("README", "text"));
    EXPECT_EQ(f.name, QStringLiteral("README"));
    EXPECT_TRUE(f.extension.isEmpty());
    // A dot file is hidden, and its dot stays in the name instead of making an extension.
    f = readFileFacts(make(".hidden", ""));
    EXPECT_TRUE(f.hidden);
    EXPECT_EQ(f.name, QStringLiteral(".hidden"));
    const QString locked = make("locked.txt", "x");
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    // Root may write anything: the user's own rights decide.
    EXPECT_EQ(readFileFacts(locked).readOnly, ::geteuid() != 0);
    // A folder is reported as a folder entry.
    f = readFileFacts(tmp.path());
    EXPECT_TRUE(f.folderEntry);
    f = readFileFacts(tmp.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(f.found);
    // A missing file is not found but still allows the header, matching the enabled header button
    // for a missing file in the form test.
    EXPECT_TRUE(f.headerAllowed);

    // Fields that the short buffer does not hold print as 0.
    EXPECT_EQ(bitmapHeaderText(QByteArray("BM\x36\0\0\0", 6) + QByteArray(8, '\0')),
              QStringLiteral("Grösse:\t54\r\nBreite: 0\r\nHöhe: 0\r\nF-Tiefe: 0\r\nF-Anzahl:\t0"));
}
