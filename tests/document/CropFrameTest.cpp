#include "document/CropFrame.h"

#include <gtest/gtest.h>

using namespace ov::document;
using ov::formats::PixelFormat;

namespace {

// A picture whose pixels name their own position.
Bitmap positions(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x, y, 7));
    return Bitmap(img, PixelFormat::Bit24);
}

// The source index of result pixel x: the stretched pixel d = x + f takes floor((d + 1/2) w / (w + 2f)).
int expectedSource(int x, int w, int f) { return int(std::floor((x + f + 0.5) * w / double(w + 2 * f))); }

class CutterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_picture = positions(200, 150);
        undoCopies = undos = 0;
        crops.clear();
        status.clear();
        CutterHost h;
        h.takeUndoCopy = [this] { ++undoCopies; };
        h.undo = [this] { ++undos; };
        h.crop = [this](QPoint a, QPoint b, QSize stretched) {
            crops.push_back({a, b, stretched});
            BitmapResult r = CropStretched(m_picture, a, b, stretched, m_cutter->lineWidth());
            if (!r)
                return false;
            m_picture = *r;
            return true;
        };
        h.setPointer = [this](Qt::CursorShape s) { pointer = s; };
        h.setStatus = [this](const QString &s) { status = s; };
        h.confinePointer = [this](bool on) {
            confined = on;
            confineCalls.push_back(on);
        };
        h.pointer = [this] { return mouse; };
        h.movePointer = [this](QPoint d) { mouse += d; };
        h.pictureFits = [this] { return fits; };
        h.showCoordinates = [this](QPoint at) { hint = at; };
        h.hideCoordinates = [this] { hint.reset(); };
        m_cutter = std::make_unique<CutterController>(h, 1);
    }

    struct Crop
    {
        QPoint a, b;
        QSize stretched;
    };
    Bitmap m_picture;
    std::unique_ptr<CutterController> m_cutter;
    int undoCopies = 0, undos = 0;
    std::vector<Crop> crops;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    QString status;
    bool confined = false;
    std::vector<bool> confineCalls;
    QPoint mouse;
    bool fits = true;
    std::optional<QPoint> hint;

    void drag(QPoint from, QPoint to)
    {
        m_cutter->press(from);
        m_cutter->move((from + to) / 2, true);
        m_cutter->move(to, true);
        m_cutter->release(to);
    }
};

} // namespace

TEST_F(CutterTest, SimpleCutterCropsTheBandInEveryDirection)
{
    struct Case
    {
        QPoint from, to;
        QRect expected; // the source rectangle
    };
    const Case cases[] = {
        {{20, 30}, {120, 80}, {20, 30, 100, 50}},
        {{120, 30}, {20, 80}, {20, 30, 100, 50}},
        {{20, 80}, {120, 30}, {20, 30, 100, 50}},
        {{120, 80}, {20, 30}, {20, 30, 100, 50}},
        {{30, 20}, {-10, -5}, {0, 0, 30, 20}},     // beyond the origin: counted from 0
        {{190, 140}, {260, 400}, {190, 140, 10, 10}}, // beyond the far edges: clamped too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y());
        SetUp();
        m_cutter->armCutter();
        EXPECT_EQ(undoCopies, 1);
        EXPECT_EQ(pointer, Qt::CrossCursor);
        m_cutter->press(c.from);
        EXPECT_EQ(status, "statbar_text_cut_run");
        m_cutter->move(c.to, true);
        ASSERT_TRUE(m_cutter->bandRect());
        m_cutter->release(c.to);
        EXPECT_FALSE(m_cutter->cutterArmed());
        EXPECT_EQ(pointer, Qt::ArrowCursor);
        ASSERT_EQ(m_picture.width(), c.expected.width());
        ASSERT_EQ(m_picture.height(), c.expected.height());
        const QImage out = m_picture.toImage();
        const int w = std::abs(c.to.x() - c.from.x()), h = std::abs(c.to.y() - c.from.y());
        for (int y = 0; y < out.height(); y += 3)
            for (int x = 0; x < out.width(); x += 3) {
                // Unclamped cases stretch w onto w + 2f; the line of width 1 falls outside.
                if (c.expected.width() != w || c.expected.height() != h)
                    continue;
                EXPECT_EQ(qRed(out.pixel(x, y)), c.expected.left() + expectedSource(x, w, 1));
                EXPECT_EQ(qGreen(out.pixel(x, y)), c.expected.top() + expectedSource(y, h, 1));
            }
        EXPECT_FALSE(m_cutter->bandRect());
    }
}

