// The hook library under the X fixture: the Print key reaches the receiver once per press,
// also while another client holds the keyboard; the grabber frame is a 3-pixel band around
// the shot area that leaves the inside alone, moves by dragging and is gone when hidden.
#include "ScreenPattern.h"
#include "XServerSession.h"
#include "hooks/LibraryHookBinding.h"
#include "platform/ScreenGrabber.h"
#include "video/GrabberGeometry.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

using ov::test::XServerSession;

namespace {

void settle(int ms)
{
    ov::test::settleEvents(ms);
}

// After each xdotool command the events settle for 80 ms so the synthetic input is handled before
// the next step.
void xdo(const QStringList &args)
{
    XServerSession::run(QStringLiteral("xdotool"), args);
    settle(80);
}

// A full-screen 1280 x 1024 pattern on the bottom layer, so comparing grabs before and after shows
// exactly which pixels anything drawn on top has changed.
struct Backdrop : ov::test::PatternWindow
{
    Backdrop() : PatternWindow(ov::test::screenPattern(QSize(1280, 1024)), Layer::Bottom) {}
};

QString programDir()
{
    // An empty result when the variable is unset makes the library load fail, which the first
    // assertions report.
    return qEnvironmentVariable("ORVISTO_PROGRAM_DIR");
}

} // namespace

TEST(HookLibraryX, PrintReachesTheReceiverOncePerPressAlsoUnderAnotherGrab)
{
    ov::hooks::LibraryHookBinding hooks(programDir());
    ASSERT_TRUE(hooks.libraryLoaded()) << programDir().toStdString();
    int presses = 0;
    QObject::connect(&hooks, &ov::hooks::HookBinding::printKeyPressed, [&] { ++presses; });
    // Install returns 1 with the library loaded; without it every call returns 0.
    EXPECT_EQ(hooks.InstallHook2(nullptr), 1);
    settle(200);
    xdo({"key", "Print"});
    settle(200);
    EXPECT_EQ(presses, 1);

    // Another program grabs the keyboard: the press still arrives.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    // A second client grabs the keyboard on the root window, so the Print press must reach the
    // hook despite that grab.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    auto *grab = xcb_grab_keyboard_reply(other, xcb_grab_keyboard(other, 1, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                                   XCB_GRAB_MODE_ASYNC), nullptr);
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
    // xcb replies are malloc'd, so the reply is released with free.
    std::free(grab);
    xdo({"key", "Print"});
    settle(200);
    EXPECT_EQ(presses, 2);
    // The grab is dropped and the connection closed so later keys go through the normal path
    // again.
    xcb_ungrab_keyboard(other, XCB_CURRENT_TIME);
    xcb_disconnect(other);

    // Ordinary keys must not count as presses.
    xdo({"key", "a", "b"});
    EXPECT_EQ(hooks.UninstallHook2(), 1);
    settle(100);
    xdo({"key", "Print"});
    settle(200);
    EXPECT_EQ(presses, 2) << "other keys and an uninstalled hook take no shots";
}

TEST(HookLibraryX, TheFrameBandsTheShotAreaMovesByDragAndGoes)
{
    Backdrop backdrop;
    backdrop.show();
    settle(400);
    auto grabber = ov::platform::createScreenGrabber();
    ASSERT_TRUE(grabber);
    // A deep copy taken before anything is shown serves as the reference for every comparison.
    const QImage before = grabber->grabDesktop().copy();
    ov::hooks::LibraryHookBinding hooks(programDir());
    ASSERT_TRUE(hooks.libraryLoaded());

    // Centred, 600 x 480 on 1280 x 1024: at (340, 272).
    ASSERT_EQ(hooks.ShowAviFrame(600, 1, 0, 1), 1);
    settle(300);
    const QRect frame(340, 272, 600, 480);
    QImage shown = grabber->grabDesktop().copy();
    int bandChanged = 0, bandPixels = 0;
    // The band is every pixel within 3 of the frame edge: 600 x 480 minus 594 x 474 gives 6444
    // pixels, of which more than 5799 must change.
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x) {
            if (!frame.adjusted(3, 3, -3, -3).contains(x, y)) {
                ++bandPixels;
                bandChanged += shown.pixel(x, y) != before.pixel(x, y);
            }
        }
    EXPECT_GT(bandChanged, bandPixels * 9 / 10) << "the band is drawn";
    // shotRect gives the area the shot covers inside the band; it must match the backdrop exactly.
    const ov::video::GrabberRect shot = ov::video::shotRect(1280, 1024, {340, 272, 600, 480}, 1);
    const QRect inside(shot.x, shot.y, shot.width, shot.height);
    EXPECT_EQ(ov::test::differingPixels(shown.copy(inside), before.copy(inside)), 0) << "the shot area is untouched";
    // This corner region ends before (340, 272), so it lies wholly outside the frame.
    EXPECT_EQ(ov::test::differingPixels(shown.copy(0, 0, 300, 260), before.copy(0, 0, 300, 260)), 0);

    // Movable: starts at the corner; a drag on the band moves it and reports the new place.
    QList<QPoint> moves;
    QObject::connect(&hooks, &ov::hooks::HookBinding::grabberMoved, [&](QPoint p) { moves << p; });
    // Drawn at the corner this time; the drag from (1, 1) to (201, 151) goes through a middle
    // step, yet the test expects a single report, at (200, 150).
    ASSERT_EQ(hooks.ShowAviFrame(300, 1, 1, 1), 1);
    settle(300);
    xdo({"mousemove", "1", "1"});
    xdo({"mousedown", "1"});
    xdo({"mousemove", "101", "51"});
    xdo({"mousemove", "201", "151"});
    xdo({"mouseup", "1"});
    settle(300);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.front(), QPoint(200, 150));
    shown = grabber->grabDesktop().copy();
    EXPECT_NE(shown.pixel(200, 150), before.pixel(200, 150)) << "the band at its new place";
    EXPECT_EQ(shown.pixel(1, 1), before.pixel(1, 1)) << "and not at the old one";

    // Once hidden, the whole desktop must equal the reference again.
    EXPECT_EQ(hooks.HideAviFrame(), 1);
    settle(300);
    EXPECT_EQ(ov::test::differingPixels(grabber->grabDesktop(), before), 0) << "the screen as it was";
}

TEST(HookLibraryX, WithoutTheLibraryEveryCallYieldsNothing)
{
    // A folder with no library in it: every call must return 0.
    ov::hooks::LibraryHookBinding hooks(QStringLiteral("/nonexistent"));
    EXPECT_FALSE(hooks.libraryLoaded());
    EXPECT_EQ(hooks.InstallHook2(nullptr), 0);
    EXPECT_EQ(hooks.ShowAviFrame(600, 1, 0, 1), 0);
    EXPECT_EQ(hooks.HideAviFrame(), 0);
    EXPECT_EQ(hooks.UninstallHook2(), 0);
}
