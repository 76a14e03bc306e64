/*
 * Drives the cutter commands against a real document and picture view, with pointer and key events
 * sent to the view's viewport, and checks the frame rectangle, the pointer shape, what the
 * viewport shows and the document's pixels. The fixture connects the document's pictureChanged
 * signal to the view, so every picture the document takes, a crop or an undo included, reaches the
 * view. Each test first triggers one of two named actions. One arms the frame cutter, which crops
 * on Enter or a double-click; the other arms the simple cutter, which crops at release. Expected
 * crops come from expectedCrop, and undo is checked against the untouched pattern.
 */
#include "document/CutterCommands.h"

#include "FakeDialogService.h"

#include "app/commands/CommandSet.h"
#include "document/Document.h"
#include "document/PictureView.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace ov::document;
using ov::formats::PixelFormat;

namespace {

// Each channel follows its own step in x or y, so a shifted, flipped or stretched copy differs
// from the pattern at most positions.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, (x + y) % 256));
    return img;
}

// The crop as the stretched copy defines it, computed pixel by pixel: result pixel (x, y)
// is stretched pixel (x + f, y + f) of the source rectangle drawn onto (w + 2f) x (h + 2f).
QImage expectedCrop(const QImage &src, QRect source, int f)
{
    QImage out(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // The + 0.5 samples at pixel centres. Worked example with f = 1 and width 120: x = 0
            // maps to floor(1.5 * 120 / 122) = 1 and x = 119 to floor(120.5 * 120 / 122) = 118, so
            // an edge of the source is cut away on each side and the rest fills the full width.
            const int sx = int(std::floor((x + f + 0.5) * source.width() / (source.width() + 2.0 * f)));
            const int sy = int(std::floor((y + f + 0.5) * source.height() / (source.height() + 2.0 * f)));
            out.setPixel(x, y, src.pixel(source.left() + sx, source.top() + sy));
        }
    return out;
}

class CutterCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_picture = pattern(200, 100);
        // Connected before setGraphic, so the first picture reaches the view as well as later
        // ones.
        QObject::connect(&m_doc, &TDocument::pictureChanged, &m_view, [this] { m_view.setPicture(m_doc.image()); });
        m_doc.setGraphic(std::make_unique<Bitmap>(m_picture, PixelFormat::Bit32));
        m_view.resize(300, 200);
        // The view is shown and events are processed so the viewport has its size and can take
        // mouse events and render before any test starts.
        m_view.show();
        QCoreApplication::processEvents();
        CutterCommands::Services s;
        s.document = &m_doc;
        s.view = &m_view;
        s.dialogs = &m_dialogs;
        s.parent = &m_window;
        // The lambda reads m_style when the cutter asks, so a test that changes m_style before
        // triggering is seen, as the line width test relies on.
        s.style = [this] { return m_style; };
        s.setStatusText = [this](const QString &t) { m_status = t; };
        m_cutters = std::make_unique<CutterCommands>(s);
    }

    void trigger(const char *name)
    {
        // ASSERT_TRUE inside a void helper leaves only the helper; the calling test goes on with
        // the failure recorded.
        QAction *a = m_cutters->commands().find(QLatin1String(name));
        ASSERT_TRUE(a) << name;
        a->trigger();
    }
    QWidget *vp() { return m_view.viewport(); }
    void press(QPoint p) { QTest::mousePress(vp(), Qt::LeftButton, {}, p); }
    void release(QPoint p) { QTest::mouseRelease(vp(), Qt::LeftButton, {}, p); }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        // The move carries the held left button in its buttons state, so the view sees a drag
        // between press and release.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), vp()->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(vp(), &move);
        release(to);
    }
    void hover(QPoint p)
    {
        // No button is held, so the view treats this move as a hover and only updates the pointer
        // shape.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), vp()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(vp(), &move);
    }
    bool key(int code, const QString &text = {})
    {
        QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier, text);
        // Returns whether the cutter took the key; false means it goes on to the control with the
        // focus.
        return m_cutters->keyPress(e);
    }
    // Converted so comparisons with the RGB32 pattern compare pixels whatever format the document
    // stores.
    QImage document() const { return m_doc.image().convertToFormat(QImage::Format_RGB32); }
    QImage shown()
    {
        QImage out(vp()->size(), QImage::Format_RGB32);
        // Renders the viewport, overlay included, into an image of the viewport's size.
        vp()->render(&out);
        return out;
    }

    QWidget m_window;
    TDocument m_doc;
    PictureView m_view;
    ov::test::FakeDialogService m_dialogs;
    CutterStyle m_style{1, false, 2};
    QString m_status;
    QImage m_picture;
    // Declared last so it is destroyed first, while the document, view and dialogs it points to
    // still exist.
    std::unique_ptr<CutterCommands> m_cutters;
};

