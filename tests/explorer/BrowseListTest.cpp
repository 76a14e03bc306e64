/*
 * Tests how BrowseList picks and orders the pictures of one folder for a browse mode. Each test
 * fills a temporary folder with empty files, sets the BrowseFolders field that the mode reads, and
 * compares what BrowseList::forMode returns. The folder is the chosen folder, the output folder or
 * the autosave folder. An unreadable or unset folder must give an empty list.
 */
#include "explorer/BrowseList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::explorer;

namespace {

// Creates an empty file. A failed ASSERT here leaves only this helper, not the calling test.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(BrowseList, ChosenFolderKeepsSmallAndCapitalExtensionsInNameOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only all-small or all-capital picture extensions count, so mixed.Jpg is dropped. So are
    // note.txt, noext, the renamed x.Defect_jpg and the folder named folder.png.
    for (const char *name : {"b.JPG", "a.png", "C.gif", "mixed.Jpg", "note.txt", "d.TIFF", "e.jpeg", "noext",
                             ".hidden.bmp", "x.Defect_jpg"})
        touch(dir.filePath(QLatin1String(name)));
    QDir(dir.path()).mkdir(QStringLiteral("folder.png"));

    BrowseFolders folders;
    folders.chosenFolder = dir.path();
    const BrowseList list = BrowseList::forMode(BrowseMode::ChosenFolder, folders);
    EXPECT_TRUE(list.readable());
    // folder() ends with a slash, and path(i) joins it with names()[i].
    EXPECT_EQ(list.folder(), dir.path() + QLatin1Char('/'));
    // The order ignores case, so C.gif sits between b.JPG and d.TIFF. The hidden .hidden.bmp is
    // kept and sorts first.
    EXPECT_EQ(list.names(), (QStringList{".hidden.bmp", "a.png", "b.JPG", "C.gif", "d.TIFF", "e.jpeg"}));
    EXPECT_EQ(list.path(1), dir.filePath(QStringLiteral("a.png")));
}

TEST(BrowseList, AutomaticAndFastSavedFilesFollowTheirNamePatterns)
{
    QTemporaryDir out, autosave;
    // Shot.jpg counts without a number, Other.jpg does not, and neither does Shot0004.png, whose
    // extension is not autoExtension. shot0003.JPG shows that prefix and extension match either
    // case.
    for (const char *name : {"Shot0002.jpg", "Shot0001.jpg", "shot0003.JPG", "Shot0004.png", "Other.jpg", "Shot.jpg"})
        touch(out.filePath(QLatin1String(name)));
    // FastSaved keeps only .bmp files whose name starts with OV. It drops OV0003.png and XOV.bmp,
    // where the prefix is not at the start.
    for (const char *name : {"OV0001.bmp", "ov0002.BMP", "OV0003.png", "XOV.bmp", "OV.bmp"})
        touch(autosave.filePath(QLatin1String(name)));
    BrowseFolders folders;
    folders.outDir = out.path();
    folders.autoPrefix = QStringLiteral("Shot");
    folders.autoExtension = QStringLiteral(".jpg");
    folders.autosaveFolder = autosave.path();
    EXPECT_EQ(BrowseList::forMode(BrowseMode::AutoFiles, folders).names(),
              (QStringList{"Shot.jpg", "Shot0001.jpg", "Shot0002.jpg", "shot0003.JPG"}));
    EXPECT_EQ(BrowseList::forMode(BrowseMode::FastSaved, folders).names(),
              (QStringList{"OV.bmp", "OV0001.bmp", "ov0002.BMP"}));
}

TEST(BrowseList, MissingOrUnreadableFoldersListNothing)
{
    BrowseFolders folders;
    folders.chosenFolder = QStringLiteral("/nonexistent/for/sure");
    BrowseList list = BrowseList::forMode(BrowseMode::ChosenFolder, folders);
    EXPECT_FALSE(list.readable());
    EXPECT_EQ(list.count(), 0);
    // An empty chosen folder, and SinglePicture without a file, both list nothing.
    folders.chosenFolder.clear();
    EXPECT_EQ(BrowseList::forMode(BrowseMode::ChosenFolder, folders).count(), 0);
    EXPECT_EQ(BrowseList::forMode(BrowseMode::SinglePicture, folders).count(), 0);
}
