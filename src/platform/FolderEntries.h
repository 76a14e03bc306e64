#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace ov::platform {

// One entry of a folder, read without opening the file. Names are the bytes on disk.
struct FolderEntry
{
    QByteArray name;
    bool isFolder = false;  // links followed: a link to a folder is a folder
    bool isLink = false;
    std::int64_t modifiedSecs = 0; // last write, seconds since the epoch (with times only)
    bool hasTime = false;          // the status was read: modifiedSecs and isRegular hold
    bool isRegular = false;
    std::uint64_t device = 0, inode = 0;
};

// The entries of one folder, "." and ".." left out, in the order the file system returns them.
// withTimes asks the system for every entry's status (the last-write time); without it only
// entries whose type the folder does not tell are asked. Dangling links count as files.
// False with the system's message when the folder cannot be read.
bool readFolderEntries(const QByteArray &folder, bool withTimes, std::vector<FolderEntry> *entries, QString *error);
// The same with times only for the names timeOf picks: a search that rejects most names by
// their extension asks the file system nothing for them.
bool readFolderEntries(const QByteArray &folder, const std::function<bool(const QByteArray &name)> &timeOf,
                       std::vector<FolderEntry> *entries, QString *error);

// The identity and nature of a folder, for walks that must visit each folder once and stay
// out of link loops and made-up file systems.
struct FolderIdentity
{
    bool ok = false;
    bool isLink = false;
    bool isVirtual = false;
    std::uint64_t device = 0, inode = 0;
};
FolderIdentity folderIdentity(const QByteArray &path);

} // namespace ov::platform
