/*
 * Checks that HotkeyCommands waits for the program to leave the screen before a TimeScan frame,
 * draws the pointer into hotkey pictures when ImgWithMouse is set, and sends pictures to the
 * editor when HotkeyOutputExtern is set. Two small IScreenGrabber classes provide the screens: one
 * records whether the program was still showing at each grab, the other is a grey screen with a
 * red pointer and a known active window. Each test fills a Services struct with pointers to local
 * objects and with lambdas for hiding, showing and the tray. The assertions then read the counters
 * and flags those lambdas change. The hotkey pause runs on the event loop, so the tests wait with
 * QTest::qWait before checking.
 */
#include "capture/HotkeyCommands.h"

#include "FakeDialogService.h"

#include "app/options/Options.h"
#include "capture/CaptureCommands.h"
#include "document/Document.h"
#include "document/FileCommands.h"
#include "document/HistoryList.h"
#include "platform/Registry.h"
#include "platform/ScreenGrabber.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ov::capture;

namespace {

// A screen that notes whether the program was still on it at each grab.
class WatchingGrabber : public ov::platform::IScreenGrabber
{
public:
    // Asked at every grab; the test sets it so it turns false only once the program has been
    // hidden for 100 ms.
    std::function<bool()> programOnScreen;
    // One entry per grabArea call, in call order, so its size is the number of frames taken.
    std::vector<bool> programSeen;

    QRect screenRect() const override { return QRect(0, 0, 32, 24); }
    QImage grabArea(const QRect &rect) override
    {
        programSeen.push_back(programOnScreen());
        // Only the part of rect that lies on the 32 x 24 screen is returned, so a rect reaching
        // past the edge gives a smaller image.
        QImage image(rect.intersected(screenRect()).size(), QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image;
    }
    std::optional<QRect> activeWindowRect(bool) override { return screenRect(); }
    std::optional<ov::platform::PointerImage> pointer() override { return std::nullopt; }
    std::optional<QRect> windowRectAt(const QPoint &) override { return std::nullopt; }
};

} // namespace

// Hiding a window takes the window system a moment; a TimeScan frame taken while the program
// was visible waits for it, as a hotkey capture does, instead of grabbing at once.
TEST(HotkeyCommandsTest, ATimeScanFrameWaitsUntilTheProgramHasLeftTheScreen)
{
    // Saved frames and registry data each go to their own temporary folder, which is removed when
    // the test ends.
    QTemporaryDir dir, regDir;
    ov::platform::Registry registry(regDir.path());
    ov::app::TOrvistoOptions options;
    // Frames are saved as ts*.bmp in dir; with a count of two, the series should end on the second
    // TimeScanTimerTimer call.
    options.PersSave = true;
    options.OutDir = dir.path();
    options.FileName = QStringLiteral("ts");
    options.FileTyp = 0;
    options.ScanPerSec = 1;
    options.TimeScanCount = 2;
    ov::document::TDocument document;
    ov::document::THistoryList recent(registry);
    ov::test::FakeDialogService dialogs;
    ov::document::FileCommands::Services fs;
    fs.options = &options;
    fs.document = &document;
    fs.recentFiles = &recent;
    fs.dialogs = &dialogs;
    ov::document::FileCommands files(fs);

    // The window system unmaps a hidden window a little later, not at once.
    bool mapped = true;
    QElapsedTimer sinceHidden;
    WatchingGrabber screen;
    // The program stays on screen while it is mapped and either not hidden yet or hidden less than
    // 100 ms ago; a grab 30 ms after hideForCapture still sees it, one 250 ms after does not.
    screen.programOnScreen = [&] { return mapped && (!sinceHidden.isValid() || sinceHidden.elapsed() < 100); };

    HotkeyCommands::Services s;
    s.options = &options;
    s.document = &document;
    s.files = &files;
    s.grabber = &screen;
    s.dialogs = &dialogs;
    // Visible only until hideForCapture starts the timer; this is how the command tells whether it
    // must hide and then wait.
    s.programVisible = [&] { return mapped && !sinceHidden.isValid(); };
    // The timer starts only once, so hiding a second time does not move back the moment the window
    // left the screen.
    s.hideForCapture = [&] {
        if (!sinceHidden.isValid())
            sinceHidden.start();
    };
    s.showProgram = [&] { sinceHidden.invalidate(); };
    HotkeyCommands hotkeys(s, nullptr);
    // 250 ms is more than the 100 ms unmap delay, so a frame that waits the full pause grabs after
    // the program is gone.
    hotkeys.hotkeyPauseMs = 250;

    hotkeys.SetTimeScan(true);
    // The program is visible at this tick, so the grab is delayed; the loop pumps events until it
    // happens or 3 s pass.
    hotkeys.TimeScanTimerTimer();
    QElapsedTimer wait;
    wait.start();
    while (screen.programSeen.empty() && wait.elapsed() < 3000)
        QTest::qWait(20);
    ASSERT_EQ(screen.programSeen.size(), 1u);
    EXPECT_FALSE(screen.programSeen[0]) << "the first frame shows the program";
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("ts*.bmp")}, QDir::Files).size(), 1);

    // Hidden already: the next frame is taken at once.
    hotkeys.TimeScanTimerTimer();
    // No waiting this time: the grab happens inside the call, before any events are processed.
    EXPECT_EQ(screen.programSeen.size(), 2u);
    EXPECT_FALSE(options.TimeScan) << "the series of two has ended";
}

