/*
 * Checks the input checks of the folder page and the target type lists of each page.
 * CheckFolderInputs turns the source and target folders and types into eight flags, and
 * firstFolderProblem picks the first false flag together with its message key. The table pairs
 * each set of inputs with both results.
 */
#include "batch/FolderChecks.h"
#include "batch/TargetTypes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::batch;

TEST(FolderChecksTest, FlagsAndTheFirstProblem)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), dst = dir.filePath("dst"), none = dir.filePath("none");
    QDir().mkpath(src);
    QDir().mkpath(dst);
    struct Case
    {
        FolderInputs in;
        FolderFlags flags;
        int first;
        const char *key;
    };
    // first is the 1-based position of the lowest false flag, or 0 when all are true; in the
    // second row flags 1, 2, 6 and 8 are false, so 1 wins.
    const Case cases[] = {
        {{src, dst, "BMP", "JPG"}, {true, true, true, true, true, true, true, true}, 0, nullptr},
        {{"", "", "BMP", "JPG"}, {false, false, true, true, true, false, true, false}, 1, "err_msg_no_source_dir"},
        {{src, "", "BMP", "JPG"}, {true, false, true, true, true, true, true, false}, 2, "err_msg_no_dest_dir"},
        {{src, dst, "", "JPG"}, {true, true, false, true, true, true, false, true}, 3, "err_msg_no_source_type"},
        {{src, dst, "BMP", ""}, {true, true, true, false, true, true, false, true}, 4, "err_msg_no_dest_type"},
        {{src, dst, "BMP", "BMP"}, {true, true, true, true, false, true, false, true}, 5, "err_msg_source_is_dest"},
        {{none, dst, "BMP", "JPG"}, {true, true, true, true, true, false, true, true}, 6, "err_msg_no_source_dir"},
        {{src, dst, "GIF", "JPG"}, {true, true, true, true, true, true, false, true}, 7, "err_msg_incompatibel_fileformats"},
        {{src, none, "BMP", "PNG"}, {true, true, true, true, true, true, true, false}, 8, "err_msg_no_dest_dir_new_create"},
    };
    for (const Case &c : cases) {
        const FolderFlags flags = CheckFolderInputs(c.in);
        EXPECT_EQ(flags, c.flags) << "case " << c.first;
        const FolderProblem p = firstFolderProblem(flags);
        EXPECT_EQ(p.flag, c.first);
        EXPECT_STREQ(p.messageKey, c.key);
        // In these rows only a missing target folder (flag 8) asks whether to create it.
        EXPECT_EQ(p.askToCreate, c.first == 8);
    }
}

TEST(TargetTypesTest, FillsOfThePages)
{
    EXPECT_EQ(folderTargets("BMP"), QStringList({"JPG", "GIF", "WMF", "EMF", "ICO", "OVG", "PNG", "TIF"}));
    EXPECT_EQ(folderTargets("GIF"), QStringList({"BMP"}));
    EXPECT_EQ(singleFileTargets("/x/bild.jpeg"), QStringList({"bmp"}));
    EXPECT_EQ(singleFileTargets("/x/Bild.PNG"), singleFileTargets("/x/b.png"));
    EXPECT_TRUE(singleFileTargets("/x/noext").isEmpty());
    // The selection list is the full list of nine without the type that all selected files share,
    // PNG here, in whatever case it is written.
    EXPECT_EQ(selectionTargets({"/a/x.png", "/b/y.PNG"}), QStringList({"BMP", "JPG", "GIF", "WMF", "EMF", "ICO", "OVG", "TIF"}));
    EXPECT_EQ(selectionTargets({}).size(), 9);
    // folderPart keeps the trailing slash.
    EXPECT_EQ(folderPart("/a/b/c.bmp"), "/a/b/");
}
