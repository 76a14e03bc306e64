// The recorder's timer at 100 ms with the largest grabber (1152 x 864) for 10 s on the X
// display named by DISPLAY (timer.sh starts one): how many frames reach the folder, and the
// time one shot takes. Without a display it says so and measures nothing.
#include "platform/ScreenGrabber.h"
#include "video/FrameFolder.h"
#include "video/RecorderController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("bench_recorder_timer: no X display (DISPLAY), nothing measured\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto grabber = ov::platform::createScreenGrabber();
    ov::video::RecorderSettings settings;
    settings.folder = dir.path();
    settings.timerMs = 100;
    settings.grabberSetting = 4;
    settings.noTimerSound = true;
    ov::video::RecorderController::Services s;
    s.grabber = grabber.get();
    s.settings = [&] { return settings; };
    ov::video::RecorderController recorder(s);

    QElapsedTimer shot;
    shot.start();
    recorder.takeShot(ov::video::ShotSource::Button);
    const qint64 oneShotUs = shot.nsecsElapsed() / 1000;
    recorder.deleteFrames();

    recorder.startTimer();
    QTimer::singleShot(10000, Qt::PreciseTimer, &app, [&] {
        recorder.stopTimer();
        app.quit();
    });
    app.exec();
    const size_t frames = ov::video::frameFiles(dir.path()).size();
    const auto area = recorder.shotArea();
    std::printf("timer 100 ms, shots of %d x %d for 10 s: %zu frames (one shot %.1f ms)\n", area.width, area.height,
                frames, oneShotUs / 1000.0);
    return 0;
}
