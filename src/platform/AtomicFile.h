#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace ov::platform {

// Writes data to path through a temporary file in the same folder, flushed to disk and
// renamed over the target, so a reader sees either the old or the new content, never a
// part. The folder is created when missing. On failure the target is untouched.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// Same, but the caller fills an open temporary file descriptor; used by writers that stream.
// The callback returns false (with its own message in *error) to abandon the file.
template <typename Fill>
bool writeFileAtomicallyWith(const QString &path, Fill fill, QString *error = nullptr);

// The rename step of a streamed write: a temporary file created with
// createTemporarySibling() is synced and renamed over the target.
struct TemporarySibling
{
    int fd = -1;
    QString path;
};
bool createTemporarySibling(const QString &target, TemporarySibling *tmp, QString *error);
// Syncs and closes the temporary file and keeps it, so many can wait to be committed
// together without holding a descriptor each.
bool finishTemporarySibling(TemporarySibling *tmp, const QString &target, QString *error);
// Renames the temporary file over target (syncing and closing it first unless finished);
// replace=false refuses an existing target in the same step as the rename.
bool commitTemporarySibling(TemporarySibling *tmp, const QString &target, QString *error, bool replace = true);
void discardTemporarySibling(TemporarySibling *tmp);

// A file written piece by piece through a temporary sibling, synced and renamed over the
// target by commit(). Each piece is handed to the disk as it is written, so the sync at the
// end waits only for the last ones. Without a commit the temporary file is removed.
class StreamedFile
{
public:
    explicit StreamedFile(const QString &target);
    StreamedFile(const StreamedFile &) = delete;
    StreamedFile &operator=(const StreamedFile &) = delete;
    ~StreamedFile();

    bool open(QString *error);
    // False once a write has failed; commit() then reports why.
    bool write(const char *data, std::size_t size);
    bool commit(QString *error);
    // Why a write failed; empty while none has.
    QString writeErrorText() const;

private:
    QString m_target;
    TemporarySibling m_tmp;
    std::size_t m_written = 0;
    int m_writeError = 0;
};

// A batch output: written beside the target and renamed into place without a sync per file
// (a thousand small files would otherwise wait on the disk a thousand times); the caller
// syncs the folder once with syncFolderEntries() at the end. A file that replaces an existing
// one is synced before its rename, so the old content is never lost to a crash. replace=false
// refuses an existing target in the same step as the rename (no window between check and
// write). On failure the target is untouched and no temporary file stays.
bool writeFileRenamed(const QString &path, const QByteArray &data, bool replace, QString *error);
// Syncs a folder's entries to disk (after a batch of renames into it).
void syncFolderEntries(const QString &folder);
// A batch of files written as one operation (the pieces of a split): each temporary file is
// closed without a sync of its own; committing the batch flushes their file system once,
// renames every file into place and syncs each folder once. A failed flush renames nothing.
bool closeTemporarySibling(TemporarySibling *tmp, const QString &target, QString *error);
// Returns how many files are in place; on failure the rest are discarded.
int commitTemporarySiblings(std::vector<TemporarySibling> &files, const QStringList &targets, QString *error);

// Writes many files with one flush for all of them instead of one each: every file goes to
// a temporary sibling first; commit() flushes the file system once, renames them into place
// and syncs their folders. What is not committed is removed when the batch ends.
class AtomicFileBatch
{
public:
    AtomicFileBatch() = default;
    AtomicFileBatch(const AtomicFileBatch &) = delete;
    AtomicFileBatch &operator=(const AtomicFileBatch &) = delete;
    ~AtomicFileBatch();

    bool add(const QString &path, const QByteArray &data, QString *error);
    // One message per file that could not be put in place; true when all were.
    bool commit(QStringList *errors);
    int pending() const { return int(m_items.size()); }

private:
    struct Item
    {
        QString target;
        QString temporary;
    };
    QList<Item> m_items;
};

template <typename Fill>
bool writeFileAtomicallyWith(const QString &path, Fill fill, QString *error)
{
    TemporarySibling tmp;
    if (!createTemporarySibling(path, &tmp, error))
        return false;
    if (!fill(tmp.fd, error)) {
        discardTemporarySibling(&tmp);
        return false;
    }
    return commitTemporarySibling(&tmp, path, error);
}

} // namespace ov::platform
