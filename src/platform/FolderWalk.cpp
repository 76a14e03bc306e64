/*
 * Walks one file or a folder tree without recursion. walkFolder opens the starting place and hands
 * a regular file straight to the sink. Otherwise it runs a stack of pending folders, reads each
 * with readdir and checks every entry with fstatat relative to that folder's descriptor. Folders
 * are remembered by device and inode in a set, so each is listed once, and subfolders on
 * kernel-made file systems are dropped by isVirtualFileSystem. Each failure goes to the sink's
 * error callback and the walk continues; only a failure on the starting place returns false.
 */
#include "FolderWalk.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <set>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ov::platform {

namespace {

QString errnoText(int err)
{
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

bool isVirtualFileSystem(int fd)
{
    struct statfs fs;
    // A descriptor whose file system cannot be queried counts as a real one, so the walk enters
    // it.
    if (::fstatfs(fd, &fs) != 0)
        return false;
    // The cast lets the named constants be compared whatever integer type f_type has on the
    // platform.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case BPF_FS_MAGIC:
        return true;
    default:
        return false;
    }
}

namespace {

bool stopped(const std::atomic_bool *stop)
{
    // A null pointer means the walk cannot be stopped; a relaxed load suffices because only the
    // flag itself is read.
    return stop && stop->load(std::memory_order_relaxed);
}

using Identity = std::pair<dev_t, ino_t>;

} // namespace

QByteArray joinPath(const QByteArray &folder, const QByteArray &name)
{
    // Example: "/home/" + "a" and "/home" + "a" both give "/home/a".
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

bool walkFolder(const QByteArray &place, bool recurse, const FolderWalkSink &sink, const std::atomic_bool *stop)
{
    // O_NONBLOCK keeps open from hanging on a FIFO given as the place; O_NOCTTY keeps a terminal
    // device from becoming the controlling terminal.
    const int top = ::open(place.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (top < 0) {
        sink.error(place, errnoText(errno));
        return false;
    }
    struct stat st;
    if (::fstat(top, &st) != 0) {
        sink.error(place, errnoText(errno));
        ::close(top);
        return false;
    }
    // A single regular file is handed over as is; recurse plays no part.
    if (S_ISREG(st.st_mode)) {
        sink.file(place, top);
        ::close(top);
        return true;
    }
    if (!S_ISDIR(st.st_mode)) {
        ::close(top);
        sink.error(place, QStringLiteral("not a regular file or folder"));
        return false;
    }

    // The starting folder is recorded first, so a link back to it from inside is skipped.
    std::set<Identity> seen{{st.st_dev, st.st_ino}};
    struct Pending
    {
        QByteArray path;
        int fd;
    };
    // The stack starts with the already open top descriptor; queued subfolders carry -1 and are
    // reopened by path when popped.
    std::vector<Pending> stack{{place, top}};
    while (!stack.empty()) {
        Pending folder = std::move(stack.back());
        stack.pop_back();
        if (folder.fd < 0)
            folder.fd = ::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (folder.fd < 0) {
            sink.error(folder.path, errnoText(errno));
            continue;
        }
        DIR *dir = ::fdopendir(folder.fd);
        if (!dir) {
            sink.error(folder.path, errnoText(errno));
            ::close(folder.fd);
            continue;
        }
        // dfd belongs to dir and is closed by closedir, not separately.
        const int dfd = ::dirfd(dir);
        std::vector<Pending> subfolders;
        for (;;) {
            if (stopped(stop))
                break;
            // Cleared because readdir returns null both at the end and on error; only a nonzero
            // errno marks an error.
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0)
                    sink.error(folder.path, errnoText(errno));
                break;
            }
            const char *name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            const QByteArray path = joinPath(folder.path, QByteArray(name));
            // Entries the folder names as neither file, folder nor link are never opened.
            const unsigned char type = entry->d_type;
            // DT_UNKNOWN is let through because some file systems fill in no type; fstatat then
            // decides.
            if (type != DT_REG && type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN)
                continue;
            struct stat est;
            // Flags 0 make fstatat follow links, so a link to a folder is walked as that folder
            // and a link to a file is opened as that file.
            if (::fstatat(dfd, name, &est, 0) != 0) {
                if (errno != ENOENT) // a dangling link or an entry gone meanwhile
                    sink.error(path, errnoText(errno));
                continue;
            }
            if (S_ISDIR(est.st_mode)) {
                // With recurse off, folders are skipped before being recorded; a failed insert
                // means this device and inode were already listed, as through a loop of links.
                if (!recurse || !seen.insert({est.st_dev, est.st_ino}).second)
                    continue;
                const int sub = ::openat(dfd, name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
                if (sub < 0) {
                    sink.error(path, errnoText(errno));
                    continue;
                }
                // Checked on the opened descriptor, so a link pointing into such a file system is
                // caught too.
                if (isVirtualFileSystem(sub)) {
                    ::close(sub);
                    continue;
                }
                // Descriptors are opened when the folder is walked, not queued open.
                ::close(sub);
                // Children are pushed only after the listing, so this folder's descriptor is
                // closed before any child is opened.
                subfolders.push_back({path, -1});
                continue;
            }
            if (!S_ISREG(est.st_mode))
                continue;
            // Opened without blocking and checked again with fstat, since the entry may have been
            // swapped for a FIFO or device between fstatat and openat.
            const int fd = ::openat(dfd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (fd < 0) {
                sink.error(path, errnoText(errno));
                continue;
            }
            struct stat fst;
            if (::fstat(fd, &fst) == 0 && S_ISREG(fst.st_mode))
                sink.file(path, fd);
            ::close(fd);
        }
        ::closedir(dir);
        // Subfolders in the order the folder listed them; each is opened when its turn
        // comes, so a wide tree never holds many descriptors.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            stack.push_back(std::move(*it));
        // After a stop, the subfolders just queued stay on the stack and are discarded below.
        if (stopped(stop))
            break;
    }
    // Only entries that still hold a descriptor are closed; queued subfolders hold -1.
    for (Pending &p : stack)
        if (p.fd >= 0)
            ::close(p.fd);
    // True even when entries failed or the walk was stopped; those show only through the sink.
    return true;
}

} // namespace ov::platform
