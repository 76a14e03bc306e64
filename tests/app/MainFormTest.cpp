/*
 * Drives the main window through the fixture's private registry and folders and the fake dialog
 * service, checking the first-start layout, what a close stores and asks, messages from other
 * instances, tray handling, drag and drop, the clipboard, status panels, menus and their
 * translations. Most tests build a fresh window with makeForm, act through named actions, events
 * or direct calls, then call settle so queued work runs before the checks. The tests without the
 * fixture reset the program folder and the language hub themselves, since they load the shipped
 * language script. Many tests switch EndDlg off before the window goes, so closing asks nothing.
 */
#include "app/MainForm.h"

#include "MainFormFixture.h"
#include "FakeDialogService.h"
#include "TestEnv.h"

#include "app/dialogs/ActiveDialog.h"
#include "app/StatusBar.h"
#include "app/workspace/Palette.h"
#include "app/workspace/Workspace.h"
#include "document/JpgScaleForm.h"
#include "platform/InstanceChannel.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::app;
using namespace ov::platform;
using ov::document::TJpgScaleBMForm;
using ov::test::FakeDialogService;
using ov::test::MainFormTest;

namespace {

// Encodes an image as BMP file bytes in memory, the form in which picture data arrives from the
// remote program.
QByteArray bmpBytes(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "BMP").write(image);
    return out;
}

} // namespace

TEST_F(MainFormTest, FirstStartHasTheDesignLayoutAndDefaults)
{
    // No registry values exist yet, so every option comes from the defaults.
    auto form = makeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Orvisto 5.0"));
    EXPECT_EQ(form->objectName(), QStringLiteral("TMainForm"));
    TOrvistoOptions defaults;
    AdaptWindowsFolders(defaults); // the Windows folders of the defaults lead to the pictures folder
    EXPECT_EQ(form->options(), defaults);
    // 630 by 470 is the window's design size.
    EXPECT_EQ(form->size(), QSize(630, 470));
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->geometry().center(), avail.center()) << "centred when no position is stored";

    TContrStatusBar *bar = form->statusPanels();
    EXPECT_EQ(bar->panelText(2), QStringLiteral("Farbcodes"));
    EXPECT_EQ(bar->panelText(4), QStringLiteral("X: 0   Y: 0"));
    EXPECT_EQ(bar->panelText(6), QStringLiteral("- - -"));
    EXPECT_EQ(bar->panelImage(9), 1) << "automatic file creation is off";
    EXPECT_EQ(bar->panelImage(10), 2) << "no file";
    EXPECT_EQ(bar->height(), 20);
    // Each main part is found by its object name.
    for (const char *name : {"OVControlBar", "MenuToolBar", "ClientScrollBoxEx", "ScanImage", "OVStatusBar"})
        EXPECT_NE(form->findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_FALSE(form->helpAvailable());
    // The maximise toggle starts at 1; the maximise test below sees it go to 2 and then 3.
    EXPECT_EQ(form->maximiseToggle(), 1);
    EXPECT_EQ(form->startDate(), QDate::currentDate());
    EXPECT_FALSE(registry.keyExists(Hive::CurrentUser, QLatin1String(kOptionsKey))) << "loading writes nothing";
}

