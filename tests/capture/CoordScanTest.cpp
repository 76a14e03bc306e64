/*
 * Checks the capture-by-coordinates command and its dialog against a fake screen whose pixels
 * encode their own coordinates, so a captured picture shows both its size and where it came from.
 * Each test wires CaptureCommands through a Services struct of pointers and lambdas that count
 * calls, triggers CoordMenuItemClick, waits, and then inspects the document and the counters. The
 * option switches PrintScan, ExtGrafikEditor and OVVisAScan are varied case by case to check which
 * follow-up callbacks a capture makes. The dialog test drives TCoordScanBMForm directly, with no
 * command object.
 */
#include "FakeDialogService.h"
#include "capture/CaptureCommands.h"
#include "capture/CoordScanForm.h"
#include "app/options/Options.h"
#include "document/Document.h"
#include "platform/ScreenGrabber.h"

#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using ov::capture::CaptureCommands;
using ov::capture::TCoordScanBMForm;

namespace {

// A screen whose pixels name their own position.
class PositionScreen : public ov::platform::IScreenGrabber
{
public:
    QRect screenRect() const override { return QRect(0, 0, 1280, 1024); }
    // Grabs only the part of the request that lies on the 1280x1024 screen, so a rectangle
    // reaching past the edge yields a smaller image rather than a padded one.
    QImage grabArea(const QRect &rect) override
    {
        const QRect r = rect.intersected(screenRect());
        QImage image(r.size(), QImage::Format_RGB32);
        // Red holds x mod 256, green holds y mod 256, and blue packs the high bits as (x>>8)*16 +
        // (y>>8); for example, pixel (800,400) becomes rgb(32,144,49), so every on-screen position
        // has a distinct colour.
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                image.setPixel(x, y, qRgb((r.x() + x) & 255, (r.y() + y) & 255, ((r.x() + x) >> 8) * 16 + ((r.y() + y) >> 8)));
        return image;
    }
    std::optional<QRect> activeWindowRect(bool) override { return std::nullopt; }
    std::optional<ov::platform::PointerImage> pointer() override { return std::nullopt; }
    std::optional<QRect> windowRectAt(const QPoint &) override { return std::nullopt; }
};

} // namespace

TEST(CoordScan, TheTypedRectangleIsCapturedAfterTheProgramHasGone)
{
    ov::app::TOrvistoOptions options;
    ov::document::TDocument document;
    ov::test::FakeDialogService dialogs;
    PositionScreen screen;
    // These counters record how often the command hides the program and drops a pending crop
    // frame, across all the loop's cases.
    int hidden = 0, released = 0;
    std::optional<QRect> typed;
    CaptureCommands::Services cs;
    cs.options = &options;
    cs.document = &document;
    cs.grabber = &screen;
    cs.dialogs = &dialogs;
    cs.hideProgram = [&] { ++hidden; };
    cs.showProgram = [] {};
    cs.releaseCutterFrame = [&] { ++released; };
    // The dialog answer is read through the shared variable typed, so each case can set what the
    // user "entered" before the click.
    cs.askCoordinates = [&] { return typed; };
    CaptureCommands capture(cs);

    struct Case
    {
        std::optional<QRect> typed;
        QSize captured; // empty: nothing captured
    } cases[] = {{QRect(800, 400, 400, 300), {400, 300}},
                 {QRect(1200, 1000, 200, 100), {80, 24}}, // past the screen: its part on the screen
                 {std::nullopt, {}}};                     // cancelled
    for (const Case &c : cases) {
        // The document is cleared so that a cancelled case cannot pass on a picture left over from
        // the previous case.
        document.clear();
        typed = c.typed;
        const int hiddenBefore = hidden;
        capture.CoordMenuItemClick();
        // Waits long enough for a capture that runs after the program is hidden to finish before
        // the document is checked.
        QTest::qWait(200);
        if (c.captured.isEmpty()) {
            EXPECT_FALSE(document.hasPicture());
            EXPECT_EQ(hidden, hiddenBefore) << "a cancelled dialog hides nothing";
            continue;
        }
        ASSERT_TRUE(document.hasPicture());
        const QImage picture = document.image();
        ASSERT_EQ(picture.size(), c.captured);
        // A fresh 1x1 grab at the typed top-left is compared with the picture's first pixel;
        // because colours encode position, this shows the capture came from the typed place and
        // not just that it had the right size.
        EXPECT_EQ(picture.pixel(0, 0), screen.grabArea(QRect(c.typed->topLeft(), QSize(1, 1))).pixel(0, 0));
        EXPECT_EQ(hidden, hiddenBefore + 1);
    }
    // releaseCutterFrame is expected on all three clicks, the cancelled one included, so it runs
    // before the dialog's answer is known.
    EXPECT_EQ(released, 3) << "a waiting crop frame is dropped first";
}

