// The real ovlaunch32 and orvisto32 under a private X server with a window manager.
#include "XServerSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using ov::test::XServerSession;

namespace {

// The folder with the built ovlaunch32 and orvisto32 comes from ORVISTO_PROGRAM_DIR; start() and
// the tests join it with a program name.
QString programDir()
{
    return qEnvironmentVariable("ORVISTO_PROGRAM_DIR");
}

// Runs xdotool inside the X session and splits its output into non-empty lines; for a search, each
// line is one window id.
QStringList xdotoolLines(const QStringList &args)
{
    QByteArray out;
    XServerSession::run(QStringLiteral("xdotool"), args, &out);
    return QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Mapped windows of class TMainForm only, so a minimised main window drops out of this list and
// shows up again once restored.
QStringList visibleMainWindows()
{
    return xdotoolLines({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                         QStringLiteral("^TMainForm$")});
}

// Gives an empty string when xdotool prints nothing, so a comparison with a window id then fails
// rather than throws.
QString activeWindow()
{
    return xdotoolLines({QStringLiteral("getactivewindow")}).value(0);
}

// Polls pred every 30 ms until it holds or timeoutMs has passed. It then asks once more, so a
// condition that turns true right at the deadline still counts.
template <typename Pred>
bool waitFor(Pred pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (pred())
            return true;
        QThread::msleep(30);
    }
    return pred();
}

// Each test gets a private home under a temporary directory, with registry, runtime and XDG
// folders. Every process started through env reads and writes only those, so one test's settings
// never reach another.
class LauncherXTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString marker; // written by the stand-in program that InstallPath names

