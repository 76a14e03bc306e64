#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace ov::platform {

// Reads a whole file that must be a regular file of at most maxBytes. The file is opened
// without blocking and checked before anything is read, so a FIFO, a device (/dev/zero) or
// a socket in its place is refused at once instead of hanging or filling memory. Links are
// followed. False with a message that names the file otherwise.
bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *data, QString *error);

// Opens a regular file for reading the same way (without blocking, checked first) and hands
// it to *file, which closes it. *size receives its size at opening. False with a message
// otherwise; files larger than maxBytes are refused.
bool openRegularFile(const QString &path, qint64 maxBytes, QFile *file, qint64 *size, QString *error);

// True when both names exist and lead to the same file on disk (device and inode), whatever
// their spelling, links or case-folding file system.
bool sameFileOnDisk(const QString &a, const QString &b);

// The message for a file that is not a regular file (shared by callers that check first).
QString notARegularFileMessage(const QString &path);

} // namespace ov::platform
