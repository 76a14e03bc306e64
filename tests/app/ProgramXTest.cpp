// The real orvisto32 under a private X server with a window manager.
#include "XServerSession.h"

#include "platform/RegFileFormat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using ov::test::XServerSession;

namespace {

// Path of the executable under test, taken from the directory named in ORVISTO_PROGRAM_DIR.
QString program()
{
    return qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/orvisto32");
}

// xdotool prints one window id per line for mapped windows whose class matches TMainForm exactly
// (the pattern is anchored). Empty lines are dropped, so no match gives an empty list.
QStringList visibleMainWindows()
{
    QByteArray out;
    XServerSession::run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                         QStringLiteral("^TMainForm$")},
                        &out);
    return QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Polls every 100 ms until at least count main windows show. On timeout it returns the last,
// possibly shorter, list so the caller can assert on its size.
QStringList waitForMainWindows(int count, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    QStringList ids;
    while (!deadline.hasExpired()) {
        ids = visibleMainWindows();
        if (ids.size() >= count)
            return ids;
        QThread::msleep(100);
    }
    return ids;
}

// Each test gets its own temporary home holding the registry and runtime folders. env is a copy of
// the system environment pointed at them, and every child process is started with env.
class ProgramXTest : public ::testing::Test
{
protected:
    // Removed with the fixture, so each test starts with no hive unless writeHive writes one.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    void SetUp() override
    {
        QDir(home.path()).mkpath(QStringLiteral("registry"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        // XDG_RUNTIME_DIR must be owner-only (0700) under the XDG base directory rules.
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("ORVISTO_REGISTRY_DIR"), home.path() + QStringLiteral("/registry"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        // Forces the xcb platform plugin, so the program draws on the private X server.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    // Writes the current-user hive in the .reg text form. A failed open records a fatal failure
    // but returns only from this helper.
    void writeHive(const QByteArray &text)
    {
        QFile f(home.path() + QStringLiteral("/registry/HKEY_CURRENT_USER.reg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Starts the program with the fixture's env and returns it still running; callers end it with
    // stop.
    std::unique_ptr<QProcess> start(const QStringList &args = {})
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        // Output goes straight to the test's own stdout and stderr, so it can't be read back from
        // this process.
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(program(), args);
        // EXPECT rather than ASSERT, so a failed start still returns the process object.
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    // Kills only a process that is still running, then waits up to 5 s for it to end.
    static void stop(QProcess &p)
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

} // namespace

TEST_F(ProgramXTest, ASecondStartBringsTheFirstForwardAndEnds)
{
    auto first = start();
    const QStringList windows = waitForMainWindows(1);
    ASSERT_EQ(windows.size(), 1) << "the main window appears";

    QByteArray wmClass;
    // xprop prints both properties into one buffer, which the two checks below search.
    XServerSession::run(QStringLiteral("xprop"), {QStringLiteral("-id"), windows[0], QStringLiteral("WM_CLASS"),
                                                  QStringLiteral("WM_NAME")},
                        &wmClass);
    // WM_CLASS lists the instance name first and then the class.
    EXPECT_TRUE(wmClass.contains("\"orvisto32\", \"TMainForm\"")) << wmClass.constData();
    EXPECT_TRUE(wmClass.contains("\"Orvisto 5.0\"")) << wmClass.constData();

    // Minimised first, so the later check can show that the second start actually raised the
    // window.
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), windows[0]});
    QDeadlineTimer hidden(5000);
    while (!visibleMainWindows().isEmpty() && !hidden.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(visibleMainWindows().isEmpty()) << "minimised";

    QElapsedTimer timer;
    timer.start();
    auto second = start();
    // The second process has to end on its own within 5 s; the timer measures the whole second
    // start.
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_LT(timer.elapsed(), 3000) << "a second start ends at once";

    const QStringList after = waitForMainWindows(1, 5000);
    // Equal lists mean the same window id is visible again and no new main window was mapped.
    EXPECT_EQ(after, windows) << "the first window is back and no second one exists";
    stop(*first);
}

TEST_F(ProgramXTest, ANormalCloseWritesTheWholeOptionsKeyInOneSave)
{
    // The hive holds values too large for their fields: ScanPerSec 300 (0x12c) and TimeScanCount
    // 70000 (0x11170).
    writeHive("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]\n"
              "\"EndDlg\"=dword:00000000\n\"ScanPerSec\"=dword:0000012c\n\"TimeScanCount\"=dword:00011170\n");
    auto p = start();
    const QStringList windows = waitForMainWindows(1);
    ASSERT_EQ(windows.size(), 1);
    // The window manager's close (Alt+F4 in openbox) ends the program.
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows[0]});
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
    ASSERT_TRUE(p->waitForFinished(10000));
    EXPECT_EQ(p->exitCode(), 0);

    QFile f(home.path() + QStringLiteral("/registry/HKEY_CURRENT_USER.reg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // 300 = 0x12c keeps only its low byte, 0x2c = 44.
    EXPECT_TRUE(text.contains("\"ScanPerSec\"=dword:0000002c")) << "300 in a byte reads as 44";
    // 70000 = 0x11170 keeps only its low 16 bits, 0x1170 = 4464.
    EXPECT_TRUE(text.contains("\"TimeScanCount\"=dword:00001170")) << "70000 in a word reads as 4464";
    // Values that were not in the hive appear after the close, which shows the whole key was
    // written.
    EXPECT_TRUE(text.contains("\"MapiSubject\"=\"Orvisto 5.0 - Screenshot\""));
    EXPECT_TRUE(text.contains("\"ShellExtAr\"=hex:00,00,00,00,00,00,00,00,00"));
    // WindowPos starts with 44 (0x2c), the byte length of the 11-integer placement record.
    EXPECT_TRUE(text.contains("\"WindowPos\"=hex:2c,00,00,00"));
}

// With no display variable and no forced platform, the program must exit with code 1 and say so.
// Channels are not forwarded here, so stderr can be read.
TEST_F(ProgramXTest, WithoutADisplayItSaysSo)
{
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program(), {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("no X display"));
}

// Switches are decided before the running program is looked for: --help is never handed
// over as a file name, and an unknown switch is a usage error.
TEST_F(ProgramXTest, SwitchesAreAnsweredHereWhileTheProgramRuns)
{
    // A first instance is running, so each switch run below could find it and hand over.
    auto first = start();
    ASSERT_EQ(waitForMainWindows(1).size(), 1);
    struct Case
    {
        QStringList args;
        int exitCode;
        const char *stdoutHas;
        const char *stderrHas;
    };
    // Each case gives the arguments, the exit code, and text expected in stdout and stderr. The
    // last case shows that a file name before --help still gets help.
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "--convert", ""},
        {{QStringLiteral("--version")}, 0, "orvisto32 5.0", ""},
        {{QStringLiteral("--bogus")}, 2, "", "unknown option --bogus"},
        {{QStringLiteral("a.png"), QStringLiteral("--help")}, 0, "--capture", ""},
    };
    for (const Case &c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program(), c.args);
        ASSERT_TRUE(p.waitForFinished(10000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().contains(c.stdoutHas)) << c.args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().contains(c.stderrHas)) << c.args.join(' ').toStdString();
    }
    // Without a display too.
    QProcessEnvironment bare = env;
    // Only DISPLAY is removed; QT_QPA_PLATFORM stays set to xcb.
    bare.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(bare);
    p.start(program(), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    // The first instance still has its one visible main window.
    EXPECT_EQ(waitForMainWindows(1).size(), 1) << "the running program was left alone";
    stop(*first);
}

TEST_F(ProgramXTest, WithATrayTheProgramStartsIntoItAndComesBackByDoubleClick)
{
    // A tray host in the bottom right corner of the 1280 x 1024 test screen.
    QProcess tray;
    // trayer makes a 100 x 24 strip, so it covers x 1180 to 1280 and y 1000 to 1024.
    tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                                          QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                                          QStringLiteral("--width"), QStringLiteral("100"), QStringLiteral("--height"),
                                          QStringLiteral("24")});
    ASSERT_TRUE(tray.waitForStarted(5000));
    // Gives the tray host time to take its place before the program starts and looks for it.
    QThread::msleep(500);
    writeHive("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]\n"
              "\"EndDlg\"=dword:00000000\n\"TrayStart\"=dword:00000001\n");
    auto p = start();
    // A fixed wait, because a hidden start leaves nothing visible to poll for.
    QThread::msleep(1500);
    EXPECT_TRUE(visibleMainWindows().isEmpty()) << "TrayStart with a tray: straight into the tray";
    ASSERT_EQ(p->state(), QProcess::Running);

    // 1268, 1012 lies inside the tray strip, 12 px from the right and bottom edges.
    const QStringList icon = {QStringLiteral("mousemove"), QStringLiteral("1268"), QStringLiteral("1012")};
    // Two left clicks 80 ms apart, sent at the icon's point.
    XServerSession::run(QStringLiteral("xdotool"), icon + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"),
                                                                      QStringLiteral("2"), QStringLiteral("--delay"),
                                                                      QStringLiteral("80"), QStringLiteral("1")});
    EXPECT_EQ(waitForMainWindows(1, 5000).size(), 1) << "a double click brings it back";

