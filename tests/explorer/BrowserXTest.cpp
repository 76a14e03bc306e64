/*
 * Drives the picture browser form on a real display. Three coloured pictures go into a temporary
 * folder, and a fake folder dialog answers with that folder. The slideshow setup returns a
 * one-second interval with repeat on. The test checks the first picture and the back buttons, then
 * the order of indices the slideshow visits. Last it checks that closing stops the timer and
 * stores the slideshow settings in the registry.
 */
#include "FakeDialogService.h"
#include "explorer/ImgPreviewForm.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ov::explorer;

namespace {

// Writes a 120x90 picture of one colour in the format given by the format table index, so the
// shown centre pixel identifies the file.
void writePicture(const QString &path, QColor colour, int formatIndex)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(colour);
    ov::formats::Bitmap bitmap(image);
    QString error;
    ASSERT_TRUE(ov::formats::saveGraphic(bitmap, path, formatIndex, {}, &error)) << error.toStdString();
}

// Processes events for ms milliseconds, at most 20 ms per call, so the window can lay out and
// paint before being grabbed.
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// A real window on a real display: the first picture with the back buttons off, then the
// slideshow forward with repeat at one second: to the third, back to the first, forward again.
TEST(BrowserXTest, SteppingAFolderAndRunningTheSlideshow)
{
    QTemporaryDir dir;
    writePicture(dir.filePath(QStringLiteral("1.bmp")), Qt::red, ov::formats::FmtBmp);
    writePicture(dir.filePath(QStringLiteral("2.png")), Qt::green, ov::formats::FmtPng);
    writePicture(dir.filePath(QStringLiteral("3.bmp")), Qt::blue, ov::formats::FmtBmp);
    ov::test::FakeDialogService dialogs;
    dialogs.folderAnswers.push_back(dir.path());
    ov::platform::Registry registry{QString()};
    TImgPreviewBMForm::Services s;
    s.dialogs = &dialogs;
    s.registry = &registry;
    s.configureSlideshow = [](const TImgPreviewBMForm::SlideChoice &) {
        // An interval of 1000 ms and repeat on, the two values read back from the registry at the
        // end.
        return std::optional<TImgPreviewBMForm::SlideChoice>({{1000, true, 1}, true});
    };
    TImgPreviewBMForm form(BrowseMode::ChosenFolder, s);
    ASSERT_TRUE(form.Start());
    form.show();
    spin(300);
    EXPECT_FALSE(form.FirstBitBtn->isEnabled());
    EXPECT_FALSE(form.RetBitBtn->isEnabled());
    const QImage shown = form.PreviewImage->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // A red centre means 1.bmp, the first name, is shown.
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));

    std::vector<int> seen;
    // Records the navigation index at each timer tick.
    QObject::connect(form.SlideShowTimer, &QTimer::timeout, &form, [&] { seen.push_back(form.navigation().index()); });
    form.SlideShowButton->click();
    EXPECT_TRUE(form.slideshowRunning());
    QElapsedTimer t;
    t.start();
    // Waits up to 15 seconds for five ticks at one per second, so a stalled slideshow fails
    // instead of hanging.
    while (seen.size() < 5 && t.elapsed() < 15000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_GE(seen.size(), 5u);
    // With repeat the show turns at each end instead of wrapping: up to the last (2), down to the
    // first (0), then up again.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{1, 2, 1, 0, 1}));

    form.close();
    EXPECT_FALSE(form.SlideShowTimer->isActive());
    // Loads from the same in-memory registry object the form wrote to while closing.
    const SlideSettings stored = SlideSettings::load(registry);
    EXPECT_EQ(stored.intervalMs, 1000);
    EXPECT_TRUE(stored.repeat);
}
