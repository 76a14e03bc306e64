/*
 * Provides a private hand-over folder under the runtime directory. path() creates the folder with
 * mode 0700 and refuses it unless lstat shows a real folder owned by the effective user. It then
 * narrows the folder's mode and, on the first success in a run, removes day-old files. newFile
 * builds on path() and reserves a unique file with mkstemps. g_tidied is the only shared state,
 * and resetForTests clears it.
 */
#include "platform/HandOverFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

namespace {

// Whether this process has already tidied the folder.
bool g_tidied = false;

QString runtimeBase()
{
    // An unset or empty variable falls back to Qt's runtime location.
    const QByteArray env = qgetenv("XDG_RUNTIME_DIR");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    // Qt makes a private /tmp/runtime-<user> when the session offers none.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString systemError(const QString &what)
{
    // Reads errno when called, so it must follow the failing system call directly.
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

QString HandOverFolder::path(QString *error)
{
    const QString base = runtimeBase();
    if (base.isEmpty()) {
        if (error)
            *error = QStringLiteral("no runtime folder (XDG_RUNTIME_DIR)");
        return {};
    }
    const QString folder = QDir(base).filePath(QStringLiteral("orvisto-handover"));
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is accepted; whatever exists under the name is checked below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = systemError(folder);
        return {};
    }
    // Only a real folder of ours that nobody else may enter is used.
    struct stat st{};
    // lstat, not stat, so a link planted under the name is refused instead of followed.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        if (error)
            *error = QStringLiteral("%1: not a private folder of this user").arg(folder);
        return {};
    }
    // A folder with any group or other bits, such as 0755, is narrowed to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        if (error)
            *error = systemError(folder);
        return {};
    }
    if (!g_tidied) {
        g_tidied = true;
        removeOlderThan(std::chrono::hours(24));
    }
    return folder;
}

QString HandOverFolder::newFile(const QString &stem, const QString &suffix, QString *error)
{
    const QString folder = path(error);
    if (folder.isEmpty())
        return {};
    QByteArray name = QFile::encodeName(QDir(folder).filePath(stem + QStringLiteral("-XXXXXX") + suffix));
    // mkstemps replaces the six X's and keeps the suffix, whose byte length it is given; stem
    // "page" and suffix ".png" give "page-XXXXXX.png" with length 4. It creates the file
    // exclusively, so an existing name is never reused.
    const int fd = ::mkstemps(name.data(), int(QFile::encodeName(suffix).size()));
    if (fd < 0) {
        if (error)
            *error = systemError(QFile::decodeName(name));
        return {};
    }
    ::close(fd);
    // Only the name is returned; the caller opens it again to write.
    return QFile::decodeName(name);
}

int HandOverFolder::removeOlderThan(std::chrono::seconds age)
{
    const QString base = runtimeBase();
    if (base.isEmpty())
        return 0;
    const QDir folder(QDir(base).filePath(QStringLiteral("orvisto-handover")));
    // Example: an age of 24 hours puts the limit 86400 seconds before now.
    const std::time_t limit = std::time(nullptr) - std::time_t(age.count());
    int removed = 0;
    // A missing folder lists nothing, so 0 is returned.
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray native = QFile::encodeName(folder.filePath(entry));
        struct stat st{};
        // lstat again, so a link is removed itself and never its target; folders are left alone.
        if (::lstat(native.constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            && st.st_mtime < limit && ::unlink(native.constData()) == 0)
            ++removed;
    }
    return removed;
}

void HandOverFolder::resetForTests()
{
    g_tidied = false;
}

} // namespace ov::platform
