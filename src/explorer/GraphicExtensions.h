#pragma once

#include <QString>

namespace ov::explorer {

// The twelve extensions the explorer windows list as pictures, in their table order.
inline constexpr const char *kGraphicExtensions[] = {".bmp", ".jpg", ".gif", ".wmf", ".emf",  ".ico",
                                                     ".ovg", ".png", ".tif", ".jpeg", ".dib", ".tiff"};

// The extension of a name with its dot, as written ("" without one).
QString extensionOf(const QString &name);

// Any spelling of one of the twelve (".JpG" too).
bool isGraphicName(const QString &name);

// The browser's folder rule: one of the twelve written wholly in small or wholly in capital
// letters; a mixed spelling does not count.
bool isBrowsableName(const QString &name);

} // namespace ov::explorer
