/*
 * Turns the folder page's four inputs into eight pass/fail flags, then picks the first failing
 * flag together with its message key, the field to focus and whether to offer creating the folder.
 */
#include "batch/FolderChecks.h"

#include "formats/Conversion.h"

#include <QFileInfo>

namespace ov::batch {

FolderFlags CheckFolderInputs(const FolderInputs &in)
{
    // Lowered and given a dot, the types are asked of FindConversion as extensions such as ".bmp";
    // a negative answer fails check 7.
    const QString src = QLatin1Char('.') + in.sourceType.toLower();
    const QString dst = QLatin1Char('.') + in.targetType.toLower();
    // The existence checks repeat the non-empty test, so an empty path never reaches QFileInfo;
    // check 5 ignores case, so "bmp" and "BMP" fail it.
    return {
        !in.sourceFolder.isEmpty(),
        !in.targetFolder.isEmpty(),
        !in.sourceType.isEmpty(),
        !in.targetType.isEmpty(),
        in.sourceType.compare(in.targetType, Qt::CaseInsensitive) != 0,
        !in.sourceFolder.isEmpty() && QFileInfo(in.sourceFolder).isDir(),
        formats::FindConversion(src, dst) >= 0,
        !in.targetFolder.isEmpty() && QFileInfo(in.targetFolder).isDir(),
    };
}

FolderProblem firstFolderProblem(const FolderFlags &flags)
{
    // Flags are scanned in order and the first false wins: with no source folder and no target
    // type, flag 1 is reported. Flag 6 shares flag 1's message, and only flag 8 reaches the
    // default branch.
    for (int i = 0; i < 8; ++i) {
        if (flags[std::size_t(i)])
            continue;
        switch (i + 1) {
        case 1:
        case 6:
            return {i + 1, "err_msg_no_source_dir", FolderField::SourceFolder, false};
        case 2:
            return {i + 1, "err_msg_no_dest_dir", FolderField::TargetFolder, false};
        case 3:
            return {i + 1, "err_msg_no_source_type", FolderField::SourceType, false};
        case 4:
            return {i + 1, "err_msg_no_dest_type", FolderField::TargetType, false};
        case 5:
            return {i + 1, "err_msg_source_is_dest", FolderField::SourceType, false};
        case 7:
            return {i + 1, "err_msg_incompatibel_fileformats", FolderField::TargetType, false};
        default:
            return {i + 1, "err_msg_no_dest_dir_new_create", FolderField::None, true};
        }
    }
    return {0, nullptr, FolderField::None, false};
}

} // namespace ov::batch
