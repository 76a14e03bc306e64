/*
 * Builds the "defect" name of a picture by moving its extension behind ".Defect_", and renames the
 * file to that name only when nothing already sits there.
 */
#include "explorer/DefectRename.h"

#include <QFile>
#include <QFileInfo>

namespace ov::explorer {

// Worked example: "/pics/photo.jpg" gives name "photo.jpg" and dot 5, so base is "photo", ext is
// "jpg" and folder is "/pics/", and the result is "/pics/photo.Defect_jpg". "README" has no dot
// and becomes "README.Defect_"; ".hidden" has its dot at 0 and becomes ".Defect_hidden".
QString defectName(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    // The folder is cut from the path text itself rather than rebuilt by QFileInfo, so the
    // caller's separators and relative form are kept as given.
    const QString folder = path.left(path.size() - name.size());
    return folder + base + QLatin1String(".Defect_") + ext;
}

DefectRenameResult renameDefect(const QString &path, QString *newPath)
{
    const QString target = defectName(path);
    if (newPath)
        *newPath = target;
    // QFileInfo::exists follows links, so a link whose target is gone reads as absent; the
    // isSymLink test keeps such a link from counting as a free name.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return DefectRenameResult::NameTaken;
    // QFile::rename refuses an existing target, so a name that appears meanwhile is kept too.
    if (!QFile::rename(path, target))
        return QFileInfo::exists(target) ? DefectRenameResult::NameTaken : DefectRenameResult::Failed;
    return DefectRenameResult::Renamed;
}

} // namespace ov::explorer
