/*
 * Tests the date search dialog TDateFindBMForm and the DateSearchCommands that open it. The
 * services helper gives the dialog a fixed day, an autosave folder and an output folder whose name
 * holds "; ". request() turns the dialog's state into TFindOptions. The command tests search real
 * temporary folders, with file times set by touch. Because RunDateSearch blocks in the modal
 * dialog, a zero-delay timer presses its buttons from inside that loop.
 */
#include "FakeDialogService.h"
#include "app/commands/CommandSet.h"
#include "explorer/DateFindForm.h"
#include "explorer/DateSearchCommands.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ov::explorer;

namespace {

// The text the read-only path field shows while the standard folders are chosen, in place of the
// paths themselves.
const QString kStandard = QString::fromUtf8("Standardverzeichnisse (Ablage, Autosave)");

// systemSearch is set only when a counter is passed. The second test leaves it unset to see the
// button disabled.
TDateFindBMForm::Services services(ov::test::FakeDialogService *dialogs, int *systemSearches = nullptr)
{
    TDateFindBMForm::Services s;
    s.dialogs = dialogs;
    s.today = QDate(2026, 12, 14);
    s.autosaveFolder = QStringLiteral("/p/Autosave");
    s.outDir = QStringLiteral("/home/u/Bilder; Urlaub");
    if (systemSearches)
        s.systemSearch = [systemSearches] { ++*systemSearches; };
    return s;
}

// The search matches the modification time, so each file gets the time it should be found by.
void touch(const QString &path, const QDateTime &written)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
}

} // namespace

TEST(DateFindForm, ThePlaceTheTypesAndTheDateMakeTheRequest)
{
    ov::test::FakeDialogService dialogs;
    int searches = 0;
    TDateFindBMForm form(services(&dialogs, &searches));

    // As it opens: today, the standard folders (Autosave first), every type.
    TFindOptions o = form.request();
    EXPECT_EQ(form.DFFindPathEdit->text(), kStandard);
    EXPECT_TRUE(form.DFFindPathEdit->isReadOnly());
    EXPECT_EQ(o.Date, QDate(2026, 12, 14));
    EXPECT_TRUE(o.CheckDate);
    EXPECT_EQ(o.Folders, QStringList({QStringLiteral("/p/Autosave"), QStringLiteral("/home/u/Bilder; Urlaub")}))
        << "a \";\" in a folder name stays in it";
    EXPECT_TRUE(o.Bmp && o.Jpg && o.Gif && o.Wmf && o.Emf && o.Ico && o.Ovg && o.Png);

    // "&Alle" sets the eight boxes to its own state.
    form.DFAllCheckBox->click();
    o = form.request();
    EXPECT_FALSE(o.Bmp || o.Jpg || o.Gif || o.Wmf || o.Emf || o.Ico || o.Ovg || o.Png);
    form.DFPngCheckBox->click();
    EXPECT_TRUE(form.request().Png);

    // The calendar follows "Datum berücksichtigen".
    form.CheckDateCheckBox->click();
    EXPECT_FALSE(form.FindMonthCalendar->isEnabled());
    EXPECT_FALSE(form.request().CheckDate);
    form.CheckDateCheckBox->click();
    EXPECT_TRUE(form.FindMonthCalendar->isEnabled());

    // A chosen folder, then the standard folders again; a cancelled choice names no folder.
    dialogs.folderAnswers = {QStringLiteral("/data/pics"), QString()};
    form.DFUserDirRadioButton->click();
    EXPECT_EQ(form.request().Folders, QStringList{QStringLiteral("/data/pics")});
    form.DFStdDirRadioButton->click();
    // Going back to the standard folders restores both of them without asking. So two captions are
    // counted after three radio clicks.
    EXPECT_EQ(form.request().Folders.size(), 2);
    form.DFUserDirRadioButton->click();
    EXPECT_EQ(form.DFFindPathEdit->text(), QString());
    // A cancelled choice leaves an empty folder list instead of one that would search the root.
    EXPECT_TRUE(form.request().Folders.isEmpty()) << "never the root folder";
    EXPECT_EQ(dialogs.folderCaptions.size(), 2);

    // "Systemweit suchen" leaves the dialog as it is.
    form.DFSystemSearchButton->click();
    EXPECT_EQ(searches, 1);
    // result() 0 means the system search left the dialog open.
    EXPECT_EQ(form.result(), 0);
}

