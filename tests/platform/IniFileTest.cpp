/*
 * Tests IniFile against golden files under $ORVISTO_TEST_DATA/ini. It checks lookup that ignores
 * letter case, key order as in the file, and edits that touch only the affected line while keeping
 * line endings. It also checks that files with bad bytes are read in part but never saved.
 * changedLines uses the system diff tool to count the lines that differ between the file before
 * and after an edit.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using ov::platform::IniFile;

namespace {

QByteArray golden(const char *name)
{
    QFile f(QString::fromLocal8Bit(qgetenv("ORVISTO_TEST_DATA")) + "/ini/" + name);
    // A failed open is reported but does not stop the test. The empty bytes returned then fail the
    // later comparisons.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A fatal assertion inside this void helper ends only the helper, not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The lines `diff` reports as added or removed between two files.
QStringList changedLines(const QString &a, const QString &b)
{
    QProcess diff;
    diff.start(QStringLiteral("diff"), {a, b});
    diff.waitForFinished();
    QStringList out;
    // In diff's normal output, '<' marks a removed line and '>' an added one. Hunk headers and
    // "---" separators are dropped.
    for (const QString &line : QString::fromUtf8(diff.readAllStandardOutput()).split('\n'))
        if (line.startsWith('<') || line.startsWith('>'))
            out << line;
    return out;
}

} // namespace

TEST(IniFile, ReadsHandWrittenFileInFileOrderWithWindowsRules)
{
    const IniFile ini = IniFile::parse(golden("hand-written.ini"));
    EXPECT_TRUE(ini.problem().isEmpty()) << ini.problem().toStdString();
    // The keys come back in the file's own order, non-ASCII names included.
    EXPECT_EQ(ini.keys("Entrys"), (QStringList{"Urlaub 2026", "Äpfel", "Neuer Grafik-Container", "Semikolon", "Attach"}));
    // Sections and keys in any letter case; the value is the rest of the line, trimmed.
    EXPECT_EQ(ini.value("ENTRYS", "urlaub 2026", "ERROR"), "/home/anna/Bilder/Urlaub 2026");
    // Ignoring letter case also covers non-ASCII letters: "äPFEL" finds "Äpfel".
    EXPECT_EQ(ini.value("Entrys", "äPFEL", "ERROR"), "/home/anna/Bilder/Äpfel");
    EXPECT_EQ(ini.value("Entrys", "Neuer Grafik-Container", ""), "/home/anna/a,b");
    // A semicolon inside a value does not start a comment.
    EXPECT_EQ(ini.value("Entrys", "Semikolon", ""), "/home/anna/x;y");
    EXPECT_EQ(ini.value("ov_netgrabber", "APPPATH", ""), "/opt/netgrabber/ng32");
    // AppPath exists only under ov_netgrabber.
    EXPECT_FALSE(ini.value("Entrys", "AppPath").has_value()); // keys belong to their section
}

TEST(IniFile, AddingAndRemovingChangesExactlyOneLine)
{
    QTemporaryDir dir;
    // Two copies of the golden file: one gets edited and the other stays as it was, for diff.
    const QString path = dir.filePath("OV5.ini"), before = dir.filePath("before.ini");
    writeAll(path, golden("hand-written.ini"));
    writeAll(before, golden("hand-written.ini"));
    QString error;

    IniFile ini;
    ASSERT_TRUE(ini.load(path, &error)) << error.toStdString();
    ASSERT_TRUE(ini.setValue("Entrys", "Zoo", "/srv/zoo"));
    ASSERT_TRUE(ini.save(path, &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), golden("hand-written-added.ini"));
    // The golden file ends its lines with CRLF, so the single added line carries the "\r" too.
    EXPECT_EQ(changedLines(before, path), QStringList{"> Zoo=/srv/zoo\r"});

    ASSERT_TRUE(ini.load(path, &error));
    ASSERT_TRUE(ini.removeKey("Entrys", "Zoo"));
    ASSERT_TRUE(ini.removeKey("entrys", "äPFEL"));
    ASSERT_TRUE(ini.save(path, &error));
    EXPECT_EQ(readAll(path), golden("hand-written-removed.ini"));
    // Zoo was added and then removed, so only the removed Äpfel line differs from the original.
    EXPECT_EQ(changedLines(before, path).size(), 1);
}

TEST(IniFile, ChangingAValueKeepsTheKeySpellingAndLineEnding)
{
    IniFile ini = IniFile::parse("[A]\r\nKey = old\r\nOther=1\n");
    ASSERT_TRUE(ini.setValue("a", "KEY", " new value "));
    // The key keeps its spelling "Key", the spaces around '=' go, the value is trimmed, and the
    // CRLF and the other lines stay unchanged.
    EXPECT_EQ(ini.bytes(), QByteArray("[A]\r\nKey=new value\r\nOther=1\n"));
}

TEST(IniFile, NewSectionsAndFilesAndAFileWithoutFinalLineEnding)
{
    struct Case
    {
        // The cases: an empty file gets a new section. A comment without a line ending gets "\n"
        // first. A CRLF file missing its final ending gets CRLF on both lines. The new key goes at
        // the end of its own section, before the blank line and the next section.
        QByteArray before, after;
    } cases[] = {
        {"", "[Entrys]\nX=/x\n"},
        {"; only a comment", "; only a comment\n[Entrys]\nX=/x\n"},
        {"[Entrys]\r\nA=/a", "[Entrys]\r\nA=/a\r\nX=/x\r\n"},
        {"[Entrys]\nA=/a\n\n[Other]\nB=1\n", "[Entrys]\nA=/a\nX=/x\n\n[Other]\nB=1\n"},
    };
    for (const Case &c : cases) {
        IniFile ini = IniFile::parse(c.before);
        ASSERT_TRUE(ini.setValue("Entrys", "X", "/x"));
        EXPECT_EQ(ini.bytes(), c.after) << c.before.toStdString();
    }
}

TEST(IniFile, RefusesNamesThatCannotBeKeys)
{
    // The refused names are empty, blank, contain '=', start with '[' or ';', or hold a line
    // break. Each is refused by keyProblem and by setValue, and nothing gets written.
    for (const char *bad : {"", "   ", "a=b", "[Section", ";comment", "two\nlines", "cr\rhere"}) {
        EXPECT_FALSE(IniFile::keyProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
        IniFile ini;
        EXPECT_FALSE(ini.setValue("Entrys", QString::fromUtf8(bad), "/x")) << bad;
        EXPECT_TRUE(ini.bytes().isEmpty());
    }
    // Separators inside or at the end of a name are allowed, as long as the name does not start
    // with one.
    EXPECT_TRUE(IniFile::keyProblem("Urlaub; Sommer, 2026 [alt]").isEmpty());
    IniFile ini;
    // A value containing a line break is refused as well.
    EXPECT_FALSE(ini.setValue("Entrys", "X", "two\nlines"));
}

TEST(IniFile, DuplicatesReadAsTheFirstAndOneMessage)
{
    // "a" repeats "A" and "[e]" repeats section "E". The first of each wins, so B under the
    // repeated section cannot be reached.
    const IniFile ini = IniFile::parse("[E]\nA=1\na=2\n[e]\nB=3\n");
    EXPECT_EQ(ini.keys("E"), QStringList{"A"});
    EXPECT_EQ(ini.value("E", "A", ""), "1");
    EXPECT_FALSE(ini.value("E", "B").has_value());
    EXPECT_FALSE(ini.problem().isEmpty());
    EXPECT_TRUE(ini.writable()); // every line is kept, so a change loses nothing
}

TEST(IniFile, BadBytesAreSkippedAndTheFileIsNeverRewritten)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"NUL", QByteArray("[Entrys]\nA=/a\nB\0=/b\n", 19)},
        {"invalid UTF-8", "[Entrys]\nA=/a\nB\xff\xfe=/b\n"},
        {"endless line", "[Entrys]\nA=/a\nB=" + QByteArray(IniFile::kMaxLineBytes + 10, 'x') + "\n"},
        {"over 1 MiB", "[Entrys]\nA=/a\n" + QByteArray(IniFile::kMaxFileBytes, '\n') + "B=/b\n"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what) + ".ini");
        writeAll(path, c.bytes);
        IniFile ini;
        QString error;
        ASSERT_TRUE(ini.load(path, &error)) << c.what;
        EXPECT_EQ(ini.keys("Entrys").value(0), "A") << c.what;
        EXPECT_EQ(ini.value("Entrys", "A", ""), "/a") << c.what;
        EXPECT_FALSE(ini.keys("Entrys").contains("B")) << c.what;
        EXPECT_FALSE(ini.problem().isEmpty()) << c.what;
        EXPECT_FALSE(ini.writable()) << c.what;
        // The change is accepted in memory, but saving is refused and the file stays the same byte
        // for byte.
        ASSERT_TRUE(ini.setValue("Entrys", "C", "/c"));
        EXPECT_FALSE(ini.save(path, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readAll(path), c.bytes) << c.what;
    }
}

TEST(IniFile, MissingFileIsEmptyAndSomethingElseIsRefused)
{
    QTemporaryDir dir;
    IniFile ini;
    QString error;
    // A missing file loads as an empty, successful file. A folder under the same kind of name is
    // refused, and the object is then not writable.
    EXPECT_TRUE(ini.load(dir.filePath("none.ini"), &error));
    EXPECT_TRUE(ini.keys("Entrys").isEmpty());
    QDir(dir.path()).mkdir("folder.ini");
    EXPECT_FALSE(ini.load(dir.filePath("folder.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ini.writable());
}
