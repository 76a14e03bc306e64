#pragma once

#include <QString>

namespace ov::explorer {

enum class DefectRenameResult { Renamed, NameTaken, Failed };

// The name a damaged picture is moved to: "photo.jpg" -> "photo.Defect_jpg".
QString defectName(const QString &path);

// Moves a damaged picture out of the browser's lists by renaming it. Never replaces an
// existing file and never copies: the picture stays as it was when the rename fails.
DefectRenameResult renameDefect(const QString &path, QString *newPath = nullptr);

} // namespace ov::explorer
