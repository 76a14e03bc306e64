#pragma once

#include <QString>

#include <cstdint>

namespace ov::platform {

// Which file a path names on disk (links followed): two paths with the same identity are the
// same file, whatever their spelling, hard links included.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};
bool fileIdentity(const QString &path, FileIdentity *id);
bool fileIdentity(int fd, FileIdentity *id);

// Copies count bytes from inFd at inOffset to the end of outFd, by the kernel where it can
// (copy_file_range) and by reads and writes where it cannot. False with a message naming
// outName or inName on a read or write failure (a full disk, for one) or a short source.
bool copyFileBytes(int inFd, std::int64_t inOffset, int outFd, std::int64_t count, const QString &inName,
                   const QString &outName, QString *error);

// Reads up to size bytes at offset; the count read, or -1 with errno set.
std::int64_t readFileBlock(int fd, std::int64_t offset, char *buffer, std::int64_t size);

} // namespace ov::platform
