#pragma once

#include "video/AviWriter.h"
#include "video/GrabberGeometry.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <functional>

namespace ov::platform {
class IScreenGrabber;
}

namespace ov::video {

// What the recorder reads from the options at each step.
struct RecorderSettings
{
    QString folder;         // the recording folder; empty: the program folder's "AviPics"
    int timerMs = 1000;     // kept within 100 to 10000
    bool noTimerSound = false;
    bool scanSound = true;  // the capture sound, else a plain beep
    int grabberSetting = 1; // 0 to 4
    int frameInit = 1;
    bool moveGrabber = false;
    int bmpPixelFormat = 6; // the formats engine's pixel formats by index (6: 24 bits)
    bool bmpMonochrome = false;
    int framesPerSecond = 10;
    bool deleteAfter = false;
    bool copyAfter = false;
    QString copyPath;
};

enum class ShotSource { Button, PrintKey, Timer };
enum class ShotOutcome { Saved, NoFolder, SaveFailed };

struct CompileOutcome
{
    bool noFrames = false;
    AviWriteResult written;
    int copied = 0, notCopied = 0, deleted = 0;
};

// The recorder's work without its windows: shots of the grabber's inside into numbered frame
// files, the timer, compiling with the copy and delete steps, and the folder commands.
class RecorderController : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::platform::IScreenGrabber *grabber = nullptr;
        std::function<RecorderSettings()> settings;
        QString defaultFolder;                      // used when the setting is empty
        std::function<void(bool captureSound)> sound; // true: the capture sound, false: a beep
    };
    explicit RecorderController(Services services, QObject *parent = nullptr);

    // The folder frames go to (the setting, or the default one).
    QString folder() const;
    // Where the grabber stands now and what a shot takes.
    GrabberRect grabber() const;
    GrabberRect shotArea() const;
    // Centres the grabber (without moving) or puts it at the screen's corner (moving).
    void placeGrabber();

    ShotOutcome takeShot(ShotSource source, QString *savedPath = nullptr);

    void startTimer();
    void stopTimer();
    bool timerRunning() const { return m_timer.isActive(); }

    // The frames into target (the save dialog asked before replacing), then copied and
    // deleted as the settings say. progress: frames written of all.
    CompileOutcome compile(const QString &target, const AviWriteProgress &progress = {});
    // Deletes the frame files of the folder (nothing else); returns how many.
    int deleteFrames();

public slots:
    // The hook library's report of a moved grabber (its new top left).
    void grabberMoved(QPoint topLeft);

signals:
    // A timer shot that failed: the window ends the recording.
    void shotFailed(ov::video::ShotOutcome outcome);

private:
    RecorderSettings settings() const;

    Services m_s;
    QPoint m_position;
    QTimer m_timer;
};

} // namespace ov::video
