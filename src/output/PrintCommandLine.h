#pragma once

#include <QStringList>

namespace ov::output {

// `orvisto32 --print FILE [--printer NAME | --pdf OUT.pdf] [--overwrite]`: prints the
// picture file as "&Drucken..." does, with the registry's print options, on the printer the
// options choose (or NAME), or into a PDF file. Needs no display. Exit 0 printed, 1 failed
// (one line on stderr), 2 usage.
int RunPrintCommand(int argc, char **argv, const QStringList &arguments);

QString PrintCommandHelp();

} // namespace ov::output
