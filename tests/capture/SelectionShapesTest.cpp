#include "capture/SelectionShapes.h"

#include <gtest/gtest.h>

using namespace ov::capture;

TEST(SelectionShapes, TheSelectedRectangleInEveryDragDirection)
{
    struct Case
    {
        QPoint start, current;
        QRect expected;
    } cases[] = {
        {{10, 20}, {110, 70}, {10, 20, 100, 50}},   // down right
        {{110, 70}, {10, 20}, {10, 20, 100, 50}},   // up left
        {{110, 20}, {10, 70}, {10, 20, 100, 50}},   // down left
        {{10, 70}, {110, 20}, {10, 20, 100, 50}},   // up right
        {{10, 20}, {10, 20}, {10, 20, 0, 0}},       // a click
        {{10, 20}, {200, 20}, {10, 20, 0, 0}},      // along one row
        {{10, 20}, {10, 300}, {10, 20, 0, 0}},      // along one column
    };
    for (const Case &c : cases) {
        const QRect r = selectionRect(c.start, c.current);
        EXPECT_EQ(r.topLeft(), c.expected.topLeft());
        EXPECT_EQ(r.size(), c.expected.size());
    }
}

TEST(SelectionShapes, TheRubberTriangleStandsOnTheCurrentRow)
{
    EXPECT_EQ(rubberTriangle({10, 100}, {31, 20}), QPolygon({{10, 20}, {31, 20}, {20, 100}}));
    EXPECT_EQ(rubberTriangle({-5, 0}, {0, 10}), QPolygon({{-5, 10}, {0, 10}, {-2, 0}})) << "rounded toward zero";
}

TEST(SelectionShapes, CutOutsFillOutsideTheShapeOnly)
{
    QImage region(101, 61, QImage::Format_RGB32);
    region.fill(QColor(10, 20, 30));
    const QColor bg(128, 128, 128);
    const QRgb inside = qRgb(10, 20, 30);

    const QImage rect = cutToShape(region, ScanShape::Rectangle, true, bg);
    EXPECT_EQ(rect, region) << "a rectangle keeps everything";

    const QImage up = cutToShape(region, ScanShape::Triangle, true, bg); // dragged down: apex up
    EXPECT_EQ(up.pixel(2, 2), bg.rgb());
    EXPECT_EQ(up.pixel(50, 58), inside);
    EXPECT_EQ(up.pixel(50, 3), inside);
    const QImage down = cutToShape(region, ScanShape::Triangle, false, bg); // dragged up: apex down
    EXPECT_EQ(down.pixel(2, 58), bg.rgb());
    EXPECT_EQ(down.pixel(50, 2), inside);

    const QImage ellipse = cutToShape(region, ScanShape::Ellipse, true, bg);
    EXPECT_EQ(ellipse.pixel(0, 0), bg.rgb());
    EXPECT_EQ(ellipse.pixel(100, 60), bg.rgb());
    EXPECT_EQ(ellipse.pixel(50, 30), inside);

    const QImage round = cutToShape(region, ScanShape::RoundRect, true, bg);
    EXPECT_EQ(round.pixel(0, 0), bg.rgb());
    EXPECT_EQ(round.pixel(50, 0), inside) << "straight edges keep their pixels";

    EXPECT_EQ(cutToShape(region, ScanShape::Ellipse, true, QColor()), region) << "no colour: no fill";
    EXPECT_TRUE(cutToShape(QImage(), ScanShape::Ellipse, true, bg).isNull());
}

TEST(SelectionShapes, LoupeLayoutAndPlacement)
{
    EXPECT_EQ(layoutHeight(1280), 1024);
    EXPECT_EQ(layoutHeight(848), 480);
    EXPECT_EQ(layoutHeight(1920), 0);

    const int W = 1280, H = 1024;
    EXPECT_EQ(loupePosition({100, 100}, W, H), QPoint(W - 188, H - 238));
    EXPECT_EQ(loupePosition({1000, 900}, W, H), QPoint(10, 10));
    EXPECT_EQ(loupePosition({1000, 100}, W, H), QPoint(10, H - 238));
    EXPECT_EQ(loupePosition({100, 900}, W, H), QPoint(W - 188, 10));
    EXPECT_FALSE(loupePosition({640, 100}, W, H)) << "on the middle line it stays";
    // 1920 wide: the layout height is 0, only the top corners remain.
    EXPECT_EQ(loupePosition({100, 500}, 1920, 0), QPoint(1920 - 188, 10));
    EXPECT_EQ(loupePosition({1500, 500}, 1920, 0), QPoint(10, 10));

    EXPECT_EQ(loupeSource({500, 400}, 10), QRect(483, 383, 17, 17));
    EXPECT_EQ(loupeSource({500, 400}, 1), QRect(330, 230, 170, 170));
    EXPECT_EQ(loupeSource({500, 400}, 0), loupeSource({500, 400}, 1)) << "the factor stays within 1 to 10";
    EXPECT_EQ(loupeSource({500, 400}, 99), loupeSource({500, 400}, 10));
}

#include "capture/CaptureSound.h"
#include "capture/HotkeyChoice.h"

TEST(CaptureChoices, HotkeyLettersAndSoundFiles)
{
    EXPECT_EQ(hotkeyLetter(0), Qt::Key_A);
    EXPECT_EQ(hotkeyLetter(2), Qt::Key_E);
    EXPECT_EQ(hotkeyLetter(14), Qt::Key_Y);
    EXPECT_EQ(hotkeyLetter(15), Qt::Key_Y) << "15 also means Ctrl+Y";
    EXPECT_FALSE(hotkeyLetter(16));
    EXPECT_FALSE(hotkeyLetter(-1));

    EXPECT_EQ(captureSoundFile(0), QStringLiteral("Templates\\camera.snd"));
    EXPECT_EQ(captureSoundFile(1), QStringLiteral("Templates\\camera.wav"));
    EXPECT_EQ(captureSoundFile(9), QStringLiteral("Templates\\camera9.wav"));
}