    void SetUp() override
    {
        QDir(home.path()).mkpath(QStringLiteral("registry"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        // XDG_RUNTIME_DIR must belong to the user alone (mode 0700 by the XDG base directory
        // rules), or programs that check it may refuse or warn.
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("ORVISTO_REGISTRY_DIR"), home.path() + QStringLiteral("/registry"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        // Forces the xcb platform so the programs draw on the test's X server and xdotool can see
        // their windows.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        marker = home.path() + QStringLiteral("/started");
    }

    // A program that only notes that it ran, named by InstallPath.
    QString standInProgram()
    {
        // The folder name has a space, so the script only runs if the launcher passes its path as
        // one argument.
        const QString path = home.path() + QStringLiteral("/stand in/orvisto32");
        QDir().mkpath(home.path() + QStringLiteral("/stand in"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its argument count into marker. Tests read marker back both to learn
        // that it ran and to see that it got no arguments.
        f.write("#!/bin/sh\necho \"$#\" > \"" + marker.toUtf8() + "\"\n");
        f.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    void setInstallPath(const QString &path)
    {
        // Writes the whole current-user hive as .reg text with one key holding InstallPath. The
        // file is replaced, so any earlier values are gone.
        QFile f(home.path() + QStringLiteral("/registry/HKEY_CURRENT_USER.reg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0]\n"
                "\"InstallPath\"=\"" + path.toUtf8() + "\"\n");
    }

    // Starts a program from programDir with the shared env and forwards its output to the test's
    // own. A failed start only fails the expectation, and the process is still returned.
    std::unique_ptr<QProcess> start(const QString &program, const QStringList &args = {})
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        p->start(programDir() + QLatin1Char('/') + program, args);
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    // Kills only a process that still runs, and waits so that none outlives its test.
    static void stop(QProcess &p)
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

    // The launcher's menu on the screen.
    static QStringList menuWindows(const QProcess &launcher)
    {
        // Any visible window owned by the launcher's process id counts as its menu.
        return xdotoolLines({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(launcher.processId())});
    }
};

} // namespace

// orvisto32 must first record its canonical path as InstallPath in the hive. Then the main window
// is minimised twice, and each time the launcher brings it back, once by the menu and once by
// --use. Each launcher run must end with exit code 0, leaving the window visible and active again.
TEST_F(LauncherXTest, BringsAMinimisedMainWindowBackAsTheActiveOne)
{
    auto program = start(QStringLiteral("orvisto32"));
    ASSERT_TRUE(waitFor([] { return visibleMainWindows().size() == 1; }, 15000)) << "the main window appears";
    const QString window = visibleMainWindows().value(0);
    {
        // The program noted its own path for the launcher.
        QFile hive(home.path() + QStringLiteral("/registry/HKEY_CURRENT_USER.reg"));
        ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
        EXPECT_TRUE(hive.readAll().contains("\"InstallPath\"=\"" + QFileInfo(programDir() + QStringLiteral("/orvisto32")).canonicalFilePath().toUtf8() + "\""));
    }

    struct Case
    {
        const char *what;
        QStringList args;
    };
    const Case cases[] = {{"the menu's \"Orvisto verwenden\"", {}}, {"--use", {QStringLiteral("--use")}}};
    for (const Case &c : cases) {
        XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
        ASSERT_TRUE(waitFor([] { return visibleMainWindows().isEmpty(); }, 5000)) << c.what << ": minimised";

        // The pointer is placed at a fixed spot before the launcher starts, so the menu opens in
        // the same place on every run.
        XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
        auto launcher = start(QStringLiteral("ovlaunch32"), c.args);
        if (c.args.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return !menuWindows(*launcher).isEmpty(); }, 10000)) << "the menu opens";
            // Down highlights the first entry, the enabled one, and Return triggers it.
            XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
        }
        ASSERT_TRUE(launcher->waitForFinished(10000)) << c.what << ": the launcher ends";
        EXPECT_EQ(launcher->exitCode(), 0) << c.what;
        EXPECT_TRUE(waitFor([&] { return visibleMainWindows() == QStringList{window}; }, 5000)) << c.what << ": back";
        EXPECT_TRUE(waitFor([&] { return activeWindow() == window; }, 5000)) << c.what << ": active";
    }
    // No script was written in this test, so marker stays absent only if nothing else wrote to
    // that path.
    EXPECT_FALSE(QFile::exists(marker));
    stop(*program);
}

TEST_F(LauncherXTest, WithNothingRunningStartsTheProgramInstallPathNames)
{
    // With no main window running, --use must read InstallPath and start the script.
    setInstallPath(standInProgram());
    QElapsedTimer timer;
    timer.start();
    auto launcher = start(QStringLiteral("ovlaunch32"), {QStringLiteral("--use")});
    ASSERT_TRUE(launcher->waitForFinished(10000));
    EXPECT_EQ(launcher->exitCode(), 0);
    // Finishing within 1.5 s shows the launcher does not wait out a timeout before deciding that
    // nothing runs.
    EXPECT_LT(timer.elapsed(), 1500) << "the guard is asked before the socket is waited for";
    ASSERT_TRUE(waitFor([&] { return QFile::exists(marker); }, 5000)) << "the program was started";
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "0\n" is the script's argument count, so the program was started with no arguments.
    EXPECT_EQ(f.readAll(), QByteArray("0\n")) << "without arguments";
}

// Each case starts with no hive file. A missing or empty InstallPath ends quietly with exit 0. A
// relative path or a folder ends with exit 1 and one line on stderr.
TEST_F(LauncherXTest, StartsNothingWithoutAProgramToStart)
{
    struct Case
    {
        const char *what;
        std::optional<QString> installPath;
        int exitCode;
        const char *stderrHas;
    };
    // nullopt writes no hive at all, while an empty QString writes the key with an empty
    // InstallPath value.
    const Case cases[] = {
        {"no InstallPath", std::nullopt, 0, ""},
        {"an empty InstallPath", QString(), 0, ""},
        {"a relative InstallPath", QStringLiteral("orvisto32"), 1, "ovlaunch32: InstallPath names no program file"},
        {"a folder", QStringLiteral("/tmp"), 1, "ovlaunch32: InstallPath names no program file"},
    };
    for (const Case &c : cases) {
        QFile::remove(home.path() + QStringLiteral("/registry/HKEY_CURRENT_USER.reg"));
        if (c.installPath)
            setInstallPath(*c.installPath);
        const QString hive = home.path() + QStringLiteral("/registry/HKEY_CURRENT_USER.reg");
        QFile before(hive);
        // The hive bytes, or "none" when the file is absent, are compared after the run to prove
        // the launcher changed nothing.
        const QByteArray settings = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray("none");
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        launcher.start(programDir() + QStringLiteral("/ovlaunch32"), {QStringLiteral("--use")});
        ASSERT_TRUE(launcher.waitForFinished(5000)) << c.what;
        EXPECT_EQ(launcher.exitCode(), c.exitCode) << c.what;
        const QByteArray errors = launcher.readAllStandardError();
        EXPECT_TRUE(errors.startsWith(c.stderrHas)) << c.what << ": " << errors.constData();
        EXPECT_LE(errors.count('\n'), 1) << c.what;
        EXPECT_TRUE(visibleMainWindows().isEmpty()) << c.what;
        QFile after(hive);
        EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray("none"), settings)
            << c.what << ": the launcher writes no settings";
    }
}

// The menu is opened without arguments and dismissed by Escape or by a click at 1000,900, away
// from the pointer spot where it opens. The launcher must end with exit 0 and start nothing.
TEST_F(LauncherXTest, EndsOnEscapeOrAClickOutsideWithoutStartingAnything)
{
    setInstallPath(standInProgram());
    struct Case
    {
        const char *what;
        QStringList keysOrClick;
    };
    const Case cases[] = {
        {"Escape", {QStringLiteral("key"), QStringLiteral("Escape")}},
        {"a click outside",
         {QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("900"), QStringLiteral("click"), QStringLiteral("1")}},
    };
    for (const Case &c : cases) {
        XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")});
        auto launcher = start(QStringLiteral("ovlaunch32"));
        ASSERT_TRUE(waitFor([&] { return !menuWindows(*launcher).isEmpty(); }, 10000)) << c.what << ": the menu opens";
        XServerSession::run(QStringLiteral("xdotool"), c.keysOrClick);
        ASSERT_TRUE(launcher->waitForFinished(5000)) << c.what << ": the launcher ends";
        EXPECT_EQ(launcher->exitCode(), 0) << c.what;
    }
    // Waiting 300 ms after both cases gives a late start time to write marker before its absence
    // is checked.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker)) << "nothing was started";
}
