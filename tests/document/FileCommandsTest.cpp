/*
 * Tests the file commands against a real document, a recent files list kept in a temporary
 * registry, and a fake dialog service whose queued answers stand for the user's choices. Opening
 * covers the open-as-bitmap option, refused and broken files, and the rule that a failed open
 * keeps the current picture with its state. Saving covers the format each filter writes, typed and
 * added extensions, the replace question, bitmap depth, cancel and write failures. Automatic and
 * fast saves check their numbering, and a last test runs a scanner capture through the same file
 * commands. Each test gets two temporary folders, one for pictures and one for the registry.
 */
#include "document/FileCommands.h"
#include "app/options/Options.h"

#include "FakeDialogService.h"

#include "document/Document.h"
#include "document/HistoryList.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::app;
using ov::document::TDocument;
using ov::document::THistoryList;
using ov::document::FileCommands;
using ov::test::FakeDialogService;

namespace {

QImage testPicture(int w = 64, int h = 48)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 4 % 256, y * 5 % 256, (x ^ y) & 0xff));
    return img;
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    // Hashes the whole file, so a comparison shows any changed byte.
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class FileCommandsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The registry has its own folder, so its files never appear in the picture folder listings
    // the tests compare.
    QTemporaryDir regDir;
    // Declared after regDir, which is therefore created first and holds the path the registry
    // opens.
    ov::platform::Registry registry{regDir.path()};
    TOrvistoOptions options;
    TDocument document;
    THistoryList recent{registry};
    FakeDialogService dialogs;
    // Declared last, so it is destroyed before the objects its Services point at.
    std::unique_ptr<FileCommands> commands;

    void SetUp() override
    {
        FileCommands::Services s;
        s.options = &options;
        s.document = &document;
        s.recentFiles = &recent;
        s.dialogs = &dialogs;
        // Fast saves go to this folder inside the picture folder; the fast save test creates it
        // first.
        s.autosaveFolder = dir.filePath(QStringLiteral("Autosave"));
        commands = std::make_unique<FileCommands>(s);
    }

    QString write(const QString &name, const QImage &img, const char *format)
    {
        const QString path = dir.filePath(name);
        QImageWriter(path, format).write(img);
        return path;
    }

    // Answers are queued and used in order by the next file dialogs; an empty queue reads as a
    // cancel, as the depth test relies on.
    void answerOpen(const QString &file)
    {
        ov::app::FileDialogAnswer a;
        a.files = {file};
        // Filter indexes are one-based; the save cases use 1 for BMP, 2 JPEG, 3 GIF, 4 WMF, 5 EMF,
        // 6 ICO, 7 OVG, 8 TIFF and 9 PNG.
        a.filterIndex = 1;
        dialogs.fileAnswers.push_back(a);
    }

    void answerSave(const QString &file, int filterIndex)
    {
        ov::app::FileDialogAnswer a;
        a.files = {file};
        a.filterIndex = filterIndex;
        dialogs.fileAnswers.push_back(a);
    }
};

} // namespace

TEST_F(FileCommandsTest, OpeningAsBitmapWritesNothingBesideTheFile)
{
    const QString jpg = write(QStringLiteral("photo.jpg"), testPicture(), "JPEG");
    const QString bmp = write(QStringLiteral("photo.bmp"), testPicture(30, 20), "BMP");
    const QByteArray before = fileHash(bmp);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

    // With the option on, a JPEG opens as an editable bitmap in memory: no file is written next to
    // it, and the label shows both bmp and the file's extension.
    options.OAsBmp = true;
    ASSERT_TRUE(commands->OpenFileByName(jpg));
    EXPECT_EQ(fileHash(bmp), before) << "the user's photo.bmp is untouched";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore) << "no file was added";
    EXPECT_EQ(document.formatLabel(), QStringLiteral("|bmp| - jpg"));
    EXPECT_TRUE(document.DocHasFile);
    EXPECT_EQ(document.DocFileName, jpg);
    EXPECT_TRUE(document.isEditable());
    EXPECT_EQ(recent.entries().first(), jpg);

    // With the option off, the same file opens as a JPEG picture, labelled jpg and not editable.
    options.OAsBmp = false;
    ASSERT_TRUE(commands->OpenFileByName(jpg));
    EXPECT_EQ(document.formatLabel(), QStringLiteral("jpg"));
    EXPECT_FALSE(document.isEditable()) << "a JPEG picture is not a plain bitmap";
}

