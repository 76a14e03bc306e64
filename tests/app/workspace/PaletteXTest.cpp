// Palettes dragged with the mouse under a real window manager, across a restart.
#include "XServerSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using ov::test::XServerSession;

namespace {

// Runs xdotool through XServerSession::run, reads its standard output as Latin-1 and trims it. The
// exit status is ignored, so a failed command looks like empty output.
QString xdotool(const QStringList &args)
{
    QByteArray out;
    XServerSession::run(QStringLiteral("xdotool"), args, &out);
    return QString::fromLatin1(out).trimmed();
}

// The first visible window matching the search, waiting for it up to the timeout.
QString waitForWindow(const QStringList &search, int timeoutMs = 15000)
{
    // Polls every 100 ms. xdotool prints one id per line, and the first line is returned. An empty
    // string means the timeout passed.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString ids = xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + search);
        if (!ids.isEmpty())
            return ids.section(QLatin1Char('\n'), 0, 0);
        QThread::msleep(100);
    }
    return {};
}

// Returns true as soon as the search finds no visible window, and false if one is still there at
// the timeout.
bool waitUntilGone(const QStringList &search, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + search).isEmpty())
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Parses the KEY=value lines of the --shell output. moveLeft and moveTop keep the size and
// setWidth and setHeight keep the position, so the line order does not matter. Keys that are
// missing leave the QRect defaults.
QRect geometryOf(const QString &window)
{
    QRect r;
    for (const QString &line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split('\n')) {
        // The value is read before the key is matched, so other lines such as the window id are
        // parsed and then ignored.
        const int value = line.section('=', 1).toInt();
        if (line.startsWith("X="))
            r.moveLeft(value);
        else if (line.startsWith("Y="))
            r.moveTop(value);
        else if (line.startsWith("WIDTH="))
            r.setWidth(value);
        else if (line.startsWith("HEIGHT="))
            r.setHeight(value);
    }
    return r;
}

// A floating palette belongs to the main window (the window manager keeps it above), and a
// click into the main window leaves it above, not behind.
void expectAboveMainWindow(const QString &palette, const QString &main)
{
    QByteArray transient;
    XServerSession::run(QStringLiteral("xprop"), {QStringLiteral("-id"), palette, QStringLiteral("WM_TRANSIENT_FOR")},
                        &transient);
    // xprop shows window ids in hex, while xdotool gives them in decimal, so the main id is
    // converted before the search.
    EXPECT_TRUE(transient.contains(QByteArray::number(main.toULongLong(), 16))) << transient.constData();
    // A click at 300,300 inside the main window activates it, which is the case where a palette
    // could drop behind.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QStringLiteral("300"), QStringLiteral("300"),
             QStringLiteral("click"), QStringLiteral("1")});
    // Gives the window manager time to restack before the list is read.
    QThread::msleep(300);
    QByteArray stacking;
    XServerSession::run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")},
                        &stacking);
    // The 0x prefix matches how xprop writes ids in the list.
    const QByteArray mainHex = "0x" + QByteArray::number(main.toULongLong(), 16);
    const QByteArray paletteHex = "0x" + QByteArray::number(palette.toULongLong(), 16);
    // The stacking list runs from bottom to top, so a later position means the palette is above
    // the main window.
    EXPECT_GT(stacking.indexOf(paletteHex), stacking.indexOf(mainHex)) << "the palette stays above: " << stacking.constData();
}

// Anchored patterns make the searches match the exact class or name only.
const QStringList kMainWindow{QStringLiteral("--class"), QStringLiteral("^TMainForm$")};
const QStringList kStandardPalette{QStringLiteral("--name"), QStringLiteral("^Standard$")};

class PaletteXTest : public ::testing::Test
{
protected:
    // A fresh home per test holds the registry, runtime and config folders, and both program
    // starts in a test share it.
    QTemporaryDir home;

