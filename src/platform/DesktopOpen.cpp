/*
 * Hands files and web addresses to xdg-open, which is looked up on PATH at each call and started
 * detached with an argument list. File paths are checked first, and a missing or non-regular file
 * fails with a message. Byte paths travel as percent-encoded file URLs. runOrOpen starts
 * executables itself, and isPlainFileIn checks a bare name against a folder.
 */
#include "DesktopOpen.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ov::platform {

bool openWithDesktop(const QString &file, QString *error)
{
    const QFileInfo fi(file);
    if (!fi.isFile()) {
        if (error)
            *error = QStringLiteral("%1 does not exist").arg(file);
        return false;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (error)
            *error = QStringLiteral("xdg-open is not installed");
        return false;
    }
    // True once the process has started; the opener is not waited for, and no message is set when
    // the start fails.
    return QProcess::startDetached(opener, {fi.absoluteFilePath()});
}

QString fileUrlOfPath(const QByteArray &absolutePath)
{
    return QStringLiteral("file://") + QString::fromLatin1(absolutePath.toPercentEncoding("/"));
}

bool openPathWithDesktop(const QByteArray &path, QString *error)
{
    struct stat st{};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("%1 does not exist").arg(QFile::decodeName(path));
        return false;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (error)
            *error = QStringLiteral("xdg-open is not installed");
        return false;
    }
    QByteArray absolute = path;
    // A file URL needs an absolute path, so a relative one is joined to the current folder in its
    // on-disk bytes.
    if (!absolute.startsWith('/'))
        absolute = QFile::encodeName(QDir::currentPath()) + '/' + absolute;
    return QProcess::startDetached(opener, {fileUrlOfPath(absolute)});
}

bool openUrlWithDesktop(const QString &url)
{
    if (!url.startsWith(QLatin1String("https://")) && !url.startsWith(QLatin1String("http://")))
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && QProcess::startDetached(opener, {url});
}

bool runOrOpen(const QString &file, QString *error)
{
    const QFileInfo fi(file);
    // Started in the program's own folder, with no arguments.
    if (fi.isFile() && fi.isExecutable())
        return QProcess::startDetached(fi.absoluteFilePath(), {}, fi.absolutePath());
    return openWithDesktop(file, error);
}

bool isPlainFileIn(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The canonical path resolves links and "..", and its parent must equal the folder's canonical
    // path, so a link in the folder that points elsewhere is refused.
    const QFileInfo fi(QDir(folder).filePath(name));
    // Also through links, the file must lie in the folder.
    return fi.isFile() && QFileInfo(fi.canonicalFilePath()).absolutePath() == QFileInfo(folder).canonicalFilePath();
}

} // namespace ov::platform
