// Captures of the real program under a private X server: the command line and the capture
// road of the window (capture, automatic file, clipboard, show again).
#include "ScreenPattern.h"
#include "XServerSession.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

using ov::test::XServerSession;

namespace {

// The program binary in the folder that the environment variable names.
QString program()
{
    return qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/orvisto32");
}

// Keeps this process's event loop turning for ms milliseconds, in steps of at most 10 ms, so the
// backdrop window paints and X events are handled.
void settle(int ms)
{
    QDeadlineTimer t(ms);
    while (!t.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A known picture over the whole screen, below the program's windows.
struct Backdrop : ov::test::PatternWindow
{
    // The pattern covers 1280x1024; the edge clip below relies on that being the whole screen.
    Backdrop() : PatternWindow(ov::test::screenPattern(QSize(1280, 1024)), Layer::Bottom) {}
};

int differing(const QImage &a, const QImage &b)
{
    return ov::test::differingPixels(a, b);
}

// Each case runs the program as a child process with a fresh temporary home; the backdrop stays
// shown for the whole case, so every capture can be compared pixel for pixel with
// backdrop.picture().
class CaptureXTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Backdrop backdrop;

    void SetUp() override
    {
        for (const char *d : {"registry", "runtime", "out"})
            QDir(home.path()).mkpath(QLatin1String(d));
        // The runtime folder is made owner-only, as XDG_RUNTIME_DIR must be; the three variables
        // point the program's registry, runtime and config files into the temporary home.
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("ORVISTO_REGISTRY_DIR"), home.filePath(QStringLiteral("registry")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // Shown and given time to paint before any program starts, so no capture sees a half-drawn
        // screen.
        backdrop.show();
        settle(400);
    }

    // The options key holds the given values (lines of a .reg file) plus OutDir = out/.
    void writeOptions(const QString &values)
    {
        // Each call replaces the whole hive file, so it sets the options key completely; values
        // must be whole .reg lines, each ending in a newline.
        QFile hive(home.filePath(QStringLiteral("registry/HKEY_CURRENT_USER.reg")));
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
        hive.write(QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                  "[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]\n"
                                  "\"EndDlg\"=dword:00000000\n\"PersSave\"=dword:00000001\n\"FileTyp\"=dword:00000008\n"
                                  "\"OutDir\"=\"%1\"\n%2")
                       .arg(home.filePath(QStringLiteral("out")), values)
                       .toUtf8());
    }

    // Starts the window program; the main window's X id once it shows (empty if it does not).
    QString startProgram(QProcess &p)
    {
        // Returns empty if the process does not start within 5 s; otherwise it polls xdotool every
        // 100 ms, for up to 15 s, for a visible window of class TMainForm.
        p.setProcessEnvironment(env);
        p.start(program(), {});
        if (!p.waitForStarted(5000))
            return {};
        QByteArray ids;
        QDeadlineTimer shown(15000);
        while (ids.trimmed().isEmpty() && !shown.hasExpired()) {
            XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^TMainForm$"}, &ids);
            settle(100);
        }
        // The first id found is taken; if no window appeared, ids is empty and so is the result.
        return QString::fromLatin1(ids.trimmed().split('\n').first());
    }

    // Runs the program to completion with the given arguments, waiting up to 30 s, and passes
    // standard error to err when asked; a crash gives -1, so it never passes as exit code 0, 1 or
    // 2.
    int run(const QStringList &args, QByteArray *err = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program(), args);
        p.waitForFinished(30000);
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

} // namespace

TEST_F(CaptureXTest, TheCommandLineWritesExactlyTheScreen)
{
    const QString rectFile = home.filePath(QStringLiteral("out/rect.png"));
    // The rect argument is x,y,width,height; the file must equal the backdrop cut at the same
    // place.
    ASSERT_EQ(run({"--capture", "rect:10,20,300,200", "--out", rectFile}), 0);
    EXPECT_EQ(differing(QImage(rectFile), backdrop.picture().copy(10, 20, 300, 200)), 0);

    const QString deskFile = home.filePath(QStringLiteral("out/desk.bmp"));
    ASSERT_EQ(run({"--capture", "desktop", "--out", deskFile}), 0);
    EXPECT_EQ(differing(QImage(deskFile), backdrop.picture()), 0);

    // Past the screen's edge: clipped.
    const QString edgeFile = home.filePath(QStringLiteral("out/edge.png"));
    // Starting at 1200,1000 on a 1280x1024 screen leaves only 80x24 pixels.
    ASSERT_EQ(run({"--capture", "rect:1200,1000,500,500", "--out", edgeFile}), 0);
    EXPECT_EQ(QImage(edgeFile).size(), QSize(80, 24));

    // With the pointer drawn in: only pixels near the pointer change, in the picture's own
    // coordinates.
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("150"), QStringLiteral("150")});
    settle(200);
    const QString cursorFile = home.filePath(QStringLiteral("out/cursor.png"));
    ASSERT_EQ(run({"--capture", "rect:100,100,300,200", "--cursor", "--out", cursorFile}), 0);
    const QImage withCursor(cursorFile);
    const QImage plain = backdrop.picture().copy(100, 100, 300, 200);
    const QRect nearPointer(40, 40, 50, 50); // the pointer is at (50, 50) of the picture
    EXPECT_GT(differing(withCursor.copy(nearPointer), plain.copy(nearPointer)), 20) << "the pointer is drawn";
    const QRect farAway(120, 120, 180, 80); // where screen coordinates would have put it
    EXPECT_EQ(differing(withCursor.copy(farAway), plain.copy(farAway)), 0) << "and nothing far from it";