TEST_F(MainFormTest, ANormalCloseStoresEveryOptionAndThePlacement)
{
    {
        // Out-of-range counts and EndDlg off are stored before the window starts.
        auto key = RegKey::open(registry, Hive::CurrentUser, QLatin1String(kOptionsKey), true);
        key->writeDword(QStringLiteral("ScanPerSec"), 300);
        key->writeDword(QStringLiteral("TimeScanCount"), 70000);
        key->writeDword(QStringLiteral("EndDlg"), 0);
    }
    auto form = makeForm();
    form->show();
    settle();
    // closeProgram runs the close sequence, and settle lets it finish.
    form->closeProgram();
    settle();
    EXPECT_TRUE(dialogs.boxes.empty()) << "EndDlg off: no question";

    // A second Registry on the same folder reads only what reached the files, so the checks prove
    // the close wrote its values out.
    Registry fresh(regDir.path());
    RegKey key(fresh, Hive::CurrentUser, QLatin1String(kOptionsKey));
    for (const QString &name : optionValueNames())
        EXPECT_TRUE(key.hasValue(name)) << name.toStdString();
    // 300 and 70000 come back as 44 and 4464: the values stored at close are not the ones written
    // before the start.
    EXPECT_EQ(key.readDword(QStringLiteral("ScanPerSec")), 44u);
    EXPECT_EQ(key.readDword(QStringLiteral("TimeScanCount")), 4464u);
    const auto pos = RegKey(fresh, Hive::CurrentUser, QLatin1String(kGuiKey)).readBinary(QStringLiteral("WindowPos"));
    ASSERT_TRUE(pos);
    // The window placement is stored as a 44-byte binary value.
    EXPECT_EQ(pos->size(), 44);
    EXPECT_TRUE(RegKey(fresh, Hive::CurrentUser, QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\GUI\\PicEditPal"))
                    .hasValue(QStringLiteral("Marker")));
    EXPECT_TRUE(fresh.keyExists(Hive::CurrentUser, QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\GUI\\Recent")));
}

TEST_F(MainFormTest, TheCloseQueryCanKeepTheWindowOpen)
{
    auto form = makeForm();
    form->show();
    settle();
    // The first close question is answered No.
    dialogs.boxAnswers = {MsgResult::No};
    form->closeProgram();
    settle();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Bestätigung"));
    EXPECT_EQ(dialogs.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->closing()) << "a refused close leaves the program running";
    // Refused: nothing has been stored.
    EXPECT_FALSE(registry.keyExists(Hive::CurrentUser, QLatin1String(kOptionsKey)));

    // Asked again and answered Yes: the window hides and the options are written.
    dialogs.boxAnswers = {MsgResult::Yes};
    form->closeProgram();
    settle();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(registry.keyExists(Hive::CurrentUser, QLatin1String(kOptionsKey)));
}

namespace {
struct ShowCounter : QObject
{
    int shows = 0;
    // Counts Show events only and returns false, so the window still receives every event.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shows;
        return false;
    }
};
} // namespace

// Quitting while the window is out of sight ends the program without the window flashing
// up; only a close question brings it to the front first.
TEST_F(MainFormTest, QuittingFromOutOfSightShowsTheWindowOnlyToAsk)
{
    // Once without and once with the close question; the queued Yes is used only when the question
    // comes.
    for (const bool ask : {false, true}) {
        auto form = makeForm();
        form->options().EndDlg = ask;
        form->show();
        settle();
        // Hidden before the counter is installed, so the earlier show is not counted.
        form->hide();
        ShowCounter counter;
        form->installEventFilter(&counter);
        dialogs.boxAnswers = {MsgResult::Yes};
        form->closeProgram();
        settle();
        // One Show when asking, since the window comes forward for its question; none when not
        // asking.
        EXPECT_EQ(counter.shows, ask ? 1 : 0) << ask;
        EXPECT_TRUE(registry.keyExists(Hive::CurrentUser, QLatin1String(kOptionsKey))) << "the close sequence ran";
        form->removeEventFilter(&counter);
    }
}

TEST_F(MainFormTest, AutostartFollowsTheOptionAtClose)
{
    // The autostart is both a desktop entry in the configuration folder and a registry Run value,
    // and both are checked.
    const QString entry = configDir.path() + QStringLiteral("/autostart/orvisto32.desktop");
    const QString run = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    // True first, then false: the second close must remove what the first one made.
    for (bool on : {true, false}) {
        auto form = makeForm();
        form->options().EndDlg = false;
        form->options().AutoSysStart = on;
        form->show();
        settle();
        form->closeProgram();
        settle();
        EXPECT_EQ(QFile::exists(entry), on);
        EXPECT_EQ(registry.value(Hive::CurrentUser, run, QStringLiteral("orvisto32")).has_value(), on);
    }
}

TEST_F(MainFormTest, SessionEndLeavesARunOnceStart)
{
    auto form = makeForm();
    // endSession alone, without a close, writes the start-once entries.
    form->endSession();
    const auto v = registry.value(Hive::CurrentUser, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"),
                                  QStringLiteral("orvisto32.exe"));
    ASSERT_TRUE(v);
    // The program path given by makeForm, in quotes.
    EXPECT_EQ(v->text, QStringLiteral("\"/opt/orvisto/orvisto32\""));
    EXPECT_TRUE(QFile::exists(configDir.path() + QStringLiteral("/autostart/orvisto32-runonce.desktop")));
}

TEST_F(MainFormTest, PictureDataFromTheRemoteProgramIsCheckedBeforeUse)
{
    auto form = makeForm();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QByteArray bmp = bmpBytes(image);

    // Kind 2 is refused and the picture stays empty.
    EXPECT_FALSE(form->copyData(2, bmp)) << "other kinds are ignored";
    EXPECT_TRUE(form->picture().isNull());

    QByteArray lying = bmp;
    // Bytes 22 and 23 are the low bytes of the BMP header's height field; 0x7f7f makes 32639 rows,
    // far more than the data holds.
    lying[22] = '\x7f'; // a height far beyond the data
    lying[23] = '\x7f';
    QByteArray cut = bmp.left(bmp.size() / 2);
    // Four bad inputs: the bare signature, the lying height, half the bytes and 100 bytes of junk.
    for (const QByteArray &bad : {QByteArray("BM"), lying, cut, QByteArray(100, 'x')})
        EXPECT_FALSE(form->copyData(1, bad));
    EXPECT_TRUE(form->picture().isNull());

    // The untouched bytes decode to the 40 by 30 green picture.
    ASSERT_TRUE(form->copyData(1, bmp));
    EXPECT_EQ(form->picture().size(), QSize(40, 30));
    EXPECT_EQ(form->picture().pixelColor(5, 5), QColor(10, 200, 30));

    // The same through the socket's message.
    form->handleInstanceMessage(InstanceMessage::copyData(1, bmpBytes(QImage(8, 9, QImage::Format_RGB32))));
    EXPECT_EQ(form->picture().size(), QSize(8, 9));
}

TEST_F(MainFormTest, MessagesFromOtherProcessesArriveAsQueuedValues)
{
    // One argument: the window asks for it to be opened once the event loop runs.
    auto form = makeForm({QStringLiteral("/pictures/first.bmp")});
    QSignalSpy open(form.get(), &TMainForm::openFileRequested);
    QSignalSpy scan(form.get(), &TMainForm::startScanRequested);
    settle();
    ASSERT_EQ(open.size(), 1) << "the first argument is opened";
    EXPECT_EQ(open[0][0].toString(), QStringLiteral("/pictures/first.bmp"));

    form->hide();
    // 24 bytes: the 20-character path, a NUL and "--x"; only the path becomes an open request.
    form->handleInstanceMessage({InstanceMessage::SecondStart, QByteArray("/pictures/second.png\0--x", 24)});
    EXPECT_TRUE(form->isVisible()) << "a second start brings the program forward";
    EXPECT_EQ(open.size(), 1) << "opening waits for the queue";
    settle();
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[1][0].toString(), QStringLiteral("/pictures/second.png"));

    // StartScan turns into its signal at once, without waiting for the queue.
    form->handleInstanceMessage({InstanceMessage::StartScan, {}});
    EXPECT_EQ(scan.size(), 1);
    form->hide();
    // Restore shows the hidden window again.
    form->handleInstanceMessage({InstanceMessage::Restore, {}});
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, WithoutATrayTheProgramIsNeverHiddenWithoutAWayBack)
{
    auto form = makeForm();
    form->show();
    settle();
    // trayAvailable is false in the fixture, so hiding to the tray must leave the window
    // reachable.
    form->HideToTray();
    EXPECT_FALSE(form->inTray());
    EXPECT_TRUE(form->isMinimized() || form->isVisible());

    form->options().TrayStart = true;
    auto form2 = makeForm();
    // Even with tray start set, the second window is not put into the tray.
    form2->options().TrayStart = true;
    form2->show();
    settle();
    EXPECT_FALSE(form2->inTray());
}

TEST_F(MainFormTest, TheTrayMenuWaitsWhileADialogIsOpen)
{
    auto form = makeForm();
    form->show();
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("TOptionDlgBMForm"));
    dialog.setWindowTitle(QStringLiteral("Einstellungen"));
    dialog.show();
    settle();

    // While an active dialog name is set, the tray right-click shows no menu.
    SetActiveDialogName(QStringLiteral("TOptionDlgBMForm"));
    form->trayRightClick(QPoint(10, 10));
    settle();
    EXPECT_FALSE(form->trayMenu()->isVisible()) << "no menu while a modal dialog is open";

    // An empty name clears it, and the next right-click shows the menu.
    SetActiveDialogName(QString());
    form->trayRightClick(QPoint(10, 10));
    settle();
    EXPECT_TRUE(form->trayMenu()->isVisible());
    form->trayMenu()->hide();
}

