/*
 * Tests the tool commands through a fake dialog service. The service's queued answers stand for
 * the user's choices, and its recorded boxes and requests are checked afterwards. ToolCommands
 * offers file comparison, split and join, and TFileSplitBMForm is the split dialog.
 * TextSearchCommands starts searches, fills its model and shows a result pane. TFindOptBMForm
 * keeps a history of search places in a Registry stored under a folder.
 */
#include "FakeDialogService.h"
#include "app/commands/CommandSet.h"
#include "tools/FileSplit.h"
#include "tools/FileSplitForm.h"
#include "tools/TextSearchForms.h"
#include "platform/Registry.h"
#include "tools/ToolCommands.h"
#include "tools/TextOutputModel.h"
#include "tools/TextSearchCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

using namespace ov::tools;
using ov::app::FileDialogAnswer;
using ov::app::MsgIcon;
using ov::app::MsgResult;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Returns an empty array when the file cannot be opened, so a missing output compares unequal to
// real content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fixture
{
    QWidget window;
    ov::test::FakeDialogService dialogs;
    // dialogs and window are declared before commands, so both already exist when commands is
    // constructed with their addresses.
    ToolCommands commands{{&dialogs, nullptr, &window}};
};

FileDialogAnswer chosen(const QString &file) { return FileDialogAnswer{{file}, 1}; }

} // namespace

TEST(ToolCommands, OffersCompareTwinsAndSplitWithItsShortcut)
{
    Fixture f;
    // Each command is looked up in the command set by its object name.
    for (const char *name : {"ScanFileMenuItem", "ScanFile2MenuItem", "SplitMenuItem"})
        ASSERT_NE(f.commands.commands().find(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(f.commands.commands().find(QStringLiteral("SplitMenuItem"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Alt+Z")));
    EXPECT_TRUE(f.commands.commands().find(QStringLiteral("ScanFile2MenuItem"))->isEnabled());
}

TEST(ToolCommands, CompareTellsTheAnswerAndACancelEndsSilently)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    writeFile(a, "same");
    writeFile(b, "same");
    Fixture f;
    // The two queued file answers feed the two open dialogs, and the result is reported in one
    // message box.
    f.dialogs.fileAnswers = {chosen(a), chosen(b)};
    f.commands.CompareFiles();
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].text, QStringLiteral("Die beiden Dateien sind identisch."));
    // b now differs from a only in its last byte.
    writeFile(b, "samf");
    f.dialogs.fileAnswers = {chosen(a), chosen(b)};
    f.commands.CompareFiles();
    EXPECT_EQ(f.dialogs.boxes.back().text, QStringLiteral("Die beiden Dateien sind verschieden."));
    f.dialogs.fileAnswers = {chosen(a)}; // the second dialog is cancelled
    f.commands.CompareFiles();
    EXPECT_EQ(f.dialogs.boxes.size(), 2u);
}

TEST(ToolCommands, SplitAsksBeforeReplacingAndACancelledFolderWritesNothing)
{
    QTemporaryDir dir, out;
    const QString source = dir.filePath(QStringLiteral("s.bin"));
    writeFile(source, QByteArray(1200, 'x'));
    Fixture f;
    QString used;

    // No folder chosen: nothing is written anywhere.
    f.dialogs.fileAnswers = {chosen(source)};
    // Only the file dialog has an answer queued; the folder dialog has none.
    f.commands.SplitWithDialogs(QStringLiteral("500"), &used);
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    // A size that is not a number becomes 500000 after a message.
    f.dialogs.fileAnswers = {chosen(source)};
    f.dialogs.folderAnswers = {out.path()};
    f.commands.SplitWithDialogs(QStringLiteral("abc"), &used);
    EXPECT_EQ(used, QStringLiteral("500000"));
    // 1200 bytes fit in one 500000-byte piece, so s.001 holds the whole file.
    EXPECT_EQ(QFileInfo(out.filePath(QStringLiteral("s.001"))).size(), 1200);

    // Existing pieces: No keeps them, Yes replaces them.
    f.dialogs.boxes.clear();
    f.dialogs.fileAnswers = {chosen(source)};
    f.dialogs.folderAnswers = {out.path()};
    f.dialogs.boxAnswers = {MsgResult::No};
    f.commands.SplitWithDialogs(QStringLiteral("500"), &used);
    // The confirmation is the only box shown, and s.001 keeps the 1200 bytes of the previous
    // split.
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].icon, MsgIcon::Confirmation);
    EXPECT_EQ(QFileInfo(out.filePath(QStringLiteral("s.001"))).size(), 1200);
    f.dialogs.fileAnswers = {chosen(source)};
    f.dialogs.folderAnswers = {out.path()};
    f.dialogs.boxAnswers = {MsgResult::Yes};
    f.commands.SplitWithDialogs(QStringLiteral("500"), &used);
    // 1200 bytes at 500 per piece give s.001 and s.002 of 500 bytes each and s.003 of 200.
    EXPECT_EQ(QFileInfo(out.filePath(QStringLiteral("s.001"))).size(), 500);
    EXPECT_EQ(QFileInfo(out.filePath(QStringLiteral("s.003"))).size(), 200);

    // Join with the extension asked for.
    f.dialogs.boxes.clear();
    // The join starts from the middle piece s.002 and still rebuilds the whole file, under the
    // base name with the extension from the input answer, showing no message box.
    f.dialogs.fileAnswers = {chosen(out.filePath(QStringLiteral("s.002")))};
    f.dialogs.folderAnswers = {dir.path()};
    f.dialogs.inputAnswers = {QStringLiteral("joined")};
    f.commands.JoinWithDialogs();
    EXPECT_TRUE(f.dialogs.boxes.empty());
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("s.joined"))), readFile(source));
    // The output exists now: No keeps it.
    writeFile(dir.filePath(QStringLiteral("s.joined")), "old");
    f.dialogs.fileAnswers = {chosen(out.filePath(QStringLiteral("s.001")))};
    f.dialogs.folderAnswers = {dir.path()};
    f.dialogs.inputAnswers = {QStringLiteral("joined")};
    f.commands.JoinWithDialogs();
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("s.joined"))), QByteArray("old"));
}

