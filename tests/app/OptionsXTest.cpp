// The Options dialog in the real program: Ctrl+F11 opens it, "&OK" saves at once, and a
// change that needs a restart brings up a new instance after the old one has ended.
#include "XServerSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using ov::test::XServerSession;

namespace {

// Runs xdotool's visible-window search, by class when byClass is set and by name otherwise, and
// splits its output into one window id per line; no match gives an empty list.
QStringList windowsNamed(const QString &pattern, bool byClass = false)
{
    QByteArray out;
    XServerSession::run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         byClass ? QStringLiteral("--class") : QStringLiteral("--name"), pattern},
                        &out);
    return QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Polls every 100 ms until a window matches or timeoutMs runs out; on timeout it returns an empty
// list, so callers test isEmpty().
QStringList waitFor(const QString &pattern, bool byClass = false, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    QStringList ids;
    // The assignment inside the condition keeps the last result, so the loop's exit value is the
    // list returned.
    while (!deadline.hasExpired() && (ids = windowsNamed(pattern, byClass)).isEmpty())
        QThread::msleep(100);
    return ids;
}

void keys(const QStringList &sequence)
{
    for (const QString &k : sequence) {
        XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("key"), k});
        // The pause after each key lets the program handle it before the next one arrives.
        QThread::msleep(150);
    }
}

// The program folder of the build, copied so that the dialog's folder actions stay private.
bool copyFolder(const QString &from, const QString &to)
{
    // Only files are listed, hidden ones included, so directories are made below from each file's
    // own path.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Swaps the source prefix for the target; from "/b/Templates" and file
        // "/b/Templates/x/a.dot" the target is to + "/x/a.dot".
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, and the first failed file ends the copy with false.
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// Gives each test a fresh temporary home whose registry, runtime, program, config and data paths
// are passed to the program through env.
class OptionsXTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The binary runs from the build folder, while ORVISTO_PROGRAM_DIR in env points at the
    // private copy.
    QString executable = qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/orvisto32");

    void SetUp() override
    {
        for (const char *d : {"registry", "runtime", "program"})
            QDir(home.path()).mkpath(QLatin1String(d));
        // The runtime folder is made owner-only, since Qt warns about an XDG_RUNTIME_DIR with
        // wider permissions.
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(copyFolder(qEnvironmentVariable("ORVISTO_PROGRAM_DIR") + QStringLiteral("/Templates"),
                               home.filePath(QStringLiteral("program/Templates"))));
        env.insert(QStringLiteral("ORVISTO_REGISTRY_DIR"), home.filePath(QStringLiteral("registry")));
        env.insert(QStringLiteral("ORVISTO_PROGRAM_DIR"), home.filePath(QStringLiteral("program")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // Forces the X11 backend, so the windows appear on the server xdotool searches.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QFile hive(home.filePath(QStringLiteral("registry/HKEY_CURRENT_USER.reg")));
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
        // Seeds the hive with Intro and TnaUse off and a ScanDelay value, so a test can see which
        // values the program changes.
        hive.write("Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]\n"
                   "\"Intro\"=dword:00000000\n\"TnaUse\"=dword:00000000\n\"ScanDelay\"=dword:00000064\n");
    }

    std::unique_ptr<QProcess> start()
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(executable, {});
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    QByteArray hiveText() const
    {
        QFile f(home.filePath(QStringLiteral("registry/HKEY_CURRENT_USER.reg")));
        // An unreadable or missing hive reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Ctrl+F11 in the main window; the dialog's id.
    QString openDialog()
    {
        const QStringList main = waitFor(QStringLiteral("^TMainForm$"), true);
        if (main.isEmpty())
            return {};
        // --sync waits until the main window is active, so Ctrl+F11 goes to it and not to another
        // window.
        XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), main[0]});
        QThread::msleep(300);
        keys({QStringLiteral("ctrl+F11")});
        // value(0) yields an empty string when the dialog never appeared, which callers treat as
        // failure.
        return waitFor(QStringLiteral("Orvisto-Einstellungen"), false, 10000).value(0);
    }

    static void stop(QProcess &p)
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

} // namespace

