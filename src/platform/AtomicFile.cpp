#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

namespace {

QString errnoText(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void syncFolder(const QString &folder)
{
    int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// One flush of the whole file system holding path. It reports the write-back errors of every
// file in it, so a batch renames nothing over a target unless all its data is safe.
bool flushFileSystemOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return flushed;
}

} // namespace

bool createTemporarySibling(const QString &target, TemporarySibling *tmp, QString *error)
{
    QFileInfo info(target);
    QDir folder = info.absoluteDir();
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(folder.absolutePath());
        return false;
    }
    QByteArray pattern = QFile::encodeName(folder.absoluteFilePath(QStringLiteral(".") + info.fileName()
                                                                   + QStringLiteral(".tmp-XXXXXX")));
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errnoText(QStringLiteral("cannot create a temporary file beside"), target);
        return false;
    }
    // Keep the permissions an existing target had; new files get the usual 0666 & ~umask.
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    tmp->fd = fd;
    tmp->path = QFile::decodeName(pattern);
    return true;
}

// Renames from over target, or (replace false) only when target does not exist, checked in
// the same step. 0 or -1 with errno.
static int renameInto(const QByteArray &from, const QByteArray &target, bool replace)
{
    if (replace)
        return ::rename(from.constData(), target.constData());
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the flag: link() refuses an existing name just as well.
        rc = ::link(from.constData(), target.constData());
        if (rc == 0)
            ::unlink(from.constData());
    }
    return rc;
}

bool finishTemporarySibling(TemporarySibling *tmp, const QString &target, QString *error)
{
    if (tmp->fd < 0)
        return !tmp->path.isEmpty();
    bool ok = ::fsync(tmp->fd) == 0;
    if (!ok && error)
        *error = errnoText(QStringLiteral("cannot write"), target);
    if (::close(tmp->fd) != 0 && ok) {
        ok = false;
        if (error)
            *error = errnoText(QStringLiteral("cannot write"), target);
    }
    tmp->fd = -1;
    return ok;
}

