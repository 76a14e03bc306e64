#pragma once

#include <QStringList>

namespace ov::batch {

// The batch pages without a window. arguments: everything after the program name, the switch
// first. Exit 0 all done, 1 some failed (one stderr line each), 2 usage error.
//   --convert-folder DIR --from TYPE --to TYPE --out DIR [--log DIR] [--overwrite]
//   --thumbnails --out DIR [--size WxH] [--fill RRGGBB] [--prefix TEXT] [--log DIR] [--overwrite] FILE...
//   --gallery --out DIR [--title TEXT] [--columns N] [--border N] [--spacing N] [--size WxH]
//             [--name NAME] [--absolute] [--overwrite] FILE...
int RunConvertFolderCommand(const QStringList &arguments);
int RunThumbnailsCommand(const QStringList &arguments);
int RunGalleryCommand(const QStringList &arguments);

QString BatchCommandHelp();

} // namespace ov::batch
