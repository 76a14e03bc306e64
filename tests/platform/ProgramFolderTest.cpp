/*
 * Tests for the platform helpers that find the program's folder and hand files to the desktop. The
 * folder tests set environment variables through ScopedEnv and call resetProgramFolderForTests
 * before and after each check, so the folder is computed afresh and no result outlives the test.
 * The DesktopOpen tests put a stub xdg-open at the front of PATH. The stub writes its first
 * argument to a file, so a test can see what was handed to the desktop without a real one. Since
 * the stub runs in another process, waitForFile polls for its output.
 */
#include "platform/ProgramFolder.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace ov::platform;

TEST(ProgramFolder, TheOverrideWinsAndBackslashesAreFolderSeparators)
{
    QTemporaryDir dir;
    ov::test::ScopedEnv env("ORVISTO_PROGRAM_DIR", dir.path());
    // Resetting here makes programFolder read the override now instead of returning a folder
    // computed by an earlier test.
    resetProgramFolderForTests();
    EXPECT_EQ(programFolder(), dir.path());
    // A backslash in the relative name counts as a folder separator: "Templates\\Languages.lng"
    // becomes the folder plus "/Templates/Languages.lng".
    EXPECT_EQ(programFile(QStringLiteral("Templates\\Languages.lng")), dir.path() + QStringLiteral("/Templates/Languages.lng"));
    // Resetting again keeps later tests from getting this temporary folder, which is deleted when
    // dir goes out of scope.
    resetProgramFolderForTests();
}

TEST(ProgramFolder, AnInstalledProgramGetsAWritableUserFolderSeededOnce)
{
    // The test program's folder has no Templates/, so it counts as installed.
    QTemporaryDir data;
    // ScopedEnv records the variable so it is restored when the test ends; qunsetenv then removes
    // it outright, so the override branch is not taken.
    ov::test::ScopedEnv unset("ORVISTO_PROGRAM_DIR", QString());
    qunsetenv("ORVISTO_PROGRAM_DIR");
    ov::test::ScopedEnv env("XDG_DATA_HOME", data.path());
    resetProgramFolderForTests();
    const QString folder = programFolder();
    EXPECT_EQ(folder, data.path() + QStringLiteral("/Velantic/Orvisto"));
    // programFolder creates the user folder, not only names it.
    EXPECT_TRUE(QDir(folder).exists());
    resetProgramFolderForTests();
}

#include "platform/DesktopOpen.h"

TEST(DesktopOpen, OnlyPlainFilesOfTheFolderAreRun)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Script"));
    const QString folder = dir.filePath(QStringLiteral("Script"));
    QFile(folder + QStringLiteral("/ok.sh")).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("outside.sh"))).open(QIODevice::WriteOnly);
    QFile::link(dir.filePath(QStringLiteral("outside.sh")), folder + QStringLiteral("/link.sh"));
    EXPECT_TRUE(ov::platform::isPlainFileIn(folder, QStringLiteral("ok.sh")));
    // Each of these is refused: an empty name, a parent reference, an absolute path, a backslash
    // (read as a separator, so a subfolder), a file that does not exist, and a symlink, even
    // though its target is a plain file.
    for (const char *bad : {"", "..", "../outside.sh", "/etc/passwd", "sub\\x.sh", "missing.sh", "link.sh"})
        EXPECT_FALSE(ov::platform::isPlainFileIn(folder, QLatin1String(bad))) << bad;
}

#include <QElapsedTimer>
#include <QThread>

namespace {

// ASSERT_TRUE in this void helper returns only from the helper; the calling test goes on.
void writeScript(const QString &path, const QString &body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// The stub writes its line after the shell has created the file: wait for a whole line
// (or, for a file that is only touched, for the file).
bool waitForFile(const QString &path, int ms, bool wholeLine = true)
{
    // A file that exists but has no final newline is not ready yet, because the shell's redirect
    // creates it before echo writes.
    auto complete = [&path, wholeLine] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && (!wholeLine || f.readAll().endsWith('\n'));
    };
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (complete())
            return true;
        QThread::msleep(20);
    }
    // One more check after the deadline, so a file that completes just as time runs out still
    // counts.
    return complete();
}

} // namespace

// A document with the executable bit (a text file on a FAT mount) goes to the desktop's
// opener; only the commands whose job it is run programs.
TEST(DesktopOpen, ADocumentIsOpenedNeverRunAndTheScriptCommandRunsItsProgram)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString opened = dir.filePath(QStringLiteral("opened"));
    const QString ran = dir.filePath(QStringLiteral("ran"));
    writeScript(bin + QStringLiteral("/xdg-open"), QStringLiteral("echo \"$1\" > '%1'").arg(opened));
    ov::test::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));

    const QString readme = dir.filePath(QStringLiteral("Readme.txt"));
    // The document is itself an executable script that would create ran, so any attempt to run it
    // leaves a trace.
    writeScript(readme, QStringLiteral("touch '%1'").arg(ran));
    ASSERT_TRUE(ov::platform::openWithDesktop(readme));
    ASSERT_TRUE(waitForFile(opened, 5000));
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), QFileInfo(readme).absoluteFilePath());
    // The pause gives a wrongly started script time to create ran before its absence is checked.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(ran)) << "a document must not run";

    // wholeLine is false because touch creates an empty file.
    ASSERT_TRUE(ov::platform::runOrOpen(readme));
    EXPECT_TRUE(waitForFile(ran, 5000, false)) << "the script command runs its program";
}

TEST(DesktopOpen, ANameThatIsNotUtf8OpensByItsBytes)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString opened = dir.filePath(QStringLiteral("opened"));
    writeScript(bin + QStringLiteral("/xdg-open"), QStringLiteral("echo \"$1\" > '%1'").arg(opened));
    ov::test::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));

    // The canonical path is used so the bytes compared below match the path the file is actually
    // reached by.
    const QByteArray folder = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
    // The name holds a space, a 0xff byte that is not valid UTF-8, and a '%'. It is created with
    // raw open so no QString conversion touches the bytes.
    const QByteArray name = folder + "/a b\xff%.txt";
    {
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_TRUE(ov::platform::openPathWithDesktop(name));
    ASSERT_TRUE(waitForFile(opened, 5000));
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray url = f.readAll().trimmed();
    // Every byte except '/' is percent-encoded: space becomes %20, 0xff becomes %FF and '%'
    // becomes %25.
    EXPECT_EQ(url, "file://" + folder.toPercentEncoding("/") + "/a%20b%FF%25.txt");
    EXPECT_EQ(QByteArray::fromPercentEncoding(url.mid(7)), name) << "every byte comes back";

    EXPECT_FALSE(ov::platform::openPathWithDesktop(folder)) << "a folder is not a document";
    EXPECT_FALSE(ov::platform::openPathWithDesktop(folder + "/missing\xfe"));
}
