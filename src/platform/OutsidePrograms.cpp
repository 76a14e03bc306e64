/*
 * Thin wrappers over QStandardPaths and QProcess for finding a program, checking an executable
 * file, starting one detached and running one to completion.
 */
#include "platform/OutsidePrograms.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ov::platform {

QString findProgram(const QStringList &names)
{
    // Names are tried in order; the first found on the search path wins, and an empty string means
    // none was found.
    for (const QString &name : names) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

bool startProgram(const QString &program, const QStringList &args)
{
    return QProcess::startDetached(program, args);
}

int runProgram(const QString &program, const QStringList &args, QByteArray *output, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    // Each wait gets the full timeout, so a run may take about twice timeoutMs, plus a second
    // after a kill, before -1.
    if (!process.waitForStarted(timeoutMs))
        return -1;
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    // Standard output is read only after exit; standard error stays separate and is not returned.
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace ov::platform
