/*
 * Runs in an X server session. trayer is started as a dock panel, and the test checks that
 * DesktopWindows finds it, hides it and brings it back when the object is destroyed. Visibility is
 * judged by xdotool searching for visible windows of class trayer.
 */
#include "platform/DesktopWindows.h"

#include "XServerSession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using ov::platform::DesktopWindows;
using ov::test::XServerSession;

namespace {

bool trayerVisible()
{
    QByteArray out;
    // The anchored pattern matches the class trayer exactly, and any window id printed counts as
    // visible.
    XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^trayer$"}, &out);
    return !out.trimmed().isEmpty();
}

} // namespace

TEST(DesktopWindows, PanelsHideAndComeBackAlsoWhenWeEnd)
{
    // trayer is a dock window like a desktop panel.
    QProcess panel;
    panel.start(QStringLiteral("trayer"), {"--edge", "top", "--widthtype", "pixel", "--width", "100", "--height", "20"});
    ASSERT_TRUE(panel.waitForStarted(5000));
    // The panel's window appears some time after the process starts, so the test polls every 100
    // ms for up to 5 s.
    QDeadlineTimer t(5000);
    while (!trayerVisible() && !t.hasExpired())
        QThread::msleep(100);
    ASSERT_TRUE(trayerVisible());
    {
        // The scope ends before the check at the bottom, so the destructor's restoring of hidden
        // windows is what is being tested.
        DesktopWindows desktop;
        ASSERT_TRUE(desktop.available());
        EXPECT_TRUE(desktop.exists(DesktopWindows::Kind::Dock));
        EXPECT_FALSE(desktop.exists(DesktopWindows::Kind::Desktop));
        EXPECT_TRUE(desktop.canShowDesktop()) << "openbox can show the desktop";
        desktop.setHidden(DesktopWindows::Kind::Dock, true);
        // The pause gives the X server time to apply the hiding before visibility is read.
        QThread::msleep(300);
        EXPECT_FALSE(trayerVisible());
        EXPECT_TRUE(desktop.hidden(DesktopWindows::Kind::Dock));
    }
    QThread::msleep(300);
    EXPECT_TRUE(trayerVisible()) << "what was hidden comes back at the end";
    // The panel is killed and reaped, with a wait of up to 3 s.
    panel.kill();
    panel.waitForFinished(3000);
}
