#pragma once

#include <QString>
#include <QStringList>

namespace ov::tools {

// `orvisto32 --extract icons|bitmaps|cursors --out DIR [--name NAME] [--overwrite] FILE`:
// NAME + k + ".ico"/".bmp"/".cur", k from 0 in stored order (NAME defaults to FILE's base
// name). Exit 0 done; 1 not an executable, none of that kind, or a write failed; 2 usage.
int RunExtractCommand(const QStringList &arguments);
// `orvisto32 --file-info FILE`: one "Property=value" line per version property, then Size,
// Modified, Permissions and MimeType. Exit 0, 1 missing file, 2 usage.
int RunFileInfoCommand(const QStringList &arguments);
// `orvisto32 --ext-icon EXT [--size 16|32] [--overwrite] --out FILE`: the desktop's icon for
// the extension as .ico, .png or .bmp by FILE's extension. Needs no display.
int RunExtIconCommand(int argc, char **argv, const QStringList &arguments);

QString ExeToolsCommandHelp();

} // namespace ov::tools
