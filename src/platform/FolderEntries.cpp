#include "FolderEntries.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov::platform {

FolderEntries::FolderEntries(const QString &folder)
{
    if (!folder.isEmpty())
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

FolderEntries::~FolderEntries()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QStringList FolderEntries::fileNames()
{
    QStringList names;
    if (m_fd < 0)
        return names;
    // fdopendir takes over a descriptor of its own, so ours stays for the times.
    const int listing = ::dup(m_fd);
    if (listing < 0)
        return names;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_type == DT_DIR)
            continue;
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString name = utf8(QByteArrayView(n));
        if (utf8.hasError())
            continue;
        names << name;
    }
    ::closedir(dir);
    return names;
}

std::optional<qint64> FolderEntries::modifiedMs(const QString &name) const
{
    struct stat st;
    if (m_fd < 0 || ::fstatat(m_fd, QFile::encodeName(name).constData(), &st, 0) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

} // namespace ov::platform
