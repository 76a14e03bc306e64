/*
 * Tests the video menu commands: turning a folder of bitmaps into numbered frames, and pulling one
 * frame out of a video as a bitmap. The fixture gives the commands a fake dialog service whose
 * queued answers stand for the user's choices. Its callbacks record the folder set for recording
 * and each file opened as a document.
 */
#include "FakeDialogService.h"
#include "app/commands/CommandSet.h"
#include "formats/BmpCodec.h"
#include "video/AviWriter.h"
#include "video/FrameFolder.h"
#include "video/VideoCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ov::video;

namespace {

// Writes a 24-bit BMP of one colour. A failed ASSERT_TRUE here returns only from this helper, not
// from the calling test.
void writeBmp(const QString &path, QRgb colour, QSize size = QSize(20, 10))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ov::formats::encodeBmp(img, ov::formats::PixelFormat::Bit24));
}

struct Fixture
{
    QTemporaryDir dir;
    QWidget window;
    ov::test::FakeDialogService dialogs;
    QString recordingFolder;
    QStringList opened;
    std::unique_ptr<VideoCommands> commands;
    Fixture()
    {
        VideoCommands::Services s;
        s.dialogs = &dialogs;
        s.setRecordingFolder = [this](const QString &f) { recordingFolder = f; };
        s.openAsDocument = [this](const QString &f) { opened << f; };
        commands = std::make_unique<VideoCommands>(s, &window);
    }
};

} // namespace

// A folder's bitmaps become frames in the order people read names: "img2" before "img10".
TEST(VideoCommands, BitmapsBecomeFramesInNameOrderAndOldFramesGoOnlyWhenAllowed)
{
    Fixture f;
    const QString source = f.dir.filePath("source"), target = f.dir.filePath("target");
    QDir().mkpath(source);
    QDir().mkpath(target);
    const std::pair<const char *, QRgb> files[] = {{"b.bmp", qRgb(0, 0, 255)}, {"a.bmp", qRgb(255, 0, 0)},
                                                   {"img10.bmp", qRgb(0, 255, 0)}, {"img2.bmp", qRgb(255, 255, 0)}};
    for (const auto &[name, colour] : files)
        writeBmp(QDir(source).filePath(QLatin1String(name)), colour, QSize(20 + int(colour & 7), 10));
    writeBmp(QDir(target).filePath("00000007.bmp"), qRgb(1, 1, 1)); // an old frame
    writeBmp(QDir(target).filePath("keep.bmp"), qRgb(2, 2, 2));     // not a frame

    // Old frames there: "No" stops before anything is written.
    f.dialogs.boxAnswers = {ov::app::MsgResult::Yes, ov::app::MsgResult::No};
    f.dialogs.folderAnswers = {source, target};
    f.commands->BmpsToAviMenuItemClick();
    EXPECT_TRUE(QFile::exists(QDir(target).filePath("00000007.bmp")));
    EXPECT_TRUE(f.recordingFolder.isEmpty());

    // With both answers Yes, old frame 7 is removed, the four bitmaps become frames 0 to 3 in the
    // order a, b, img2, img10, keep.bmp stays, and the recording folder is set.
    f.dialogs.boxAnswers = {ov::app::MsgResult::Yes, ov::app::MsgResult::Yes};
    f.dialogs.folderAnswers = {source, target};
    f.commands->BmpsToAviMenuItemClick();
    const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 0)};
    const std::vector<FrameFile> frames = frameFiles(target);
    ASSERT_EQ(frames.size(), 4u) << "the old frame is gone, the new ones numbered from 0";
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(QImage(frames[size_t(k)].path).pixel(0, 0), expected[k]) << k;
    EXPECT_TRUE(QFile::exists(QDir(target).filePath("keep.bmp")));
    EXPECT_EQ(f.recordingFolder, target) << "the first answer was Yes";

    // The recorder compiles them, sizes differing.
    QStringList paths;
    for (const FrameFile &fr : frames)
        paths << fr.path;
    // The three same-sized frames and the one 27 pixels wide go into a single video.
    EXPECT_TRUE(writeAviFile(paths, f.dir.filePath("x.avi"), {}).ok);
}

TEST(VideoCommands, OneFrameOfAVideoIntoABitmap)
{
    Fixture f;
    QStringList frames;
    for (int k = 0; k < 3; ++k) {
        frames << f.dir.filePath(QStringLiteral("f%1.bmp").arg(k));
        writeBmp(frames.back(), k == 1 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
    }
    const QString avi = f.dir.filePath("x.avi");
    // The three frames are red, green, red.
    ASSERT_TRUE(writeAviFile(frames, avi, {}).ok);
    const QString out = f.dir.filePath("one.bmp");
    ov::app::FileDialogAnswer open, save;
    open.files = {avi};
    save.files = {out};

    // The default answer "1" is the second frame; "Yes" opens it.
    f.dialogs.fileAnswers = {open, save};
    // The number is a zero-based position, so "1" picks the green frame.
    f.dialogs.inputAnswers = {QStringLiteral("1")};
    f.dialogs.boxAnswers = {ov::app::MsgResult::Yes};
    f.commands->AviExtractClick();
    EXPECT_EQ(QImage(out).pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(f.opened, QStringList{out});

    // A position without a frame, and no number: the message, nothing written.
    for (const char *answer : {"3", "drei"}) {
        QFile::remove(out);
        f.dialogs.boxes.clear();
        f.dialogs.fileAnswers = {open, save};
        f.dialogs.inputAnswers = {QString::fromLatin1(answer)};
        f.commands->AviExtractClick();
        EXPECT_FALSE(QFile::exists(out)) << answer;
        EXPECT_EQ(f.dialogs.boxes.size(), 1u) << answer;
    }
}
