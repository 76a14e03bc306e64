#pragma once

#include <QString>

namespace ov::platform {

// Opens a file with the desktop's program for it (xdg-open), or runs it when it is an
// executable program; started with an argument list, never through a shell string.
bool openWithDesktop(const QString &file, QString *error = nullptr);

// True when name is a plain file name (no folder part, no "..") of a file inside folder.
bool isPlainFileIn(const QString &folder, const QString &name);

} // namespace ov::platform
