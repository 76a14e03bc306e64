/*
 * Tests for PictureView, the widget that shows one picture in a scrollable viewport. The fixture
 * shows a 400 x 300 view, and each test sets a mode and a picture. It then checks where the
 * picture sits (controlRect), how viewport points map back to picture pixels (pictureAt), which
 * pixels the viewport actually paints, and the scroll bar range. Pixels are compared by rendering
 * the viewport into an image, so the tests also depend on the widget's painting.
 */
#include "document/PictureView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

using ov::document::PictureView;

namespace {

// Builds a test picture whose red, green and blue follow x, y and x + y modulo numbers below 256,
// so every channel stays in range. The shifts the tests use land on colours that differ from the
// unshifted ones.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 239));
    return img;
}

// Renders only the viewport, not the frame or scroll bars. Image coordinates therefore equal
// viewport coordinates, the same ones pictureAt takes.
QImage rendered(PictureView &view)
{
    QImage out(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&out);
    return out;
}

struct ViewFixture : ::testing::Test
{
    PictureView view;
    // The view is shown and pending events are processed so the show and resize take effect before
    // any test reads the viewport size.
    void SetUp() override
    {
        view.resize(400, 300);
        view.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ViewFixture, NoPictureMeansAnEmptyControl)
{
    // A null image leaves no control. A point with no picture under it maps to (-1, -1).
    view.setPicture(QImage());
    EXPECT_EQ(view.controlRect().size(), QSize(0, 0));
    EXPECT_EQ(view.pictureAt({5, 5}), QPoint(-1, -1));
}

TEST_F(ViewFixture, NormalModeShowsPixelsOneToOneAndScrolls)
{
    const QImage img = pattern(1000, 800);
    view.setPicture(img);
    EXPECT_EQ(view.controlRect(), QRect(0, 0, 1000, 800));
    QImage shot = rendered(view);
    EXPECT_EQ(shot.pixel(10, 20), img.pixel(10, 20));
    // The scroll needs an event round before rendering. Afterwards viewport (10, 20) shows picture
    // pixel (10 + 300, 20 + 200) = (310, 220).
    view.scrollBy(300, 200);
    QCoreApplication::processEvents();
    shot = rendered(view);
    EXPECT_EQ(shot.pixel(10, 20), img.pixel(310, 220));
    EXPECT_EQ(view.pictureAt({10, 20}), QPoint(310, 220));
}

TEST_F(ViewFixture, CentredPicturesAndLargeOnesStayReachable)
{
    view.setMode(PictureView::Mode::Centred);
    view.setPicture(pattern(100, 50));
    const QSize vp = view.viewport()->size();
    // The top-left corner is the viewport centre minus half the picture size. With a 400 x 300
    // viewport that would be (200 - 50, 150 - 25) = (150, 125).
    EXPECT_EQ(view.controlRect().topLeft(), QPoint(vp.width() / 2 - 50, vp.height() / 2 - 25));

    // Odd sizes check that rounding the centred position loses neither the first nor the last row
    // or column.
    view.setPicture(pattern(1001, 701));
    EXPECT_LT(view.controlRect().left(), 0) << "a larger picture gets a negative position";
    // ... but the scroll range still reaches its first and its last pixel.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->minimum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->minimum());
    EXPECT_EQ(view.pictureAt({0, 0}), QPoint(0, 0));
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    // At the maximum scroll, the bottom-right viewport pixel must show the last picture pixel,
    // (1001 - 1, 701 - 1).
    EXPECT_EQ(view.pictureAt({vp.width() - 1, vp.height() - 1}), QPoint(1000, 700));
}

TEST_F(ViewFixture, StretchFillsTheViewWithoutKeepingTheAspect)
{
    view.setMode(PictureView::Mode::Stretched);
    // Four distinct corner colours. After stretching, a point near any corner of the viewport must
    // show that corner's colour.
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 255, 255));
    view.setPicture(img);
    const QImage shot = rendered(view);
    const QSize vp = view.viewport()->size();
    EXPECT_EQ(view.controlRect().size(), vp);
    EXPECT_EQ(shot.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(vp.width() - 5, vp.height() - 5), qRgb(255, 255, 255));
    // A maximum of 0 means the stretched picture never needs scrolling.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

TEST_F(ViewFixture, TransparencyUsesTheBottomLeftColour)
{
    // The whole picture, including its bottom-left pixel, is the colour (1, 2, 3). Only (5, 5)
    // differs, so everything except that pixel should let the viewport background show through.
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    img.setPixel(5, 5, qRgb(200, 0, 0));
    QPalette pal = view.viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    view.viewport()->setPalette(pal);
    view.setPicture(img);
    view.setTransparent(true);
    const QImage shot = rendered(view);
    EXPECT_EQ(shot.pixel(1, 1), qRgb(0, 0, 255)) << "the background shows through";
    EXPECT_EQ(shot.pixel(5, 5), qRgb(200, 0, 0));
}

TEST_F(ViewFixture, FocusModeLetsTheControlBeMovedAndSized)
{
    view.setMode(PictureView::Mode::Focus);
    view.setPicture(pattern(200, 100));
    // In Focus mode the control starts at the origin with the picture's own size.
    EXPECT_EQ(view.controlRect(), QRect(0, 0, 200, 100));
    view.setControlRect(QRect(30, 40, 100, 50));
    EXPECT_EQ(view.controlRect(), QRect(30, 40, 100, 50));
    // Not yet stretched, the moved control shows the picture one to one from its top-left corner.
    EXPECT_EQ(view.pictureAt({30, 40}), QPoint(0, 0));
    view.setFocusStretched(true);
    // Stretched, the 200 x 100 picture fills the 100 x 50 control, so each control pixel covers 2
    // x 2 picture pixels: (129 - 30, 89 - 40) = (99, 49), times 2, gives (198, 98).
    EXPECT_EQ(view.pictureAt({129, 89}), QPoint(198, 98));
}
