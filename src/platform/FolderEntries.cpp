/*
 * Lists a folder by its raw name bytes and takes each type from readdir. fstatat is called only
 * where a time is asked for, or where the type is unknown or a link. folderIdentity pins a folder
 * by device and inode without following a final link.
 */
#include "platform/FolderEntries.h"

#include "platform/FolderWalk.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

bool readFolderEntries(const QByteArray &folder, bool withTimes, std::vector<FolderEntry> *entries, QString *error)
{
    return readFolderEntries(folder, [withTimes](const QByteArray &) { return withTimes; }, entries, error);
}

bool readFolderEntries(const QByteArray &folder, const std::function<bool(const QByteArray &name)> &timeOf,
                       std::vector<FolderEntry> *entries, QString *error)
{
    entries->clear();
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QString::fromUtf8(folder), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // fdopendir takes over fd and closedir closes it later; only when fdopendir fails is fd closed
    // by hand.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("%1: %2").arg(QString::fromUtf8(folder), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const int dfd = ::dirfd(dir);
    while (const dirent *d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        FolderEntry e;
        e.name = QByteArray(d->d_name);
        e.inode = d->d_ino;
        e.isLink = d->d_type == DT_LNK;
        // A link's own type says nothing of its target, so links are always stat'ed to learn
        // whether they lead to a folder.
        const bool typeKnown = d->d_type != DT_UNKNOWN && d->d_type != DT_LNK;
        e.isFolder = d->d_type == DT_DIR;
        const bool withTimes = timeOf(e.name);
        e.hasTime = false;
        if (withTimes || !typeKnown) {
            struct stat st;
            // Flag 0 follows links. On success, device and inode become the target's, replacing
            // readdir's d_ino, and hasTime is set even when no time was asked for.
            if (::fstatat(dfd, d->d_name, &st, 0) == 0) {
                e.isFolder = S_ISDIR(st.st_mode);
                e.modifiedSecs = st.st_mtim.tv_sec;
                e.hasTime = true;
                e.isRegular = S_ISREG(st.st_mode);
                e.device = st.st_dev;
                e.inode = st.st_ino;
            } else if (d->d_type == DT_UNKNOWN && ::fstatat(dfd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                e.isLink = S_ISLNK(st.st_mode);
            }
        }
        entries->push_back(std::move(e));
    }
    ::closedir(dir);
    return true;
}

FolderIdentity folderIdentity(const QByteArray &path)
{
    FolderIdentity id;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return id;
    id.isLink = S_ISLNK(st.st_mode);
    // O_NOFOLLOW makes a link fail here, so a link returns ok false with isLink set. fstat on the
    // opened descriptor then names exactly the folder that was opened.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return id;
    if (::fstat(fd, &st) == 0) {
        id.ok = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        id.isVirtual = isVirtualFileSystem(fd);
    }
    ::close(fd);
    return id;
}

} // namespace ov::platform
