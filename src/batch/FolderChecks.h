#pragma once

#include <QString>

#include <array>

namespace ov::batch {

// What the folder page's start checks.
struct FolderInputs
{
    QString sourceFolder;
    QString targetFolder;
    QString sourceType; // as listed ("BMP"); empty when none is chosen
    QString targetType;
};

// The eight checks in their order: source folder given, target folder given, source type
// chosen, target type chosen, types differ, source folder exists, the pair converts, target
// folder exists.
using FolderFlags = std::array<bool, 8>;
FolderFlags CheckFolderInputs(const FolderInputs &inputs);

// The first failed check and what the page does about it.
enum class FolderField { None, SourceFolder, TargetFolder, SourceType, TargetType };
struct FolderProblem
{
    int flag = 0;           // 1..8, 0 when every check passed
    const char *messageKey; // nullptr when nothing is shown
    FolderField focus = FolderField::None;
    bool askToCreate = false; // flag 8: ask err_msg_no_dest_dir_new_create
};
FolderProblem firstFolderProblem(const FolderFlags &flags);

} // namespace ov::batch
