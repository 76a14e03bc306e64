// The recorder in the real program under the X fixture: the frame on the screen, shots by the
// Print key and by the timer into numbered frames, Escape hiding and showing the recorder,
// compiling through the save dialog.
#include "ScreenPattern.h"
#include "XServerSession.h"
#include "platform/ScreenGrabber.h"
#include "video/AviStructure.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using ov::test::XServerSession;

namespace {

// Runs events for the given number of milliseconds through the shared test helper.
void settle(int ms)
{
    ov::test::settleEvents(ms);
}

// Polls every 100 ms until the condition holds or the deadline passes. The condition is tested
// once more at the end, so a success on the last step still counts.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer t(ms);
    while (!condition() && !t.hasExpired())
        settle(100);
    return condition();
}

// Asks xdotool for visible windows whose name matches the pattern. Returns the first id, or an
// empty string when none match.
QString windowNamed(const QString &name)
{
    QByteArray out;
    XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", name}, &out);
    return QString::fromLatin1(out.trimmed().split('\n').first());
}

// A 1280x1024 pattern on the bottom layer, so screen pixels not covered by the program's windows
// can be compared with known pattern pixels.
struct Backdrop : ov::test::PatternWindow
{
    Backdrop() : PatternWindow(ov::test::screenPattern(QSize(1280, 1024)), Layer::Bottom) {}
};

} // namespace

