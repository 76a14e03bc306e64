#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace ov::platform {

// What the system tells of one file (links followed), for the file information.
struct FileStatus
{
    bool exists = false;
    bool isFolder = false;
    bool userMayWrite = false; // by the user's own rights, not only the mode bits
    std::int64_t size = 0;     // 64-bit: files of 2 GiB and more are told right
    QDateTime modified;
    QString permissions; // "rw-r--r--"
    QString owner, group;
};

FileStatus readFileStatus(const QString &path);

} // namespace ov::platform
