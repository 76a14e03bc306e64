/*
 * Tests how attachment files are numbered, named, placed and written. NextAttachmentNumber picks
 * the next free number from a folder's file names, and attachmentFileName turns a place and a
 * format index into a path. attachmentPlace takes the folder from the options and OV5.ini in the
 * program folder. SaveAttachment encodes a bitmap, writes it to that path, and reports the file,
 * bytes and MIME type, or an error.
 */
#include "app/options/Options.h"
#include "formats/Graphic.h"
#include "output/Attachments.h"
#include "output/MailSettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ov::output;

namespace {

// Creates or truncates path with bytes, failing the test if the file cannot be opened.
void touch(const QString &path, const QByteArray &bytes = "old")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

ov::formats::Bitmap picture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 90));
    return ov::formats::Bitmap(image);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The next number is one above the largest all-digit suffix among names with the same extension,
// matched without regard to case. Leading zeros are allowed, so 007 gives 8. Signed, spaced, empty
// or non-digit suffixes are skipped. For example, Attachfile_12.bmp and Attachfile_2.bmp give 13,
// while Other_40.bmp and Attachfile.bmp do not count. Suffixes that do not fit in qint64 are
// skipped, and so is qint64's maximum, whose successor would overflow.
TEST(Attachments, NextNumber)
{
    const struct
    {
        QStringList names;
        const char *extension;
        qint64 next;
    } cases[] = {
        {{}, ".jpg", 1},
        {{"Attachfile_3.jpg", "Attachfile_x.jpg"}, ".jpg", 4},
        {{"Attachfile_3.jpg", "Attachfile_9.bmp"}, ".jpg", 4},
        {{"Attachfile_x.jpg"}, ".jpg", 1},
        {{"Attachfile_.jpg"}, ".jpg", 1},
        {{"Attachfile_-5.jpg", "Attachfile_+5.jpg", "Attachfile_ 5.jpg"}, ".jpg", 1},
        {{"attachfile_7.JPG"}, ".jpg", 8},
        {{"Attachfile_12.bmp", "Attachfile_2.bmp", "Attachfile.bmp", "Other_40.bmp"}, ".bmp", 13},
        {{"Attachfile_007.jpg"}, ".jpg", 8},
        // Numbers too large to count on do not count, and nothing overflows.
        {{"Attachfile_99999999999999999999999999.jpg", "Attachfile_2.jpg"}, ".jpg", 3},
        {{"Attachfile_9223372036854775807.jpg"}, ".jpg", 1},
        {{"Attachfile_999999999999999.jpg"}, ".jpg", 1000000000000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NextAttachmentNumber(c.names, QLatin1String(c.extension)), c.next) << qPrintable(c.names.join(' '));
}

TEST(Attachments, WhereTheFileGoes)
{
    QTemporaryDir dir;
    QString error;
    // AttachDir off: the one file in the program folder, replaced each time.
    EXPECT_EQ(attachmentFileName({false, dir.path()}, 0, &error), dir.filePath("Attachfile.bmp"));
    EXPECT_EQ(attachmentFileName({false, dir.path()}, 1, &error), dir.filePath("Attachfile.jpg"));
    // AttachDir on: numbered in the attachment folder.
    QDir(dir.path()).mkdir("Attach");
    const QString attach = dir.filePath("Attach");
    touch(attach + "/Attachfile_3.jpg");
    touch(attach + "/Attachfile_x.jpg");
    EXPECT_EQ(attachmentFileName({true, attach}, 1, &error), attach + "/Attachfile_4.jpg");
    EXPECT_EQ(attachmentFileName({true, attach}, 0, &error), attach + "/Attachfile_1.bmp");
    // No folder: nothing is named (it once wrote at the root of the drive).
    error.clear();
    EXPECT_TRUE(attachmentFileName({true, QString()}, 1, &error).isEmpty());
    // error was cleared just before, so this proves the empty-folder call set it.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(attachmentFileName({false, dir.path()}, 2, &error).isEmpty()) << "no attachment format";

    // The folder comes from OV5.ini; without the entry there is none.
    ov::app::TOrvistoOptions o;
    // With AttachDir on, the folder is the Attach entry of [Entrys] in OV5.ini, either absolute or
    // relative to the program folder, and it is empty when there is no entry. With AttachDir off,
    // it is the program folder itself.
    o.AttachDir = true;
    EXPECT_TRUE(attachmentPlace(o, dir.path()).folder.isEmpty());
    touch(dir.filePath("OV5.ini"), "[Entrys]\r\nAttach=" + attach.toUtf8() + "\r\n");
    EXPECT_EQ(attachmentPlace(o, dir.path()).folder, attach);
    touch(dir.filePath("OV5.ini"), "[Entrys]\r\nAttach=Attach\r\n");
    EXPECT_EQ(attachmentPlace(o, dir.path()).folder, attach) << "relative to the program folder";
    o.AttachDir = false;
    EXPECT_EQ(attachmentPlace(o, dir.path()).folder, dir.path());
}

TEST(Attachments, SavedFilesAndFailures)
{
    QTemporaryDir dir;
    const ov::formats::Bitmap bitmap = picture();
    // JPEG into the program folder, replacing the last one.
    touch(dir.filePath("Attachfile.jpg"), "the previous picture");
    // The JPEG save replaces the existing Attachfile.jpg, and the returned bytes must be exactly
    // what landed on disk.
    SavedAttachment s = SaveAttachment(bitmap, 1, {false, dir.path()}, {});
    ASSERT_TRUE(s.ok) << qPrintable(s.error);
    EXPECT_EQ(s.mimeType, "image/jpeg");
    EXPECT_EQ(contents(s.file), s.bytes);
    EXPECT_TRUE(s.bytes.startsWith("\xff\xd8"));

    // Numbered bitmaps never replace a file.
    const QString attach = dir.filePath("Attach");
    QDir().mkpath(attach);
    s = SaveAttachment(bitmap, 0, {true, attach}, {});
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.file, attach + "/Attachfile_1.bmp");
    EXPECT_TRUE(s.bytes.startsWith("BM"));
    s = SaveAttachment(bitmap, 0, {true, attach}, {});
    EXPECT_EQ(s.file, attach + "/Attachfile_2.bmp");

    // A write that fails says so; the caller never gets the earlier file.
    if (geteuid() != 0) {
        // Skipped under root, which ignores directory permissions. The folder is made read-only,
        // so the write fails and the old file must keep its bytes. Write access is restored
        // afterwards so QTemporaryDir can remove the folder.
        const QString locked = dir.filePath("locked");
        QDir().mkpath(locked);
        touch(locked + "/Attachfile.jpg", "the previous picture");
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        s = SaveAttachment(bitmap, 1, {false, locked}, {});
        EXPECT_FALSE(s.ok);
        EXPECT_FALSE(s.error.isEmpty());
        EXPECT_EQ(contents(locked + "/Attachfile.jpg"), "the previous picture");
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // An empty folder with AttachDir on fails here just as attachmentFileName names nothing.
    s = SaveAttachment(bitmap, 1, {true, QString()}, {});
    EXPECT_FALSE(s.ok);
}
