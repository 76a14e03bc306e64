/*
 * Tests where the grabber frame sits and the recorder controller that saves shots from it. A fake
 * screen serves a generated pattern and logs each grabbed rectangle, so saved frames can be
 * compared pixel for pixel with the pattern at the expected shot area. The controller reads its
 * settings through a lambda over a local RecorderSettings, so a test can change options between
 * calls and the next call sees them. A sound callback records which shot sources play a sound.
 */
#include "ScreenPattern.h"
#include "platform/ScreenGrabber.h"
#include "video/AviStructure.h"
#include "video/FrameFolder.h"
#include "video/GrabberGeometry.h"
#include "video/RecorderController.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::video;

namespace {

class PatternScreen : public ov::platform::IScreenGrabber
{
public:
    explicit PatternScreen(QSize size) : picture(ov::test::screenPattern(size)) {}
    QRect screenRect() const override { return picture.rect(); }
    // The rectangle is logged before the crop. The copy is cut to the picture, so a request partly
    // off screen returns only the part on it.
    QImage grabArea(const QRect &rect) override
    {
        grabbed << rect;
        return picture.copy(rect.intersected(picture.rect()));
    }
    std::optional<QRect> activeWindowRect(bool) override { return std::nullopt; }
    std::optional<ov::platform::PointerImage> pointer() override { return std::nullopt; }
    std::optional<QRect> windowRectAt(const QPoint &) override { return std::nullopt; }

    QImage picture;
    QList<QRect> grabbed;
};

} // namespace

// The two checks after the table show the clipping: a grabber at (1800, 1000) keeps its inside
// start (1803, 1003), and its size is cut to the screen, 1920-1803 = 117 wide and 1080-1003 = 77
// high.
TEST(GrabberGeometry, TheShotIsTheInsideOfTheCentredFrameOnEveryScreen)
{
    struct Case
    {
        int screenW, screenH, setting, frameInit;
        GrabberRect shot;
    };
    // Setting 2 gives an 800x600 grabber on 1024x768, centred at ((1024-800)/2, (768-600)/2) =
    // (112, 84). The shot lies 3 pixels inside each edge, so it starts at (115, 87) and is
    // 794x594. Setting 9 takes the 600x480 size, giving (212, 144) plus 3 = (215, 147).
    const Case cases[] = {
        {1024, 768, 2, 1, {115, 87, 794, 594}},    // centred at (112, 84), 3 pixels inside
        {1920, 1080, 0, 1, {813, 423, 294, 234}},  // any screen size is centred
        {1152, 864, 4, 1, {0, 0, 1152, 864}},      // not wider than the grabber: the whole screen
        {1920, 1080, 2, 0, {3, 3, 794, 594}},      // frameInit 0: at the top left corner
        {1024, 768, 9, 1, {215, 147, 594, 474}},   // an unknown setting counts as 1
        {1000, 700, 3, 1, {0, 0, 1000, 700}},      // larger than the screen: the whole screen
    };
    for (const Case &c : cases) {
        // grabberSize turns the setting into a frame size and centredGrabber places it on the
        // screen. shotRect then insets the frame and clips it to the screen.
        const GrabberRect g = centredGrabber(c.screenW, c.screenH, grabberSize(c.setting));
        EXPECT_EQ(shotRect(c.screenW, c.screenH, g, c.frameInit), c.shot) << c.screenW << "x" << c.screenH << " setting " << c.setting;
    }
    // A moved grabber with a negative place counts as 0.
    EXPECT_EQ(shotRect(1920, 1080, {-50, -10, 300, 240}, 1), (GrabberRect{3, 3, 294, 234}));
    // Moved past the screen's edge: the part on the screen.
    EXPECT_EQ(shotRect(1920, 1080, {1800, 1000, 300, 240}, 1), (GrabberRect{1803, 1003, 117, 77}));
}

