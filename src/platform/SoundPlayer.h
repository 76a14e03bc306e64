#pragma once

#include <QString>

#include <memory>

class QProcess;

namespace ov::platform {

// Plays short sound files asynchronously. A sound that is still playing is not
// interrupted: the new one is dropped. No sound output is not an error.
class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;
    virtual void play(const QString &file) = 0;
};

// Plays through the desktop's sound server (pw-play, paplay) or ALSA (aplay), whichever
// is installed; started with an argument list.
class ProcessSoundPlayer : public ISoundPlayer
{
public:
    ProcessSoundPlayer();
    ~ProcessSoundPlayer() override;
    void play(const QString &file) override;
    bool available() const { return !m_program.isEmpty(); }

private:
    QString m_program;
    std::unique_ptr<QProcess> m_process;
};

} // namespace ov::platform
