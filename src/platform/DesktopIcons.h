#pragma once

#include <QImage>
#include <QString>

namespace ov::platform {

// The desktop's icon for files with an extension (without its dot): the MIME type the name
// "file.EXT" has by its extension, then its icon in the icon theme, its generic icon, or
// "application-x-generic"; a shipped picture when the theme has none. Exactly 16 x 16 (small)
// or 32 x 32 pixels, ARGB32 at device pixel ratio 1. Needs a QGuiApplication.
QImage ShellFileIcon(const QString &extension, bool small);
// The names tried, in order, for an extension (for tests and the command line).
QStringList shellIconNames(const QString &extension);
// Sets the icon theme when the platform names none or only "hicolor" (Xvfb, offscreen):
// "Adwaita", with the XDG icon folders added to the search paths. Returns the theme used.
QString ensureIconTheme();

} // namespace ov::platform
