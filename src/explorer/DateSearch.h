#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace ov::explorer {

// A search by date: the types to find, the day, and the folders to look in (one level each).
struct TFindOptions
{
    QDate Date;
    // Each folder once, in search order; a list, so a folder name may hold any character.
    QStringList Folders;
    bool Bmp = false, Jpg = false, Gif = false, Wmf = false, Emf = false, Ico = false, Ovg = false, Png = false;
    bool CheckDate = true;
};

// The files of the folders, each with its folder in front, that have a checked type's
// extension exactly as written (".JPG" is not ".jpg") and, with CheckDate, were last
// written on the local calendar day of Date. The first folder's files come first; within a
// folder the names are in case-insensitive order. A missing folder adds nothing.
QStringList findByDate(const TFindOptions &options);

// The folders the dialog's place field names: exactly the standard text stands for the
// Autosave folder, then the output folder; any other text is one folder; an empty field
// (a cancelled folder choice) names none, so nothing is listed instead of the root.
QStringList foldersOfPlace(const QString &placeText, const QString &standardText, const QString &autosaveFolder,
                           const QString &outDir);

} // namespace ov::explorer
