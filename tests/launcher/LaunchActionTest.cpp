// The launcher's action and menu without a display.
#include "launcher/IEMain.h"
#include "launcher/LaunchAction.h"
#include "platform/Registry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ov::launcher::LaunchAction;
using Result = LaunchAction::Result;

namespace {

// Counters that the scripted services raise, so each case can check which services
// LaunchAction::run reached and how often it reached them.
struct Calls
{
    int restores = 0;
    int pathReads = 0;
    QStringList started;
};

// Builds a Services set whose callbacks give the chosen answers and record into calls. The lambdas
// hold calls by reference, so it must outlive the returned services. restore and startDetached
// write an error text only when they report failure.
LaunchAction::Services fakes(Calls &calls, bool runs, bool restoreWorks, std::optional<QString> installPath,
                             bool startWorks = true)
{
    LaunchAction::Services s;
    s.programRuns = [runs] { return runs; };
    s.restore = [&calls, restoreWorks](QString *error) {
        ++calls.restores;
        if (!restoreWorks)
            *error = QStringLiteral("timed out");
        return restoreWorks;
    };
    s.installPath = [&calls, installPath] {
        ++calls.pathReads;
        return installPath;
    };
    s.startDetached = [&calls, startWorks](const QString &path, QString *error) {
        calls.started << path;
        if (!startWorks)
            *error = QStringLiteral("no rights");
        return startWorks;
    };
    return s;
}

} // namespace

// Each case gets a fresh Calls and LaunchAction. It then checks the result, the number of restores
// and install-path reads, the paths handed to startDetached, and that the error text contains
// errorHas. An empty errorHas is contained in any text.
TEST(LaunchActionTest, RestoresTheRunningProgramOrStartsTheOneInstallPathNames)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("orvisto32"));
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    for (const QString &f : {program, plain}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Only program gets the owner execute bit, so the program-file check can tell it from plain,
    // which stays without it.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    struct Case
    {
        const char *what;
        bool runs;
        bool restoreWorks;
        std::optional<QString> installPath;
        bool startWorks;
        Result result;
        int restores;
        int pathReads;
        QStringList started;
        const char *errorHas;
    };
    // The counts fix the order inside run. A running program is only restored, with no path read.
    // The path is read once only when nothing runs. Every refused path shows an empty started
    // list, so the path is checked before startDetached is called; for example, the relative
    // "orvisto32" row reads once and starts nothing.
    const Case cases[] = {
        {"running: restored, nothing read or started", true, true, program, true, Result::Restored, 1, 0, {}, ""},
        {"running but silent: one failure, no second program", true, false, program, true, Result::Failed, 1, 0, {},
         "does not answer (timed out)"},
        {"not running, no key or value", false, true, std::nullopt, true, Result::NothingToStart, 0, 1, {}, ""},
        {"not running, empty value", false, true, QString(), true, Result::NothingToStart, 0, 1, {}, ""},
        {"a program file is started", false, true, program, true, Result::Started, 0, 1, {program}, ""},
        {"a start that fails says so", false, true, program, false, Result::Failed, 0, 1, {program}, "no rights"},
        {"a relative path is refused", false, true, QStringLiteral("orvisto32"), true, Result::Failed, 0, 1, {},
         "names no program file"},
        {"a folder is refused", false, true, dir.path(), true, Result::Failed, 0, 1, {}, "names no program file"},
        {"a file that is no program is refused", false, true, plain, true, Result::Failed, 0, 1, {},
         "names no program file"},
        {"a missing file is refused", false, true, dir.filePath(QStringLiteral("gone")), true, Result::Failed, 0, 1, {},
         "names no program file"},
    };
    for (const Case &c : cases) {
        Calls calls;
        QString error;
        const LaunchAction action(fakes(calls, c.runs, c.restoreWorks, c.installPath, c.startWorks));
        // run takes a QString pointer and returns a Result; the service texts "timed out" and "no
        // rights" must reach that error, wrapped or as they are.
        EXPECT_EQ(action.run(&error), c.result) << c.what;
        EXPECT_EQ(calls.restores, c.restores) << c.what;
        EXPECT_EQ(calls.pathReads, c.pathReads) << c.what;
        EXPECT_EQ(calls.started, c.started) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.errorHas))) << c.what << ": " << error.toStdString();
    }
}

// Goes through the real systemServices rather than scripted ones: both a missing key and a key
// without InstallPath give no value.
TEST(LaunchActionTest, InstallPathIsReadWithoutCreatingTheKey)
{
    ov::platform::Registry registry{QString()};
    auto services = LaunchAction::systemServices(registry);
    EXPECT_FALSE(services.installPath());
    // Reading InstallPath must not create the key as a side effect, which keyExists confirms after
    // the first read.
    EXPECT_FALSE(registry.keyExists(ov::platform::Hive::CurrentUser, LaunchAction::installKey()));
    ASSERT_TRUE(registry.createKey(ov::platform::Hive::CurrentUser, LaunchAction::installKey()));
    EXPECT_FALSE(services.installPath()) << "a key without the value";
    ov::platform::RegKey(registry, ov::platform::Hive::CurrentUser, LaunchAction::installKey())
        .writeString(QStringLiteral("InstallPath"), QStringLiteral("/usr/bin/orvisto32"));
    EXPECT_EQ(services.installPath(), QStringLiteral("/usr/bin/orvisto32"));
}

// The menu must hold exactly four actions in this order: the enabled entry also exposed as
// popup.use, a separator, and two entries that stay visible but disabled.
TEST(LauncherMenuTest, OffersOneWorkingEntryAndTwoVisibleDisabledOnes)
{
    ov::launcher::IEExtPopupMenu popup = ov::launcher::createIEExtPopupMenu();
    EXPECT_EQ(popup.menu->objectName(), QStringLiteral("IEExtPopupMenu"));
    const QList<QAction *> actions = popup.menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0], popup.use);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Orvisto verwenden"));
    EXPECT_EQ(actions[0]->statusTip(), QStringLiteral("Startet Orvisto oder holt die Anwendung aus der System-Tray"));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Grafiken der aktuellen Seite extrahieren"));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Komplette Website extrahieren"));
    for (QAction *a : {actions[2], actions[3]}) {
        EXPECT_TRUE(a->isVisible());
        EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(a->statusTip(), QStringLiteral("not yet implement"));
    }
}
