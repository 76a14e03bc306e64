/*
 * Builds the sorted list of picture names that one browse mode shows. forMode picks the mode's
 * folder from BrowseFolders; scan reads that folder's plain files and keeps those that matches
 * accepts; remove later drops entries by index. The folder is stored with a trailing slash so path
 * can join it straight to a name. An empty, missing or unreadable folder gives an empty list with
 * readable false, and forMode does not scan at all for SinglePicture.
 */
#include "explorer/BrowseList.h"

#include "explorer/GraphicExtensions.h"

#include <QDir>

#include <algorithm>

namespace ov::explorer {

namespace {

// An empty folder stays empty rather than becoming "/".
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

bool BrowseList::matches(const QString &name, BrowseMode mode, const BrowseFolders &folders)
{
    switch (mode) {
    // The length test keeps the prefix and extension from sharing characters: prefix "a." and
    // extension ".b" both fit "a.b", but its three characters are fewer than their four together,
    // so it is refused.
    case BrowseMode::AutoFiles:
        // Prefix + "*" + extension, matched as the file systems the names were made for do.
        return name.size() >= folders.autoPrefix.size() + folders.autoExtension.size()
            && name.startsWith(folders.autoPrefix, Qt::CaseInsensitive)
            && name.endsWith(folders.autoExtension, Qt::CaseInsensitive);
    // Six is the length of "OV" plus ".bmp", so the shortest name accepted is "OV.bmp" itself.
    case BrowseMode::FastSaved:
        return name.size() >= 6 && name.startsWith(QLatin1String("OV"), Qt::CaseInsensitive)
            && name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
    case BrowseMode::ChosenFolder: return isBrowsableName(name);
    // The single-picture mode has no folder list, so no name belongs to it.
    case BrowseMode::SinglePicture: return false;
    }
    // Reached only by a value outside the four enumerators.
    return false;
}

BrowseList BrowseList::scan(const QString &folder, BrowseMode mode, const BrowseFolders &folders)
{
    BrowseList list;
    list.m_folder = withSlash(folder);
    QDir dir(folder);
    // An empty name is refused before QDir is asked, because QDir would read it as the current
    // directory.
    list.m_readable = !folder.isEmpty() && dir.exists() && dir.isReadable();
    if (!list.m_readable)
        return list;
    // Files only, hidden ones included; folders never, even with a picture's name.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::NoSort);
    for (const QString &name : entries)
        if (matches(name, mode, folders))
            list.m_names.append(name);
    // Case-insensitive order, with the case-sensitive compare as tie-break so "a.jpg" and "A.jpg"
    // keep a fixed order: "A.jpg" comes first because 'A' is below 'a'.
    std::sort(list.m_names.begin(), list.m_names.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return list;
}

BrowseList BrowseList::forMode(BrowseMode mode, const BrowseFolders &folders)
{
    switch (mode) {
    case BrowseMode::AutoFiles: return scan(folders.outDir, mode, folders);
    case BrowseMode::FastSaved: return scan(folders.autosaveFolder, mode, folders);
    case BrowseMode::ChosenFolder: return scan(folders.chosenFolder, mode, folders);
    case BrowseMode::SinglePicture: break;
    }
    // SinglePicture gets a default list: no folder, no names, readable false.
    return {};
}

void BrowseList::remove(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < m_names.size())
        m_names.removeAt(index);
}

} // namespace ov::explorer