TEST(RecorderController, ShotsAreNumberedFramesOfTheGrabbersInside)
{
    QTemporaryDir dir;
    // With setting 2 this screen puts the shot at (115, 87), 794x594, the area compared with the
    // saved frame below.
    PatternScreen screen(QSize(1024, 768));
    RecorderSettings settings;
    settings.folder = dir.path();
    settings.grabberSetting = 2;
    settings.bmpPixelFormat = 6; // 24 bits
    settings.noTimerSound = true;
    QList<bool> sounds;
    RecorderController::Services s;
    s.grabber = &screen;
    // Captured by reference, so later changes to settings (moveGrabber, folder) reach the
    // controller on its next call.
    s.settings = [&] { return settings; };
    // Each shot that plays a sound appends its flag. The timer shot below adds nothing because
    // noTimerSound is set.
    s.sound = [&](bool capture) { sounds << capture; };
    RecorderController recorder(s);

    // A foreign bitmap and a gap: numbers go on from the highest, nothing is replaced.
    QFile foreign(dir.filePath(QStringLiteral("holiday.bmp")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    QString path;
    // holiday.bmp does not have a frame name, so numbering starts at 0.
    ASSERT_EQ(recorder.takeShot(ShotSource::Button, &path), ShotOutcome::Saved);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("00000000.bmp"));
    const QImage frame(path);
    EXPECT_EQ(frame.size(), QSize(794, 594));
    EXPECT_EQ(ov::test::differingPixels(frame, screen.picture.copy(115, 87, 794, 594)), 0);
    // Renaming the first frame to 4 leaves a gap from 0 to 3. The next shot takes 5, one past the
    // highest, and does not fill the gap.
    QFile::rename(path, dir.filePath(QStringLiteral("00000004.bmp")));
    ASSERT_EQ(recorder.takeShot(ShotSource::PrintKey, &path), ShotOutcome::Saved);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("00000005.bmp"));
    ASSERT_EQ(recorder.takeShot(ShotSource::Timer, &path), ShotOutcome::Saved);
    EXPECT_EQ(sounds, QList<bool>({true, true})) << "timer shots silent with noTimerSound";

    // A moving grabber follows the hook library's reports, also to the left edge.
    settings.moveGrabber = true;
    // With moveGrabber on, grabberMoved sets the grabber's top left. (0, 40) gives an inside at
    // (3, 43). For (-20, 10) the negative x counts as 0, giving (3, 13).
    recorder.placeGrabber();
    recorder.grabberMoved(QPoint(0, 40));
    EXPECT_EQ(recorder.shotArea(), (GrabberRect{3, 43, 794, 594}));
    recorder.grabberMoved(QPoint(-20, 10));
    EXPECT_EQ(recorder.shotArea(), (GrabberRect{3, 13, 794, 594}));

    // The folder gone: the shot says so and writes nothing.
    settings.folder = dir.filePath(QStringLiteral("gone"));
    // The settings now name a folder that does not exist, and takeShot reports NoFolder.
    EXPECT_EQ(recorder.takeShot(ShotSource::Button), ShotOutcome::NoFolder);
}

TEST(RecorderController, AnEmptyFolderSettingRecordsIntoTheDefaultFolder)
{
    QTemporaryDir dir;
    PatternScreen screen(QSize(800, 600));
    RecorderController::Services s;
    s.grabber = &screen;
    // Default-constructed settings leave the folder empty, so shots go to defaultFolder. That
    // folder does not exist beforehand, yet the frame appears inside it.
    s.defaultFolder = dir.filePath(QStringLiteral("AviPics"));
    s.settings = [] { return RecorderSettings(); };
    RecorderController recorder(s);
    ASSERT_EQ(recorder.takeShot(ShotSource::Button), ShotOutcome::Saved);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("AviPics/00000000.bmp"))));
}

TEST(RecorderController, CompilingCopiesAndDeletesOnlyWhatIsInTheVideo)
{
    QTemporaryDir dir;
    const QString frames = dir.filePath(QStringLiteral("frames"));
    const QString copies = dir.filePath(QStringLiteral("copies"));
    QDir().mkpath(frames);
    QDir().mkpath(copies);
    PatternScreen screen(QSize(800, 600));
    RecorderSettings settings;
    settings.folder = frames;
    settings.grabberSetting = 0;
    settings.framesPerSecond = 4;
    RecorderController::Services s;
    s.grabber = &screen;
    s.settings = [&] { return settings; };
    RecorderController recorder(s);

    const QString avi = dir.filePath(QStringLiteral("x.avi"));
    // With no frames yet, compile reports noFrames and writes no video file.
    EXPECT_TRUE(recorder.compile(avi).noFrames);
    EXPECT_FALSE(QFile::exists(avi));

    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(recorder.takeShot(ShotSource::Button), ShotOutcome::Saved);
    QFile other(frames + QStringLiteral("/notes.bmp"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // A copy of frame 1 exists already: it is kept, and so is frame 1.
    QFile taken(copies + QStringLiteral("/00000001.bmp"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("older copy");
    taken.close();

    settings.copyAfter = true;
    settings.copyPath = copies;
    settings.deleteAfter = true;
    const CompileOutcome out = recorder.compile(avi);
    ASSERT_TRUE(out.written.ok) << out.written.error.toStdString();
    EXPECT_EQ(out.copied, 2);
    EXPECT_EQ(out.notCopied, 1);
    EXPECT_EQ(QDir(frames).entryList(QDir::Files), QStringList({"00000001.bmp", "notes.bmp"}));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("older copy"));
    const auto structure = readAviStructure(avi, nullptr);
    ASSERT_TRUE(structure);
    // All three frames are in the video whether copied or not, at the rate set by framesPerSecond.
    EXPECT_EQ(structure->samples.size(), 3u);
    EXPECT_EQ(structure->rate, 4u);

    // "AVI-Verzeichnis löschen": frame files only.
    EXPECT_EQ(recorder.deleteFrames(), 1);
    EXPECT_EQ(QDir(frames).entryList(QDir::Files), QStringList{"notes.bmp"});
}
