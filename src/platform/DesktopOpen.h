#pragma once

#include <QByteArray>
#include <QString>

namespace ov::platform {

// Opens a document with the desktop's program for it (xdg-open). A document is never run,
// whatever its permission bits say: a text file on a FAT mount carries the executable bit.
bool openWithDesktop(const QString &file, QString *error = nullptr);

// The same for a path given as the bytes on disk, so a name that is not UTF-8 opens too: the
// desktop gets a percent-encoded file URL, which carries every byte.
bool openPathWithDesktop(const QByteArray &path, QString *error = nullptr);
// The file URL of such a path ("file:///a%20b/%FF.txt").
QString fileUrlOfPath(const QByteArray &absolutePath);

// Runs file when it is an executable program, else opens it like a document; for the
// commands whose job is to start a program (the script command). Started with an argument
// list, never through a shell string.
bool runOrOpen(const QString &file, QString *error = nullptr);

// Opens a web address (http or https only) in the desktop's browser.
bool openUrlWithDesktop(const QString &url);

// True when name is a plain file name (no folder part, no "..") of a file inside folder.
bool isPlainFileIn(const QString &folder, const QString &name);

} // namespace ov::platform
