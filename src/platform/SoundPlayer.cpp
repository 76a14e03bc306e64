#include "SoundPlayer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ov::platform {

ProcessSoundPlayer::ProcessSoundPlayer()
{
    for (const char *candidate : {"pw-play", "paplay", "aplay"}) {
        m_program = QStandardPaths::findExecutable(QLatin1String(candidate));
        if (!m_program.isEmpty())
            break;
    }
}

ProcessSoundPlayer::~ProcessSoundPlayer()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(500);
    }
}

void ProcessSoundPlayer::play(const QString &file)
{
    if (m_program.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (m_process && m_process->state() != QProcess::NotRunning)
        return; // the sound that plays goes on
    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    QStringList args;
    if (m_program.endsWith(QLatin1String("aplay")))
        args << QStringLiteral("-q");
    args << file;
    m_process->start(m_program, args);
}

} // namespace ov::platform