    QByteArray err;
    // A rectangle wholly off the screen exits with 1 and a message on standard error; --overwrite
    // is given, so the existing edge.png is not the reason for the failure.
    EXPECT_EQ(run({"--capture", "rect:5000,5000,10,10", "--overwrite", "--out", edgeFile}, &err), 1);
    EXPECT_FALSE(err.isEmpty());
    // An unknown capture kind and a .txt output both exit with 2.
    EXPECT_EQ(run({"--capture", "sideways", "--out", edgeFile}), 2);
    EXPECT_EQ(run({"--capture", "desktop", "--out", home.filePath(QStringLiteral("out/x.txt"))}), 2);
}

TEST_F(CaptureXTest, TheCommandLineKeepsAnExistingFileUnlessAskedToReplaceIt)
{
    const QString file = home.filePath(QStringLiteral("out/kept.png"));
    QDir().mkpath(QFileInfo(file).path());
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the user's own file");
    old.close();
    QByteArray err;
    // Without --overwrite, an existing file makes the run exit with 1 and a single error line
    // naming the option, and the file keeps its bytes.
    EXPECT_EQ(run({"--capture", "rect:10,20,30,40", "--out", file}, &err), 1);
    EXPECT_TRUE(err.contains("--overwrite")) << err.constData();
    EXPECT_EQ(err.count('\n'), 1) << "one line for the failure";
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the user's own file"));
    old.close();

    // With --overwrite, the same file is replaced by the capture.
    EXPECT_EQ(run({"--capture", "rect:10,20,30,40", "--overwrite", "--out", file}), 0);
    EXPECT_EQ(differing(QImage(file), backdrop.picture().copy(10, 20, 30, 40)), 0);
}

TEST_F(CaptureXTest, TheCaptureRoadWritesTheAutomaticFileAndComesBack)
{
    const QString out = home.filePath(QStringLiteral("out"));
    // FileName shot makes the automatic file out/shot1.png, numbered from 1.
    writeOptions(QStringLiteral("\"ScanTool\"=dword:00000005\n\"FileName\"=\"shot\"\n\"ScanToClipboard\"=dword:00000001\n"));
    QProcess p;
    const QString id = startProgram(p);
    ASSERT_FALSE(id.isEmpty());
    // The main window is activated first, so that the Ctrl+D press reaches it.
    XServerSession::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", id});
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+d"});

    const QString file = out + QStringLiteral("/shot1.png");
    // Polls up to 10 s for the file, then waits 500 ms more so that a file still being written is
    // complete before it is read.
    QDeadlineTimer written(10000);
    while (!QFile::exists(file) && !written.hasExpired())
        settle(100);
    ASSERT_TRUE(QFile::exists(file)) << "the numbered automatic file";
    settle(500);
    // No pixel may differ, so the program's window must have been hidden while the screen was
    // taken.
    EXPECT_EQ(differing(QImage(file), backdrop.picture()), 0) << "exactly the screen, without the program";

    QByteArray visible;
    XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^TMainForm$"}, &visible);
    EXPECT_FALSE(visible.trimmed().isEmpty()) << "the program is back";
    p.kill();
    p.waitForFinished(5000);
}

namespace {

QStringList pngsIn(const QString &dir)
{
    // Only .png files, in name order.
    return QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

// Checks the condition every 100 ms while the event loop turns, then evaluates it once more, so
// the result is the state at return and not the one at the deadline.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer t(ms);
    while (!condition() && !t.hasExpired())
        settle(100);
    return condition();
}

// True when xdotool finds a visible window of class TMainForm.
bool mainWindowVisible()
{
    QByteArray out;
    XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^TMainForm$"}, &out);
    return !out.trimmed().isEmpty();
}

} // namespace

