/*
 * Builds the file explorer's listings. list reads each folder through the platform layer and keeps
 * the entries that are not folders, have a UTF-8 name, pass the filter and, when a day is asked
 * for, were last written on that local date. It sorts each folder's files and appends the folders
 * in the order given. listPaths wraps given paths without reading any folder. The current day
 * comes from the injected clock, or from the system date when none is set.
 */
#include "explorer/FolderListing.h"

#include "explorer/GraphicExtensions.h"

#include "platform/FolderEntries.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <vector>

namespace ov::explorer {

namespace {

bool endsWithNoCase(const QString &name, QLatin1String tail)
{
    return name.endsWith(tail, Qt::CaseInsensitive);
}

std::optional<QString> decodeName(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return name;
}

} // namespace

QString FolderListing::withSlash(const QString &folder)
{
    QString f = folder;
    // Removes every trailing slash but a lone "/": "/a//" gives "/a/", "/" stays "/", and an empty
    // string gives "/", which is why list skips empty folders.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

bool FolderListing::matches(const QString &name, ListingFilter filter)
{
    switch (filter) {
    case ListingFilter::Graphics: return isGraphicName(name);
    case ListingFilter::AutosaveScans:
        return name.startsWith(QLatin1String("OV_Scan_"), Qt::CaseInsensitive) && endsWithNoCase(name, QLatin1String(".bmp"));
    case ListingFilter::Bitmaps: return endsWithNoCase(name, QLatin1String(".bmp"));
    case ListingFilter::AllFiles: return true;
    }
    // Reached only for a value outside the listed filters.
    return false;
}

int FolderListing::typeImageOf(const QString &name)
{
    // Lowered, so the spelling does not matter: an extension ".JPEG" gives 1.
    const QString ext = extensionOf(name).toLower();
    static const std::pair<const char *, int> table[] = {{".bmp", 0}, {".dib", 0}, {".jpg", 1}, {".jpeg", 1}, {".gif", 2},
                                                         {".wmf", 3}, {".emf", 3}, {".png", 4}, {".tif", 5}, {".ovg", 6}};
    for (const auto &[e, image] : table)
        if (ext == QLatin1String(e))
            return image;
    return -1;
}

ListingResult FolderListing::list(const QStringList &folders, ListingFilter filter, ListingDay day, bool lowerCaseTexts) const
{
    ListingResult result;
    const QDate today = m_today ? m_today() : QDate::currentDate();
    // Yesterday is the calendar day before today, whatever the time of day.
    const QDate wanted = day == ListingDay::Today ? today : today.addDays(-1);
    for (const QString &f : folders) {
        if (f.isEmpty())
            continue; // no folder is no folder, never the root
        const QString folder = withSlash(f);
        // The first non-empty folder becomes currentFolder even when it cannot be read.
        if (result.currentFolder.isEmpty())
            result.currentFolder = folder;
        std::vector<ov::platform::FolderEntry> entries;
        QString error;
        if (!ov::platform::readFolderEntries(QFile::encodeName(folder), day != ListingDay::Any, &entries, &error)) {
            // An unreadable folder adds its reason and does not stop the folders that follow.
            result.unreadableFolders << error;
            continue;
        }
        struct Named
        {
            QString name;
            ListedFile file;
        };
        std::vector<Named> files;
        files.reserve(entries.size());
        for (const auto &e : entries) {
            if (e.isFolder)
                continue;
            const auto name = decodeName(e.name);
            if (!name) {
                ++result.undecodableNames;
                continue;
            }
            if (!matches(*name, filter))
                continue;
            // The modification time is turned into a date in local time before the comparison.
            if (day != ListingDay::Any
                && QDateTime::fromSecsSinceEpoch(e.modifiedSecs).toLocalTime().date() != wanted)
                continue;
            // Only the shown text may be lowered; the path keeps the real case for the commands.
            files.push_back({*name, {folder + *name, lowerCaseTexts ? name->toLower() : *name, typeImageOf(*name)}});
        }
        // Sorted folder by folder, so the first folder's files stay ahead of the second's.
        std::sort(files.begin(), files.end(), [](const Named &a, const Named &b) {
            const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a.name < b.name;
        });
        result.files.reserve(result.files.size() + qsizetype(files.size()));
        for (Named &n : files)
            result.files.append(std::move(n.file));
    }
    return result;
}

ListingResult FolderListing::listPaths(const QStringList &paths)
{
    ListingResult result;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (result.currentFolder.isEmpty())
            result.currentFolder = withSlash(info.path());
        // Always lowers the shown text, unlike list. currentFolder is the folder of the first
        // path.
        result.files.append({path, info.fileName().toLower(), typeImageOf(info.fileName())});
    }
    return result;
}

} // namespace ov::explorer
