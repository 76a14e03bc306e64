/*
 * Decides between restoring a running program and starting the installed one, through a set of
 * replaceable service functions. run calls them in a fixed order: first the guard, then restore or
 * the settings path, then a detached start. systemServices fills them with the platform calls and
 * the settings store.
 */
#include "launcher/LaunchAction.h"

#include "platform/InstanceChannel.h"
#include "platform/Registry.h"

#include <QFileInfo>
#include <QProcess>

namespace ov::launcher {

using ov::platform::Hive;
using ov::platform::RegKey;

QString LaunchAction::installKey()
{
    return QStringLiteral("Software\\Velantic\\Orvisto\\5.0");
}

// error must be non-null wherever Failed is possible. Only a Failed result writes it.
LaunchAction::Result LaunchAction::run(QString *error) const
{
    // The guard first: with no program running the socket's retry time is never waited out.
    if (m_s.programRuns()) {
        QString why;
        if (m_s.restore(&why))
            return Result::Restored;
        *error = QStringLiteral("the running program does not answer (%1)").arg(why);
        return Result::Failed;
    }
    // A missing key, a missing value and an empty value all give NothingToStart, which is not an
    // error.
    const QString path = m_s.installPath().value_or(QString());
    if (path.isEmpty())
        return Result::NothingToStart;
    const QFileInfo program(path);
    // A relative path, a folder or a non-executable file is refused before any start is tried.
    if (!program.isAbsolute() || !program.isFile() || !program.isExecutable()) {
        *error = QStringLiteral("InstallPath names no program file: %1").arg(path);
        return Result::Failed;
    }
    QString why;
    if (!m_s.startDetached(path, &why)) {
        *error = QStringLiteral("%1 cannot be started: %2").arg(path, why);
        return Result::Failed;
    }
    return Result::Started;
}

LaunchAction::Services LaunchAction::systemServices(ov::platform::Registry &registry)
{
    Services s;
    s.programRuns = [] { return ov::platform::anotherInstanceRuns(); };
    s.restore = [](QString *error) {
        return ov::platform::sendToRunningInstance({ov::platform::InstanceMessage::Restore, {}}, 2000, error);
    };
    // Captures registry by reference, so the returned Services must not outlive it.
    s.installPath = [&registry]() -> std::optional<QString> {
        // Opened with false, for reading only, so a missing key is not created.
        const auto key = RegKey::open(registry, Hive::CurrentUser, installKey(), false);
        if (!key)
            return std::nullopt;
        return key->readString(QStringLiteral("InstallPath"));
    };
    s.startDetached = [](const QString &path, QString *error) {
        QProcess process;
        process.setProgram(path);
        // The started program gets the null device as its standard input rather than the
        // launcher's.
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached())
            return true;
        *error = process.errorString();
        return false;
    };
    return s;
}

} // namespace ov::launcher