// Typed coordinates: the automatic file holds exactly the screen there, also where the main
// window and the dialog stood; Esc captures nothing.
TEST_F(CaptureXTest, TypedCoordinatesWriteExactlyThatPartOfTheScreen)
{
    const QString out = home.filePath(QStringLiteral("out"));
    writeOptions(QStringLiteral("\"FileName\"=\"coord\"\n"));
    QProcess p;
    const QString id = startProgram(p);
    ASSERT_FALSE(id.isEmpty());
    // The main window over the rectangle, so its pixels would show if it stayed.
    XServerSession::run(QStringLiteral("xdotool"), {"windowmove", "--sync", id, "760", "380"});
    // Opens the coordinate dialog with the menu keys Alt+D and then O, and waits up to 8 s for a
    // visible window with exactly the dialog's title; returns its id, or empty.
    const auto openDialog = [&] {
        XServerSession::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", id});
        XServerSession::run(QStringLiteral("xdotool"), {"key", "alt+d"});
        XServerSession::run(QStringLiteral("xdotool"), {"key", "o"});
        QByteArray dialog;
        QDeadlineTimer t(8000);
        while (dialog.trimmed().isEmpty() && !t.hasExpired()) {
            XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Koordinaten eingeben$"}, &dialog);
            settle(100);
        }
        return QString::fromLatin1(dialog.trimmed().split('\n').first());
    };

    QString dialog = openDialog();
    ASSERT_FALSE(dialog.isEmpty());
    // Escape closes the dialog without a capture; the main window must come back and no png may be
    // written.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Escape"});
    EXPECT_TRUE(waitFor(mainWindowVisible, 5000));
    settle(800);
    EXPECT_TRUE(pngsIn(out).isEmpty()) << "Esc captures nothing";

    dialog = openDialog();
    ASSERT_FALSE(dialog.isEmpty());
    // At 850,450 the dialog lies inside the rectangle too, so a capture taken while it showed
    // would differ.
    XServerSession::run(QStringLiteral("xdotool"), {"windowmove", "--sync", dialog, "850", "450"});
    XServerSession::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", dialog});
    // Focus starts in the X field; the labels' letters reach the others.
    for (const auto &[key, value] : {std::pair{"", "800"}, {"alt+y", "400"}, {"alt+b", "400"}, {"alt+h", "300"}}) {
        if (*key)
            XServerSession::run(QStringLiteral("xdotool"), {"key", key});
        // Ctrl+A selects the field's old text, so the typed value replaces it.
        XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
        XServerSession::run(QStringLiteral("xdotool"), {"type", value});
    }
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return pngsIn(out).size() == 1; }, 10000));
    settle(300);
    const QImage shot(out + QStringLiteral("/coord1.png"));
    // Compared pixel for pixel with the 400x300 block of the backdrop at 800,400.
    EXPECT_EQ(shot.size(), QSize(400, 300));
    EXPECT_EQ(differing(shot, backdrop.picture().copy(800, 400, 400, 300)), 0) << "without the program's windows";
    EXPECT_TRUE(waitFor(mainWindowVisible, 5000)) << "the program is back";
    p.kill();
    p.waitForFinished(5000);
}


