#pragma once

#include <QString>
#include <QStringList>

namespace ov::tools {

// `orvisto32 --compare FILE1 FILE2`: exit 0 identical, 1 different, 2 usage or unreadable.
// `orvisto32 --split BYTES [--out DIR] [--overwrite] FILE`: exit 0 done, 1 failed, 2 usage.
// `orvisto32 --join --ext EXT [--out DIR] [--overwrite] PIECE`: exit 0 done (warnings on
// stderr), 1 failed, 2 usage. DIR defaults to the file's folder. arguments: everything after
// the program name, the switch first.
int RunCompareCommand(const QStringList &arguments);
// `orvisto32 --find TEXT [--case] [--recurse] PLACE`: hits on stdout, errors on stderr;
// exit 0 all read, 1 something unreadable or PLACE missing, 2 usage.
int RunFindCommand(const QStringList &arguments);
int RunSplitCommand(const QStringList &arguments);
int RunJoinCommand(const QStringList &arguments);

QString FileToolsCommandHelp();

} // namespace ov::tools
