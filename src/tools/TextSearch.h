#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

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

class TextMatcher;

// Searches open files one after another for one request. The patterns, matchers and the read
// buffer are made once per search: a tree of small files would otherwise spend its time
// setting them up again for every file.
class FileTextSearcher
{
public:
    FileTextSearcher(const TextSearchRequest &request, std::function<void(const TextSearchRecord &)> sink,
                     const std::atomic_bool *stop);
    ~FileTextSearcher();
    FileTextSearcher(const FileTextSearcher &) = delete;
    FileTextSearcher &operator=(const FileTextSearcher &) = delete;

    void search(int fd, const QByteArray &path);

private:
    QString m_text;
    std::function<void(const TextSearchRecord &)> m_sink;
    const std::atomic_bool *m_stop;
    std::vector<TextMatcher> m_matchers;
    std::vector<std::vector<std::int64_t>> m_lines;
    std::vector<char> m_block;
};

// Searches one open file; used by tests.
void searchOpenFile(int fd, const QByteArray &path, const TextSearchRequest &request,
                    const std::function<void(const TextSearchRecord &)> &sink, const std::atomic_bool *stop);

} // namespace ov::tools

Q_DECLARE_METATYPE(ov::tools::TextSearchRecord)