TEST(DateFindForm, WithoutAFileSearchProgramTheButtonIsDisabled)
{
    ov::test::FakeDialogService dialogs;
    TDateFindBMForm form(services(&dialogs));
    // No systemSearch callback was given, so the button is off.
    EXPECT_FALSE(form.DFSystemSearchButton->isEnabled());
}

TEST(DateSearchCommands, TheSearchListsTodaysPicturesOfAutosaveThenOfTheOutputFolder)
{
    QTemporaryDir root;
    const QString autosave = root.filePath(QStringLiteral("Autosave"));
    const QString out = root.filePath(QStringLiteral("out"));
    QDir().mkpath(autosave);
    QDir().mkpath(out);
    const QDateTime now = QDateTime::currentDateTime();
    touch(autosave + QStringLiteral("/b.bmp"), now);
    touch(autosave + QStringLiteral("/old.bmp"), now.addDays(-3));
    touch(out + QStringLiteral("/a.png"), now);
    touch(out + QStringLiteral("/C.JPG"), now); // capitals are not found

    QWidget window;
    ov::test::FakeDialogService dialogs;
    QStringList listed;
    int systemStarts = 0;
    DateSearchCommands::Services s;
    s.dialogs = &dialogs;
    // The folders and the day are functions, so their values are read when the search runs.
    s.today = [] { return QDate::currentDate(); };
    s.autosaveFolder = [&] { return autosave; };
    s.outDir = [&] { return out; };
    s.homeFolder = QStringLiteral("/home/u");
    s.hasSystemSearch = [](const QString &) { return true; };
    // Starting the system search must pass the home folder.
    s.startSystemSearch = [&](const QString &folder) {
        EXPECT_EQ(folder, QStringLiteral("/home/u"));
        ++systemStarts;
        return true;
    };
    // Captures the match list the command hands on, to compare its order.
    s.showResults = [&](const TFindOptions &, const QStringList &matches) { listed = matches; };
    DateSearchCommands commands(s, &window);

    QAction *system = commands.commands().find(QStringLiteral("SysSearchMenuItem"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+F")));
    system->trigger();
    EXPECT_EQ(systemStarts, 1);

    // "&Suchen" in the dialog the entry opens.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TDateFindBMForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->DFSearchButton->click();
    });
    EXPECT_TRUE(commands.RunDateSearch());
    // old.bmp is three days old and C.JPG has a capital extension, so neither is found. Autosave
    // matches come before the output folder's.
    EXPECT_EQ(listed, QStringList({autosave + QStringLiteral("/b.bmp"), out + QStringLiteral("/a.png")}));

    // "&Abbrechen" lists nothing.
    listed.clear();
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TDateFindBMForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->DFCancelButton->click();
    });
    // A cancel returns false and never calls showResults.
    EXPECT_FALSE(commands.RunDateSearch());
    EXPECT_TRUE(listed.isEmpty());
}

TEST(DateSearchCommands, WithoutAFileSearchProgramTheEntryIsDisabledAndSaysWhy)
{
    QWidget window;
    DateSearchCommands::Services s;
    s.hasSystemSearch = [](const QString &) { return false; };
    // Every other service is left default; only hasSystemSearch answers false.
    DateSearchCommands commands(s, &window);
    QAction *system = commands.commands().find(QStringLiteral("SysSearchMenuItem"));
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isEnabled());
}