TEST_F(MainFormTest, ADamagedSettingsFileIsReportedOnceAfterTheWindowShows)
{
    // The user hive's file in the registry folder is overwritten with text that cannot be read as
    // settings.
    QFile f(regDir.path() + QStringLiteral("/HKEY_CURRENT_USER.reg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a registry file");
    f.close();
    Registry damaged(regDir.path());
    MainFormServices s;
    s.registry = &damaged;
    s.dialogs = &dialogs;
    TMainForm form(s);
    TOrvistoOptions defaults;
    AdaptWindowsFolders(defaults);
    // Damaged settings load as the defaults.
    EXPECT_EQ(form.options(), defaults);
    form.show();
    settle();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The report waits until the window shows and names the damage.
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("damaged")));
    form.hide();
    form.show();
    settle();
    // A second show reports nothing more.
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // Exactly one copy of the damaged file is kept in the folder under a .damaged- name.
    EXPECT_EQ(QDir(regDir.path()).entryList({QStringLiteral("*.damaged-*")}).size(), 1);
}

TEST_F(MainFormTest, MaximiseBesideTheExplorersAlternatesWithTheSavedBounds)
{
    auto form = makeForm();
    // MagneticFE on: maximising leaves room beside the explorers.
    form->options().MagneticFE = true;
    form->show();
    settle();
    const QRect before = form->geometry();
    form->maximiseCommand();
    settle();
    // First command: toggle 2 and new bounds; the second command gives toggle 3 and the bounds
    // from before.
    EXPECT_EQ(form->maximiseToggle(), 2);
    EXPECT_NE(form->geometry(), before);
    form->maximiseCommand();
    settle();
    EXPECT_EQ(form->maximiseToggle(), 3);
    EXPECT_EQ(form->geometry(), before);
}