TEST_F(FileCommandsTest, RefusedAndBrokenFiles)
{
    // BMP data under a .tif name is refused, with exactly one message and no recent entry.
    const QString tif = write(QStringLiteral("scan.tif"), testPicture(), "BMP");
    EXPECT_FALSE(commands->OpenFileByName(tif));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(recent.entries().isEmpty()) << "a refused file is not opened at all";

    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A PNG signature followed by garbage fails to decode, which brings a second message and
    // leaves no document.
    broken.write("\x89PNG\r\n\x1a\n garbage");
    broken.close();
    EXPECT_FALSE(commands->OpenFileByName(broken.fileName()));
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(document.formatLabel(), QStringLiteral("- - -"));
    EXPECT_FALSE(document.DocHasFile);
    EXPECT_TRUE(recent.entries().isEmpty()) << "a failed open never enters the recent list";
}

// A failed open (a broken file, a name that is gone, a dialog's choice that cannot be read)
// keeps the current picture with its name, label, file state and undo copy.
TEST_F(FileCommandsTest, AFailedOpenKeepsThePictureAndItsState)
{
    const QString good = write(QStringLiteral("good.png"), testPicture(30, 20), "PNG");
    ASSERT_TRUE(commands->OpenFileByName(good));
    // An undo copy is taken so the loop can check that failed opens keep it.
    document.TakeUndoCopy();
    const QImage picture = document.image();
    const QString label = document.formatLabel();

    QFile broken(dir.filePath(QStringLiteral("broken.gif")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("GIF89a garbage");
    broken.close();
    const QString missing = dir.filePath(QStringLiteral("gone.png"));
    // Each failure adds exactly one message and keeps the picture, label, file name, file state,
    // undo copy and the single recent entry.
    for (const QString &file : {broken.fileName(), missing}) {
        const size_t boxes = dialogs.boxes.size();
        EXPECT_FALSE(commands->OpenFileByName(file));
        ASSERT_EQ(dialogs.boxes.size(), boxes + 1) << "the user is told";
        ASSERT_TRUE(document.hasPicture()) << file.toStdString();
        EXPECT_EQ(document.image(), picture);
        EXPECT_EQ(document.formatLabel(), label);
        EXPECT_TRUE(document.DocHasFile);
        EXPECT_EQ(document.DocFileName, good);
        EXPECT_TRUE(document.undoAvailable());
        EXPECT_EQ(recent.entries(), QStringList{good});
    }

    // Through the dialog, OpenClick takes the queued name of a missing file and fails the same
    // way.
    answerOpen(missing);
    EXPECT_FALSE(commands->OpenClick());
    EXPECT_EQ(document.image(), picture);
    EXPECT_EQ(document.DocFileName, good);
    EXPECT_EQ(recent.entries(), QStringList{good});
}

TEST_F(FileCommandsTest, SaveAsRoundTripsTheLosslessFormats)
{
    document.setBitmap(testPicture());
    const QImage original = document.image();
    struct Case
    {
        const char *name;
        int filterIndex;
    } cases[] = {{"a.bmp", 1}, {"a.png", 9}, {"a.ovg", 7}, {"a.ico", 6}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        answerSave(path, c.filterIndex);
        ASSERT_TRUE(commands->SaveAsClick(true)) << c.name;
        QString error;
        auto back = ov::formats::readGraphicFile(path, &error);
        ASSERT_TRUE(back) << c.name << error.toStdString();
        EXPECT_EQ(back->toImage().convertToFormat(QImage::Format_RGB32), original) << c.name;
        EXPECT_EQ(document.formatLabel(), QStringLiteral("|bmp| - ") + QFileInfo(path).suffix());
        EXPECT_EQ(document.DocFileName, path);
    }
    // The lossy and the vector formats are written and read back.
    for (const Case &c : {Case{"a.jpg", 2}, Case{"a.gif", 3}, Case{"a.wmf", 4}, Case{"a.emf", 5}, Case{"a.tif", 8}}) {
        // Pixels are not compared for these; each file only has to be written and be non-empty.
        const QString path = dir.filePath(QLatin1String(c.name));
        answerSave(path, c.filterIndex);
        ASSERT_TRUE(commands->SaveAsClick(true)) << c.name;
        EXPECT_GT(QFileInfo(path).size(), 0) << c.name;
    }
}

// The content always matches the name: a typed extension of the nine decides the format,
// a name without one gets the filter's, and the program reopens what it wrote.
TEST_F(FileCommandsTest, SaveAsWritesTheFormatTheNameSays)
{
    document.setBitmap(testPicture());
    struct Case
    {
        const char *typed;
        int filterIndex;
        const char *written;
        QByteArray magic;
    } cases[] = {
        {"t1.png", 1, "t1.png", "\x89PNG"},     // typed PNG under the BMP filter
        {"f1", 2, "f1.jpg", "\xff\xd8\xff"},   // no extension under the JPEG filter
        {"f2.JPG", 9, "f2.JPG", "\xff\xd8\xff"}, // typed JPEG under the PNG filter
        {"f3.v2", 3, "f3.v2.gif", "GIF8"},     // not one of the nine: the filter's is added
        {"f4.tiff", 1, "f4.tiff", "II*"},
    };
    // Each file's first bytes are checked against the signature of the format its final name calls
    // for.
    for (const Case &c : cases) {
        answerSave(dir.filePath(QLatin1String(c.typed)), c.filterIndex);
        ASSERT_TRUE(commands->SaveAsClick(true)) << c.typed;
        const QString written = dir.filePath(QLatin1String(c.written));
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(f.read(c.magic.size()) == c.magic) << c.written;
        EXPECT_EQ(document.DocFileName, written);
        // TIFF names, .tif and .tiff alike, skip the reopen check; the others must read back.
        if (!QString::fromLatin1(c.written).contains(QLatin1String(".tif")))
            EXPECT_TRUE(ov::formats::readGraphicFile(written, nullptr)) << c.written << " reopens";
    }
    // f1 under the JPEG filter became f1.jpg, so no BMP was written under another name.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("f1.bmp"))));
}

// The dialog asked about the name as typed; a name the extension is added to is asked about
// again before anything is replaced.
TEST_F(FileCommandsTest, AnAddedExtensionNeverReplacesAFileUnasked)
{
    document.setBitmap(testPicture());
    const QString existing = dir.filePath(QStringLiteral("keep.png"));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    // The dialog's answer is keep with no extension; filter 9 adds .png, which already exists.
    answerSave(dir.filePath(QStringLiteral("keep")), 9);
    // The queued No answers the question about replacing keep.png, so the save fails and the file
    // keeps its four bytes.
    dialogs.boxAnswers.push_back(ov::app::MsgResult::No);
    EXPECT_FALSE(commands->SaveAsClick(true));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
    f.close();

    answerSave(dir.filePath(QStringLiteral("keep")), 9);
    // With Yes the existing file is replaced by a readable picture.
    dialogs.boxAnswers.push_back(ov::app::MsgResult::Yes);
    EXPECT_TRUE(commands->SaveAsClick(true));
    EXPECT_TRUE(ov::formats::readGraphicFile(existing, nullptr));
}

TEST_F(FileCommandsTest, BitmapsKeepTheChosenDepthAndCancelMakesATemporaryBitmap)
{
    document.setBitmap(testPicture());
    // BmpPixForm 1 asks for a 1-bit bitmap; the file is read back and its pixel format checked.
    options.BmpPixForm = 1; // 1 bit
    const QString path = dir.filePath(QStringLiteral("mono.bmp"));
    answerSave(path, 1);
    ASSERT_TRUE(commands->SaveAsClick(true));
    QString error;
    auto back = ov::formats::readGraphicFile(path, &error);
    auto *bitmap = dynamic_cast<ov::formats::Bitmap *>(back.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixelFormat(), ov::formats::PixelFormat::Bit1);

    const QString upper = dir.filePath(QStringLiteral("bild.JPG"));
    answerSave(upper, 2);
    ASSERT_TRUE(commands->SaveAsClick(true));
    // An upper-case extension is kept as typed in the label.
    EXPECT_EQ(document.formatLabel(), QStringLiteral("|bmp| - JPG"));

    // With no queued answer the dialog is cancelled; the document becomes a bitmap with no file
    // and no name.
    EXPECT_FALSE(commands->SaveAsClick(true)); // no answer queued: cancelled
    EXPECT_EQ(document.formatLabel(), QStringLiteral("|bmp|"));
    EXPECT_FALSE(document.DocHasFile);
    EXPECT_TRUE(document.DocFileName.isEmpty());
}

TEST_F(FileCommandsTest, AWriteFailureIsReportedAndNamesNoFile)
{
    document.setBitmap(testPicture());
    document.DocFileName = QStringLiteral("/before.bmp");
    // A name ending in a slash, inside a folder that does not exist, cannot be written.
    answerSave(dir.filePath(QStringLiteral("missing/folder/x.png")) + QStringLiteral("/"), 9);
    EXPECT_FALSE(commands->SaveAsClick(true));
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // The failed save keeps the earlier name and adds nothing to the recent list.
    EXPECT_EQ(document.DocFileName, QStringLiteral("/before.bmp"));
    EXPECT_TRUE(recent.entries().isEmpty());
}

TEST_F(FileCommandsTest, AutomaticNamesNumberOnAndNeverOverwrite)
{
    document.setBitmap(testPicture());
    options.PersSave = true;
    options.OutDir = dir.path();
    options.FileName = QStringLiteral("cap");
    options.FileTyp = 8;
    // With no matching files in the folder, numbering starts at 1.
    EXPECT_EQ(commands->NextFileNumber(), 1);
    for (const char *name : {"cap1.png", "cap7.png", "capx.png", "other9.png"})
        write(QLatin1String(name), testPicture(4, 4), "PNG");
    // Only cap followed by digits counts: cap1 and cap7 give 7 + 1 = 8, while capx and other9 are
    // ignored; FileTyp 8 writes png, the extension of these files.
    EXPECT_EQ(commands->NextFileNumber(), 8);
    QString written, error;
    ASSERT_TRUE(commands->SaveAutoFile(&written, &error));
    EXPECT_EQ(written, dir.filePath(QStringLiteral("cap8.png")));
    EXPECT_EQ(document.DocFileName, written);

    // With the counter off and a date and time stamp in the name, two saves within the same second
    // must still get different names, and both files must exist.
    options.IsAutoincFileName = false;
    options.IsDateTimeToFile = true;
    QString first, second;
    ASSERT_TRUE(commands->SaveAutoFile(&first, &error));
    ASSERT_TRUE(commands->SaveAutoFile(&second, &error));
    EXPECT_NE(first, second) << "two captures within a second get two files";
    EXPECT_TRUE(QFileInfo::exists(first) && QFileInfo::exists(second));
    // The stamp is day.month.year, an underscore, then hour-minute-second, all with leading zeros.
    EXPECT_EQ(FileCommands::dateTimeStamp(QDateTime(QDate(2003, 6, 19), QTime(12, 34, 56))),
              QStringLiteral("19.06.2003_12-34-56"));
}

TEST_F(FileCommandsTest, FastSavesCountOnAndSkipTakenNames)
{
    document.setBitmap(testPicture());
    document.setFormatLabel(QStringLiteral("|bmp|"));
    QDir().mkpath(dir.filePath(QStringLiteral("Autosave")));
    // The counter holds the last number used, so the first fast save is number 4 and takes the bmp
    // extension from the label.
    commands->setFastSaveCounter(3);
    ASSERT_TRUE(commands->FastSave());
    EXPECT_EQ(QFileInfo(document.DocFileName).fileName(), QStringLiteral("OV_Scan_4.bmp"));
    // After the save the label loses its bars, as the picture now has a bmp file.
    EXPECT_EQ(document.formatLabel(), QStringLiteral("bmp"));
    // Someone put OV_Scan_5.bmp there meanwhile: it is kept, the next free name is used.
    const QString taken = write(QStringLiteral("Autosave/OV_Scan_5.bmp"), testPicture(3, 3), "BMP");
    const QByteArray takenHash = fileHash(taken);
    // The counter skips 5 because that name is taken, and the existing file's hash stays the same.
    ASSERT_TRUE(commands->FastSave());
    EXPECT_EQ(QFileInfo(document.DocFileName).fileName(), QStringLiteral("OV_Scan_6.bmp"));
    EXPECT_EQ(fileHash(taken), takenHash);
}

TEST_F(FileCommandsTest, UndoRestoresExactlyThePictureBeforeTheEdit)
{
    const QImage before = testPicture();
    document.setBitmap(before);
    // A freshly set bitmap has no undo copy until TakeUndoCopy.
    EXPECT_FALSE(document.undoAvailable());
    document.TakeUndoCopy();
    EXPECT_TRUE(document.undoAvailable());
    document.setBitmap(testPicture(10, 10));
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.image(), before.convertToFormat(QImage::Format_RGB32));
    // One Undo uses up the single copy, so a second Undo fails.
    EXPECT_FALSE(document.undoAvailable()) << "one level only";
    EXPECT_FALSE(document.Undo());
}

#include "capture/CaptureCommands.h"
using ov::capture::CaptureCommands;
#include "TestEnv.h"

#include <QStandardPaths>

TEST_F(FileCommandsTest, AScannerPageBecomesATemporaryBitmapAndAFailureKeepsThePicture)
{
    // Skipped without the scanimage program; the test backend provides a scanner device for it.
    if (QStandardPaths::findExecutable(QStringLiteral("scanimage")).isEmpty())
        GTEST_SKIP() << "scanimage is not installed";
    ov::test::SaneTestBackend backend;
    ASSERT_TRUE(backend.ready());

    CaptureCommands::Services s;
    s.options = &options;
    s.document = &document;
    s.files = commands.get();
    s.dialogs = &dialogs;
    // The capture commands save through the same file commands and report through the same fake
    // dialogs.
    CaptureCommands capture(s);
    capture.ScanTwainMenuItemClick();
    ASSERT_TRUE(document.hasPicture());
    // A scanned page is a bitmap without a file, as the barred label shows.
    EXPECT_EQ(document.formatLabel(), QStringLiteral("|bmp|"));
    const QImage scanned = document.image();

    // No scanner at all: a message, and the picture stays.
    backend.switchOff();
    // With the backend switched off, the scan fails with one message and the scanned picture
    // stays.
    const size_t before = dialogs.boxes.size();
    capture.ScanTwainMenuItemClick();
    EXPECT_EQ(dialogs.boxes.size(), before + 1);
    EXPECT_EQ(document.image(), scanned);
}
