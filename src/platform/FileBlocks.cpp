/*
 * Low-level file helpers on raw descriptors: identity by device and inode, positioned reads that
 * retry on EINTR, and a byte copy. The copy uses copy_file_range and falls back to a loop over a 1
 * MiB buffer. Reads give explicit offsets, so the source descriptor's position is left alone;
 * writes go to the target's current position. Failures return false through fail, with strerror
 * text naming the file.
 */
#include "FileBlocks.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ov::platform {

namespace {

QString errnoText(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool writeAll(int fd, const char *data, std::int64_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool fileIdentity(const QString &path, FileIdentity *id)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

bool fileIdentity(int fd, FileIdentity *id)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    *id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

std::int64_t readFileBlock(int fd, std::int64_t offset, char *buffer, std::int64_t size)
{
    for (;;) {
        // A signal that arrives before any byte is read is retried; other errors and short reads
        // go back to the caller.
        const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

bool copyFileBytes(int inFd, std::int64_t inOffset, int outFd, std::int64_t count, const QString &inName,
                   const QString &outName, QString *error)
{
    bool kernelCopy = true;
    // copy_file_range advances in itself, so after a partial kernel copy the fallback loop resumes
    // at the right source offset.
    off_t in = static_cast<off_t>(inOffset);
    while (count > 0 && kernelCopy) {
        // A null output offset writes at outFd's current position and moves that position forward.
        const ssize_t n = ::copy_file_range(inFd, &in, outFd, nullptr, static_cast<size_t>(count), 0);
        if (n > 0) {
            count -= n;
            continue;
        }
        // Zero bytes while count remains means the source ends before inOffset plus count.
        if (n == 0)
            return fail(error, QStringLiteral("%1 ended early").arg(inName));
        if (errno == EINTR)
            continue;
        // Not offered between these files (another file system, an old kernel): copy by hand.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)
            kernelCopy = false;
        else if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
            return fail(error, errnoText(QStringLiteral("cannot write"), outName));
        else
            return fail(error, errnoText(QStringLiteral("cannot copy into"), outName));
    }
    // For example, 3 MiB left after the kernel gave up takes three reads of 1 MiB each, or more
    // reads if some come back short.
    std::vector<char> buffer(1 << 20);
    while (count > 0) {
        const std::int64_t want = std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size()));
        const std::int64_t n = readFileBlock(inFd, in, buffer.data(), want);
        if (n < 0)
            return fail(error, errnoText(QStringLiteral("cannot read"), inName));
        if (n == 0)
            return fail(error, QStringLiteral("%1 ended early").arg(inName));
        if (!writeAll(outFd, buffer.data(), n))
            return fail(error, errnoText(QStringLiteral("cannot write"), outName));
        in += n;
        count -= n;
    }
    return true;
}

} // namespace ov::platform