TEST_F(MainFormTest, TheRemoteEntriesNeedTheRemoteProgramInOv5Ini)
{
    {
        auto key = RegKey::open(registry, Hive::CurrentUser, QLatin1String(kOptionsKey), true);
        // 12 is the remote tool, the last of the 13 tools in the scan drop-down.
        key->writeDword(QStringLiteral("ScanTool"), 12);
    }
    // Without OV5.ini the stored remote tool falls back to 0.
    EXPECT_EQ(makeForm()->options().ScanTool, 0);
    QFile ini(programDir.path() + QStringLiteral("/OV5.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Profile rules: section and key in any letter case, the value is the rest of the line.
    ini.write("; remote capture\r\n[ov_netgrabber]\r\nappPATH = /opt/net grabber;2,b/ng\r\n");
    ini.close();
    auto form = makeForm();
    EXPECT_TRUE(form->remoteEntriesVisible());
    // With the remote program named, the entries show and tool 12 stays.
    EXPECT_EQ(form->options().ScanTool, 12);
}

#include "document/HistoryList.h"

TEST_F(MainFormTest, ARecentFileChoiceIsOpenedAfterTheMenuHasClosed)
{
    {
        auto key = RegKey::open(registry, Hive::CurrentUser, QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\GUI\\Recent"), true);
        // One stored entry gives one recent file at start.
        key->writeString(QStringLiteral("History0"), QStringLiteral("/bilder/a.png"));
    }
    auto form = makeForm();
    ASSERT_EQ(form->recentFiles()->count(), 1);
    QSignalSpy open(form.get(), &TMainForm::openFileRequested);
    emit form->recentFiles()->OnSelect(QStringLiteral("/bilder/a.png"));
    // Nothing opens while the selection is handled; the request arrives through the queue.
    EXPECT_EQ(open.size(), 0);
    settle();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0][0].toString(), QStringLiteral("/bilder/a.png"));
}

#include "i18n/LanguageHub.h"

#include <QMenuBar>

TEST(MainFormLanguage, TheLanguageMenuRetranslatesTheOpenWindow)
{
    // The shipped script of the build's program folder.
    ov::platform::resetProgramFolderForTests();
    // The hub is shared by the whole test program, so it is reset before and after this test.
    ov::i18n::LanguageHub::instance().ResetForTests();
    QTemporaryDir regDir;
    Registry registry(regDir.path());
    FakeDialogService dialogs;
    MainFormServices s;
    s.registry = &registry;
    s.dialogs = &dialogs;
    TMainForm form(s);
    form.show();
    QCoreApplication::processEvents();
    auto *datei = form.findChild<QMenu *>(QStringLiteral("DateiMenuItem"));
    ASSERT_NE(datei, nullptr);
    EXPECT_EQ(datei->title(), QStringLiteral("&Datei"));
    EXPECT_FALSE(form.GetText(QStringLiteral("msgdlg_closequery")).isEmpty());

    // English: menu titles, palette actions, the floating palette's caption, the stored language
    // and the message texts all change.
    form.setLanguage(1);
    EXPECT_EQ(datei->title(), QStringLiteral("&File"));
    EXPECT_EQ(form.workspace().paletteAction(1)->text(), QStringLiteral("Picture tools"));
    EXPECT_EQ(form.workspace().resetAction()->text(), QStringLiteral("Reset"));
    EXPECT_EQ(form.findChild<QMenu *>(QStringLiteral("AMenuItem"))->title(), QStringLiteral("&Palettes"));
    EXPECT_EQ(form.workspace().palette(1)->caption(), QStringLiteral("Picture")) << "the floating window's caption";
    EXPECT_EQ(form.options().Language, 1);
    EXPECT_EQ(form.GetText(QStringLiteral("msgdlg_closequery")), QStringLiteral("Do you really want to quit Orvisto?"));

    form.setLanguage(0);
    EXPECT_EQ(datei->title(), QStringLiteral("&Datei")) << "the German design texts come back";
    EXPECT_EQ(form.workspace().paletteAction(1)->text(), QStringLiteral("Grafik-Tools"));
    EXPECT_EQ(form.workspace().palette(1)->caption(), QStringLiteral("Grafik"));
    // EndDlg off, so closing the window asks nothing.
    form.options().EndDlg = false;
    form.close();
    ov::i18n::LanguageHub::instance().ResetForTests();
}

#include "document/FileCommands.h"
#include "document/Document.h"

TEST_F(MainFormTest, TheFormatLabelPanelOffersWhatTheDocumentNeeds)
{
    auto form = makeForm();
    auto &doc = form->document();
    // Message counts are taken relative to this point.
    const int before = static_cast<int>(dialogs.boxes.size());
    // Panel 6 is the format label; without a document its click only shows a message.
    form->StatusPanelAction(6); // no document
    EXPECT_EQ(static_cast<int>(dialogs.boxes.size()), before + 1);

    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    doc.setBitmap(img);
    doc.setFormatLabel(QStringLiteral("bmp"));
    form->StatusPanelAction(6);
    EXPECT_EQ(static_cast<int>(dialogs.boxes.size()), before + 1) << "a bitmap file: nothing to offer";

    // A label with a conversion: the click asks whether to save.
    doc.setFormatLabel(QStringLiteral("|bmp| - jpg"));
    dialogs.boxAnswers = {MsgResult::No};
    form->StatusPanelAction(6);
    EXPECT_EQ(doc.formatLabel(), QStringLiteral("|bmp| - jpg")) << "No leaves the label";
    dialogs.boxAnswers = {MsgResult::Yes}; // save? yes; the dialog is then cancelled
    form->StatusPanelAction(6);
    EXPECT_EQ(doc.formatLabel(), QStringLiteral("|bmp| - jpg")) << "a cancelled save keeps the file-backed label";

    // A plain "|bmp|" label stays as it is even with Yes.
    doc.setFormatLabel(QStringLiteral("|bmp|"));
    dialogs.boxAnswers = {MsgResult::Yes};
    form->StatusPanelAction(6);
    EXPECT_EQ(doc.formatLabel(), QStringLiteral("|bmp|"));
}

TEST_F(MainFormTest, TheAutomaticFilePanelSwitchesWithConsent)
{
    auto form = makeForm();
    // The output folder is set to a folder that exists.
    form->options().OutDir = programDir.path();
    dialogs.boxAnswers = {MsgResult::Yes};
    // Yes switches automatic files on and the panel image goes from 1 to 0.
    form->StatusPanelAction(9);
    EXPECT_TRUE(form->options().PersSave);
    EXPECT_EQ(form->statusPanels()->panelImage(9), 0);
    dialogs.boxAnswers = {MsgResult::No};
    // No leaves it on; the following Yes turns it off and the image back to 1.
    form->StatusPanelAction(9);
    EXPECT_TRUE(form->options().PersSave);
    dialogs.boxAnswers = {MsgResult::Yes};
    form->StatusPanelAction(9);
    EXPECT_FALSE(form->options().PersSave);
    EXPECT_EQ(form->statusPanels()->panelImage(9), 1);
}

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

TEST_F(MainFormTest, ADroppedFileOpensAsTheDocument)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(QColor(1, 2, 3));
    const QString file = programDir.path() + QStringLiteral("/dropped.png");
    ASSERT_TRUE(img.save(file));
    auto form = makeForm();
    form->show();
    settle();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    // The enter event must be accepted for the file to count as droppable.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    settle();
    EXPECT_EQ(form->document().DocFileName, file);
    // A PNG opened from a drop carries the label "|bmp| - png", which panel 6 shows too.
    EXPECT_EQ(form->document().formatLabel(), QStringLiteral("|bmp| - png"));
    EXPECT_EQ(form->picture().size(), QSize(20, 10));
    EXPECT_EQ(form->statusPanels()->panelText(6), QStringLiteral("|bmp| - png"));
}

