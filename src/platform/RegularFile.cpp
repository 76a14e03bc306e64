#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString errnoText(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

QString tooLarge(const QString &path, qint64 maxBytes)
{
    return QStringLiteral("%1 is too large to read (more than %2 bytes)").arg(path).arg(maxBytes);
}

// Closes the descriptor on every way out.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens without blocking and checks the kind and size before anything is read.
bool openChecked(const QString &path, qint64 maxBytes, Descriptor *file, qint64 *size, QString *error)
{
    file->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file->fd < 0)
        return fail(error, errnoText(QStringLiteral("cannot open"), path));
    struct stat st;
    if (::fstat(file->fd, &st) != 0)
        return fail(error, errnoText(QStringLiteral("cannot read"), path));
    if (!S_ISREG(st.st_mode))
        return fail(error, notARegularFileMessage(path));
    if (st.st_size > maxBytes)
        return fail(error, tooLarge(path, maxBytes));
    *size = st.st_size;
    return true;
}

} // namespace

QString notARegularFileMessage(const QString &path)
{
    return QStringLiteral("%1 is not a regular file (a pipe, device, socket or folder cannot be read)").arg(path);
}

bool openRegularFile(const QString &path, qint64 maxBytes, QFile *file, qint64 *size, QString *error)
{
    Descriptor fd;
    if (!openChecked(path, maxBytes, &fd, size, error))
        return false;
    if (!file->open(fd.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return fail(error, QStringLiteral("cannot open %1: %2").arg(path, file->errorString()));
    fd.fd = -1; // the QFile closes it now
    return true;
}

bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *data, QString *error)
{
    Descriptor file;
    qint64 size = 0;
    if (!openChecked(path, maxBytes, &file, &size, error))
        return false;
    // The size may change while we read: read until the end, but never past the bound.
    QByteArray out;
    out.resize(qsizetype(size) + 1);
    qint64 have = 0;
    while (true) {
        if (have == out.size()) {
            if (have > maxBytes)
                return fail(error, tooLarge(path, maxBytes));
            out.resize(qsizetype(std::min<qint64>(maxBytes + 1, have * 2 + 4096)));
        }
        const ssize_t n = ::read(file.fd, out.data() + have, size_t(out.size() - have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(error, errnoText(QStringLiteral("cannot read"), path));
        }
        if (n == 0)
            break;
        have += n;
    }
    if (have > maxBytes)
        return fail(error, tooLarge(path, maxBytes));
    out.resize(qsizetype(have));
    *data = std::move(out);
    return true;
}

bool sameFileOnDisk(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace ov::platform
