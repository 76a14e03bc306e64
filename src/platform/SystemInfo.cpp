#include "SystemInfo.h"

#include <QFile>
#include <QStringList>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

namespace ov::platform {

namespace {

QString osReleaseValue(const QString &text, const QString &key)
{
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        if (!line.startsWith(key + u'='))
            continue;
        QString value = line.mid(key.size() + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

QString osNameFrom(const QString &osReleaseText, const QString &kernelName, const QString &kernelRelease)
{
    QString distribution = osReleaseValue(osReleaseText, QStringLiteral("PRETTY_NAME"));
    if (distribution.isEmpty())
        distribution = osReleaseValue(osReleaseText, QStringLiteral("NAME"));
    const QString kernel = (kernelName + u' ' + kernelRelease).trimmed();
    if (distribution.isEmpty() && kernel.isEmpty())
        return QStringLiteral("Unbekannt");
    if (distribution.isEmpty())
        return kernel;
    if (kernel.isEmpty())
        return distribution;
    return distribution + QStringLiteral(", ") + kernel;
}

QString osName()
{
    QString release;
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            release = QString::fromUtf8(file.read(64 * 1024));
            break;
        }
    }
    struct utsname un {};
    QString sysname;
    QString kernelRelease;
    if (uname(&un) == 0) {
        sysname = QString::fromLocal8Bit(un.sysname);
        kernelRelease = QString::fromLocal8Bit(un.release);
    }
    return osNameFrom(release, sysname, kernelRelease);
}

QString currentUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    struct passwd pw {};
    struct passwd *result = nullptr;
    QString name;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        name = QString::fromLocal8Bit(result->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name.left(256);
}

} // namespace ov::platform