TEST_F(CaptureXTest, HotkeysCaptureSwitchAndRunTimeScan)
{
    const QString out = home.filePath(QStringLiteral("out"));
    // FileName hk numbers the files hk1, hk2 and so on; ScanPerSec and TimeScanCount set up the
    // timed series that Ctrl+H starts below.
    writeOptions(QStringLiteral("\"FileName\"=\"hk\"\n\"ScanPerSec\"=dword:00000001\n\"TimeScanCount\"=dword:00000002\n"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program(), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(waitFor(mainWindowVisible, 15000));
    settle(500);

    // Ctrl+E: the desktop into the numbered automatic file, also with NumLock and CapsLock on.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+e"});
    ASSERT_TRUE(waitFor([&] { return pngsIn(out).size() == 1; }, 8000));
    settle(300);
    EXPECT_EQ(differing(QImage(out + QStringLiteral("/hk1.png")), backdrop.picture()), 0);
    // Num_Lock turns NumLock on; the hotkey must still fire with that lock modifier set.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Num_Lock"});
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+e"});
    EXPECT_TRUE(waitFor([&] { return pngsIn(out).size() == 2; }, 8000)) << "NumLock on";
    // Turns NumLock off and CapsLock on in one call; the press of Caps_Lock after the capture
    // turns CapsLock off again, leaving both locks as they started.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Num_Lock", "Caps_Lock"});
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+e"});
    EXPECT_TRUE(waitFor([&] { return pngsIn(out).size() == 3; }, 8000)) << "CapsLock on";
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Caps_Lock"});
    EXPECT_TRUE(waitFor(mainWindowVisible, 5000)) << "visible before, visible after";

    // Ctrl+G hides and shows the program.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+g"});
    EXPECT_TRUE(waitFor([] { return !mainWindowVisible(); }, 5000));
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+g"});
    EXPECT_TRUE(waitFor(mainWindowVisible, 5000));

    // Ctrl+H: a TimeScan series of TimeScanCount captures, then it stops. The program was
    // visible when the series began: not even the first frame shows it.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+h"});
    // Three single captures plus the two of the series make five; the 2.5 s wait after that shows
    // that no third frame follows.
    EXPECT_TRUE(waitFor([&] { return pngsIn(out).size() == 5; }, 10000));
    settle(2500);
    EXPECT_EQ(pngsIn(out).size(), 5) << "the series stopped after two captures";
    // hk4 is the first frame of the series; it equals the backdrop only if the program was hidden
    // before that frame.
    EXPECT_EQ(differing(QImage(out + QStringLiteral("/hk4.png")), backdrop.picture()), 0) << "the first frame";
    EXPECT_TRUE(waitFor(mainWindowVisible, 5000));
    p.kill();
    p.waitForFinished(5000);
}

// Escape and Alt+F4 in the overlay cancel the capture and bring the program back; without a
// tray it is never left hidden.
TEST_F(CaptureXTest, CancellingTheOverlayBringsTheProgramBack)
{
    writeOptions(QStringLiteral("\"ScanTool\"=dword:00000000\n\"PersSave\"=dword:00000000\n"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program(), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(waitFor(mainWindowVisible, 15000));
    settle(500);
    // Each cancel key is tried on a fresh capture: Ctrl+D hides the main window for the overlay,
    // 800 ms lets the overlay come up, and then the key must bring the window back.
    for (const char *cancel : {"Escape", "alt+F4"}) {
        QByteArray ids;
        XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^TMainForm$"}, &ids);
        XServerSession::run(QStringLiteral("xdotool"),
                            {"windowactivate", "--sync", QString::fromLatin1(ids.trimmed().split('\n').first())});
        XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+d"});
        ASSERT_TRUE(waitFor([] { return !mainWindowVisible(); }, 5000)) << cancel << ": hidden for the overlay";
        settle(800);
        XServerSession::run(QStringLiteral("xdotool"), {"key", cancel});
        EXPECT_TRUE(waitFor(mainWindowVisible, 5000)) << cancel << " brings the program back";
        settle(300);
    }
    // Neither cancel key ended the program: it is still running.
    EXPECT_EQ(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished(5000);
}

// While a window of the program other than the main window is active (here the open
// dialog with its name field), the hotkeys' keys are that window's.
TEST_F(CaptureXTest, HotkeysLeaveTheProgramsOwnDialogsAlone)
{
    const QString out = home.filePath(QStringLiteral("out"));
    writeOptions(QStringLiteral("\"FileName\"=\"own\"\n"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program(), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(waitFor(mainWindowVisible, 15000));
    settle(500);
    QByteArray ids;
    XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^TMainForm$"}, &ids);
    XServerSession::run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::fromLatin1(ids.trimmed().split('\n').first())});
    // Ctrl+O from the main window opens the open dialog, which is found below by part of its
    // title.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+o"});
    auto dialogOpen = [] {
        QByteArray found;
        // --name takes a pattern, so any visible title containing this piece matches.
        XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "ffnen"}, &found);
        return !found.trimmed().isEmpty();
    };
    ASSERT_TRUE(waitFor(dialogOpen, 5000)) << "the open dialog";
    settle(500);
    // Ctrl+E and Ctrl+A go to the dialog; after 1.5 s no png may exist and the dialog must still
    // be open.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+e"});
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
    settle(1500);
    EXPECT_TRUE(pngsIn(out).isEmpty()) << "no capture from inside the dialog";
    EXPECT_TRUE(dialogOpen()) << "the dialog is still there";
    XServerSession::run(QStringLiteral("xdotool"), {"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !dialogOpen(); }, 5000));
    settle(500);
    // With the dialog closed, the same hotkey captures again.
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+e"});
    EXPECT_TRUE(waitFor([&] { return pngsIn(out).size() == 1; }, 8000)) << "back with the main window";
    p.kill();
    p.waitForFinished(5000);
}

// The desktop entry's actions: --scan-desktop captures in the running program, and starts
// the program for it when none runs.
TEST_F(CaptureXTest, TheDesktopActionCapturesInTheRunningProgramOrStartsIt)
{
    const QString out = home.filePath(QStringLiteral("out"));
    writeOptions(QStringLiteral("\"FileName\"=\"act\"\n"));
    QProcess first;
    first.setProcessEnvironment(env);
    // The first instance starts with --scan-desktop, captures once as it comes up and writes
    // act1.png.
    first.start(program(), {QStringLiteral("--scan-desktop")});
    ASSERT_TRUE(first.waitForStarted(5000));
    EXPECT_TRUE(waitFor([&] { return pngsIn(out).size() == 1; }, 15000)) << "started, then captured";
    ASSERT_TRUE(waitFor(mainWindowVisible, 10000));
    settle(500);
    // A second invocation exits with 0 after passing the request to the running instance, which
    // writes act2.png.
    EXPECT_EQ(run({QStringLiteral("--scan-desktop")}), 0) << "handed to the running program";
    EXPECT_TRUE(waitFor([&] { return pngsIn(out).size() == 2; }, 10000)) << "captured by the running program";
    settle(300);
    EXPECT_EQ(differing(QImage(out + QStringLiteral("/act2.png")), backdrop.picture()), 0);
    first.kill();
    first.waitForFinished(5000);
}

// With the ellipse as the scan tool (the drop-down's fourth entry, chosen offscreen in the
// main window's tests), a capture cuts an ellipse out of the screen; outside it the shape's
// background colour.
TEST_F(CaptureXTest, TheEllipseToolCapturesAnEllipse)
{
    const QString out = home.filePath(QStringLiteral("out"));
    writeOptions(QStringLiteral("\"FileName\"=\"ell\"\n\"ScanTool\"=dword:00000003\n"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program(), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(waitFor(mainWindowVisible, 15000));
    settle(500);
    QByteArray ids;
    XServerSession::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^TMainForm$"}, &ids);
    XServerSession::run(QStringLiteral("xdotool"),
                        {"windowactivate", "--sync", QString::fromLatin1(ids.trimmed().split('\n').first())});
    XServerSession::run(QStringLiteral("xdotool"), {"key", "ctrl+d"});
    ASSERT_TRUE(waitFor([] { return !mainWindowVisible(); }, 5000));
    settle(800);
    // Presses at 200,200 and then drags through 260,210, 330,280 and 400,350 (each y being x minus
    // 50), with pauses of 80 ms, so the shape spans about 200x150 from 200,200.
    XServerSession::run(QStringLiteral("xdotool"), {"mousemove", "200", "200", "mousedown", "1"});
    for (const char *step : {"260", "330", "400"}) {
        settle(80);
        XServerSession::run(QStringLiteral("xdotool"), {"mousemove", step, QString::number(QByteArray(step).toInt() - 50)});
    }
    settle(150);
    XServerSession::run(QStringLiteral("xdotool"), {"mouseup", "1"});
    ASSERT_TRUE(waitFor([&] { return pngsIn(out).size() == 1; }, 10000)) << "the capture was written";
    settle(300);
    const QImage shot(out + QStringLiteral("/ell1.png"));
    ASSERT_FALSE(shot.isNull());
    // The backdrop is cut at the drag's start with the shot's own size, so both images share
    // coordinates.
    const QImage screen = backdrop.picture().copy(200, 200, shot.width(), shot.height());
    const QPoint centre(shot.width() / 2, shot.height() / 2);
    // Only the RGB part is compared; alpha is masked out.
    EXPECT_EQ(shot.pixel(centre) & 0xffffff, screen.pixel(centre) & 0xffffff) << "inside: the screen";
    int cornersCut = 0;
    // Points one pixel in from each corner lie outside any ellipse drawn in the box, so all four
    // must differ from the screen.
    for (const QPoint c : {QPoint(1, 1), QPoint(shot.width() - 2, 1), QPoint(1, shot.height() - 2),
                           QPoint(shot.width() - 2, shot.height() - 2)})
        cornersCut += (shot.pixel(c) & 0xffffff) != (screen.pixel(c) & 0xffffff) ? 1 : 0;
    EXPECT_EQ(cornersCut, 4) << "outside the ellipse: the background colour";
    p.kill();
    p.waitForFinished(5000);
}
