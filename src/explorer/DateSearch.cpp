/*
 * Lists picture files by date for the search dialog. findByDate turns the checked types into
 * extensions and reads each folder's entries with a name filter. It keeps regular files whose name
 * decodes as UTF-8 and has a wanted extension, and, when asked, whose modification second falls on
 * the chosen day. It then sorts each folder's names. foldersOfPlace maps the dialog's place text
 * to the folder list that findByDate walks.
 */
#include "explorer/DateSearch.h"

#include "explorer/GraphicExtensions.h"
#include "platform/FolderEntries.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <QDir>

#include <algorithm>

namespace ov::explorer {

namespace {

QStringList checkedExtensions(const TFindOptions &o)
{
    QStringList ext;
    // The extensions are lower case with their dot, in the same form as the byte slice taken from
    // a name's last dot.
    const std::pair<bool, const char *> types[] = {{o.Bmp, ".bmp"}, {o.Jpg, ".jpg"}, {o.Gif, ".gif"}, {o.Wmf, ".wmf"},
                                                   {o.Emf, ".emf"}, {o.Ico, ".ico"}, {o.Ovg, ".ovg"}, {o.Png, ".png"}};
    for (const auto &[on, e] : types)
        if (on)
            ext << QLatin1String(e);
    return ext;
}

} // namespace

QStringList findByDate(const TFindOptions &options)
{
    QStringList found;
    const QStringList wanted = checkedExtensions(options);
    if (wanted.isEmpty())
        return found;
    QList<QByteArray> wantedBytes;
    // Latin-1 bytes, so the raw entry names can be compared without decoding each one.
    for (const QString &e : wanted)
        wantedBytes << e.toLatin1();
    // The local day as a span of time, once: midnight to midnight, whatever the day's length.
    const qint64 dayStart = options.Date.startOfDay().toMSecsSinceEpoch();
    const qint64 dayEnd = options.Date.addDays(1).startOfDay().toMSecsSinceEpoch();
    for (QString folder : options.Folders) {
        if (folder.isEmpty())
            continue;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        std::vector<ov::platform::FolderEntry> entries;
        const QByteArray where = QFile::encodeName(folder);
        // The name first: most entries end there, before anything asks the file system.
        const auto wantedName = [&](const QByteArray &name) {
            // The last dot decides: "a.jpg.png" counts as ".png", and a name without a dot never
            // matches.
            const qsizetype dot = name.lastIndexOf('.');
            if (dot < 0)
                return false;
            const QByteArrayView ext = QByteArrayView(name).sliced(dot);
            for (const QByteArray &w : wantedBytes)
                if (ext == w)
                    return true;
            return false;
        };
        // An unreadable or missing folder is skipped, and the remaining folders are still
        // searched.
        if (!ov::platform::readFolderEntries(where, wantedName, &entries, nullptr))
            continue;
        QStringList names;
        for (const ov::platform::FolderEntry &e : entries) {
            if (!e.hasTime || !e.isRegular || !wantedName(e.name))
                continue;
            // Names that are not UTF-8 could not be opened again by the name shown.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString name = utf8(e.name);
            if (utf8.hasError())
                continue;
            // Whole seconds cannot cross a midnight, which falls on a whole second.
            const qint64 written = qint64(e.modifiedSecs) * 1000;
            // The day is half-open: a file written at 00:00:00 of the next day belongs to that
            // next day.
            if (options.CheckDate && (written < dayStart || written >= dayEnd))
                continue;
            names << name;
        }
        // The same order as the browser: case-insensitive, with the case-sensitive compare as
        // tie-break.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString &name : names)
            found << folder + name;
    }
    return found;
}

QStringList foldersOfPlace(const QString &placeText, const QString &standardText, const QString &autosaveFolder,
                           const QString &outDir)
{
    if (placeText == standardText) {
        QStringList folders{autosaveFolder};
        // With outDir "/a/out/" and Autosave "/a/out", cleanPath makes both "/a/out", so the
        // folder is listed only once.
        if (!outDir.isEmpty() && QDir::cleanPath(outDir) != QDir::cleanPath(autosaveFolder))
            folders << outDir;
        return folders;
    }
    if (placeText.trimmed().isEmpty())
        return {};
    return {placeText};
}

} // namespace ov::explorer
