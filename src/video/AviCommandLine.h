#pragma once

#include <QString>
#include <QStringList>

namespace ov::video {

// `orvisto32 --avi-write [--fps N] [--overwrite] --out FILE.avi FOLDER`: the folder's frame
// files in number order into one AVI, without a display; the frames stay as they are.
// Rate: --fps, else the options' AVI rate. Exit 0 written, 1 failed (one line naming the
// frame or the reason), 2 usage.
int RunAviWriteCommand(const QStringList &arguments);
// `orvisto32 --avi-extract FILE.avi (--frame K --out FILE.bmp | --all --out DIR) [--overwrite]`:
// frame K (from 0), or every frame as 00000000.bmp ... in DIR, as 24-bit bitmaps of the
// decoded pixels. Never replaces a file (or frame files in DIR) without --overwrite; a
// failure leaves no file of this run. Exit 0, 1 (one line), 2 usage.
int RunAviExtractCommand(const QStringList &arguments);

QString AviCommandHelp();

} // namespace ov::video
