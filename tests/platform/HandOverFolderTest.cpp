/*
 * Checks that HandOverFolder keeps a private "orvisto-handover" folder under XDG_RUNTIME_DIR. It
 * hands out distinct files that only the owner may read and write. It tightens a folder that is
 * open too widely and refuses a symbolic link in its place. Each test sets its own runtime folder
 * and calls resetForTests first. The last test calls it again to stand for a new program run,
 * whose first use removes files older than a day.
 */
#include "platform/HandOverFolder.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

using namespace ov::platform;

namespace {

// lstat reads the link itself rather than its target, and the mask keeps the permission bits
// together with the setuid, setgid and sticky bits. If lstat fails, st stays zeroed and this
// returns 0, which makes the mode expectations fail.
mode_t modeOf(const QString &path)
{
    struct stat st{};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(HandOverFolder, EveryHandOverGetsItsOwnPrivateFile)
{
    QTemporaryDir runtime;
    ov::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    HandOverFolder::resetForTests();
    const QString folder = HandOverFolder::path();
    ASSERT_EQ(folder, runtime.path() + QStringLiteral("/orvisto-handover"));
    EXPECT_EQ(modeOf(folder), 0700u);

    // The same prefix and suffix, asked for twice, still give two different names.
    const QString a = HandOverFolder::newFile(QStringLiteral("OV_TmpPic"), QStringLiteral(".bmp"));
    const QString b = HandOverFolder::newFile(QStringLiteral("OV_TmpPic"), QStringLiteral(".bmp"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.endsWith(QStringLiteral(".bmp")));
    EXPECT_EQ(QFileInfo(a).absolutePath(), folder);
    EXPECT_EQ(modeOf(a), 0600u);
}

TEST(HandOverFolder, AWideOpenFolderIsClosedAndAForeignOneRefused)
{
    QTemporaryDir runtime;
    ov::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    HandOverFolder::resetForTests();
    const QString folder = runtime.path() + QStringLiteral("/orvisto-handover");
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(HandOverFolder::path(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);

    // A link planted in its place is no private folder.
    QTemporaryDir elsewhere, runtime2;
    // env2 now overrides env for the rest of the test, pointing at a runtime folder where the
    // handover name is a link.
    ov::test::ScopedEnv env2("XDG_RUNTIME_DIR", runtime2.path());
    ASSERT_TRUE(QFile::link(elsewhere.path(), runtime2.path() + QStringLiteral("/orvisto-handover")));
    QString error;
    EXPECT_TRUE(HandOverFolder::path(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(HandOverFolder::newFile(QStringLiteral("x"), QStringLiteral(".png"), &error).isEmpty());
    // Nothing has been written into the folder that the link points to.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST(HandOverFolder, FilesOlderThanADayGoAtTheFirstUse)
{
    QTemporaryDir runtime;
    ov::test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    HandOverFolder::resetForTests();
    const QString old = HandOverFolder::newFile(QStringLiteral("old"), QStringLiteral(".bmp"));
    const QString young = HandOverFolder::newFile(QStringLiteral("young"), QStringLiteral(".bmp"));
    struct utimbuf times{};
    // The two files sit 25 h and 23 h in the past, one on each side of the 24-hour limit.
    times.actime = times.modtime = ::time(nullptr) - 25 * 3600;
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &times), 0);
    times.actime = times.modtime = ::time(nullptr) - 23 * 3600;
    ASSERT_EQ(::utime(QFile::encodeName(young).constData(), &times), 0);

    HandOverFolder::resetForTests(); // a new run
    // The first path() call after the reset does the cleanup.
    HandOverFolder::path();
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(young));
}
