#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ov::explorer {

// One listed file: its real path, used by every command, and the text shown for it.
struct ListedFile
{
    QString path;
    QString text;
    int typeImage = -1; // index into the file-type pictures; -1: none
};

// Which names of a folder a listing takes.
enum class ListingFilter {
    Graphics,      // the twelve picture extensions in any spelling
    AutosaveScans, // "OV_Scan_*.bmp"
    Bitmaps,       // "*.bmp"
    AllFiles,      // every entry that is not a folder
};

enum class ListingDay { Any, Today, Yesterday };

struct ListingResult
{
    QList<ListedFile> files;
    QString currentFolder; // the first folder, with a trailing "/"
    QStringList unreadableFolders; // "folder: reason"
    int undecodableNames = 0;      // names that are no UTF-8 text, left out
};

// The file explorer's listings: the names of one or two folders (one level), each folder in
// case-insensitive name order, the first folder's files first. Dates are the local calendar
// day of the last write, compared with the day the clock gives (yesterday is that day minus
// one, not now minus 24 hours).
class FolderListing
{
public:
    explicit FolderListing(std::function<QDate()> today) : m_today(std::move(today)) {}

    ListingResult list(const QStringList &folders, ListingFilter filter, ListingDay day = ListingDay::Any,
                       bool lowerCaseTexts = true) const;
    // Files given by their paths (the matches of a date search), in the order given.
    static ListingResult listPaths(const QStringList &paths);

    static bool matches(const QString &name, ListingFilter filter);
    // The file-type picture of a name by its extension (".bmp" and ".dib" 0, ".jpg" and
    // ".jpeg" 1, ".gif" 2, ".wmf" and ".emf" 3, ".png" 4, ".tif" 5, ".ovg" 6, else -1).
    static int typeImageOf(const QString &name);
    // A folder with exactly one trailing "/".
    static QString withSlash(const QString &folder);

private:
    std::function<QDate()> m_today;
};

} // namespace ov::explorer