TEST_F(CutterTest, SimpleCutterEdgeCases)
{
    // A press and release at one point gives a 0 x 0 picture.
    m_cutter->armCutter();
    drag({50, 50}, {50, 50});
    EXPECT_EQ(m_picture.width(), 0);
    // A character key disarms without a crop.
    SetUp();
    m_cutter->armCutter();
    EXPECT_TRUE(m_cutter->characterKey('a'));
    EXPECT_FALSE(m_cutter->cutterArmed());
    EXPECT_FALSE(m_cutter->press({10, 10}));
    EXPECT_TRUE(crops.empty());
    // Line width 3: the content is enlarged by (w + 6) / w.
    SetUp();
    m_cutter->setLineWidth(3);
    m_cutter->armCutter();
    drag({10, 10}, {40, 30});
    ASSERT_EQ(m_picture.width(), 30);
    EXPECT_EQ(crops.back().stretched, QSize(36, 26));
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(qRed(m_picture.toImage().pixel(x, 0)), 10 + expectedSource(x, 30, 3));
}

TEST_F(CutterTest, FrameDrawMoveResizeAndCrop)
{
    m_cutter->startFrame();
    EXPECT_EQ(undoCopies, 1);
    EXPECT_EQ(status, "statbar_tmp_cut_rect1");
    const TMoveRect *f = &*m_cutter->frame();
    EXPECT_TRUE(f->DrawingNew && f->Active && f->FrameMode);

    drag({10, 10}, {60, 40});
    f = &*m_cutter->frame();
    EXPECT_EQ(f->FrameWidth, 50);
    EXPECT_EQ(f->FrameHeight, 30);
    EXPECT_EQ(f->HandleRect, QRect(60, 40, 6, 6));
    EXPECT_FALSE(f->DrawingNew);
    EXPECT_EQ(status, "statbar_tmp_cut_rect2");

    // Hovering: four-headed arrow inside, the diagonal sizing arrow on the handle.
    m_cutter->move({30, 20}, false);
    EXPECT_EQ(pointer, Qt::SizeAllCursor);
    m_cutter->move({63, 43}, false);
    EXPECT_EQ(pointer, Qt::SizeFDiagCursor);
    m_cutter->move({100, 100}, false);
    EXPECT_EQ(pointer, Qt::ArrowCursor);

    // Resize by the handle.
    m_cutter->press({62, 42});
    EXPECT_TRUE(m_cutter->frame()->Resizing);
    m_cutter->move({80, 50}, true);
    m_cutter->release({80, 50});
    f = &*m_cutter->frame();
    EXPECT_EQ(f->FrameWidth, 70);
    EXPECT_EQ(f->FrameHeight, 40);
    EXPECT_EQ(f->HandleRect, QRect(80, 50, 6, 6));

    // Move: hover inside, press, drag; the size stays.
    m_cutter->move({20, 20}, false);
    m_cutter->press({20, 20});
    EXPECT_EQ(status, "statbar_tmp_cut_rect3");
    m_cutter->move({25, 30}, true);
    m_cutter->release({25, 30});
    f = &*m_cutter->frame();
    EXPECT_EQ(QRect(f->StartX, f->StartY, f->EndX - f->StartX, f->EndY - f->StartY), QRect(15, 20, 70, 40));
    EXPECT_EQ(f->HandleRect, QRect(85, 60, 6, 6));

    // Enter crops the frame.
    EXPECT_TRUE(m_cutter->characterKey(Qt::Key_Return));
    EXPECT_FALSE(m_cutter->frame());
    ASSERT_EQ(crops.size(), 1u);
    EXPECT_EQ(crops[0].stretched, QSize(72, 42));
    EXPECT_EQ(m_picture.width(), 70);
    EXPECT_EQ(m_picture.height(), 40);
    EXPECT_EQ(qRed(m_picture.toImage().pixel(0, 0)), 15 + expectedSource(0, 70, 1));
    EXPECT_EQ(status, "Bereit");
    EXPECT_EQ(undos, 0);
}

TEST_F(CutterTest, FrameOrientationsEscAndDoubleClick)
{
    struct Case
    {
        QPoint from, to;
        QRect handle;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {{60, 40}, {10, 10}, {4, 4, 6, 6}, Qt::SizeFDiagCursor},   // up-left: kind 1
        {{60, 10}, {10, 40}, {4, 40, 6, 6}, Qt::SizeBDiagCursor},  // down-left: kind 2
        {{10, 40}, {60, 10}, {60, 4, 6, 6}, Qt::SizeBDiagCursor},  // up-right: kind 2
    };
    for (const Case &c : cases) {
        SetUp();
        m_cutter->startFrame();
        drag(c.from, c.to);
        EXPECT_EQ(m_cutter->frame()->HandleRect, c.handle);
        m_cutter->move(c.handle.center(), false);
        EXPECT_EQ(pointer, c.shape);
        // Double click crops like Enter.
        EXPECT_TRUE(m_cutter->doubleClick());
        EXPECT_EQ(m_picture.width(), 50);
        EXPECT_EQ(m_picture.height(), 30);
    }
    // Esc: the frame goes inactive, undo puts back the copy taken at its start.
    SetUp();
    m_cutter->startFrame();
    drag({10, 10}, {60, 40});
    EXPECT_TRUE(m_cutter->characterKey(Qt::Key_Escape));
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(crops.empty());
    EXPECT_FALSE(m_cutter->frameRect());
    EXPECT_FALSE(m_cutter->press({20, 20}));
    // A new frame releases the old one.
    m_cutter->startFrame();
    EXPECT_TRUE(m_cutter->frame()->Active);
    EXPECT_EQ(undoCopies, 2);
}