bool commitTemporarySibling(TemporarySibling *tmp, const QString &target, QString *error, bool replace)
{
    bool ok = finishTemporarySibling(tmp, target, error);
    if (ok && renameInto(QFile::encodeName(tmp->path), QFile::encodeName(target), replace) != 0) {
        ok = false;
        if (error)
            *error = errno == EEXIST ? QStringLiteral("%1 exists already").arg(target)
                                     : errnoText(QStringLiteral("cannot replace"), target);
    }
    if (!ok) {
        ::unlink(QFile::encodeName(tmp->path).constData());
        tmp->path.clear();
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    tmp->path.clear();
    return true;
}

bool closeTemporarySibling(TemporarySibling *tmp, const QString &target, QString *error)
{
    if (tmp->fd < 0)
        return !tmp->path.isEmpty();
    const bool ok = ::close(tmp->fd) == 0;
    if (!ok && error)
        *error = errnoText(QStringLiteral("cannot write"), target);
    tmp->fd = -1;
    return ok;
}

int commitTemporarySiblings(std::vector<TemporarySibling> &files, const QStringList &targets, QString *error)
{
    auto discardFrom = [&](size_t first) {
        for (size_t k = first; k < files.size(); ++k)
            discardTemporarySibling(&files[k]);
    };
    if (files.empty())
        return 0;
    for (size_t k = 0; k < files.size(); ++k) {
        if (!closeTemporarySibling(&files[k], targets.value(int(k)), error)) {
            discardFrom(0);
            return 0;
        }
    }
    if (!flushFileSystemOf(files.front().path)) {
        if (error)
            *error = errnoText(QStringLiteral("cannot write"), targets.value(0));
        discardFrom(0);
        return 0;
    }
    QStringList folders;
    int placed = 0;
    for (size_t k = 0; k < files.size(); ++k) {
        const QString &target = targets.value(int(k));
        if (::rename(QFile::encodeName(files[k].path).constData(), QFile::encodeName(target).constData()) != 0) {
            if (error)
                *error = errnoText(QStringLiteral("cannot replace"), target);
            discardFrom(k);
            break;
        }
        files[k].path.clear();
        ++placed;
        const QString folder = QFileInfo(target).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    for (const QString &folder : std::as_const(folders))
        syncFolder(folder);
    return placed;
}

void discardTemporarySibling(TemporarySibling *tmp)
{
    if (tmp->fd >= 0)
        ::close(tmp->fd);
    if (!tmp->path.isEmpty())
        ::unlink(QFile::encodeName(tmp->path).constData());
    tmp->fd = -1;
    tmp->path.clear();
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    return writeFileAtomicallyWith(
        path,
        [&](int fd, QString *err) {
            if (!writeAll(fd, data.constData(), data.size())) {
                if (err)
                    *err = errnoText(QStringLiteral("cannot write"), path);
                return false;
            }
            return true;
        },
        error);
}

StreamedFile::StreamedFile(const QString &target) : m_target(target) {}

StreamedFile::~StreamedFile()
{
    discardTemporarySibling(&m_tmp);
}

bool StreamedFile::open(QString *error)
{
    return createTemporarySibling(m_target, &m_tmp, error);
}

bool StreamedFile::write(const char *data, std::size_t size)
{
    if (m_writeError != 0 || m_tmp.fd < 0)
        return false;
    if (!writeAll(m_tmp.fd, data, qint64(size))) {
        m_writeError = errno != 0 ? errno : EIO;
        return false;
    }
    // Starts the write-back now, without waiting for it: the sync in commit() then has little
    // left to do. A file system that cannot will write it back at the sync.
    ::sync_file_range(m_tmp.fd, off64_t(m_written), off64_t(size), SYNC_FILE_RANGE_WRITE);
    m_written += size;
    return true;
}

QString StreamedFile::writeErrorText() const
{
    if (m_writeError == 0)
        return QString();
    errno = m_writeError;
    return errnoText(QStringLiteral("cannot write"), m_target);
}

bool StreamedFile::commit(QString *error)
{
    if (m_writeError != 0 || m_tmp.fd < 0) {
        if (error)
            *error = m_writeError != 0 ? writeErrorText() : QStringLiteral("cannot write %1: the file is not open").arg(m_target);
        discardTemporarySibling(&m_tmp);
        return false;
    }
    return commitTemporarySibling(&m_tmp, m_target, error);
}

AtomicFileBatch::~AtomicFileBatch()
{
    for (const Item &i : m_items)
        ::unlink(QFile::encodeName(i.temporary).constData());
}

bool AtomicFileBatch::add(const QString &path, const QByteArray &data, QString *error)
{
    TemporarySibling tmp;
    if (!createTemporarySibling(path, &tmp, error))
        return false;
    const bool written = writeAll(tmp.fd, data.constData(), data.size());
    if (!written && error)
        *error = errnoText(QStringLiteral("cannot write"), path);
    if (::close(tmp.fd) != 0 && written) {
        if (error)
            *error = errnoText(QStringLiteral("cannot write"), path);
        ::unlink(QFile::encodeName(tmp.path).constData());
        return false;
    }
    if (!written) {
        ::unlink(QFile::encodeName(tmp.path).constData());
        return false;
    }
    m_items.append({path, tmp.path});
    return true;
}

bool AtomicFileBatch::commit(QStringList *errors)
{
    bool ok = true;
    QSet<QString> folders;
    // A failed flush puts nothing in place: no file the user had is replaced by unsafe data.
    if (!m_items.isEmpty() && !flushFileSystemOf(m_items.first().temporary)) {
        const int cause = errno;
        for (const Item &i : m_items) {
            errno = cause;
            if (errors)
                errors->append(errnoText(QStringLiteral("cannot write"), i.target));
            ::unlink(QFile::encodeName(i.temporary).constData());
        }
        m_items.clear();
        return false;
    }
    for (const Item &i : m_items) {
        if (::rename(QFile::encodeName(i.temporary).constData(), QFile::encodeName(i.target).constData()) != 0) {
            ok = false;
            if (errors)
                errors->append(errnoText(QStringLiteral("cannot replace"), i.target));
            ::unlink(QFile::encodeName(i.temporary).constData());
            continue;
        }
        folders.insert(QFileInfo(i.target).absolutePath());
    }
    m_items.clear();
    for (const QString &f : folders)
        syncFolder(f);
    return ok;
}

void syncFolderEntries(const QString &folder)
{
    syncFolder(folder);
}

bool writeFileRenamed(const QString &path, const QByteArray &data, bool replace, QString *error)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat st;
    const bool exists = ::lstat(target.constData(), &st) == 0;
    if (exists && !replace) {
        if (error)
            *error = QStringLiteral("%1 exists already").arg(path);
        return false;
    }
    TemporarySibling tmp;
    if (!createTemporarySibling(path, &tmp, error))
        return false;
    if (!writeAll(tmp.fd, data.constData(), data.size()) || (exists && ::fsync(tmp.fd) != 0)) {
        if (error)
            *error = errnoText(QStringLiteral("cannot write"), path);
        discardTemporarySibling(&tmp);
        return false;
    }
    ::close(tmp.fd);
    tmp.fd = -1;
    const int rc = renameInto(QFile::encodeName(tmp.path), target, replace);
    if (rc != 0) {
        if (error)
            *error = errno == EEXIST ? QStringLiteral("%1 exists already").arg(path)
                                     : errnoText(QStringLiteral("cannot write"), path);
        discardTemporarySibling(&tmp);
        return false;
    }
    return true;
}

} // namespace ov::platform