TEST_F(OptionsXTest, ConfirmingSavesEveryValueAtOnce)
{
    auto p = start();
    ASSERT_FALSE(openDialog().isEmpty()) << "Ctrl+F11 opens the dialog";
    keys({QStringLiteral("alt+i"), QStringLiteral("Return")}); // "&Intro anzeigen", then "&OK"
    QDeadlineTimer deadline(5000);
    while (!windowsNamed(QStringLiteral("Orvisto-Einstellungen")).isEmpty() && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_TRUE(windowsNamed(QStringLiteral("Orvisto-Einstellungen")).isEmpty()) << "the dialog closed";
    const QByteArray text = hiveText();
    EXPECT_TRUE(text.contains("\"Intro\"=dword:00000001")) << text.constData();
    EXPECT_TRUE(text.contains("\"ScanDelay\"=dword:00000064")) << "the twelfth delay entry keeps 100";
    // MapiSubject was not seeded, so finding it shows the whole record was written, not only the
    // changed value.
    EXPECT_TRUE(text.contains("\"MapiSubject\"=\"Orvisto 5.0 - Screenshot\"")) << "the whole record";
    // A plain confirm must leave the program running; only a restart-bound change ends it.
    EXPECT_EQ(p->state(), QProcess::Running);
    stop(*p);
}

TEST_F(OptionsXTest, CancellingWritesNothing)
{
    auto p = start();
    const QStringList main = waitFor(QStringLiteral("^TMainForm$"), true);
    ASSERT_FALSE(main.isEmpty());
    // Taking the baseline earlier could let writes made during startup look like writes made by
    // the dialog.
    QThread::msleep(1000); // the start's own writes are done
    const QByteArray before = hiveText();
    ASSERT_FALSE(openDialog().isEmpty());
    // A toggle and a page change leave unsaved edits, so an unchanged hive shows that Escape
    // discards them.
    keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+Tab"), QStringLiteral("Escape")});
    QDeadlineTimer deadline(5000);
    while (!windowsNamed(QStringLiteral("Orvisto-Einstellungen")).isEmpty() && !deadline.hasExpired())
        QThread::msleep(100);
    QThread::msleep(300);
    EXPECT_EQ(hiveText(), before);
    stop(*p);
}

TEST_F(OptionsXTest, TheAttachmentFolderRestartsTheProgram)
{
    auto p = start();
    ASSERT_FALSE(openDialog().isEmpty());
    // "Sonstige" is the last page; its folder button, then "&OK" (the message first).
    QStringList sequence;
    // Eleven presses move from the first page to the last one.
    for (int i = 0; i < 11; ++i)
        sequence << QStringLiteral("ctrl+Tab");
    sequence << QStringLiteral("alt+n"); // "Anhang-Verzeichnis a&nlegen"
    keys(sequence);
    QThread::msleep(500);
    keys({QStringLiteral("Return")}); // the restart message
    QThread::msleep(300);
    // The folder already exists before OK, inside the copied program folder.
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("program/Attach"))).isDir());
    keys({QStringLiteral("Return")}); // "&OK"
    ASSERT_TRUE(p->waitForFinished(15000)) << "the program ends for the restart";
    EXPECT_EQ(p->exitCode(), 0);
    // The new instance finds no guard in its way and shows its window.
    const QStringList again = waitFor(QStringLiteral("^TMainForm$"), true, 15000);
    // Exactly one main window means the old instance has gone.
    EXPECT_EQ(again.size(), 1);
    QByteArray pid;
    if (!again.isEmpty())
        XServerSession::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), again[0]}, &pid);
    EXPECT_TRUE(hiveText().contains("\"AttachDir\"=dword:00000001"));
    // toLongLong gives 0 when parsing fails, so nothing is killed without a valid pid.
    if (const qint64 id = pid.trimmed().toLongLong(); id > 0)
        QProcess::execute(QStringLiteral("kill"), {QString::number(id)});
}
