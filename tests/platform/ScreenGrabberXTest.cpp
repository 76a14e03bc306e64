#include "platform/ScreenGrabber.h"

#include "ScreenPattern.h"
#include "XServerSession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

using namespace ov::platform;

namespace {

using ov::test::differingPixels;
using ov::test::PatternWindow;

void settle(int ms)
{
    ov::test::settleEvents(ms);
}

class ScreenGrabberXTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        grabber = createScreenGrabber().release();
        ASSERT_NE(grabber, nullptr);
        pattern = new QImage(ov::test::screenPattern(grabber->screenRect().size()));
        window = new PatternWindow(*pattern, PatternWindow::Layer::Top);
        window->show();
        settle(700);
    }
    static void TearDownTestSuite()
    {
        delete window;
        delete pattern;
        delete grabber;
    }

    static IScreenGrabber *grabber;
    static QImage *pattern;
    static PatternWindow *window;
};

IScreenGrabber *ScreenGrabberXTest::grabber = nullptr;
QImage *ScreenGrabberXTest::pattern = nullptr;
PatternWindow *ScreenGrabberXTest::window = nullptr;

} // namespace

TEST_F(ScreenGrabberXTest, TheDesktopComesAsTheScreenShowsIt)
{
    EXPECT_EQ(grabber->screenRect(), QRect(0, 0, 1280, 1024));
    const QImage desk = grabber->grabDesktop();
    EXPECT_EQ(desk.format(), QImage::Format_RGB32);
    EXPECT_EQ(differingPixels(desk, *pattern), 0);
}

TEST_F(ScreenGrabberXTest, AreasAreExactAndClippedToTheScreen)
{
    struct Case
    {
        QRect wanted;
        QRect expected;
    } cases[] = {
        {{100, 50, 300, 200}, {100, 50, 300, 200}},
        {{1200, 1000, 200, 100}, {1200, 1000, 80, 24}},
        {{-40, -30, 100, 100}, {0, 0, 60, 70}},
        {{400, 300, -50, -60}, {350, 240, 50, 60}}, // drawn backwards
        {{0, 0, 1, 1}, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        const QImage img = grabber->grabArea(c.wanted);
        EXPECT_EQ(img.size(), c.expected.size()) << c.wanted.x() << "," << c.wanted.y();
        EXPECT_EQ(differingPixels(img, pattern->copy(c.expected)), 0);
    }
    for (const QRect &outside : {QRect(5000, 5000, 10, 10), QRect(-100, -100, 50, 50), QRect(10, 10, 0, 0)})
        EXPECT_TRUE(grabber->grabArea(outside).isNull());
}

TEST_F(ScreenGrabberXTest, SharedMemoryAndPlainRequestsAgree)
{
    qputenv("ORVISTO_NO_SHM", "1");
    auto plain = createScreenGrabber();
    qunsetenv("ORVISTO_NO_SHM");
    const QRect r(13, 17, 777, 555);
    const QImage a = plain->grabArea(r);
    const QImage b = grabber->grabArea(r);
    EXPECT_EQ(differingPixels(a, b), 0);
    // Pictures outlive each other and the next grab does not change an earlier one.
    QImage first = grabber->grabArea(QRect(0, 0, 64, 64));
    const QImage firstCopy = first.copy();
    for (int i = 0; i < 4; ++i)
        grabber->grabArea(QRect(0, 0, 64, 64));
    EXPECT_EQ(first, firstCopy);
}

TEST_F(ScreenGrabberXTest, EveryPixelIsOpaqueOnBothRoads)
{
    // A plain X window whose background the server paints with a 24-bit pixel: the fourth
    // byte of its 32-bit pixels is 0 in the server's memory (Qt's own windows write 0xFF).
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    xcb_connection_t *c = x11->connection();
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t plainWindow = xcb_generate_id(c);
    const uint32_t values[] = {0x00336699u, 1u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, plainWindow, screen->root, 40, 60, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                      values);
    xcb_map_window(c, plainWindow);
    xcb_flush(c);
    settle(400);

    qputenv("ORVISTO_NO_SHM", "1");
    auto plain = createScreenGrabber();
    qunsetenv("ORVISTO_NO_SHM");
    for (IScreenGrabber *g : {grabber, plain.get()}) {
        const QImage img = g->grabArea(QRect(5, 7, 301, 203));
        ASSERT_EQ(img.format(), QImage::Format_RGB32);
        int notOpaque = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                notOpaque += qAlpha(line[x]) != 255;
        }
        EXPECT_EQ(notOpaque, 0) << (g == grabber ? "shared memory" : "plain requests");
        EXPECT_EQ(img.pixel(100 - 5, 100 - 7), qRgb(0x33, 0x66, 0x99));
    }
    xcb_destroy_window(c, plainWindow);
    xcb_flush(c);
    settle(200);
}

