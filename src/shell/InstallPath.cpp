/*
 * Records the running program's path in a per-user registry value unless that value already names
 * a usable program. The same file test is applied to the stored value and to the new one.
 */
#include "shell/InstallPath.h"

#include "platform/Registry.h"

#include <QFileInfo>

namespace ov::shell {

using ov::platform::Hive;
using ov::platform::RegKey;

bool namesProgramFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable();
}

bool rememberInstallPath(ov::platform::Registry &registry, const QString &programPath)
{
    const QString keyPath = QStringLiteral("Software\\Velantic\\Orvisto\\5.0");
    const QString name = QStringLiteral("InstallPath");
    // Opened read-only first, so a valid entry is left as it is and the key is not created.
    if (const auto key = RegKey::open(registry, Hive::CurrentUser, keyPath, false)) {
        if (namesProgramFile(key->readString(name).value_or(QString())))
            return false;
    }
    if (!namesProgramFile(programPath))
        return false;
    const auto key = RegKey::open(registry, Hive::CurrentUser, keyPath, true);
    return key && key->writeString(name, programPath);
}

} // namespace ov::shell