namespace {

// A grey screen with a red pointer whose hot spot is at (10, 10).
class PointerScreen : public ov::platform::IScreenGrabber
{
public:
    QRect screenRect() const override { return QRect(0, 0, 40, 30); }
    QImage grabArea(const QRect &rect) override
    {
        QImage image(rect.intersected(screenRect()).size(), QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    }
    std::optional<QRect> activeWindowRect(bool) override { return QRect(5, 5, 20, 15); }
    std::optional<ov::platform::PointerImage> pointer() override
    {
        ov::platform::PointerImage p;
        p.image = QImage(3, 3, QImage::Format_ARGB32);
        p.image.fill(Qt::red);
        p.position = QPoint(10, 10);
        p.hotSpot = QPoint(0, 0);
        return p;
    }
    std::optional<QRect> windowRectAt(const QPoint &) override { return std::nullopt; }
};

} // namespace

// Hotkeys 1 and 2 draw the pointer into the picture when ImgWithMouse asks for it, where it
// was on the screen.
TEST(HotkeyCommandsTest, HotkeyCapturesDrawThePointerWhenAsked)
{
    ov::app::TOrvistoOptions options;
    ov::document::TDocument document;
    ov::test::FakeDialogService dialogs;
    PointerScreen screen;
    CaptureCommands::Services cs;
    cs.options = &options;
    cs.document = &document;
    cs.grabber = &screen;
    cs.dialogs = &dialogs;
    CaptureCommands capture(cs);
    HotkeyCommands::Services s;
    s.options = &options;
    s.document = &document;
    s.capture = &capture;
    s.grabber = &screen;
    s.dialogs = &dialogs;
    s.programVisible = [] { return false; };
    s.hideForCapture = [] {};
    s.showProgram = [] {};
    s.hideToTray = [] {};
    HotkeyCommands hotkeys(s, nullptr);
    hotkeys.hotkeyPauseMs = 10;
    const struct
    {
        int hotkey;
        bool withMouse;
        QPoint pointerInPicture;
    } cases[] = {{2, true, {10, 10}}, {1, true, {5, 5}}, {2, false, {10, 10}}, {1, false, {5, 5}}};
    for (const auto &c : cases) {
        options.ImgWithMouse = c.withMouse;
        // Cleared so that hasPicture proves this hotkey produced the picture.
        document.clear();
        hotkeys.onHotkey(c.hotkey);
        QTest::qWait(100);
        ASSERT_TRUE(document.hasPicture()) << c.hotkey;
        const QImage picture = document.image();
        EXPECT_EQ(picture.size(), c.hotkey == 1 ? QSize(20, 15) : QSize(40, 30));
        EXPECT_EQ(QColor(picture.pixel(c.pointerInPicture)) == QColor(Qt::red), c.withMouse)
            << "hotkey " << c.hotkey << " ImgWithMouse " << c.withMouse;
        // The corner stays grey either way, which shows the pointer is drawn only at its own
        // place.
        EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(Qt::gray));
    }
}

// HotkeyOutputExtern: hotkeys 1 and 2 send their picture to the external editor; a program
// that was hidden for the capture stays in the tray meanwhile.
TEST(HotkeyCommandsTest, HotkeyCapturesGoToTheEditorWhenAsked)
{
    // New objects each round, so counts from the first setting cannot carry into the second.
    for (const bool toEditor : {false, true}) {
        ov::app::TOrvistoOptions options;
        options.HotkeyOutputExtern = toEditor;
        ov::document::TDocument document;
        ov::test::FakeDialogService dialogs;
        PointerScreen screen;
        CaptureCommands::Services cs;
        cs.options = &options;
        cs.document = &document;
        cs.grabber = &screen;
        cs.dialogs = &dialogs;
        CaptureCommands capture(cs);
        int shown = 0, tray = 0;
        QList<QImage> sent;
        HotkeyCommands::Services s;
        s.options = &options;
        s.document = &document;
        s.capture = &capture;
        s.grabber = &screen;
        s.dialogs = &dialogs;
        s.programVisible = [] { return false; };
        s.hideForCapture = [] {};
        s.showProgram = [&] { ++shown; };
        s.hideToTray = [&] { ++tray; };
        s.sendToEditor = [&](const QImage &picture) { sent.append(picture); };
        HotkeyCommands hotkeys(s, nullptr);
        hotkeys.hotkeyPauseMs = 10;
        for (const int hotkey : {1, 2}) {
            hotkeys.onHotkey(hotkey);
            QTest::qWait(100);
        }
        ASSERT_EQ(sent.size(), toEditor ? 2 : 0);
        if (toEditor) {
            EXPECT_EQ(sent[0].size(), QSize(20, 15));
            // Hotkey 2's picture is both sent and placed in the document.
            EXPECT_EQ(sent[1], document.image());
        }
        // With the editor the program goes to the tray after each capture and is never shown;
        // without it the program is shown each time and never put in the tray.
        EXPECT_EQ(tray, toEditor ? 2 : 0);
        EXPECT_EQ(shown, toEditor ? 0 : 2);
    }
}
