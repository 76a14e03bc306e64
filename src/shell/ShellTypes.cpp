/*
 * Holds the fixed table of picture types for the shell dialog, the check rule that ties the final
 * "all types" entry to the others, and the builders for quoting, commands, icons and the launcher
 * key path.
 */
#include "shell/ShellTypes.h"

#include <QFileInfo>

namespace ov::shell {

const std::array<ShellItem, kShellItemCount> &shellItems()
{
    // The final entry has an empty extension and is the aggregate entry; only the entries before
    // it are registered.
    static const std::array<ShellItem, kShellItemCount> items = {{
        {QStringLiteral("Windows Bitmap: BMP"), QStringLiteral(".bmp")},
        {QStringLiteral("JPEG-Grafik: JPG/JPEG"), QStringLiteral(".jpg")},
        {QStringLiteral("GIF-Grafik: GIF"), QStringLiteral(".gif")},
        {QStringLiteral("Windows Metafile: WMF"), QStringLiteral(".wmf")},
        {QStringLiteral("Enhanced Windows Metafile: EMF"), QStringLiteral(".emf")},
        {QStringLiteral("Windows Icon: ICO"), QStringLiteral(".ico")},
        {QStringLiteral("Orvisto Bitmap: OVG"), QStringLiteral(".ovg")},
        {QStringLiteral("Portable Network Graphics: PNG"), QStringLiteral(".png")},
        {QStringLiteral("Alle unterstützten Dateitypen: BMP/DIB/JPG/JPEG/GIF/WMF/EMF/ICO/OVG/PNG"), QString()},
    }};
    return items;
}

void applyCheckRule(ShellStates &states, int changed)
{
    // Changing the aggregate entry copies its state to every entry, and unchecking any single type
    // clears the aggregate. Checking single types never sets it, even when all end up checked.
    // Indices out of range do nothing.
    if (changed == kAllTypesItem)
        states.fill(states[kAllTypesItem]);
    else if (changed >= 0 && changed < kShellItemCount && !states[changed])
        states[kAllTypesItem] = false;
}

QString viewVerbCaption()
{
    return QStringLiteral("Mit &Orvisto betrachten");
}

QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QString unquoted(const QString &text)
{
    // Removes one pair of surrounding quotes. A lone quote stays, since the size must be at least
    // 2.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

QString viewCommandFor(const QString &programPath)
{
    return quoted(programPath) + QStringLiteral(" \"%1\"");
}

QString defaultIconFor(const QString &programPath)
{
    return programPath + QStringLiteral(",0");
}

QString launcherPathBeside(const QString &programPath)
{
    return QFileInfo(programPath).absolutePath() + QStringLiteral("/ovlaunch32");
}

QString browserExtensionGuid()
{
    return QStringLiteral("{F45C0D82-7603-4DAA-B6CD-D99DDBA67DA8}");
}

QString browserExtensionKey(const QString &guid)
{
    // An empty or blank identifier, or one with a backslash, gives an empty path, which callers
    // treat as no key. Rejecting the backslash keeps the identifier from reaching into a different
    // key path.
    if (guid.trimmed().isEmpty() || guid.contains(QLatin1Char('\\')))
        return {};
    return QStringLiteral("Software\\Microsoft\\Internet Explorer\\Extensions\\") + guid;
}

} // namespace ov::shell
