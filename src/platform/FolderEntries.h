#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ov::platform {

// One folder's entries, read once, with the times of single entries asked by name relative
// to the open folder: a search that rejects most names by their extension asks the file
// system nothing for them.
class FolderEntries
{
public:
    explicit FolderEntries(const QString &folder);
    ~FolderEntries();
    FolderEntries(const FolderEntries &) = delete;
    FolderEntries &operator=(const FolderEntries &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The names of the entries that are not folders ("." and ".." never), in the order the
    // file system gives them. Names that are not valid UTF-8 are left out: they could not be
    // opened again by the name shown.
    QStringList fileNames();
    // The last write of a regular file (a link is followed), milliseconds since the epoch;
    // nullopt when it is gone or not a regular file.
    std::optional<qint64> modifiedMs(const QString &name) const;

private:
    int m_fd = -1;
};

} // namespace ov::platform