    void SetUp() override
    {
        QDir(home.path()).mkpath(QStringLiteral("registry"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        // Owner-only rights, the mode Qt expects of a runtime directory.
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile hive(home.path() + QStringLiteral("/registry/HKEY_CURRENT_USER.reg"));
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
        // Preloads the registry file so that the Options key exists with EndDlg stored as 0 before
        // the first start.
        hive.write("Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]\n\"EndDlg\"=dword:00000000\n");
    }

    std::unique_ptr<QProcess> start()
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the registry, runtime and config into the test's home, so the second start finds
        // what the first one stored.
        env.insert(QStringLiteral("ORVISTO_REGISTRY_DIR"), home.path() + QStringLiteral("/registry"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p->setProcessEnvironment(env);
        // The program's output goes straight into the test log.
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        // The program path comes from the test's own environment.
        p->start(qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/orvisto32"), {});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    static void closeByWindowManager(QProcess &p, const QString &window)
    {
        // --sync waits until the window is active, so alt+F4 reaches the main window.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
        EXPECT_TRUE(p.waitForFinished(10000));
        // Killed only if it is still running after ten seconds, so a hung program cannot outlive
        // the test.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

    // Presses at a point, moves there in steps (as a hand would), releases.
    static void drag(const QStringList &from, const QPoint &to)
    {
        xdotool(QStringList{QStringLiteral("mousemove")} + from + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")});
        // Steps through points 50 pixels and then about 11 pixels short of the target, with 60 ms
        // between moves, before reaching it.
        for (const QPoint &step : {to - QPoint(40, 30), to - QPoint(10, 5), to}) {
            QThread::msleep(60);
            xdotool({QStringLiteral("mousemove"), QString::number(step.x()), QString::number(step.y())});
        }
        QThread::msleep(60);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
};

} // namespace

TEST_F(PaletteXTest, APaletteDraggedOutFloatsThereAgainAfterARestartAndDocksWhenDraggedBack)
{
    auto first = start();
    const QString main = waitForWindow(kMainWindow);
    ASSERT_FALSE(main.isEmpty());
    // Lets the main window settle before the drag starts.
    QThread::msleep(300);
    // The Standard palette's grip: the left edge of the row below the menu.
    drag({QStringLiteral("--window"), main, QStringLiteral("4"), QStringLiteral("42")}, QPoint(150, 560));
    const QString floating = waitForWindow(kStandardPalette, 5000);
    ASSERT_FALSE(floating.isEmpty()) << "the palette floats in its own window";
    const QRect before = geometryOf(floating);
    // The grab point (4, 14 into the palette) stays under the pointer; the window adds its
    // 2-pixel border and 15-pixel caption.
    const QPoint expected(150 - 4 - 2, 560 - 14 - 17);
    // Allows 2 pixels in total between the two axes.
    EXPECT_LE((before.topLeft() - expected).manhattanLength(), 2) << before.x() << "," << before.y();

    expectAboveMainWindow(floating, main);
    closeByWindowManager(*first, main);

    auto second = start();
    const QString main2 = waitForWindow(kMainWindow);
    ASSERT_FALSE(main2.isEmpty());
    const QString again = waitForWindow(kStandardPalette, 5000);
    ASSERT_FALSE(again.isEmpty()) << "still floating after the restart";
    // The restored window must match the saved geometry exactly.
    EXPECT_EQ(geometryOf(again), before);
    expectAboveMainWindow(again, main2);

    // Its caption dragged onto the control bar docks it again.
    const QRect bar = geometryOf(main2);
    // Grabs the caption 30,6 inside the floating window and drops it 40,34 into the main window's
    // area.
    drag({QString::number(before.x() + 30), QString::number(before.y() + 6)}, bar.topLeft() + QPoint(40, 34));
    // Docking removes the floating window, so its disappearance is the sign that it docked.
    EXPECT_TRUE(waitUntilGone(kStandardPalette)) << "docked: the floating window is gone";
    closeByWindowManager(*second, main2);
}
