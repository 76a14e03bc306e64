#pragma once

#include "app/options/Options.h"

#include <QString>

namespace ov::capture {

// The capture sound chosen by SoundFileNr: 0 "Templates\camera.snd", 1 "Templates\camera.wav",
// 2 to 9 "Templates\camera2.wav" to "Templates\camera9.wav"; other numbers: camera.wav.
inline QString captureSoundFile(int soundFileNr)
{
    if (soundFileNr == 0)
        return QStringLiteral("Templates\\camera.snd");
    if (soundFileNr >= 2 && soundFileNr <= 9)
        return QStringLiteral("Templates\\camera%1.wav").arg(soundFileNr);
    return QStringLiteral("Templates\\camera.wav");
}

// The capture sound now: the one chosen in the Options dialog for this run, else the stored one.
inline QString captureSoundFile(const ov::app::TOrvistoOptions &o)
{
    return captureSoundFile(o.CaptureSoundNr >= 0 ? o.CaptureSoundNr : o.SoundFileNr);
}

} // namespace ov::capture