TEST(CoordScan, TheDialogKeepsAZeroSizeOpenAndClampsToTheScreen)
{
    int invalid = 0;
    // The callback counts each rejected accept; the screen size sets the spin boxes' maxima.
    TCoordScanBMForm form(QSize(1280, 1024), [&] { ++invalid; });
    EXPECT_EQ(form.XEdit()->maximum(), 1280);
    EXPECT_EQ(form.HeightEdit()->maximum(), 1024);
    EXPECT_EQ(form.WidthEdit()->singleStep(), 10);
    // QSpinBox clamps 5000 to its maximum of 1280.
    form.XEdit()->setValue(5000);
    EXPECT_EQ(form.XEdit()->value(), 1280);
    form.WidthEdit()->setValue(100);
    form.accept();
    EXPECT_EQ(invalid, 1) << "height 0";
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.HeightEdit()->setValue(50);
    form.accept();
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // X stays at the clamped 1280 while the width of 100 is kept, so the accepted rectangle may
    // reach past the screen edge; only the capture itself trims it.
    EXPECT_EQ(form.rect(), QRect(1280, 0, 100, 50));
}

// PrintScan: a region capture goes to the printer too; without it, nothing is printed.
TEST(CoordScan, PrintScanPrintsEveryRegionCapture)
{
    ov::app::TOrvistoOptions options;
    ov::document::TDocument document;
    ov::test::FakeDialogService dialogs;
    PositionScreen screen;
    int printed = 0;
    CaptureCommands::Services cs;
    cs.options = &options;
    cs.document = &document;
    cs.grabber = &screen;
    cs.dialogs = &dialogs;
    cs.hideProgram = [] {};
    cs.showProgram = [] {};
    cs.askCoordinates = [] { return std::optional<QRect>(QRect(10, 10, 40, 30)); };
    cs.printPicture = [&] { ++printed; };
    CaptureCommands capture(cs);
    // The document is not cleared between the two passes, so printed is a running total: 0 after
    // the pass without PrintScan and 1 after the pass with it.
    for (const bool printScan : {false, true}) {
        options.PrintScan = printScan;
        capture.CoordMenuItemClick();
        QTest::qWait(200);
        ASSERT_TRUE(document.hasPicture());
        EXPECT_EQ(printed, printScan ? 1 : 0);
    }
}

// The external editor after a capture: with ExtGrafikEditor every capture goes to it, and
// the program stays in the tray unless OVVisAScan keeps it visible.
TEST(CoordScan, TheEditorStepFollowsTheOptions)
{
    const struct
    {
        bool editor, visible;
        // Expected call counts: sent to sendToEditor, shown to showProgram, tray to hideToTray.
        int sent, shown, tray;
    } cases[] = {
        {false, false, 0, 1, 0},
        {false, true, 0, 1, 0},
        {true, false, 1, 0, 1},
        {true, true, 1, 1, 0},
    };
    for (const auto &c : cases) {
        ov::app::TOrvistoOptions options;
        options.ExtGrafikEditor = c.editor;
        options.OVVisAScan = c.visible;
        options.HotkeyOutputExtern = true; // no hotkey capture here: plays no part
        ov::document::TDocument document;
        ov::test::FakeDialogService dialogs;
        PositionScreen screen;
        int shown = 0, tray = 0;
        QList<QImage> sent;
        CaptureCommands::Services cs;
        cs.options = &options;
        cs.document = &document;
        cs.grabber = &screen;
        cs.dialogs = &dialogs;
        cs.hideProgram = [] {};
        cs.showProgram = [&] { ++shown; };
        cs.hideToTray = [&] { ++tray; };
        cs.sendToEditor = [&](const QImage &picture) { sent.append(picture); };
        cs.askCoordinates = [] { return std::optional<QRect>(QRect(10, 10, 40, 30)); };
        CaptureCommands capture(cs);
        capture.CoordMenuItemClick();
        QTest::qWait(200);
        ASSERT_TRUE(document.hasPicture());
        ASSERT_EQ(sent.size(), c.sent) << c.editor << c.visible;
        if (c.sent)
            EXPECT_EQ(sent[0], document.image());
        EXPECT_EQ(shown, c.shown) << c.editor << c.visible;
        EXPECT_EQ(tray, c.tray) << c.editor << c.visible;
    }
}
