#include "CupsFixture.h"
#include "FakeDialogService.h"
#include "TestEnv.h"
#include "app/options/Options.h"
#include "capture/CaptureCommands.h"
#include "document/Document.h"
#include "output/PrintCommands.h"
#include "platform/ScreenGrabber.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A screen of coloured stripes.
class StripeScreen : public ov::platform::IScreenGrabber
{
public:
    QRect screenRect() const override { return QRect(0, 0, 640, 480); }
    QImage grabArea(const QRect &rect) override
    {
        const QRect r = rect.intersected(screenRect());
        QImage image(r.size(), QImage::Format_RGB32);
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                image.setPixel(x, y, qRgb(((r.x() + x) / 4) * 40 & 255, 90, ((r.y() + y) * 7) & 255));
        return image;
    }
    std::optional<QRect> activeWindowRect(bool) override { return std::nullopt; }
    std::optional<ov::platform::PointerImage> pointer() override { return std::nullopt; }
    std::optional<QRect> windowRectAt(const QPoint &) override { return std::nullopt; }
};

} // namespace

// PrintScan: a region capture goes to the chosen printer as one job holding the capture.
TEST(PrintScan, ARegionCaptureLeavesOneJobInThePrinterQueue)
{
    ov::test::PrivateCups cups;
    QString error;
    ASSERT_TRUE(cups.start(&error)) << error.toStdString();

    ov::app::TOrvistoOptions options;
    options.PrintScan = true;
    ov::document::TDocument document;
    ov::test::FakeDialogService dialogs;
    StripeScreen screen;
    QWidget window;
    // The printers are counted when the commands are made, as at program start.
    ov::output::PrintCommands::Services ps;
    ps.picture = [&] { return document.image(); };
    ps.settings = [&] { return ov::output::printSettingsFrom(options); };
    ps.printerIndex = [&] { return int(options.PrPrinterIndex); };
    ov::output::PrintCommands printing(ps, &window);
    ASSERT_TRUE(printing.hasPrinter());

    ov::capture::CaptureCommands::Services cs;
    cs.options = &options;
    cs.document = &document;
    cs.grabber = &screen;
    cs.dialogs = &dialogs;
    cs.hideProgram = [] {};
    cs.showProgram = [] {};
    cs.askCoordinates = [] { return std::optional<QRect>(QRect(100, 50, 160, 90)); };
    cs.printPicture = [&] { printing.PrintClick(); };
    ov::capture::CaptureCommands capture(cs);
    capture.CoordMenuItemClick();
    QTest::qWait(300);
    ASSERT_TRUE(document.hasPicture());
    ASSERT_TRUE(cups.waitForJob()) << "no job reached the queue";

    QByteArray jobs;
    QElapsedTimer clock;
    clock.start();
    do {
        QTest::qWait(200);
        ov::test::runTool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"),
                                                     QStringLiteral("OVTEST")},
                          &jobs);
    } while (jobs.count('\n') < 1 && clock.elapsed() < 10000);
    EXPECT_EQ(jobs.count('\n'), 1) << jobs.toStdString();
    QTemporaryDir dir;
    ASSERT_EQ(ov::test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), cups.jobFile(), dir.filePath(QStringLiteral("img"))}), 0);
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("img-000.png"))).convertToFormat(QImage::Format_RGB32), document.image());
}