TEST_F(ScreenGrabberXTest, TheActiveWindowWithAndWithoutItsFrame)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("active"));
    w.resize(320, 200);
    w.move(200, 150);
    w.show();
    w.activateWindow();
    settle(800);
    const auto client = grabber->activeWindowRect(false);
    const auto framed = grabber->activeWindowRect(true);
    ASSERT_TRUE(client && framed);
    EXPECT_EQ(client->size(), QSize(320, 200));
    EXPECT_TRUE(framed->contains(*client));
    EXPECT_GT(framed->height(), client->height()) << "the window manager's title bar";
    EXPECT_EQ(grabber->grabForegroundWindow(true).size(), framed->intersected(grabber->screenRect()).size());
}

TEST_F(ScreenGrabberXTest, ThePointerWithItsHotSpot)
{
    ov::test::XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("123"),
                                                               QStringLiteral("77")});
    settle(200);
    const auto p = grabber->pointer();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->position, QPoint(123, 77));
    EXPECT_FALSE(p->image.isNull());
    EXPECT_TRUE(QRect(QPoint(0, 0), p->image.size()).contains(p->hotSpot));
}

TEST_F(ScreenGrabberXTest, RowsReadThroughAFewBuffersAreTheScreensRows)
{
    qputenv("ORVISTO_NO_SHM", "1");
    auto plain = createScreenGrabber();
    qunsetenv("ORVISTO_NO_SHM");
    // A reader that holds 40 rows: the screen passes through a few small buffers that later
    // rows take over. The rows stay exact however the buffers are reused.
    for (const QRect &r : {grabber->screenRect(), QRect(13, 17, 777, 555), QRect(-20, 1000, 100, 100)}) {
        for (IScreenGrabber *g : {grabber, plain.get()}) {
            const auto rows = g->readRows(r, 40);
            ASSERT_TRUE(rows);
            const QRect expected = r.intersected(grabber->screenRect());
            ASSERT_EQ(rows->size(), expected.size());
            int wrongRows = 0;
            for (int y = 0; y < expected.height(); ++y) {
                const uchar *row = rows->waitForRow(y);
                ASSERT_NE(row, nullptr) << y;
                wrongRows += std::memcmp(row, pattern->constScanLine(expected.y() + y) + expected.x() * 4,
                                         std::size_t(expected.width()) * 4) != 0;
                rows->doneBefore(y - 30);
            }
            EXPECT_EQ(wrongRows, 0) << (g == grabber ? "shared memory" : "plain requests");
            EXPECT_EQ(rows->waitForRow(expected.height()), nullptr);
        }
    }
    EXPECT_FALSE(grabber->readRows(QRect(5000, 5000, 10, 10), 40));

    // A row whose buffer still holds rows above waits until a reader is done with them.
    const auto rows = grabber->readRows(grabber->screenRect(), 40);
    ASSERT_TRUE(rows);
    ASSERT_NE(rows->waitForRow(0), nullptr);
    std::atomic<bool> arrived{false};
    std::thread later([&] { arrived = rows->waitForRow(500) != nullptr; });
    QThread::msleep(200);
    EXPECT_FALSE(arrived);
    for (int y = 0; y <= 500; y += 10)
        if (rows->waitForRow(y))
            rows->doneBefore(y - 20);
    later.join();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(std::memcmp(rows->waitForRow(500), pattern->constScanLine(500), std::size_t(pattern->width()) * 4), 0);

    // Rows dropped before they were read leave the next reads whole.
    for (int i = 0; i < 3; ++i)
        grabber->readRows(grabber->screenRect(), 40);
    EXPECT_EQ(differingPixels(grabber->grabDesktop(), *pattern), 0);
}
