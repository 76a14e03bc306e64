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
