/*
 * Classifies file names by the suffix after their last dot: isGraphicName matches the table in any
 * case, and isBrowsableName also demands one uniform case.
 */
#include "explorer/GraphicExtensions.h"

namespace ov::explorer {

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool isGraphicName(const QString &name)
{
    const QString ext = extensionOf(name).toLower();
    for (const char *known : kGraphicExtensions)
        if (ext == QLatin1String(known))
            return true;
    return false;
}

bool isBrowsableName(const QString &name)
{
    const QString ext = extensionOf(name);
    // For example, "a.JPG" passes and "a.Jpg" fails, but only this case test rejects it.
    return isGraphicName(name) && (ext == ext.toLower() || ext == ext.toUpper());
}

} // namespace ov::explorer
