// The main program notes its own path for the launcher unless a program is named already.
#include "platform/Registry.h"
#include "shell/InstallPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ov::platform::Hive;
using ov::platform::RegKey;
using ov::platform::Registry;

TEST(InstallPathTest, WrittenWhenMissingOrNamingNoProgramAndKeptOtherwise)
{
    QTemporaryDir dir;
    auto makeFile = [&](const QString &name, bool executable) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
        return path;
    };
    const QString self = makeFile(QStringLiteral("orvisto32"), true);
    const QString other = makeFile(QStringLiteral("other-orvisto32"), true);
    const QString plain = makeFile(QStringLiteral("notes.txt"), false);
    const QString key = QStringLiteral("Software\\Velantic\\Orvisto\\5.0");

    struct Case
    {
        const char *what;
        std::optional<QString> before; // nullopt: no value
        bool written;
        QString after;
    };
    const Case cases[] = {
        {"no value", std::nullopt, true, self},
        {"empty", QString(), true, self},
        {"relative", QStringLiteral("orvisto32"), true, self},
        {"a folder", dir.path(), true, self},
        {"a file that is no program", plain, true, self},
        {"a program that is gone", dir.filePath(QStringLiteral("gone")), true, self},
        {"another existing program", other, false, other},
        {"this program", self, false, self},
    };
    for (const Case &c : cases) {
        Registry registry{QString()};
        if (c.before) {
            ASSERT_TRUE(registry.createKey(Hive::CurrentUser, key));
            RegKey(registry, Hive::CurrentUser, key).writeString(QStringLiteral("InstallPath"), *c.before);
        }
        EXPECT_EQ(ov::shell::rememberInstallPath(registry, self), c.written) << c.what;
        EXPECT_EQ(RegKey(registry, Hive::CurrentUser, key).readString(QStringLiteral("InstallPath")), c.after) << c.what;
    }
}
