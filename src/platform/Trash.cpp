#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

namespace {

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QByteArray homeTrash()
{
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (data.isEmpty() || !data.startsWith('/'))
        data = QFile::encodeName(QDir::homePath()) + "/.local/share";
    return data + "/Trash";
}

bool makeFolder(const QByteArray &path, mode_t mode)
{
    if (::mkdir(path.constData(), mode) == 0 || errno == EEXIST) {
        struct stat st;
        return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

bool makeTrashFolders(const QByteArray &trash)
{
    return makeFolder(trash, 0700) && makeFolder(trash + "/files", 0700) && makeFolder(trash + "/info", 0700);
}

// The mount point of the file system that holds path: the highest folder on the same device.
QByteArray topDirectory(const QByteArray &folder, dev_t device)
{
    QByteArray top = folder;
    while (top != "/") {
        const qsizetype slash = top.lastIndexOf('/');
        const QByteArray parent = slash <= 0 ? QByteArray("/") : top.left(slash);
        struct stat st;
        if (::stat(parent.constData(), &st) != 0 || st.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

// The trash on the file's own file system, made when needed. Empty when there is none.
QByteArray topTrash(const QByteArray &top)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray base = top == "/" ? QByteArray() : top;
    // The administrator's shared folder: used only when it is a sticky folder and no link.
    const QByteArray shared = base + "/.Trash";
    struct stat st;
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QByteArray own = shared + '/' + uid;
        if (makeTrashFolders(own))
            return own;
    }
    const QByteArray own = base + "/.Trash-" + uid;
    if (::lstat(own.constData(), &st) == 0 && (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()))
        return QByteArray();
    return makeTrashFolders(own) ? own : QByteArray();
}

} // namespace

QByteArray trashInfoPath(const QByteArray &path)
{
    return path.toPercentEncoding("/");
}

QByteArray trashInfo(const QByteArray &path, const QDateTime &deleted)
{
    return "[Trash Info]\nPath=" + trashInfoPath(path) + "\nDeletionDate="
           + deleted.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "\n";
}

bool moveToTrash(const QString &pathText, QString *error, QString *trashedAs, const QDateTime &nowGiven)
{
    const QDateTime now = nowGiven.isValid() ? nowGiven : QDateTime::currentDateTime();
    QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(pathText).absolutePath()));
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return fail(error, QStringLiteral("%1: %2").arg(pathText, systemError(errno)));
    if (S_ISDIR(st.st_mode))
        return fail(error, QStringLiteral("%1 is a folder").arg(pathText));
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);

    // The home trash when it lives on the same file system, else the file system's own.
    QByteArray trash = homeTrash();
    QByteArray infoPath = path; // absolute in the home trash
    struct stat trashStat;
    QDir().mkpath(QFile::decodeName(trash.left(trash.lastIndexOf('/')))); // the data folder may not exist yet
    const bool homeReady = makeTrashFolders(trash) && ::stat(trash.constData(), &trashStat) == 0;
    if (!homeReady || trashStat.st_dev != st.st_dev) {
        const QByteArray top = topDirectory(folder, st.st_dev);
        trash = topTrash(top);
        if (trash.isEmpty())
            return fail(error, QStringLiteral("%1: the trash of its file system cannot be used; the file stays").arg(pathText));
        infoPath = top == "/" ? path.mid(1) : path.mid(top.size() + 1); // relative to the top folder
    }

    // A free name: the info file is made exclusively, so two deletions never share one.
    QByteArray trashName;
    int fd = -1;
    for (int n = 1; n < 10000 && fd < 0; ++n) {
        trashName = n == 1 ? name : name + '.' + QByteArray::number(n);
        const QByteArray info = trash + "/info/" + trashName + ".trashinfo";
        fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return fail(error, QStringLiteral("%1: %2").arg(QFile::decodeName(info), systemError(errno)));
    }
    if (fd < 0)
        return fail(error, QStringLiteral("%1: no free name in the trash").arg(pathText));
    const QByteArray infoFile = trash + "/info/" + trashName + ".trashinfo";
    const QByteArray content = trashInfo(infoPath, now);
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size() && ::fsync(fd) == 0;
    ::close(fd);
    const QByteArray target = trash + "/files/" + trashName;
    if (!written || ::rename(path.constData(), target.constData()) != 0) {
        const int err = written ? errno : EIO;
        ::unlink(infoFile.constData());
        return fail(error, QStringLiteral("%1: %2; the file stays").arg(pathText, systemError(err)));
    }
    if (trashedAs)
        *trashedAs = QFile::decodeName(target);
    return true;
}

} // namespace ov::platform
