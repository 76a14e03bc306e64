#include "platform/ProgramFolder.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::platform;

TEST(ProgramFolder, TheOverrideWinsAndBackslashesAreFolderSeparators)
{
    QTemporaryDir dir;
    ov::test::ScopedEnv env("ORVISTO_PROGRAM_DIR", dir.path());
    resetProgramFolderForTests();
    EXPECT_EQ(programFolder(), dir.path());
    EXPECT_EQ(programFile(QStringLiteral("Templates\\Languages.lng")), dir.path() + QStringLiteral("/Templates/Languages.lng"));
    resetProgramFolderForTests();
}

TEST(ProgramFolder, AnInstalledProgramGetsAWritableUserFolderSeededOnce)
{
    // The test program's folder has no Templates/, so it counts as installed.
    QTemporaryDir data;
    ov::test::ScopedEnv unset("ORVISTO_PROGRAM_DIR", QString());
    qunsetenv("ORVISTO_PROGRAM_DIR");
    ov::test::ScopedEnv env("XDG_DATA_HOME", data.path());
    resetProgramFolderForTests();
    const QString folder = programFolder();
    EXPECT_EQ(folder, data.path() + QStringLiteral("/Velantic/Orvisto"));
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
    for (const char *bad : {"", "..", "../outside.sh", "/etc/passwd", "sub\\x.sh", "missing.sh", "link.sh"})
        EXPECT_FALSE(ov::platform::isPlainFileIn(folder, QLatin1String(bad))) << bad;
}
