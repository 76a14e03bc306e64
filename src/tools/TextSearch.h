#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace ov::tools {

// What the search options dialog hands to the search: the worker keeps its own copy.
struct TextSearchRequest
{
    QString text;
    bool caseSensitive = false;
    bool singleFile = false;  // place is one file rather than a folder
    QString place;
    bool recurse = false;     // folder mode: subfolders too
};

// One line of the result: a hit (line > 0) or a file that could not be read.
struct TextSearchRecord
{
    QByteArray path;          // as on disk, so a row opens its real file
    bool isError = false;
    std::int64_t line = 0;    // hits only
    QString text;             // the search text for a hit, the error text for an error

    // The path for display: names that are not UTF-8 show replacement characters.
    QString shownPath() const;
    // "%s = Zeile %d" for a hit, "Fehler: %s beim Durchsuchen der Datei %s" for an error.
    QString displayLine() const;
    // The same with the path bytes as on disk, for the command line.
    QByteArray outputLine() const;
};

// Searches every regular file of the place (blocks, never whole files) and hands each hit
// and each error to sink in order. The text is looked for as UTF-8, as Windows-1252 when it
// holds other characters, and as UTF-16 in files that start with a UTF-16 byte-order mark.
// Returns false when the place could not be read; unreadable files inside only give records.
bool runTextSearch(const TextSearchRequest &request, const std::function<void(const TextSearchRecord &)> &sink,
                   const std::atomic_bool *stop = nullptr);

// Searches one open file; used by runTextSearch and by tests.
void searchOpenFile(int fd, const QByteArray &path, const TextSearchRequest &request,
                    const std::function<void(const TextSearchRecord &)> &sink, const std::atomic_bool *stop);

} // namespace ov::tools

Q_DECLARE_METATYPE(ov::tools::TextSearchRecord)
