// The overlay on a real X server, driven by xdotool like a user.
#include "capture/RegionCapture.h"
#include "capture/ScanForm.h"

#include "platform/ScreenGrabber.h"

#include "ScreenPattern.h"
#include "XServerSession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ov::capture;
using ov::test::XServerSession;

namespace {

using ov::test::PatternWindow;

// Processes events in slices of up to 10 ms until the deadline, so the overlay can react and
// repaint between xdotool steps.
void settle(int ms)
{
    QDeadlineTimer t(ms);
    while (!t.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void xdo(const QStringList &args)
{
    XServerSession::run(QStringLiteral("xdotool"), args);
    settle(120); // generous: the machine may be busy with other work
}

// The alpha byte is masked off, so two images that differ only in alpha count as equal.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                return false;
    return true;
}

class OverlayXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grabber = ov::platform::createScreenGrabber();
        ASSERT_TRUE(grabber);
        // A window covering the screen with a known pattern, so every captured area can be
        // compared against pattern.copy.
        pattern = ov::test::screenPattern(grabber->screenRect().size());
        window = std::make_unique<PatternWindow>(pattern, PatternWindow::Layer::Normal);
        window->show();
        settle(500);
        capture = std::make_unique<RegionCapture>(*grabber);
        QObject::connect(capture.get(), &RegionCapture::captured, [this](const QImage &img) {
            result = img;
            done = true;
        });
        // Both signals end the capture with a picture; quick records which of them fired.
        QObject::connect(capture.get(), &RegionCapture::quickObjectCaptured, [this](const QImage &img) {
            result = img;
            done = true;
            quick = true;
        });
        QObject::connect(capture.get(), &RegionCapture::cancelled, [this] { cancelled = true; });
    }

    void open(OverlaySettings settings)
    {
        done = quick = cancelled = false;
        result = QImage();
        // Each open starts from a new desktop grab, after the flags from the last capture are
        // reset.
        capture->start(grabber->grabDesktop(), settings);
        settle(400);
    }

    void drag(QPoint from, QPoint to)
    {
        xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
        xdo({"mousedown", "1"});
        // A midpoint move while the button is held, so the overlay sees a drag and not a jump;
        // from (200, 150) to (500, 370) it passes (350, 260).
        xdo({"mousemove", QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2)});
        xdo({"mousemove", QString::number(to.x()), QString::number(to.y())});
        xdo({"mouseup", "1"});
        waitDone();
    }

    void waitDone()
    {
        QDeadlineTimer t(8000);
        while (!done && !cancelled && !t.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::unique_ptr<ov::platform::IScreenGrabber> grabber;
    QImage pattern;
    std::unique_ptr<PatternWindow> window;
    std::unique_ptr<RegionCapture> capture;
    QImage result;
    bool done = false, quick = false, cancelled = false;
};

} // namespace

TEST_F(OverlayXTest, RectanglesInEveryDragDirectionGiveExactlyTheScreen)
{
    const QRect area(200, 150, 300, 220);
    const std::pair<QPoint, QPoint> drags[] = {
        {area.topLeft(), area.topLeft() + QPoint(300, 220)},
        {area.topLeft() + QPoint(300, 220), area.topLeft()},
        {area.topLeft() + QPoint(300, 0), area.topLeft() + QPoint(0, 220)},
        {area.topLeft() + QPoint(0, 220), area.topLeft() + QPoint(300, 0)},
    };
    for (const auto &[from, to] : drags) {
        open({});
        ASSERT_TRUE(capture->overlay()->isVisible());
        drag(from, to);
        ASSERT_TRUE(done);
        EXPECT_FALSE(capture->overlay()->isVisible());
        EXPECT_TRUE(samePixels(result, pattern.copy(area))) << from.x() << "," << from.y();
    }
}