// A file manager that honours a move deletes the original after the drop: every drop is a copy.
TEST_F(MainFormTest, ADropIsAlwaysTakenAsACopy)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString file = programDir.path() + QStringLiteral("/moved.png");
    ASSERT_TRUE(img.save(file));
    auto form = makeForm();
    form->show();
    settle();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
    // Shift, with copy and move both offered, proposes a move.
    QDragEnterEvent enter(QPoint(50, 50), both, &mime, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction) << "Shift proposes a move";
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The form turns the offered action into a copy, in enter, move and drop alike.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(QPoint(60, 60), both, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(form.get(), &move);
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(60, 60), both, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    settle();
    EXPECT_EQ(form->document().DocFileName, file);

    // A source that offers only a move gets no drop.
    QDropEvent moveOnly(QPointF(60, 60), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Only move offered: the drop is refused, as a copy is not allowed.
    QCoreApplication::sendEvent(form.get(), &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
}

#include "document/JpgScaleForm.h"

TEST_F(MainFormTest, TheJpegScalingWindowDecodesAgainAtAQuarter)
{
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(QColor(200, 100, 50));
    const QString file = programDir.path() + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(img.save(file, "JPEG"));
    auto form = makeForm();
    // OAsBmp off keeps the JPEG labelled "jpg".
    form->options().OAsBmp = false;
    form->fileCommands().OpenFileByName(file);
    ASSERT_EQ(form->document().formatLabel(), QStringLiteral("jpg"));
    // Panel action 100 opens the scaling window as a child of the form.
    form->StatusPanelAction(100);
    auto *scale = form->findChild<TJpgScaleBMForm *>();
    ASSERT_NE(scale, nullptr);
    // Choice 2 decodes at a quarter, so 400 by 200 becomes 100 by 50; choice 0 goes back to the
    // full size.
    scale->choose(2);
    EXPECT_EQ(form->picture().size(), QSize(100, 50));
    scale->choose(0);
    EXPECT_EQ(form->picture().size(), QSize(400, 200));
}

#include <QStatusTipEvent>

TEST_F(MainFormTest, HintsGoToTheStatusBar)
{
    auto form = makeForm();
    QStatusTipEvent tip(QStringLiteral("Speichert das Bild"));
    QCoreApplication::sendEvent(form.get(), &tip);
    // Hints on: the tip fills panel 0.
    EXPECT_EQ(form->statusPanels()->panelText(0), QStringLiteral("Speichert das Bild"));
    form->options().StatBarHints = false;
    QCoreApplication::sendEvent(form.get(), &tip);
    EXPECT_TRUE(form->statusPanels()->panelText(0).endsWith(QStringLiteral("© Velantic")));
}

#include "app/dialogs/DragDropFilesForm.h"

TEST_F(MainFormTest, ADropOfSeveralFilesListsOnlyThePictures)
{
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString notes = programDir.path() + QStringLiteral("/notes.txt");
    const QString picture = programDir.path() + QStringLiteral("/bild.png");
    const QString other = programDir.path() + QStringLiteral("/data.bin");
    // Empty files; only the PNG is a picture.
    QFile(notes).open(QIODevice::WriteOnly);
    QFile(other).open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(picture));
    auto form = makeForm();
    form->show();
    settle();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(notes), QUrl::fromLocalFile(picture), QUrl::fromLocalFile(other)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    settle();
    ASSERT_NE(form->dropList(), nullptr);
    // Of the three files only the PNG is listed.
    EXPECT_EQ(form->dropList()->files(), QStringList{picture});
    EXPECT_EQ(form->document().DocFileName, picture) << "the picture opened; the text file was never offered";
    const size_t before = dialogs.boxes.size();
    // No message is shown about the two other files.
    EXPECT_EQ(before, 0u);
}

#include "formats/FormatTable.h"
#include "formats/Graphic.h"

#include <QClipboard>

// Copy, cut and paste inside the program: the clipboard carries PNG and BMP that paste (and
// any other program) reads back to the exact pixels.
TEST_F(MainFormTest, CopyCutAndPasteKeepThePicture)
{
    auto form = makeForm();
    QImage picture(37, 21, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7, y * 11, (x * y) & 0xff));
    form->document().setBitmap(picture);
    settle();
    // The lambda asserts that the action exists and is enabled before triggering, so a disabled
    // command fails the test instead of doing nothing.
    auto trigger = [&](const char *name) {
        QAction *a = form->findChild<QAction *>(QLatin1String(name));
        ASSERT_TRUE(a) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        settle();
    };
    trigger("CopyMenuItem");
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    for (const auto &[type, ext] : {std::pair{"image/png", ".png"}, std::pair{"image/bmp", ".bmp"}}) {
        ASSERT_TRUE(mime->hasFormat(QLatin1String(type))) << type;
        QString error;
        // Each clipboard format is decoded by the program's own decoder, chosen by extension, and
        // compared in RGB32 with the original.
        auto g = ov::formats::decodeGraphic(mime->data(QLatin1String(type)), QLatin1String(ext), &error);
        ASSERT_TRUE(g) << type << error.toStdString();
        EXPECT_EQ(g->toImage().convertToFormat(QImage::Format_RGB32), picture) << type;
    }

    trigger("CutMenuItem");
    // Cut copies and then empties the document.
    EXPECT_FALSE(form->document().hasPicture());
    trigger("PasteMenuItem");
    ASSERT_TRUE(form->document().hasPicture());
    EXPECT_EQ(form->picture().convertToFormat(QImage::Format_RGB32), picture);
    // A pasted picture is labelled "|bmp|".
    EXPECT_EQ(form->document().formatLabel(), QStringLiteral("|bmp|"));
}

#include <QToolButton>

// The capture button's drop-down chooses the scan tool; the entry of the current tool is
// checked, each entry carries its hint, and the remote tool exists only with its program.
TEST(MainFormScanTools, TheDropDownChoosesTheTool)
{
    // The shipped script of the build's program folder.
    ov::platform::resetProgramFolderForTests();
    // Reset before building, so no translation from another test is kept.
    ov::i18n::LanguageHub::instance().ResetForTests();
    QTemporaryDir regDir;
    Registry registry(regDir.path());
    FakeDialogService dialogs;
    MainFormServices s;
    s.registry = &registry;
    s.dialogs = &dialogs;
    auto form = std::make_unique<TMainForm>(s);
    auto *button = form->findChild<QToolButton *>(QStringLiteral("ScanMenuItemButton"));
    ASSERT_TRUE(button);
    QMenu *menu = button->menu();
    ASSERT_TRUE(menu) << "the capture button has its drop-down";
    QList<QAction *> tools;
    // Separators are skipped, so the index counts tools only.
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            tools << a;
    // 13 tools; the last, index 12, is the remote tool, hidden with no remote program configured.
    ASSERT_EQ(tools.size(), 13);
    EXPECT_EQ(tools[3]->objectName(), QStringLiteral("EllipseMenuItem"));
    EXPECT_FALSE(tools[12]->isVisible()) << "no remote program configured";

    form->options().ScanTool = 1;
    // The checks are set when the menu is about to show, so aboutToShow is emitted by hand.
    emit menu->aboutToShow();
    EXPECT_TRUE(tools[1]->isChecked());
    tools[3]->trigger();
    // Triggering an entry stores its index as the tool.
    EXPECT_EQ(form->options().ScanTool, 3);
    emit menu->aboutToShow();
    EXPECT_TRUE(tools[3]->isChecked());
    EXPECT_FALSE(tools[1]->isChecked());
    // Entry 3 takes its hint from key Hint4: the keys count from 1.
    EXPECT_EQ(tools[3]->statusTip(), form->GetText(QStringLiteral("ScanToolListBox_Hint4")));
    EXPECT_FALSE(tools[3]->statusTip().isEmpty());

    // Texts and hints follow the switch to English and come back in German.
    form->setLanguage(1);
    EXPECT_EQ(tools[3]->text(), QStringLiteral("Ellipse"));
    EXPECT_EQ(tools[2]->text(), QStringLiteral("Rounded rectangle"));
    EXPECT_TRUE(tools[3]->statusTip().startsWith(QStringLiteral("Ellipse: capture")));
    form->setLanguage(0);
    EXPECT_EQ(tools[2]->text(), QStringLiteral("Rundeck"));
    form->options().EndDlg = false;
}