TEST_F(CutterCommandsTest, FrameDrawnMovedResizedAndCroppedWithEnter)
{
    trigger("CutterEnterMenuItem");
    drag({20, 10}, {120, 60});
    ASSERT_TRUE(m_cutters->controller().frameRect());
    // The drag from (20, 10) to (120, 60) gives a frame with that start corner and a size of 100 x
    // 50.
    EXPECT_EQ(*m_cutters->controller().frameRect(), QRect(20, 10, 100, 50));

    // Hovering inside shows the move pointer; a drag inside moves the frame, size kept.
    hover({50, 30});
    EXPECT_EQ(vp()->cursor().shape(), Qt::SizeAllCursor);
    drag({50, 30}, {60, 40});
    // The drag moved by (10, 10), so the start corner goes from (20, 10) to (30, 20).
    EXPECT_EQ(*m_cutters->controller().frameRect(), QRect(30, 20, 100, 50));

    // The handle lies just outside the end corner; hovering it shows the sizing arrow.
    hover({132, 72});
    EXPECT_EQ(vp()->cursor().shape(), Qt::SizeFDiagCursor);
    drag({132, 72}, {150, 80});
    // Resizing puts the end corner at the release point: 150 - 30 = 120 wide and 80 - 20 = 60
    // high, not the old size plus the (18, 8) drag.
    EXPECT_EQ(*m_cutters->controller().frameRect(), QRect(30, 20, 120, 60));
    EXPECT_EQ(document(), m_picture) << "the frame is never drawn into the picture";

    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_FALSE(m_cutters->controller().frame());
    // Enter crops to the frame and removes it; the crop is expected with f = 1 for the fixture's
    // style.
    EXPECT_EQ(document(), expectedCrop(m_picture, QRect(30, 20, 120, 60), 1));
    EXPECT_EQ(m_view.picture().size(), QSize(120, 60));
    EXPECT_TRUE(m_view.overlay().isEmpty());

    // The crop left an undo copy, and undo brings back the pattern.
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(document(), m_picture);
}

TEST_F(CutterCommandsTest, DoubleClickCropsLikeEnterWithWiderLines)
{
    m_style.lineWidth = 3;
    trigger("CutterEnterMenuItem");
    // The frame is normalised: (100, 80) to (40, 20) becomes (40, 20) with size 60 x 60, and with
    // line width 3 the crop is expected with f = 3.
    drag({100, 80}, {40, 20}); // drawn up and left
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, {60, 40});
    EXPECT_EQ(document(), expectedCrop(m_picture, QRect(40, 20, 60, 60), 3));
}

TEST_F(CutterCommandsTest, EscapeAndSaveWhileFrameShowsLeaveNoLines)
{
    const QImage before = shown();
    trigger("CutterEnterMenuItem");
    drag({20, 10}, {120, 60});
    const QImage withFrame = shown();
    EXPECT_NE(withFrame, before) << "the frame shows on the screen";
    // The line inverts what lies below it: a black pen in the not-xor mode.
    bool inverted = false;
    // Scanning x from 18 to 22 along row 30, which crosses the frame's left side, allows for the
    // line lying a pixel or two off x = 20; a match is the old pixel's complement with alpha kept
    // opaque.
    for (int x = 18; x <= 22; ++x)
        inverted |= withFrame.pixel(x, 30) == (~before.pixel(x, 30) | 0xff000000u);
    EXPECT_TRUE(inverted);
    // What a save writes is the document's bitmap: unchanged while the frame shows.
    EXPECT_EQ(document(), m_picture);

    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(document(), m_picture);
    // Escape restores exactly the earlier screen, so the inverted lines leave no trace.
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(m_cutters->controller().frameRect());
    // Esc cancelled: a further Esc is no longer the frame's.
    EXPECT_FALSE(key(Qt::Key_Escape));
}

TEST_F(CutterCommandsTest, SimpleCutterCropsAtRelease)
{
    trigger("CutterMenuItem");
    EXPECT_EQ(vp()->cursor().shape(), Qt::CrossCursor);
    drag({10, 10}, {110, 60});
    // The simple cutter disarms after one crop.
    EXPECT_FALSE(m_cutters->controller().cutterArmed());
    EXPECT_EQ(document(), expectedCrop(m_picture, QRect(10, 10, 100, 50), 1));
    EXPECT_TRUE(m_view.overlay().isEmpty());
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(document(), m_picture);
}

TEST_F(CutterCommandsTest, BandBeyondThePictureIsClampedWithoutSqueezing)
{
    trigger("CutterMenuItem");
    drag({150, 50}, {260, 130});
    // The band reaching past the 200 x 100 picture is cut back to (150, 50, 50, 50), and the
    // expected crop is computed from that clamped rectangle, so the stretch uses the clamped size.
    EXPECT_EQ(document(), expectedCrop(m_picture, QRect(150, 50, 50, 50), 1));
}

TEST_F(CutterCommandsTest, CharacterKeyDisarmsArrowsDoNot)
{
    trigger("CutterMenuItem");
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // A modifier key alone is not wanted, so it neither disarms nor is consumed.
    EXPECT_FALSE(m_cutters->wantsKey(shift));
    EXPECT_FALSE(key(Qt::Key_Left));
    EXPECT_TRUE(m_cutters->controller().cutterArmed());
    // The key disarms the cutter and still goes on to the control with the focus.
    EXPECT_FALSE(key(Qt::Key_A, QStringLiteral("a")));
    EXPECT_FALSE(m_cutters->controller().cutterArmed());
    drag({10, 10}, {110, 60});
    // After the disarming key the drag crops nothing.
    EXPECT_EQ(document(), m_picture);
}

TEST_F(CutterCommandsTest, NewPictureDropsTheFrame)
{
    trigger("CutterEnterMenuItem");
    drag({20, 10}, {120, 60});
    // Replacing the bitmap emits pictureChanged, which drops the frame and its overlay.
    m_doc.setBitmap(pattern(50, 50));
    EXPECT_FALSE(m_cutters->controller().frame());
    EXPECT_TRUE(m_view.overlay().isEmpty());
    // With no frame left, Enter is not the cutter's, and the new 50 x 50 picture stays uncropped.
    EXPECT_FALSE(key(Qt::Key_Return));
    EXPECT_EQ(document().size(), QSize(50, 50));
}

} // namespace