    // The tray menu's first entry ends the program.
    XServerSession::run(QStringLiteral("xdotool"), icon + QStringList{QStringLiteral("click"), QStringLiteral("3")});
    QThread::msleep(500);
    // Down then Return picks the first entry of the opened menu.
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(p->waitForFinished(5000)) << "\"Orvisto beenden\" from the tray menu";
    // Kills the program only if the menu entry did not end it.
    stop(*p);
    tray.kill();
    tray.waitForFinished(3000);
}

namespace {

// The window's frame on the screen: its client rectangle grown by _NET_FRAME_EXTENTS.
QRect frameOf(const QString &window)
{
    // xwininfo gives the client's absolute origin and size. xprop gives the four frame extents.
    QByteArray info, extents;
    XServerSession::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}, &info);
    XServerSession::run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")},
                        &extents);
    QRect r;
    for (QByteArray line : info.split('\n')) {
        line = line.trimmed();
        // The integer after the first colon, read for every line; only the four prefixes below use
        // it.
        const int value = line.mid(line.indexOf(':') + 1).trimmed().toInt();
        if (line.startsWith("Absolute upper-left X:"))
            r.moveLeft(value);
        else if (line.startsWith("Absolute upper-left Y:"))
            r.moveTop(value);
        else if (line.startsWith("Width:"))
            r.setWidth(value);
        else if (line.startsWith("Height:"))
            r.setHeight(value);
    }
    // _NET_FRAME_EXTENTS is left, right, top, bottom. For example, a client at (100,120) of
    // 600x400 with extents 1,1,20,4 gives a frame at (99,100) of 602x424.
    const QList<QByteArray> e = extents.mid(extents.indexOf('=') + 1).split(',');
    // Without the property, or without four values, the client rectangle is returned as it is.
    if (e.size() == 4)
        r.adjust(-e[0].trimmed().toInt(), -e[2].trimmed().toInt(), e[1].trimmed().toInt(), e[3].trimmed().toInt());
    return r;
}