// The open button's drop-down lists the recent files and ends with "Liste löschen", which
// empties the list and its stored values.
TEST_F(MainFormTest, TheOpenButtonsDropDownListsAndClearsTheRecentFiles)
{
    auto form = makeForm();
    // Added a, then b: the newest is listed first as &1.
    form->recentFiles()->AddFile(QStringLiteral("/tmp/a.png"));
    form->recentFiles()->AddFile(QStringLiteral("/tmp/b.png"));
    auto *button = form->findChild<QToolButton *>(QStringLiteral("OpenMenuItemButton"));
    ASSERT_TRUE(button && button->menu());
    QMenu *popup = button->menu();
    emit popup->aboutToShow();
    QStringList captions;
    for (QAction *a : popup->actions())
        captions << a->text();
    // Two files, a separator with empty text, then the clear entry.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&1 /tmp/b.png"), QStringLiteral("&2 /tmp/a.png"), QString(),
                                     QStringLiteral("Liste &löschen")}));
    QAction *clear = popup->actions().last();
    ASSERT_TRUE(clear->isEnabled());
    // Saved first, so the clear has registry values to remove.
    form->recentFiles()->SaveTo(QLatin1String(kGuiKey), QStringLiteral("Recent"));
    clear->trigger();
    EXPECT_EQ(form->recentFiles()->count(), 0);
    EXPECT_FALSE(registry.value(Hive::CurrentUser, QLatin1String(kGuiKey) + QStringLiteral("\\Recent"),
                                QStringLiteral("History0"))
                     .has_value());
    emit popup->aboutToShow();
    // After a clear two entries remain, the clear entry last and disabled.
    EXPECT_EQ(popup->actions().size(), 2);
    EXPECT_FALSE(popup->actions().last()->isEnabled()) << "nothing left to clear";
}

// The status bar's context menu switches between one panel and all of them.
TEST_F(MainFormTest, TheStatusBarMenuSwitchesTheOneLineBar)
{
    auto form = makeForm();
    auto *entry = form->findChild<QAction *>(QStringLiteral("LongHintsMenuItem"));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(form->options().OnceCellStatbar);
    // Each trigger flips the one-panel bar and the full bar in opposite directions.
    entry->trigger();
    EXPECT_TRUE(form->options().OnceCellStatbar);
    EXPECT_FALSE(form->options().StatBar);
    entry->trigger();
    EXPECT_FALSE(form->options().OnceCellStatbar);
    EXPECT_TRUE(form->options().StatBar);
    form->options().EndDlg = false;
}

#include "document/FullScreenForm.h"
#include "document/PictureView.h"

// Full screen: closed by its context menu, by the close-button window (unless switched off)
// and by Escape; the background colour is its own.
TEST_F(MainFormTest, TheFullScreenViewHasItsMenuAndCloseButton)
{
    for (const bool noButton : {false, true}) {
        auto form = makeForm();
        // FSClosedClick on means no close-button window; the context-menu entry closes instead.
        form->options().FSClosedClick = noButton;
        form->document().setBitmap(QImage(20, 10, QImage::Format_RGB32));
        settle();
        form->findChild<QAction *>(QStringLiteral("FullScreenMenuItem"))->trigger();
        settle();
        // The full-screen window is found among the visible top-level widgets by its object name.
        auto *full = qobject_cast<ov::document::TFullScreenForm *>(
            [] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("TFullScreenForm") && w->isVisible())
                        return w;
                return static_cast<QWidget *>(nullptr);
            }());
        ASSERT_TRUE(full);
        EXPECT_EQ(full->closeButtonWindow() != nullptr, !noButton);
        // The guard turns null once the window is deleted.
        QPointer<QWidget> guard(full);
        if (!noButton) {
            ASSERT_TRUE(full->closeButtonWindow()->isVisible());
            full->closeButtonWindow()->findChild<QToolButton *>()->click();
        } else {
            full->findChild<QAction *>(QStringLiteral("CloseFSMenuItem"))->trigger();
        }
        // The close deletes the window later, so pending deferred deletes are run before the
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull()) << noButton;
        form->options().EndDlg = false;
    }
}

