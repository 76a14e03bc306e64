#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace ov::video {

// A recording folder holds one bitmap per frame, named by its number as eight digits
// ("00000000.bmp"). Other files, ".bmp" or not, are never counted, copied or deleted.
QString FrameNumberText(quint32 number);
// The number of a frame file's name; nullopt for any other name.
std::optional<quint32> frameNumberOfName(const QString &fileName);

struct FrameFile
{
    quint32 number = 0;
    QString path;
};
// The frame files of the folder (regular files only) in number order; gaps are allowed.
std::vector<FrameFile> frameFiles(const QString &folder);
// The number a new frame gets: one more than the highest there (0 in an empty folder).
quint32 nextFrameNumber(const QString &folder);

} // namespace ov::video
