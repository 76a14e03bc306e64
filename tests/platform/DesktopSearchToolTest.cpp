/*
 * Checks how findDesktopSearch and startDesktopSearch pick a search program from PATH and hand it
 * a folder. The test programs are shell scripts that record their arguments in a file beside
 * themselves. PathGuard replaces PATH for one scope, so only the test's temporary folders are
 * searched. The launch is checked by polling for the recorded file, because the started script
 * runs apart from the test.
 */
#include "platform/DesktopSearchTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace ov::platform;

namespace {

// A stand-in search program that writes its arguments, one a line, beside itself.
void writeStub(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes to "$0.args.tmp" and then renames it to "$0.args", so a reader polling for
    // the .args file never sees it half written.
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n/bin/mv \"$0.args.tmp\" \"$0.args\"\n");
    f.close();
    // The execute bit is needed for the script to run from PATH, and only the owner gets any
    // rights.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Sets PATH on construction and puts back the earlier value on destruction. Nested guards unwind
// in reverse: in NoneInstalledMeansNoCommand, `none` restores the empty-folder PATH, and then
// `path` restores the original.
class PathGuard
{
public:
    explicit PathGuard(const QByteArray &path) : m_old(qgetenv("PATH")) { qputenv("PATH", path); }
    ~PathGuard() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

} // namespace

TEST(DesktopSearchTool, TheFirstInstalledProgramGetsTheFolder)
{
    QTemporaryDir first, second;
    writeStub(second.path(), QStringLiteral("kfind"));
    writeStub(second.path(), QStringLiteral("searchmonkey"));
    {
        // The first folder comes first on PATH but is still empty here, so only the second
        // folder's programs can be found.
        PathGuard path((first.path() + QLatin1Char(':') + second.path()).toLocal8Bit());
        // The semicolon and space check that the folder stays one argument and is not split.
        auto command = findDesktopSearch(QStringLiteral("/home/user; with space"));
        ASSERT_TRUE(command);
        // Both kfind and searchmonkey are in the same folder, and kfind is the one chosen.
        EXPECT_EQ(command->program, second.filePath(QStringLiteral("kfind")));
        EXPECT_EQ(command->arguments, QStringList{QStringLiteral("/home/user; with space")});

        // Once catfish is in the earlier folder, the start call launches catfish instead of kfind.
        writeStub(first.path(), QStringLiteral("catfish"));
        ASSERT_TRUE(startDesktopSearch(QStringLiteral("/home/user; with space")));
    }
    // The script runs on its own, so the test polls for its file every 20 ms, for up to 10 s.
    const QString args = first.filePath(QStringLiteral("catfish.args"));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(args) && waited.elapsed() < 10000)
        QThread::msleep(20);
    QFile f(args);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // catfish receives the folder as a single "--path=" argument, while kfind received it bare.
    EXPECT_EQ(f.readAll(), QByteArray("--path=/home/user; with space\n"));
}

TEST(DesktopSearchTool, NoneInstalledMeansNoCommand)
{
    QTemporaryDir empty;
    PathGuard path(empty.path().toLocal8Bit());
    EXPECT_FALSE(findDesktopSearch(QDir::homePath()));
    EXPECT_FALSE(startDesktopSearch(QDir::homePath()));
    // An empty PATH also finds nothing.
    PathGuard none("");
    EXPECT_FALSE(findDesktopSearch(QDir::homePath()));
}
