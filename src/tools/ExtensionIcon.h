#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace ov::tools {

// The walk list of the file-extension icon: every piece between ";" counts, the last one
// too; empty pieces and a leading dot are dropped.
QStringList parseExtensionList(const QString &text);

// Saves an icon picture by the file's extension: .ico, .png (alpha kept) or .bmp (on
// white), written atomically. Other extensions fail with a message.
bool saveIconPicture(const QImage &picture, const QString &path, QString *error);

} // namespace ov::tools
