#pragma once

#include <QString>

namespace ov::platform {

// A readable name of the operating system: the distribution's name from os-release and the
// kernel ("Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"); "Unbekannt" when the
// system tells nothing.
QString osName();
// The same from given sources, for tests: os-release text and uname's sysname and release.
QString osNameFrom(const QString &osReleaseText, const QString &kernelName, const QString &kernelRelease);

// The login name of the user running the program (the USER variable when the user database
// has no entry), at most 256 characters.
QString currentUserName();

} // namespace ov::platform
