/*
 * Tests how broken pictures are handled. defectName puts "Defect_" in front of the old extension,
 * and renameDefect moves a file to that name only when it is free. loadPicture sorts failures into
 * Damaged, Refused and Unreadable, and classifyDecodeError maps decoder messages onto the same
 * kinds.
 */
#include "explorer/DefectRename.h"
#include "explorer/PictureLoad.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ov::explorer;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DefectRename, NameKeepsTheOldExtensionAfterTheMark)
{
    // The case of the extension is kept. A dot in the folder name is not an extension, so
    // "/p.d/noext" gets a bare ".Defect_".
    EXPECT_EQ(defectName(QStringLiteral("/p/photo.jpg")), QStringLiteral("/p/photo.Defect_jpg"));
    EXPECT_EQ(defectName(QStringLiteral("/p/a.b.PNG")), QStringLiteral("/p/a.b.Defect_PNG"));
    EXPECT_EQ(defectName(QStringLiteral("/p.d/noext")), QStringLiteral("/p.d/noext.Defect_"));
}

TEST(DefectRename, RenamesButNeverReplacesAnExistingName)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    const QString taken = dir.filePath(QStringLiteral("photo.Defect_jpg"));
    write(photo, "broken");
    write(taken, "the user's own file");
    // An existing target is never overwritten: both files keep their bytes.
    EXPECT_EQ(renameDefect(photo), DefectRenameResult::NameTaken);
    EXPECT_EQ(read(photo), QByteArray("broken"));
    EXPECT_EQ(read(taken), QByteArray("the user's own file"));

    QFile::remove(taken);
    QString moved;
    // On success the new path is written to the out-parameter.
    EXPECT_EQ(renameDefect(photo, &moved), DefectRenameResult::Renamed);
    EXPECT_EQ(moved, taken);
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_EQ(read(taken), QByteArray("broken"));
}

TEST(DefectRename, AReadOnlyFolderLeavesThePictureInPlace)
{
    // Folder permissions do not stop root, so the rename would succeed.
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    write(photo, "broken");
    // Removing write permission from the folder makes the rename fail. Permission is restored
    // before the checks so the temporary folder can still be removed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(renameDefect(photo), DefectRenameResult::Failed);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(read(photo), QByteArray("broken"));
    EXPECT_FALSE(QFile::exists(defectName(photo)));
}

TEST(PictureLoad, OnlyBrokenDataCountsAsDamaged)
{
    QTemporaryDir dir;
    // A BMP header that ends after its signature, and one that claims a size beyond the bounds.
    const QString cut = dir.filePath(QStringLiteral("cut.bmp"));
    // "BM" and four more bytes: the header ends early, which counts as damaged data.
    write(cut, QByteArray("BM\x10\0\0\0", 6));
    EXPECT_EQ(loadPicture(cut).failure, LoadFailure::Damaged);

    // A 54-byte BMP header: pixel data offset 10, info header size 40 at 14, width 18, height 22,
    // planes 26, bits per pixel 28.
    QByteArray huge(54, '\0');
    huge[0] = 'B';
    huge[1] = 'M';
    huge[10] = 54;
    huge[14] = 40;
    // Writes v little-endian, as BMP fields are stored.
    auto put32 = [&huge](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            huge[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // 100000 x 100000 at 24 bits is a well-formed header for a picture too large to accept, so the
    // result is Refused rather than Damaged.
    put32(18, 100000); // width
    put32(22, 100000); // height
    huge[26] = 1;
    huge[28] = 24;
    const QString big = dir.filePath(QStringLiteral("big.bmp"));
    write(big, huge);
    const PictureLoad bigLoad = loadPicture(big);
    EXPECT_EQ(bigLoad.failure, LoadFailure::Refused) << bigLoad.error.toStdString();

    EXPECT_EQ(loadPicture(dir.filePath(QStringLiteral("missing.png"))).failure, LoadFailure::Unreadable);
    // A missing file and a folder both count as unreadable, not damaged.
    EXPECT_EQ(loadPicture(dir.path()).failure, LoadFailure::Unreadable);

    // Messages about limits, size, depth or memory mean Refused; messages about cut-off or invalid
    // data mean Damaged.
    for (const char *text : {"unsupported picture size 1 x 2", "unsupported bit depth 3", "not enough memory for the picture",
                             "the metafile's bitmaps are too large", "Maximum supported image dimension is 65500 pixels"})
        EXPECT_EQ(classifyDecodeError(QLatin1String(text)), LoadFailure::Refused) << text;
    for (const char *text : {"the pixel data is cut off", "invalid GIF data: unknown block", "Not a JPEG file: starts with 0x00 0x00"})
        EXPECT_EQ(classifyDecodeError(QLatin1String(text)), LoadFailure::Damaged) << text;
}
