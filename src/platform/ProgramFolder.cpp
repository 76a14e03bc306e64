/*
 * Works out the program folder once and caches it in g_folder: programFolder resolves on its first
 * call and then returns the same string until resetProgramFolderForTests clears it. Resolution
 * takes an environment override first, then the executable's folder when it holds Templates, and
 * otherwise a per-user data folder. That folder is created and seeded with the installed files it
 * lacks. programFile joins a relative name onto the result.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace ov::platform {

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication, the folder comes from the /proc/self/exe link, with its last
    // section (the file name) cut off: /opt/x/bin/prog gives /opt/x/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

namespace {

QString g_folder;

// Copies the installed files the user folder does not have yet; never overwrites.
void seedFrom(const QString &installed, const QString &target)
{
    if (!QFileInfo(installed).isDir())
        return;
    QDirIterator it(installed, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = target + QLatin1Char('/') + QDir(installed).relativeFilePath(src);
        // Existing files are kept, so user edits survive every start; only missing files are
        // copied.
        if (QFileInfo::exists(dst))
            continue;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
    }
}

QString resolve()
{
    const QString overridden = qEnvironmentVariable("ORVISTO_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return QDir(overridden).absolutePath();
    const QString exeDir = executableFolder();
    if (QFileInfo(exeDir + QStringLiteral("/Templates")).isDir())
        return exeDir;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString user = data + QStringLiteral("/Velantic/Orvisto");
    QDir().mkpath(user);
    // Seeding runs on each resolution of the user folder, so files added to the installation later
    // also reach it.
    seedFrom(QDir(exeDir + QStringLiteral("/../share/orvisto")).absolutePath(), user);
    return user;
}

} // namespace

QString programFolder()
{
    if (g_folder.isEmpty())
        g_folder = resolve();
    return g_folder;
}

QString programFile(const QString &name)
{
    QString rel = name;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return programFolder() + QLatin1Char('/') + rel;
}

void resetProgramFolderForTests()
{
    g_folder.clear();
}

} // namespace ov::platform
