// Pointer barriers on the fixture's X server, pushed by relative motion as a mouse would.
#include "XServerSession.h"

#include "platform/PointerConfinement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QThread>

#include <gtest/gtest.h>

using ov::test::XServerSession;

namespace {

QPoint pushed(int dx, int dy)
{
    XServerSession::run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(dx), QString::number(dy)});
    QThread::msleep(50);
    return QCursor::pos();
}

} // namespace

TEST(PointerConfinement, TheBarriersHoldTheRectangleOnEverySideUntilReleased)
{
    auto control = ov::platform::createPointerControl();
    const QRect area(100, 120, 200, 150); // x 100..299, y 120..269
    ASSERT_TRUE(control->confine(area)) << "XFixes barriers";
    EXPECT_TRUE(control->confined());
    control->moveTo(QPoint(150, 150));
    QThread::msleep(50);
    ASSERT_EQ(QCursor::pos(), QPoint(150, 150));

    // Several pushes each way: the pointer stays on the rectangle's edge.
    for (int i = 0; i < 3; ++i)
        pushed(400, 0);
    EXPECT_EQ(QCursor::pos().x(), area.right());
    for (int i = 0; i < 3; ++i)
        pushed(-400, 0);
    EXPECT_EQ(QCursor::pos().x(), area.left());
    for (int i = 0; i < 3; ++i)
        pushed(0, 400);
    EXPECT_EQ(QCursor::pos().y(), area.bottom());
    for (int i = 0; i < 3; ++i)
        pushed(0, -400);
    EXPECT_EQ(QCursor::pos().y(), area.top());

    control->release();
    EXPECT_FALSE(control->confined());
    EXPECT_LT(pushed(0, -100).y(), area.top()) << "released: the pointer goes where it is pushed";
    // A second confinement replaces the first; destroying the control lifts it.
    ASSERT_TRUE(control->confine(QRect(400, 400, 50, 50)));
    control->moveTo(QPoint(420, 420));
    QThread::msleep(50);
    control.reset();
    EXPECT_GT(pushed(200, 0).x(), 460);
}
