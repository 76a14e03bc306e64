#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace ov::platform {

// Moves a file to the desktop's trash as the freedesktop trash specification describes: the
// home trash ($XDG_DATA_HOME/Trash) for files on its file system, else the trash at the top
// of the file's own file system ($topdir/.Trash/$uid when the administrator made one, sticky
// and no link; otherwise $topdir/.Trash-$uid). An info file with the original path and the
// deletion time is written first, then the file is renamed into files/. A file is never
// copied: when no trash on its file system takes it, it stays where it is and the message
// says so. *trashedAs receives the new path.
bool moveToTrash(const QString &path, QString *error, QString *trashedAs = nullptr, const QDateTime &now = {});

// The "Path=" value of an info file: the path's bytes percent-encoded as a URL path (every
// byte outside the unreserved characters and "/"), so "50%41 ä.bmp" reads back as itself.
QByteArray trashInfoPath(const QByteArray &path);
// The whole info file.
QByteArray trashInfo(const QByteArray &path, const QDateTime &deleted);

} // namespace ov::platform
