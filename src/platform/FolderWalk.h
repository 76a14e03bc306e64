#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace ov::platform {

// Walks a folder tree by descriptors (openat), names as bytes, so names that are not UTF-8
// are walked and their real path kept. Links are followed; a folder met a second time (a
// loop, or a second link to it) is skipped by device and inode; dangling links are skipped
// silently. Only regular files are opened, without blocking and checked after opening, so a
// FIFO or a device never hangs the walk. Virtual file systems (proc, sysfs, ...) are not
// entered unless the walk starts in one. An unreadable folder or file is reported and the
// walk goes on. The stop flag is checked at every entry.
struct FolderWalkSink
{
    // A regular file opened for reading; the descriptor is closed after the call.
    std::function<void(const QByteArray &path, int fd)> file;
    // A folder or file that could not be read: the path and the system's error text.
    std::function<void(const QByteArray &path, const QString &error)> error;
};

// place: a folder or a single file. recurse: enter subfolders. Returns false when the place
// itself cannot be read (reported through the sink too).
bool walkFolder(const QByteArray &place, bool recurse, const FolderWalkSink &sink,
                const std::atomic_bool *stop = nullptr);

// True for the descriptor of a folder on a file system the kernel makes up (proc, sysfs,
// cgroup, devpts, debugfs ...): walks do not descend into them.
bool isVirtualFileSystem(int fd);

// Joins a folder path and a name with exactly one "/" between them ("/" + "etc" = "/etc").
QByteArray joinPath(const QByteArray &folder, const QByteArray &name);

} // namespace ov::platform