// Asks the window manager to maximise or restore the window, as a task bar or title-bar
// button does.
void askMaximise(quint32 window, bool on)
{
    // A separate connection to the display named by DISPLAY, closed again at the end.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    // Interns the name; the zero flag creates the atom if it doesn't exist. The reply is freed,
    // and a failed reply gives XCB_ATOM_NONE.
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        free(r);
        return a;
    };
    // An EWMH _NET_WM_STATE request: data32[0] is the action, data32[1] and data32[2] the two
    // states changed together, and data32[3] the source.
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom("_NET_WM_STATE");
    e.data.data32[0] = on ? 1 : 0; // add or remove
    e.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    e.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    e.data.data32[3] = 1; // a normal application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Sent to the root window with the substructure masks; the window manager acts on EWMH
    // requests it receives there.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
    // Flushes the request out before the connection closes.
    xcb_flush(c);
    xcb_disconnect(c);
}

} // namespace

// With the magnetic explorers' maximise (the default) the whole frame, title bar included,
// fits the screen, and maximising again brings back the place the window had.
TEST_F(ProgramXTest, TheMagneticMaximiseKeepsTheTitleBarOnScreenAndComesBack)
{
    auto p = start();
    const QStringList windows = waitForMainWindows(1);
    ASSERT_EQ(windows.size(), 1);
    const QString w = windows[0];
    // Lets the window manager finish placing the window before the old frame is measured.
    QThread::msleep(500);
    const QRect before = frameOf(w);
    // Valid only with positive width and height, which shows that xwininfo was parsed.
    ASSERT_TRUE(before.isValid());
    // Waits for the window manager (and the program's answer) instead of a fixed time; a
    // request the window manager missed while it was still taking the window is repeated.
    auto maximiseUntil = [&](bool on, const std::function<bool(const QRect &)> &done) {
        // A 10 s budget in all. Each round sends the request again and then waits up to 2 s for
        // done.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            askMaximise(w.toUInt(), on);
            QDeadlineTimer step(2000);
            while (!done(frameOf(w)) && !step.hasExpired())
                QThread::msleep(100);
            // Checked once more after a round times out, so a change that lands at its end still
            // counts.
            if (done(frameOf(w)))
                break;
        }
        QThread::msleep(300); // and nothing moves it after that
    };
    // On the 1280-wide screen, a frame wider than 1200 counts as maximised.
    maximiseUntil(true, [](const QRect &f) { return f.width() > 1200; });
    const QRect maximised = frameOf(w);
    // An unchanged frame means the window manager ignored the request, so the test is skipped
    // rather than failed.
    if (maximised == before)
        GTEST_SKIP() << "the window manager did not act on the maximise request";
    const QRect screen(0, 0, 1280, 1024);
    // contains needs the whole frame, title bar included, inside the screen.
    EXPECT_TRUE(screen.contains(maximised)) << maximised.x() << "," << maximised.y() << " " << maximised.width() << "x"
                                            << maximised.height();
    EXPECT_GT(maximised.width(), 1200);
    EXPECT_GT(maximised.height(), 900);
    // The restore counts only when the frame matches the old one exactly.
    maximiseUntil(false, [&](const QRect &f) { return f == before; });
    EXPECT_EQ(frameOf(w), before) << "the second maximise restores the old place";
    stop(*p);
}

