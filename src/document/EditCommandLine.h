#pragma once

#include "document/PixelOperations.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ov::document {

// One step of `--edit`: its text as given and the operation it runs.
struct EditStep
{
    QString text;
    std::function<BitmapResult(const Bitmap &, QString *)> run;
};

// Parses "mirror-h,grey,scale:640x480,..." into steps; false with the reason for the first
// step that is not understood or whose numbers are out of range.
bool ParseEditSteps(const QString &list, std::vector<EditStep> *steps, QString *error);

// `orvisto32 --edit OP[,OP...] --out FILE [--overwrite] FILE`: the operations of the
// "Grafik" menu without a display. Exit status 0 done, 1 read or write failed, 2 usage.
int RunEditCommand(int argc, char **argv);

// The help text of --edit.
QString EditCommandHelp();

} // namespace ov::document