// The keyboard alone: Shift holds the button at the pointer, arrows drag by 1 (15 with Ctrl),
// releasing Shift crops; the pointer stays confined meanwhile while the picture fits.
TEST_F(CutterTest, TheSimpleCutterByKeys)
{
    mouse = QPoint(20, 30);
    m_cutter->armCutter();
    EXPECT_TRUE(m_cutter->keyDown(Qt::Key_Right, KeyState::None)) << "arrows move the pointer";
    EXPECT_EQ(mouse, QPoint(21, 30));
    EXPECT_TRUE(m_cutter->keyDown(Qt::Key_Down, KeyState::Ctrl));
    EXPECT_EQ(mouse, QPoint(21, 45));
    EXPECT_FALSE(m_cutter->bandRect()) << "no button yet";
    EXPECT_TRUE(confined);

    EXPECT_TRUE(m_cutter->keyDown(Qt::Key_Shift, KeyState::Shift));
    for (int i = 0; i < 3; ++i)
        m_cutter->keyDown(Qt::Key_Right, KeyState::Shift);
    m_cutter->keyDown(Qt::Key_Down, KeyState::ShiftCtrl);
    ASSERT_TRUE(m_cutter->bandRect());
    EXPECT_EQ(*m_cutter->bandRect(), QRect(QPoint(21, 45), QPoint(24, 60)));
    EXPECT_FALSE(m_cutter->keyDown(Qt::Key_A, KeyState::Shift)) << "other keys are not the cutter's";

    EXPECT_TRUE(m_cutter->shiftReleased());
    ASSERT_EQ(crops.size(), 1u);
    EXPECT_EQ(crops[0].a, QPoint(21, 45));
    EXPECT_EQ(crops[0].b, QPoint(24, 60));
    EXPECT_FALSE(confined) << "releasing Shift frees the pointer";
    EXPECT_FALSE(m_cutter->cutterArmed());
}

TEST_F(CutterTest, AFrameDrawnByKeysThenMovedAndCroppedWithEnter)
{
    fits = false; // a picture larger than the box: the pointer is never confined
    mouse = QPoint(10, 10);
    m_cutter->startFrame();
    m_cutter->keyDown(Qt::Key_Shift, KeyState::Shift);
    for (int i = 0; i < 2; ++i)
        m_cutter->keyDown(Qt::Key_Right, KeyState::ShiftCtrl);
    m_cutter->keyDown(Qt::Key_Down, KeyState::ShiftCtrl);
    m_cutter->shiftReleased();
    ASSERT_TRUE(m_cutter->frame());
    EXPECT_EQ(m_cutter->frameRect(), QRect(10, 10, 30, 15));
    EXPECT_TRUE(std::find(confineCalls.begin(), confineCalls.end(), true) == confineCalls.end());

    // Shift inside the frame grabs it; arrows move it with its size.
    mouse = QPoint(20, 15);
    m_cutter->keyDown(Qt::Key_Shift, KeyState::Shift);
    m_cutter->keyDown(Qt::Key_Left, KeyState::Shift);
    m_cutter->keyDown(Qt::Key_Up, KeyState::Shift);
    m_cutter->shiftReleased();
    EXPECT_EQ(m_cutter->frameRect(), QRect(9, 9, 30, 15));
    EXPECT_TRUE(m_cutter->characterKey(Qt::Key_Return));
    ASSERT_EQ(crops.size(), 1u);
    EXPECT_EQ(crops[0].a, QPoint(9, 9));
    EXPECT_EQ(crops[0].b, QPoint(39, 24));
}

TEST_F(CutterTest, TheCoordinatesShowWhileAFrameIsDrawnOrResized)
{
    m_cutter->startFrame();
    m_cutter->press(QPoint(10, 10));
    EXPECT_EQ(hint, QPoint(10, 10));
    m_cutter->move(QPoint(40, 30), true);
    EXPECT_EQ(hint, QPoint(40, 30));
    m_cutter->release(QPoint(40, 30));
    EXPECT_FALSE(hint) << "gone at the release";
    m_cutter->move(QPoint(20, 20), false);
    EXPECT_FALSE(hint) << "not while hovering";
    const QRect handle = *m_cutter->handleRect();
    m_cutter->press(handle.center());
    m_cutter->move(QPoint(60, 50), true);
    EXPECT_EQ(hint, QPoint(60, 50)) << "resizing";
    m_cutter->release(QPoint(60, 50));
    EXPECT_FALSE(hint);
}
