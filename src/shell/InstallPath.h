#pragma once

#include <QString>

namespace ov::platform {
class Registry;
}

namespace ov::shell {

// InstallPath below HKEY_CURRENT_USER\Software\Velantic\Orvisto\5.0 names the main program
// for the launcher. No installer writes it per user here, so the program notes its own path
// at start when the value is missing or names no program file; a path to an existing program
// is kept. True when it was written.
bool rememberInstallPath(ov::platform::Registry &registry, const QString &programPath);

// Whether a path names a program file that can be started: absolute, a regular file, executable.
bool namesProgramFile(const QString &path);

} // namespace ov::shell
