/*
 * Tests the playback counter and its clock-based frame choice, the viewer form's stepping, size
 * and stored settings, and the background prefetcher. All of them use a red, green, blue clip
 * written at 5 frames per second. Settings persist through a registry file in the temporary
 * directory, and colour choices come from a fake dialog service.
 */
#include "FakeDialogService.h"
#include "formats/BmpCodec.h"
#include "platform/Registry.h"
#include "video/AviPlayback.h"
#include "video/AviViewForm.h"
#include "video/AviWriter.h"
#include "video/FramePrefetch.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace ov::video;

namespace {

QString threeFrameClip(const QTemporaryDir &dir)
{
    QStringList frames;
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int k = 0; k < 3; ++k) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colours[k]); // table colours: decoded exactly
        const QString f = dir.filePath(QStringLiteral("f%1.bmp").arg(k));
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write(ov::formats::encodeBmp(img, ov::formats::PixelFormat::Bit24));
        frames << f;
    }
    const QString avi = dir.filePath(QStringLiteral("three.avi"));
    AviWriteOptions o;
    o.framesPerSecond = 5;
    writeAviFile(frames, avi, o);
    return avi;
}

} // namespace

TEST(AviPlayback, TheCounterRulesAndTheClock)
{
    AviPlayback p(3);
    EXPECT_FALSE(p.backEnabled());
    EXPECT_EQ(p.forward(), 2);
    EXPECT_TRUE(p.backEnabled());
    EXPECT_EQ(p.forward(), 3);
    // The counter wraps from 3 to 1. Going back at 1 returns 0, and the next forward still reaches
    // 2.
    EXPECT_EQ(p.forward(), 1) << "after the last frame the first";
    EXPECT_FALSE(p.backEnabled()) << "disabled whenever the counter reads 1";
    EXPECT_EQ(p.back(), 0);
    EXPECT_EQ(p.forward(), 2);
    EXPECT_EQ(p.forward(), 3);
    EXPECT_EQ(p.back(), 2) << "back from the last frame";
    EXPECT_EQ(p.back(), 1);
    EXPECT_FALSE(p.backEnabled());

    // At 5 frames per second each frame lasts 200 ms, so 399 ms is frame 1. At 600 ms the frame
    // would be 3, past the last, which gives -1 when playing once or 3 % 3 = 0 when looping.
    EXPECT_EQ(AviPlayback::frameDue(0, 5, 3, false), 0);
    EXPECT_EQ(AviPlayback::frameDue(399, 5, 3, false), 1);
    EXPECT_EQ(AviPlayback::frameDue(600, 5, 3, false), -1) << "played once";
    EXPECT_EQ(AviPlayback::frameDue(600, 5, 3, true), 0) << "looping";
    // 10000 ms is frame 50 by the clock, so looping gives 50 % 3 = 2 however late the caller is.
    EXPECT_EQ(AviPlayback::frameDue(10'000, 5, 3, true), 50 % 3) << "late frames skipped, no drift";
}

TEST(AviViewForm, StepsSizesAndKeepsItsSettings)
{
    QTemporaryDir dir;
    const QString avi = threeFrameClip(dir);
    ov::platform::Registry registry(dir.filePath(QStringLiteral("registry")));
    ov::test::FakeDialogService dialogs;
    TAviViewBMForm::Services s;
    s.dialogs = &dialogs;
    s.registry = &registry;
    s.grabberSetting = 2;
    {
        TAviViewBMForm viewer(s);
        EXPECT_EQ(viewer.width(), 830) << "the grabber's width + 30";
        QString error;
        ASSERT_TRUE(viewer.openFile(avi, &error)) << error.toStdString();
        viewer.stop();
        const QRgb expected[] = {qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0)};
        // Stepping forward from red goes green, blue, then wraps to red, leaving the counter at 1.
        for (int i = 0; i < 3; ++i) {
            viewer.OnePicAgoButton->click();
            EXPECT_EQ(viewer.shownFrame().pixel(5, 5), expected[i]) << i;
        }
        EXPECT_EQ(viewer.CountDispPanel->text(), QStringLiteral("1"));
        EXPECT_FALSE(viewer.OnePicRetButton->isEnabled());
        viewer.AutoRepCheckBox->setChecked(true);
        dialogs.colorAnswers.push_back(QColor(10, 20, 30));
        viewer.chooseBackground();
        viewer.AviViewCloseButton->click();
    }
    // Both settings come back; closing without a new colour keeps the stored one.
    TAviViewBMForm again(s);
    // A second form built on the same registry must read both settings back.
    EXPECT_TRUE(again.AutoRepCheckBox->isChecked());
    EXPECT_EQ(again.background(), QColor(10, 20, 30));
    // nullopt stands for a cancelled colour dialog, which must keep the stored colour.
    dialogs.colorAnswers.push_back(std::nullopt);
    again.chooseBackground();
    again.AviViewCloseButton->click();
    TAviViewBMForm third(s);
    EXPECT_EQ(third.background(), QColor(10, 20, 30));
}

TEST(FramePrefetch, TheFramesAheadAreReadyWhenTheirTimeComes)
{
    QTemporaryDir dir;
    const QString avi = threeFrameClip(dir);
    auto ahead = FramePrefetch::open(avi);
    ASSERT_TRUE(ahead);
    ahead->want(1, 2);
    QImage frame;
    // Frames arrive from a worker, so the test polls for up to one second (200 tries of 5 ms).
    for (int i = 0; i < 200 && frame.isNull(); ++i) {
        QThread::msleep(5);
        frame = ahead->take(2);
    }
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.pixel(1, 1), qRgb(0, 0, 255));
    ahead->want(0, 1); // frames no longer ahead are dropped
    EXPECT_TRUE(ahead->take(2).isNull());
}