TEST(RecorderX, PrintAndTheTimerRecordFramesInsideTheFrame)
{
    QTemporaryDir home;
    Backdrop backdrop;
    backdrop.show();
    settle(300);
    const QString frames = home.filePath(QStringLiteral("frames"));
    QDir().mkpath(frames);
    // Registry and runtime folders inside the temporary home keep the started program away from
    // the user's own settings.
    for (const char *d : {"registry", "runtime"})
        QDir(home.path()).mkpath(QLatin1String(d));
    // Owner-only access, as the XDG base directory rules require for XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A hive file in registry export text format sets the recorder options. arg fills in the
    // frames folder.
    QFile hive(home.filePath(QStringLiteral("registry/HKEY_CURRENT_USER.reg")));
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
    hive.write(QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]\n"
                              "\"EndDlg\"=dword:00000000\n\"TmpAviPath\"=\"%1\"\n\"VdoPixVal\"=dword:00000000\n"
                              "\"AviTimerIntrv\"=dword:000000c8\n\"AviFramePerSec\"=dword:00000005\n\"TmpAviDel\"=dword:00000001\n")
                   .arg(frames)
                   .toUtf8());
    hive.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The environment points the program at the temporary registry, runtime and config folders.
    env.insert(QStringLiteral("ORVISTO_REGISTRY_DIR"), home.filePath(QStringLiteral("registry")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(env);
    // The program binary is taken from the folder named by ORVISTO_PROGRAM_DIR.
    program.start(qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/orvisto32"), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    QString main;
    // The main window's name is matched whole. The lambda stores the id for the activation below.
    ASSERT_TRUE(waitFor([&] { return !(main = windowNamed(QStringLiteral("^Orvisto 5.0$"))).isEmpty(); }, 15000));
    XServerSession::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", main});
    // The keys alt+d and then a open the recorder, whose window is then awaited by name.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "alt+d"});
    XServerSession::run(QStringLiteral("xdotool"), {"key", "a"});
    QString recorder;
    ASSERT_TRUE(waitFor([&] { return !(recorder = windowNamed(QStringLiteral("^Aufnahmeregler"))).isEmpty(); }, 8000));
    settle(500);

    // The frame of 300 x 240 stands centred: (490, 392).
    auto grabber = ov::platform::createScreenGrabber();
    ASSERT_TRUE(grabber);
    // A 300x240 frame centred on 1280x1024 sits at ((1280-300)/2, (1024-240)/2) = (490, 392), and
    // its far corner is (490+299, 392+239) = (789, 631). (600, 380) lies above the frame, so that
    // pixel must still show the backdrop.
    const QImage screen = grabber->grabDesktop().copy();
    EXPECT_NE(screen.pixel(490, 392), backdrop.picture().pixel(490, 392)) << "the frame's band";
    EXPECT_NE(screen.pixel(789, 631), backdrop.picture().pixel(789, 631)) << "its far corner";
    EXPECT_EQ(screen.pixel(600, 380), backdrop.picture().pixel(600, 380)) << "above it";

    // Escape hides the recorder (shots go on), Print takes one frame per press.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Escape"});
    // Escape hides the recorder, and the test waits until its window is gone.
    ASSERT_TRUE(waitFor([&] { return windowNamed(QStringLiteral("^Aufnahmeregler")).isEmpty(); }, 5000));
    // Print still takes a shot while the recorder is hidden.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Print"});
    ASSERT_TRUE(waitFor([&] { return QDir(frames).entryList(QDir::Files).size() == 1; }, 5000));
    const QImage first(frames + QStringLiteral("/00000000.bmp"));
    // The inside starts 3 pixels in, at (493, 395), and is 300-6 by 240-6 = 294x234.
    EXPECT_EQ(first.size(), QSize(294, 234));
    EXPECT_EQ(ov::test::differingPixels(first, backdrop.picture().copy(493, 395, 294, 234)), 0)
        << "exactly the frame's inside";
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Print"});
    EXPECT_TRUE(waitFor([&] { return QDir(frames).entryList(QDir::Files).size() == 2; }, 5000));

    // The timer: a frame every 200 ms, none replaced.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Escape"});
    // A second Escape brings the recorder back.
    ASSERT_TRUE(waitFor([&] { return !(recorder = windowNamed(QStringLiteral("^Aufnahmeregler"))).isEmpty(); }, 5000));
    XServerSession::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", recorder});
    // alt+a starts the timer and alt+o stops it after 1500 ms.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "alt+a"});
    settle(1500);
    XServerSession::run(QStringLiteral("xdotool"), {"key", "alt+o"});
    settle(300);
    const int recorded = int(QDir(frames).entryList(QDir::Files).size());
    // At one frame per 200 ms, 1500 ms gives about 7 frames. The check asks for at least 6 to
    // leave room for start-up.
    EXPECT_GE(recorded, 6);
    settle(500);
    // A further 500 ms with no new file shows the timer stopped.
    EXPECT_EQ(QDir(frames).entryList(QDir::Files).size(), recorded) << "the timer stopped";

    // "AVI erzeugen..." (reached by Tab from the stopped timer), the save dialog, the video,
    // the frames deleted as the options say, and the offer to play it.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Tab", "Tab", "Tab", "Tab", "space"});
    QString save;
    // The save dialog is found by its title.
    ASSERT_TRUE(waitFor([&] { return !(save = windowNamed(QStringLiteral("AVI-Video speichern unter"))).isEmpty(); }, 8000));
    const QString avi = home.filePath(QStringLiteral("clip.avi"));
    XServerSession::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", save});
    // ctrl+a selects the suggested name so the typed path replaces it.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
    XServerSession::run(QStringLiteral("xdotool"), {"type", avi});
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Return"});
    QString ask;
    // The question appears only after the video is written, so the wait allows up to 20 s.
    ASSERT_TRUE(waitFor([&] { return !(ask = windowNamed(QStringLiteral("^AVI-Video abspielen"))).isEmpty(); }, 20000))
        << "the offer to play it";
    const auto written = ov::video::readAviStructure(avi, nullptr);
    ASSERT_TRUE(written);
    // The video holds every recorded frame at the inside's width. The frames folder is empty
    // because TmpAviDel is set in the hive.
    EXPECT_EQ(written->samples.size(), size_t(recorded));
    EXPECT_EQ(written->width, 294u);
    EXPECT_TRUE(QDir(frames).entryList(QDir::Files).isEmpty()) << "the frames deleted (TmpAviDel)";
    XServerSession::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", ask});
    // Escape declines the offer, and the main window returns.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !windowNamed(QStringLiteral("^Orvisto 5.0$")).isEmpty(); }, 5000))
        << "the program is back";

    // Killed and then waited for, so the program does not outlive the temporary home.
    program.kill();
    program.waitForFinished(5000);
}
