#pragma once

#include <QString>

namespace ov::platform {

// The program folder: where Templates/, Script/, OV5.ini and the help live.
//  1. $ORVISTO_PROGRAM_DIR when set;
//  2. the executable's folder when it holds Templates/ (a build tree runs as it is);
//  3. otherwise a per-user writable folder ($XDG_DATA_HOME/Velantic/Orvisto), filled on
//     first use with the installed files (<prefix>/share/orvisto) that it lacks.
QString programFolder();

// Full name of a file in the program folder ("Templates/Languages.lng" ...). Backslashes
// in the name are taken as folder separators.
QString programFile(const QString &name);

// The folder of the running executable (the program's own modules live there, or in
// ../lib/orvisto when installed).
QString executableFolder();

// For tests: forget the resolved folder so the next call resolves it again.
void resetProgramFolderForTests();

} // namespace ov::platform