TEST(ToolCommands, SplitDialogBuildsItsNamedControls)
{
    Fixture f;
    TFileSplitBMForm form(&f.commands, &f.window);
    for (const char *name : {"DimEdit", "ByteChoiceButton", "SplitButton", "UnsplitButton", "FileSplitCloseButton"})
        EXPECT_NE(form.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    // The size edit starts empty.
    EXPECT_TRUE(form.DimEdit()->text().isEmpty());
}

TEST(TextSearchCommands, ASearchFillsThePaneAndTheSwitchFollowsIt)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")), "needle\nx needle needle");
    QWidget window;
    ov::test::FakeDialogService dialogs;
    // append is read through the pointer handed to the services, so changing it between runs
    // switches append mode without building a new TextSearchCommands.
    bool append = false;
    int docked = 0;
    QList<QByteArray> opened;
    TextSearchCommands::Services s;
    s.dialogs = &dialogs;
    s.parent = &window;
    s.appendResults = &append;
    s.dockPane = [&](ov::app::TBaseDockForm *) { ++docked; };
    // The open hook records the raw path it is given and reports success.
    s.openFile = [&](const QByteArray &path) { opened << path; return true; };
    TextSearchCommands search(s);
    QAction *paneSwitch = search.commands().find(QStringLiteral("FileOutputMenuItem"));
    ASSERT_NE(paneSwitch, nullptr);
    EXPECT_FALSE(paneSwitch->isChecked());

    // Runs one search to its end, checking that a second start is refused while it runs and
    // pumping events for up to 10 seconds.
    auto runOnce = [&] {
        ASSERT_TRUE(search.startSearch({QStringLiteral("needle"), true, false, dir.path(), false}));
        EXPECT_FALSE(search.startSearch({QStringLiteral("needle"), true, false, dir.path(), false}));
        QElapsedTimer t;
        t.start();
        while (search.searching() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(search.searching());
    };
    runOnce();
    // The first search docks the pane once and checks the pane switch.
    EXPECT_EQ(docked, 1);
    EXPECT_TRUE(search.paneShown());
    EXPECT_TRUE(paneSwitch->isChecked());
    ASSERT_EQ(search.model().rowCount(), 3);
    EXPECT_EQ(search.model().data(search.model().index(2), Qt::DisplayRole).toString(),
              dir.filePath(QStringLiteral("a.txt")) + QStringLiteral(" = Zeile 2"));
    // Without "append" a new search empties the list first; with it the list grows.
    runOnce();
    EXPECT_EQ(search.model().rowCount(), 3);
    append = true;
    runOnce();
    EXPECT_EQ(search.model().rowCount(), 6);
    search.openRow(0);
    EXPECT_EQ(opened, QList<QByteArray>{QFile::encodeName(dir.filePath(QStringLiteral("a.txt")))});
    // Hiding the pane unchecks the switch as well; pending events run before both are checked.
    search.showPane(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(search.paneShown());
    EXPECT_FALSE(paneSwitch->isChecked());
}

TEST(TextSearchCommands, ThePlaceBoxRemembersPlacesAcrossRuns)
{
    QTemporaryDir regDir;
    {
        // The first scope ends before the second registry opens, so the places must have been
        // written to the folder.
        ov::platform::Registry registry(regDir.path());
        TFindOptBMForm form(&registry);
        for (const char *place : {"/srv/a", "/srv/b", "/srv/a"}) {
            form.FndPlcHistoryCombo->setCurrentText(QLatin1String(place));
            // rememberPlace stores the current text; the repeated "/srv/a" is kept only once, as
            // the newest entry.
            form.rememberPlace();
        }
        EXPECT_EQ(form.FndPlcHistoryCombo->currentText(), QStringLiteral("/srv/a"));
    }
    ov::platform::Registry registry(regDir.path());
    TFindOptBMForm again(&registry);
    QStringList places;
    for (int i = 0; i < again.FndPlcHistoryCombo->count(); ++i)
        places << again.FndPlcHistoryCombo->itemText(i);
    // The reopened box lists the places newest first, without the duplicate.
    EXPECT_EQ(places, (QStringList{QStringLiteral("/srv/a"), QStringLiteral("/srv/b")}));
}
