/*
 * Fills a FileStatus from one stat call that follows links; an empty or unreadable path leaves
 * every field at its default, with exists false.
 */
#include "platform/FileStatus.h"

#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

FileStatus readFileStatus(const QString &path)
{
    FileStatus s;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
        return s;
    s.exists = true;
    s.isFolder = S_ISDIR(st.st_mode);
    s.size = std::int64_t(st.st_size);
    // Whole seconds only; the nanoseconds are dropped.
    s.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    // AT_EACCESS checks with the effective ids, so group membership counts.
    s.userMayWrite = ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0;
    const char bits[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        s.permissions += (st.st_mode & (0400 >> i)) ? QLatin1Char(bits[i]) : QLatin1Char('-');
    // Ids with no account entry show as numbers.
    if (const passwd *pw = ::getpwuid(st.st_uid))
        s.owner = QString::fromLocal8Bit(pw->pw_name);
    else
        s.owner = QString::number(st.st_uid);
    if (const group *gr = ::getgrgid(st.st_gid))
        s.group = QString::fromLocal8Bit(gr->gr_name);
    else
        s.group = QString::number(st.st_gid);
    return s;
}

} // namespace ov::platform
