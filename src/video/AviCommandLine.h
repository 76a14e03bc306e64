#pragma once

#include <QString>
#include <QStringList>

namespace ov::video {

// `orvisto32 --avi-write [--fps N] [--overwrite] --out FILE.avi FOLDER`: the folder's frame
// files in number order into one AVI, without a display; the frames stay as they are.
// Rate: --fps, else the options' AVI rate. Exit 0 written, 1 failed (one line naming the
// frame or the reason), 2 usage.
int RunAviWriteCommand(const QStringList &arguments);

QString AviCommandHelp();

} // namespace ov::video
