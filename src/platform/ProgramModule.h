#pragma once

#include <QString>

namespace ov::platform {

// A function of one of the program's own modules (libovlibav.so ...), looked for by full
// path in the executable's folder, ../lib/orvisto beside it and $ORVISTO_PROGRAM_DIR. The module is
// loaded once and stays loaded for the rest of the run. Null with the reason in *why when
// no candidate loads or the module lacks the symbol.
void *resolveProgramModule(const QString &fileName, const char *symbol, QString *why);

} // namespace ov::platform