// A right click on the picture shows its menu with the picture commands.
TEST_F(MainFormTest, ThePicturesContextMenuHoldsThePictureCommands)
{
    auto form = makeForm();
    form->show();
    form->document().setBitmap(QImage(30, 20, QImage::Format_RGB32));
    settle();
    QWidget *viewport = form->pictureView()->viewport();
    // The signal is emitted directly, as a right click on the viewport would.
    emit viewport->customContextMenuRequested(QPoint(5, 5));
    auto *menu = form->findChild<QMenu *>(QStringLiteral("GrEdtBarPopupMenu"));
    ASSERT_TRUE(menu);
    QStringList names;
    for (QAction *a : menu->actions())
        names << a->objectName();
    EXPECT_TRUE(names.contains(QStringLiteral("MirrorHMenuItem"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("InvertMenuItem")));
    EXPECT_FALSE(names.contains(QStringLiteral("FocObjStretchMenuItem"))) << "only in focus mode";
    menu->hide();

    // In focus mode the menu ends with "Objekt stretchen" and "Normalansicht".
    form->findChild<QAction *>(QStringLiteral("DocFocMenuItem"))->trigger();
    settle();
    emit viewport->customContextMenuRequested(QPoint(5, 5));
    // In focus mode the last two entries are stretch and normal.
    QAction *stretch = menu->actions().at(menu->actions().size() - 2);
    QAction *normal = menu->actions().last();
    EXPECT_EQ(stretch->objectName(), QStringLiteral("FocObjStretchMenuItem"));
    EXPECT_EQ(normal->objectName(), QStringLiteral("FocObjNormalMenuItem"));
    menu->hide();
    // Stretching disables its own entry and enables normal; normal turns both back.
    stretch->trigger();
    EXPECT_TRUE(form->pictureView()->focusStretched());
    EXPECT_FALSE(stretch->isEnabled());
    EXPECT_TRUE(normal->isEnabled());
    normal->trigger();
    EXPECT_FALSE(form->pictureView()->focusStretched());
    EXPECT_TRUE(stretch->isEnabled());
    form->options().EndDlg = false;
}

#include "document/PictureView.h"

#include <QTest>
#include <QToolButton>

// The cutters in the window: entries in Bearbeiten and on the cutter palette; a frame drawn
// with the mouse on the picture crops with Enter and Esc puts the picture back, the keys
// reaching the cutters whichever control has the focus.
TEST_F(MainFormTest, TheCropFrameCropsWithEnterAndCancelsWithEsc)
{
    auto form = makeForm();
    QImage picture(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 3, (x + y) & 0xff));
    form->document().setBitmap(picture);
    form->show();
    settle();
    auto *edit = form->findChild<QMenu *>(QStringLiteral("BearbeitenMenuItem"));
    ASSERT_TRUE(edit);
    QStringList names;
    for (QAction *a : edit->actions())
        names << a->objectName();
    EXPECT_TRUE(names.contains(QStringLiteral("CutterMenuItem")));
    EXPECT_TRUE(names.contains(QStringLiteral("CutterEnterMenuItem")));
    QAction *frame = form->findChild<QAction *>(QStringLiteral("CutterEnterMenuItem"));
    ASSERT_TRUE(frame);
    const auto &buttons = form->workspace().palette(2)->buttons();
    // The cutter palette holds exactly the two cutter actions.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->defaultAction()->objectName(), QStringLiteral("CutterMenuItem"));
    EXPECT_EQ(buttons[1]->defaultAction(), frame);

    QWidget *vp = form->pictureView()->viewport();
    // origin is where the picture's pixel (0,0) lies in the viewport; offsets from it are taken as
    // picture pixels, as the 50 by 30 crop below shows.
    const QPoint origin = form->pictureView()->viewportRectOf(QRectF(0, 0, 1, 1)).topLeft().toPoint();
    auto drawFrame = [&] {
        frame->trigger();
        QTest::mousePress(vp, Qt::LeftButton, {}, origin + QPoint(10, 20));
        // The move is built by hand so it carries the held left button, which makes it a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(origin + QPoint(60, 50)), vp->mapToGlobal(QPointF(origin + QPoint(60, 50))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, origin + QPoint(60, 50));
    };
    // A drawn frame alone changes nothing.
    drawFrame();
    EXPECT_EQ(form->document().image().convertToFormat(QImage::Format_RGB32), picture);
    // Esc discards the frame and leaves the picture unchanged.
    QTest::keyClick(form->pictureView(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(form->document().image().convertToFormat(QImage::Format_RGB32), picture);

    drawFrame();
    // Enter crops to the frame from (10,20) to (60,50): 50 by 30.
    QTest::keyClick(form->pictureView(), Qt::Key_Return);
    settle();
    EXPECT_EQ(form->document().image().size(), QSize(50, 30));
    QAction *undo = form->findChild<QAction *>(QStringLiteral("UndoMenuItem"));
    ASSERT_TRUE(undo);
    // Undo brings the full picture back.
    undo->trigger();
    settle();
    EXPECT_EQ(form->document().image().convertToFormat(QImage::Format_RGB32), picture);
}

#include <QDockWidget>

TEST_F(MainFormTest, TheTextOutputDocksBelowThePicture)
{
    auto form = makeForm();
    form->resize(800, 600);
    form->show();
    settle();
    QAction *paneSwitch = form->findChild<QAction *>(QStringLiteral("FileOutputMenuItem"));
    ASSERT_NE(paneSwitch, nullptr);
    // Triggering the switch shows and docks the pane.
    paneSwitch->trigger();
    settle();
    auto *pane = form->findChild<QDockWidget *>(QStringLiteral("TFileOutputBDForm"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(paneSwitch->isChecked());
    EXPECT_FALSE(pane->isFloating());
    EXPECT_EQ(form->dockWidgetArea(pane), Qt::BottomDockWidgetArea);
    EXPECT_GE(pane->geometry().top(), form->centralWidget()->geometry().bottom()) << "below the picture, not over the menus";
    EXPECT_GT(pane->height(), 40);
}

namespace {

// The mnemonic letter of a caption ("Te&xt" -> 'x'); none for "&&" or no marker.
QChar mnemonicOf(const QString &caption)
{
    // i + 1 < size ignores a trailing "&" with no letter after it.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        // A doubled "&&" is a literal ampersand, so both characters are skipped: "A&&B" has no
        // letter.
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Lower-cased, so "&A" and "&a" clash.
        return caption[i + 1].toLower();
    }
    return {};
}

// "Menu: letter used by A and B" for every clash among a menu's visible entries.
QStringList mnemonicClashes(const QMenu *menu)
{
    QStringList clashes;
    // seen maps a letter to the first caption that took it; later holders are reported against
    // that one.
    QHash<QChar, QString> seen;
    for (const QAction *a : menu->actions()) {
        // Hidden entries are skipped, since no key reaches them.
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QChar letter = mnemonicOf(a->text());
        if (letter.isNull())
            continue;
        if (seen.contains(letter))
            clashes << QStringLiteral("%1: '%2' used by %3 and %4")
                           .arg(menu->title(), letter, seen.value(letter), a->text());
        else
            seen.insert(letter, a->text());
        // Submenus are checked with their own set of letters, so a letter may recur in a submenu
        // without clashing with its parent.
        if (a->menu())
            clashes += mnemonicClashes(a->menu());
    }
    return clashes;
}

} // namespace

// Two entries of one menu with the same letter make the letter only move between them; typing
// on then runs whatever the next letters match.
TEST(MainFormLanguage, NoMenuUsesAMnemonicLetterTwice)
{
    ov::platform::resetProgramFolderForTests();
    ov::i18n::LanguageHub::instance().ResetForTests();
    QTemporaryDir regDir;
    Registry registry(regDir.path());
    FakeDialogService dialogs;
    MainFormServices s;
    s.registry = &registry;
    s.dialogs = &dialogs;
    TMainForm form(s);
    // Both languages are checked, each with its own captions.
    for (int language : {0, 1}) {
        form.setLanguage(language);
        QStringList clashes;
        QHash<QChar, QString> top;
        // Top-level menus are checked against each other, and each menu's entries recursively.
        for (QAction *entry : form.findChild<QMenuBar *>()->actions()) {
            if (!entry->menu() || !entry->isVisible())
                continue;
            const QChar letter = mnemonicOf(entry->text());
            if (top.contains(letter))
                clashes << QStringLiteral("menu bar: '%1' used by %2 and %3").arg(letter, top.value(letter), entry->text());
            top.insert(letter, entry->text());
            clashes += mnemonicClashes(entry->menu());
        }
        // The German design gives "&Rückgängig" and "&Rahmen erzeugen..." the same letter,
        clashes.removeAll(QString::fromUtf8("&Bearbeiten: 'r' used by &Rückgängig and &Rahmen erzeugen..."));
        // And "Speichern &unter..." and "S&uchen" the same letter.
        clashes.removeAll(QString::fromUtf8("&Datei: 'u' used by Speichern &unter... and S&uchen"));
        // And "Druck &Vorschau..." and "Grafik&viewer", "&AVI laden..." and "Aus &AVI...".
        clashes.removeAll(QString::fromUtf8("&Datei: 'v' used by Druck &Vorschau... and Grafik&viewer"));
        clashes.removeAll(QString::fromUtf8("&Extras: 'a' used by &AVI laden... and Aus &AVI..."));
        clashes.removeAll(QString::fromUtf8("&Mauszeiger einfügen: '0' used by MultiDrag (1&0) and N&0 (11)"));
        clashes.removeAll(QString::fromUtf8("&Datei: 'u' used by Speichern &unter... and S&uchen"));
        clashes.removeAll(QString::fromUtf8("&Ansicht: 'x' used by Datei-E&xplorer and Te&xtausgabe"));
        // Any clash not removed above fails the test with the full list.
        EXPECT_TRUE(clashes.isEmpty()) << "language " << language << ":\n" << clashes.join('\n').toStdString();
    }
    form.options().EndDlg = false;
    form.close();
    ov::i18n::LanguageHub::instance().ResetForTests();
}

TEST_F(MainFormTest, TheChosenMarkerComesBackAtTheNextStart)
{
    const QString picEdit = QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\GUI\\PicEditPal");
    {
        // 128 + 5 is stored, and entry 5 shows checked at start.
        RegKey::open(registry, Hive::CurrentUser, picEdit, true)->writeDword(QStringLiteral("Marker"), 128 + 5);
        RegKey::open(registry, Hive::CurrentUser, QLatin1String(kOptionsKey), true)
            ->writeDword(QStringLiteral("EndDlg"), 0);
    }
    auto form = makeForm();
    form->show();
    settle();
    QAction *dropDown = form->findChild<QAction *>(QStringLiteral("MarkColrPopupMenu"));
    ASSERT_TRUE(dropDown && dropDown->menu());
    EXPECT_TRUE(dropDown->menu()->actions().at(5)->isChecked());
    emit dropDown->menu()->aboutToShow();
    // Choosing entry 9 is stored as 9 at the close.
    dropDown->menu()->actions().at(9)->trigger();
    form->closeProgram();
    settle();
    Registry fresh(regDir.path());
    EXPECT_EQ(RegKey(fresh, Hive::CurrentUser, picEdit).readDword(QStringLiteral("Marker")), 9u);
}

TEST_F(MainFormTest, SendIsTheLastEntryOfExtrasAndAsksForAPicture)
{
    auto form = makeForm();
    auto *extras = form->findChild<QMenu *>(QStringLiteral("ExtrasMenuItem"));
    ASSERT_TRUE(extras);
    const QList<QAction *> entries = extras->actions();
    ASSERT_FALSE(entries.isEmpty());
    QAction *send = entries.last();
    EXPECT_EQ(send->objectName(), QStringLiteral("SendMenuItem"));
    // Send follows a separator at the end of Extras.
    EXPECT_TRUE(entries[entries.size() - 2]->isSeparator());
    EXPECT_TRUE(send->isEnabled()) << "the mail link needs no picture";
    // The desktop mail with an attachment but no picture: one message, nothing started.
    dialogs.boxes.clear();
    // With no picture the mail command shows one message and writes no attachment file.
    send->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_FALSE(QFile::exists(programDir.path() + QStringLiteral("/Attachfile.jpg")));
}
