/*
 * Reads the session type from the environment and steers Qt to X11 before the application starts.
 * It also keeps two freedesktop autostart entries in the autostart folder, a lasting one and a
 * run-once one. Both share one entry text and are written through writeFileAtomically, and removal
 * deletes only these two file names.
 */
#include "DesktopSession.h"

#include "AtomicFile.h"
#include "DesktopEntryText.h"

#include <QDir>
#include <QFile>

namespace ov::platform {

namespace {

const char kAutostartFile[] = "orvisto32.desktop";
const char kRunOnceFile[] = "orvisto32-runonce.desktop";

QByteArray desktopEntry(const QString &programPath, bool once)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Orvisto 5.0\n"
                                  "Comment=Screen capture\nExec=%1\nTerminal=false\n")
                       .arg(execLine(programPath));
    // The extra key marks the run-once entry; otherwise its text is the same as the lasting
    // entry's.
    if (once)
        text += QStringLiteral("X-Orvisto-RunOnce=true\n");
    return text.toUtf8();
}

} // namespace

DisplayInfo displayInfo()
{
    DisplayInfo info;
    info.hasX11 = !qEnvironmentVariable("DISPLAY").isEmpty();
    info.wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
                   || !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
    return info;
}

bool preferX11()
{
    const DisplayInfo info = displayInfo();
    if (!info.hasX11)
        return false;
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Only an unset value or a Wayland choice is replaced; any other platform the user set is
    // kept.
    if (platform.isEmpty() || platform.startsWith(QLatin1String("wayland")))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

QString autostartFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config.
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

bool setAutostartEntry(bool enabled, const QString &programPath, QString *error)
{
    const QString path = autostartFolder() + QLatin1Char('/') + QLatin1String(kAutostartFile);
    if (!enabled) {
        // Disabling succeeds when no entry exists.
        if (QFile::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("cannot remove %1").arg(path);
            return false;
        }
        return true;
    }
    return writeFileAtomically(path, desktopEntry(programPath, false), error);
}

bool hasAutostartEntry()
{
    return QFile::exists(autostartFolder() + QLatin1Char('/') + QLatin1String(kAutostartFile));
}

bool writeRunOnceEntry(const QString &programPath, QString *error)
{
    return writeFileAtomically(autostartFolder() + QLatin1Char('/') + QLatin1String(kRunOnceFile),
                               desktopEntry(programPath, true), error);
}

bool takeRunOnceEntry()
{
    const QString path = autostartFolder() + QLatin1Char('/') + QLatin1String(kRunOnceFile);
    // False both when no entry was there and when removing it failed.
    return QFile::exists(path) && QFile::remove(path);
}

} // namespace ov::platform
