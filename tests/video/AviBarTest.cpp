/*
 * Checks the floating bar in two ways. A table of proposed positions is run through the snapping
 * function against a 600x400 main window. Signal spies count what the bar form's shortcuts and
 * create button emit, and its stay-on-top flag is checked.
 */
#include "video/AviBarSnap.h"
#include "video/SaveAviEdtForm.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ov::video;

TEST(AviBar, ADraggedBarSnapsToTheMainWindowsEdgesWithin50Pixels)
{
    const QRect main(100, 100, 600, 400); // right edge 700, bottom 500
    const QSize bar(300, 40);
    struct Case
    {
        QPoint proposed;
        QPoint expected;
        const char *why;
    };
    // Each bar is 300x40 at the proposed top-left. For {200, 30} the bar's bottom is at 70, which
    // is 30 above the main top of 100, so the bar moves to y = 60 with its bottom on that edge.
    // For {-180, 200} the right edge is at 120, which is 20 from the left edge of 100, so the bar
    // moves to x = -200.
    const Case cases[] = {
        {{200, 540}, {200, 500}, "40 below the bottom, overlapping: the top snaps to the bottom"},
        {{200, 551}, {200, 551}, "51 below: stays"},
        {{200, 30}, {200, 60}, "its bottom 30 above the top: snaps onto the top"},
        {{730, 200}, {700, 200}, "30 right of the right edge, overlapping vertically"},
        {{-180, 200}, {-200, 200}, "its right edge 20 left of the left edge"},
        {{1200, 800}, {1200, 800}, "far away: stays"},
        {{690, 530}, {690, 500}, "near the corner: overlapping only horizontally, so only the top snaps"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(snapAviBar(QRect(c.proposed, bar), main), c.expected) << c.why;
    EXPECT_EQ(snapAviBar(QRect(QPoint(200, 540), bar), std::nullopt), QPoint(200, 540)) << "no main window";
}

TEST(AviBar, TheShortcutsAndButtonsReportTheirCommands)
{
    TSaveAviEdtForm bar;
    QSignalSpy save(&bar, &TSaveAviEdtForm::saveBackPressed), back(&bar, &TSaveAviEdtForm::recorderPressed),
        compile(&bar, &TSaveAviEdtForm::compilePressed);
    // Ctrl+Shift+A, R and C each raise one signal, and the plain Ctrl+A raises none. The second
    // compile signal comes from the create button's click.
    QTest::keyClick(&bar, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&bar, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&bar, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&bar, Qt::Key_A, Qt::ControlModifier);
    bar.AviCreateSpeedButton->click();
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(compile.count(), 2);
    EXPECT_TRUE(bar.windowFlags() & Qt::WindowStaysOnTopHint);
}
