// The hook library is loaded from the program's folders only and freed with its holder.
#include "hooks/HookLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

using ov::hooks::HookLibrary;

namespace {

// RTLD_NOLOAD asks whether path is already mapped without loading it; the reference a successful
// probe takes is released at once so the check cannot keep the library alive.
bool stillMapped(const QString &path)
{
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

TEST(HookLibraryTest, LoadsFromTheProgramFoldersAndFreesAtTheEnd)
{
    // OV_HOOK_STUB is the path of a stub library, copied into a lib/orvisto tree under the
    // temporary folder as if installed beside its bin folder.
    const QString stub = QStringLiteral(OV_HOOK_STUB);
    QTemporaryDir dir;
    const QString installed = dir.filePath(QStringLiteral("lib/orvisto/libovtools32.so"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("lib/orvisto"))));
    ASSERT_TRUE(QFile::copy(stub, installed));
    const QStringList candidates = HookLibrary::candidatesFor(dir.filePath(QStringLiteral("bin")));
    // value(1) yields an empty string when there are fewer than two candidates, so a short list
    // fails here instead of crashing.
    EXPECT_EQ(candidates.value(1), installed);
    {
        // The holder lives in its own scope so it is destroyed before the final mapping check.
        const HookLibrary hooks(candidates);
        ASSERT_TRUE(hooks.isLoaded());
        EXPECT_EQ(hooks.path(), installed);
        EXPECT_NE(hooks.resolve("InstallHook"), nullptr);
        EXPECT_EQ(hooks.resolve("NoSuchEntry"), nullptr);
        EXPECT_TRUE(stillMapped(installed));
    }
    EXPECT_FALSE(stillMapped(installed)) << "freed with its holder";
}

TEST(HookLibraryTest, AMissingLibraryOrAPathThatIsNoFileYieldsNothing)
{
    QTemporaryDir dir;
    // A folder carrying the library's file name must not count as a loadable library.
    QDir().mkpath(dir.filePath(QStringLiteral("libovtools32.so"))); // a folder under its name
    // No candidates, a missing file, that folder and a bare name without a folder: each must leave
    // nothing loaded, an empty path and null lookups.
    for (const QStringList &candidates :
         {QStringList{}, QStringList{dir.filePath(QStringLiteral("missing.so"))},
          QStringList{dir.filePath(QStringLiteral("libovtools32.so"))}, QStringList{QStringLiteral("libovtools32.so")}}) {
        const HookLibrary hooks(candidates);
        EXPECT_FALSE(hooks.isLoaded());
        EXPECT_TRUE(hooks.path().isEmpty());
        EXPECT_EQ(hooks.resolve("InstallHook"), nullptr);
    }
}