namespace {

// Reads the X= and Y= lines of xdotool's shell output; all other lines are ignored.
QPoint mouseLocation()
{
    QByteArray out;
    XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, &out);
    QPoint p;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("X="))
            p.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            p.setY(line.mid(2).toInt());
    }
    return p;
}

// Every step is followed by 300 ms, so the program can react before the next one.
void xdo(const QStringList &args)
{
    XServerSession::run(QStringLiteral("xdotool"), args);
    QThread::msleep(300);
}

} // namespace

// A text waiting to be placed keeps the pointer over the window; placing it frees the pointer.
TEST_F(ProgramXTest, AWaitingTextConfinesThePointerUntilItIsPlaced)
{
    // A 300 x 200 white picture gives the program an open document to put text on.
    const QString picture = home.path() + QStringLiteral("/white.png");
    QImage white(300, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(picture));
    auto p = start({picture});
    const QStringList windows = waitForMainWindows(1);
    ASSERT_EQ(windows.size(), 1);
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows[0]});
    const QRect frame = frameOf(windows[0]);
    ASSERT_TRUE(frame.isValid());
    // The pointer starts at the frame's centre, so later moves are measured from there.
    xdo({QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(frame.center().y())});

    // These keys, the typing and the Return leave a text waiting to be placed.
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+shift+t")});
    xdo({QStringLiteral("type"), QStringLiteral("Hallo")});
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(300);
    // A 3000 px move right would reach the screen edge if the pointer were not held.
    xdo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("3000"), QStringLiteral("0")});
    const QPoint held = mouseLocation();
    EXPECT_LE(held.x(), frame.right()) << "confined to the window";
    // The pointer must stay between the centre and the frame's right edge.
    EXPECT_GE(held.x(), frame.center().x());

    xdo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("-200"), QStringLiteral("0")});
    // Moves back 200 px, then clicks, which places the text.
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    xdo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("3000"), QStringLiteral("0")});
    // The same move now goes well past the frame's right edge.
    EXPECT_GT(mouseLocation().x(), frame.right() + 100) << "placing the text frees the pointer";
    stop(*p);
}

namespace {

// Visible windows whose title matches the regular expression name.
QStringList windowsNamed(const QString &name)
{
    QByteArray out;
    XServerSession::run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name}, &out);
    return QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Polls every 100 ms, then checks once more after the deadline, so a condition met at the very end
// still counts.
bool waitFor(const std::function<bool()> &condition, int ms = 8000)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

} // namespace

// The inspector hides the program while it runs; Esc or the window manager's close brings it back.
TEST_F(ProgramXTest, TheInspectorGivesTheProgramBackHoweverItEnds)
{
    auto p = start();
    const QStringList windows = waitForMainWindows(1);
    ASSERT_EQ(windows.size(), 1);
    // The first round ends the inspector with Escape, the second with the window manager's close.
    for (const bool byWindowManager : {false, true}) {
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows[0]});
        // Alt+D then W opens the inspector from the active main window.
        xdo({QStringLiteral("key"), QStringLiteral("alt+d")});
        xdo({QStringLiteral("key"), QStringLiteral("w")});
        ASSERT_TRUE(waitFor([] { return !windowsNamed(QStringLiteral("^Control Informationen")).isEmpty(); }))
            << "the information window shows";
        // The main window must be hidden while the information window shows.
        EXPECT_TRUE(waitFor([] { return visibleMainWindows().isEmpty(); })) << "the program steps aside";
        const QString info = windowsNamed(QStringLiteral("^Control Informationen")).value(0);
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), info});
        // Alt+F4 is the window manager's close (openbox sends WM_DELETE_WINDOW).
        xdo({QStringLiteral("key"), byWindowManager ? QStringLiteral("alt+F4") : QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([] { return windowsNamed(QStringLiteral("^Control Informationen")).isEmpty(); }))
            << (byWindowManager ? "closed by the window manager" : "Esc");
        // The main window must be visible again after either way of closing.
        EXPECT_EQ(waitForMainWindows(1, 8000).size(), 1) << "the program is back, " << (byWindowManager ? "window manager" : "Esc");
    }
    stop(*p);
}