TEST_F(OverlayXTest, ShapesAreCutWithTheBackgroundColour)
{
    const QColor bg(128, 128, 128);
    for (ScanShape shape : {ScanShape::Triangle, ScanShape::RoundRect, ScanShape::Ellipse}) {
        for (bool down : {true, false}) {
            OverlaySettings s;
            s.shape = shape;
            s.shapeBackground = bg;
            open(s);
            const QPoint a(600, 300), b(900, 520);
            // down is true when the drag runs from a to b, and cutToShape takes the same flag to
            // orient the shape.
            drag(down ? a : b, down ? b : a);
            ASSERT_TRUE(done);
            const QImage expected = cutToShape(pattern.copy(QRect(a, QSize(300, 220))), shape, down, bg);
            EXPECT_TRUE(samePixels(result, expected)) << int(shape) << down;
        }
    }
}

TEST_F(OverlayXTest, AClickWithoutADragGivesAnEmptyPicture)
{
    open({});
    xdo({"mousemove", "400", "400"});
    xdo({"click", "1"});
    waitDone();
    ASSERT_TRUE(done);
    // A click without movement still finishes, but with a null image instead of a cancel.
    EXPECT_TRUE(result.isNull());
}

TEST_F(OverlayXTest, TheKeyboardSelectsAndAltF4Cancels)
{
    open({});
    xdo({"mousemove", "100", "100"});
    xdo({"keydown", "shift"});
    xdo({"keydown", "ctrl"});
    // With Shift and Ctrl held, three Right presses give 45 pixels and two Down presses 30;
    // releasing Shift ends the selection.
    for (int i = 0; i < 3; ++i)
        xdo({"key", "Right"}); // 15 pixels each with Ctrl
    xdo({"key", "Down"});
    xdo({"key", "Down"});
    xdo({"keyup", "ctrl"});
    xdo({"keyup", "shift"});
    waitDone();
    ASSERT_TRUE(done);
    EXPECT_EQ(result.size(), QSize(45, 30));

    open({});
    xdo({"key", "alt+F4"});
    settle(300);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(done);
    EXPECT_FALSE(capture->overlay()->isVisible());
}

TEST_F(OverlayXTest, TheLoupeFollowsAndShowsTheNumbers)
{
    OverlaySettings s;
    s.loupe = true;
    s.loupeFactor = 10;
    open(s);
    xdo({"mousemove", "300", "300"});
    xdo({"mousedown", "1"});
    xdo({"mousemove", "340", "330"});
    TPrevKoordForm *loupe = capture->overlay()->loupe();
    ASSERT_NE(loupe, nullptr);
    // ORVISTO_TEST_SHOTS=folder keeps a screenshot of the overlay at work, to look at.
    if (const QString shots = qEnvironmentVariable("ORVISTO_TEST_SHOTS"); !shots.isEmpty())
        XServerSession::run(QStringLiteral("import"), {"-window", "root", shots + QStringLiteral("/overlay.png")});
    EXPECT_TRUE(loupe->isVisible());
    // The pointer at (340, 330) is in the upper-left quarter of the 1280 x 1024 screen, so the
    // loupe sits in the bottom-right corner, 188 by 238 pixels from it.
    EXPECT_EQ(loupe->pos(), QPoint(1280 - 188, 1024 - 238)) << "upper left quarter: bottom right corner";
    // The drag from (300, 300) to (340, 330) is 40 wide and 30 high.
    EXPECT_EQ(loupe->fieldText(2), QStringLiteral("W = 40"));
    EXPECT_EQ(loupe->fieldText(3), QStringLiteral("H = 30"));
    // Factor 10: a 17 x 17 square ending at the cursor fills the 172 x 172 picture.
    EXPECT_EQ(loupe->magnifier().pixel(171, 171) & 0xffffff, pattern.pixel(339, 329) & 0xffffff);
    xdo({"mouseup", "1"});
    waitDone();
    EXPECT_FALSE(loupe->isVisible());
}
