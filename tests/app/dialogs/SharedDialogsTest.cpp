/*
 * Exercises the shared dialog layer under a running QApplication. It covers the base modal form's
 * name while shown and its language switching, and progress windows with their steps, stacking and
 * watchdog. It also covers the folder chooser and numeric edit helpers, operating system and user
 * names, file filter conversion, message boxes from the Qt dialog service, the language menu with
 * scan tool hints, and help topics opened by F1. Tests that change the language hub or the
 * watchdog interval reset or restore them at the end, since both are shared by all tests in the
 * process.
 */
#include "FakeDialogService.h"
#include "app/dialogs/ActiveDialog.h"
#include "app/dialogs/BaseModalForm.h"
#include "app/dialogs/DialogService.h"
#include "app/MainLanguage.h"
#include "capture/ScanToolHints.h"
#include "app/dialogs/ProgressForm.h"
#include "app/dialogs/QtDialogService.h"
#include "app/dialogs/SharedHelpers.h"
#include "i18n/LanguageHub.h"
#include "i18n/WindowTranslator.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

using namespace ov::app;
using ov::capture::SetScanToolHints;

namespace {

// Delivers pending deleteLater events and then runs the remaining queue, so a progress window that
// closed itself is gone before Running() or Current() is checked.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Runs the event loop in slices of at most 10 ms until the time has passed, so timers such as the
// progress watchdog fire during the wait; a plain sleep would block them.
void waitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    flushDeletes();
}

// Smallest form on TBaseModalForm, with one button and a title key, used to check naming,
// ownership and translation.
class TSampleBMForm : public TBaseModalForm
{
public:
    explicit TSampleBMForm(QWidget *owner = nullptr)
        : TBaseModalForm(QStringLiteral("TSampleBMForm"), QStringLiteral("SampleMultiLanguage"),
                         QStringLiteral("Set_SampleForm_Title"), owner)
    {
        setWindowTitle(QStringLiteral("Beispiel"));
        // The object name is the key part of the script line "OkButton.Caption=..." that the test
        // loads.
        okButton->setObjectName(QStringLiteral("OkButton"));
        // Registers the form's children with the language's components and translates right away,
        // so the texts are already in the current language when the constructor returns.
        Language().components().addDescendants(this);
        TranslateNow();
    }
    // A default member initializer runs before the constructor body, so okButton exists when the
    // body uses it; the form owns it as its parent.
    QPushButton *okButton = new QPushButton(QStringLiteral("&Übernehmen"), this);
};

} // namespace

TEST(BaseModalFormTest, NamesItselfWhileShownAndTakesTheLanguage)
{
    auto &hub = ov::i18n::LanguageHub::instance();
    // The hub is a process-wide singleton; resetting it keeps other tests' scripts out, and the
    // reset at the end does the same for later tests.
    hub.ResetForTests();
    hub.SetScript(ov::i18n::LanguageScript::fromLines(
        {QStringLiteral("[english]"), QStringLiteral("Set_SampleForm_Title=Sample"), QStringLiteral("OkButton.Caption=&Apply")}));
    // Index 1 selects the [english] section given here, so the form starts in English.
    hub.SetLanguageIndex(1);

    QWidget active;
    active.show();
    QApplication::setActiveWindow(&active);
    {
        TSampleBMForm dialog;
        EXPECT_EQ(dialog.parentWidget(), QApplication::activeWindow()) << "owner is the active window";
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sample"));
        EXPECT_EQ(dialog.okButton->text(), QStringLiteral("&Apply"));
        // The zero timer fires inside ShowModal's event loop, while the dialog name must be set;
        // accepting there ends the loop with Accepted.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(ActiveDialogName(), QStringLiteral("TSampleBMForm"));
            dialog.accept();
        });
        EXPECT_EQ(dialog.ShowModal(), QDialog::Accepted);
        EXPECT_EQ(ActiveDialogName(), QString());

        // Overrides the recorded name; a plain show without a modal loop registers the name too,
        // and hide clears it.
        dialog.SetActiveName(QStringLiteral("Zahlenart"));
        dialog.show();
        EXPECT_EQ(ActiveDialogName(), QStringLiteral("Zahlenart"));
        // Index 0 brings back the design texts, and the open form follows without its own
        // TranslateNow call.
        hub.SwitchLanguage(0);
        EXPECT_EQ(dialog.okButton->text(), QStringLiteral("&Übernehmen")) << "open dialogs follow the language";
        dialog.hide();
        EXPECT_EQ(ActiveDialogName(), QString());
    }
    hub.ResetForTests();
}

TEST(ProgressFormTest, EndsAtOnceForTotalZeroAndAfterTheLastStep)
{
    // A total of zero ends the window at once; flushDeletes lets its deferred deletion run before
    // Running() is asked.
    ProgressRef none = ProgressRef::Start(nullptr, 0);
    flushDeletes();
    EXPECT_FALSE(none.Running());
    none.Step(1); // nothing left to step: no effect, no crash

    ProgressRef three = ProgressRef::Start(nullptr, 3, QStringLiteral("Konvertierung"));
    ASSERT_TRUE(three.Running());
    EXPECT_EQ(three.Form()->windowTitle(), QStringLiteral("Konvertierung"));
    EXPECT_TRUE(three.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(three.Form()->KonvProgressBar()->palette().color(QPalette::Highlight), QColor(Qt::yellow));
    EXPECT_EQ(three.Form()->ExceptTimer()->interval(), 2000);
    // After two of three steps the window still runs at position 2; the third step reaches the
    // total and ends it, after which no window is current.
    three.Step(1);
    three.Step(1);
    flushDeletes();
    ASSERT_TRUE(three.Running());
    EXPECT_EQ(three.Form()->KonvProgressBar()->value(), 2);
    three.Step(1);
    flushDeletes();
    EXPECT_FALSE(three.Running());
    EXPECT_EQ(TProgressForm::Current(), nullptr);
}

TEST(ProgressFormTest, WatchdogEndsAStalledWindow)
{
    // Intervals long against a loaded machine's scheduling, so only the steps decide.
    TProgressForm::SetWatchdogIntervalForTests(250);
    // The watchdog interval is shared by all windows, which is why it goes back to 2000 at the
    // end.
    ProgressRef stalled = ProgressRef::Start(nullptr, 100);
    ProgressRef busy = ProgressRef::Start(nullptr, 100);
    QElapsedTimer t;
    t.start();
    // busy steps about every 15 ms for 900 ms, and each step keeps its watchdog from firing;
    // stalled gets no step and is closed after its 250 ms.
    while (t.elapsed() < 900) {
        busy.Step(1);
        waitMs(15);
    }
    EXPECT_FALSE(stalled.Running());
    EXPECT_TRUE(busy.Running()) << "steps keep the watchdog quiet";
    // 800 ms without steps is more than three intervals, so busy is closed too.
    waitMs(800);
    EXPECT_FALSE(busy.Running());
    TProgressForm::SetWatchdogIntervalForTests(2000);
}

TEST(ProgressFormTest, SecondWindowKeepsTheFirstOnesSteps)
{
    ProgressRef first = ProgressRef::Start(nullptr, 2);
    // The newer window becomes current, yet each ref steps its own form, as the two positions
    // show.
    ProgressRef second = ProgressRef::Start(nullptr, 5);
    EXPECT_EQ(TProgressForm::Current(), second.Form());
    first.Step(1);
    EXPECT_EQ(first.Form()->Position(), 1);
    EXPECT_EQ(second.Form()->Position(), 0);
    // Five steps end the second window at once; current falls back to the first, which still needs
    // one step.
    second.Step(5);
    flushDeletes();
    EXPECT_EQ(TProgressForm::Current(), first.Form()) << "the first is still the running one";
    first.Step(1);
    flushDeletes();
    EXPECT_FALSE(first.Running());
    EXPECT_TRUE(TProgressForm::Running().empty());
}

TEST(SharedHelpersTest, ChooseFolderGivesExistingFoldersOnly)
{
    QTemporaryDir dir;
    ov::test::FakeDialogService dialogs;
    // The fake hands out its answers in order: an existing folder, an empty answer that stands for
    // cancel, then a path that does not exist.
    dialogs.folderAnswers = {dir.path(), QString(), dir.path() + QStringLiteral("/missing")};
    // The answer comes back as QDir's absolute path of the chosen folder.
    EXPECT_EQ(ChooseFolder(dialogs, nullptr, QStringLiteral("Zielordner")), QDir(dir.path()).absolutePath());
    EXPECT_EQ(ChooseFolder(dialogs, nullptr, QStringLiteral("x")), QString()) << "cancelled";
    EXPECT_EQ(ChooseFolder(dialogs, nullptr, QStringLiteral("x")), QString()) << "no such folder";
    EXPECT_EQ(dialogs.folderCaptions.value(0), QStringLiteral("Zielordner"));
}

TEST(SharedHelpersTest, NumericEditRefusesNonDigits)
{
    QLineEdit edit;
    MakeNumericEdit(&edit);
    ASSERT_NE(edit.validator(), nullptr);
    struct Case { const char *text; bool accepted; };
    // Only digit strings, the empty one included, are acceptable; a sign, a decimal point or a
    // letter is not. The cursor position plays no part here.
    for (const Case &c : {Case{"0123", true}, Case{"", true}, Case{"12a", false}, Case{"-5", false}, Case{"1.5", false}}) {
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(edit.validator()->validate(text, pos) == QValidator::Acceptable, c.accepted) << c.text;
    }
}

TEST(SharedHelpersTest, OsNameAndUserName)
{
    // osNameFrom takes os-release text, kernel name and kernel version. PRETTY_NAME wins over
    // NAME, and the kernel follows after a comma. With only NAME and no kernel data, NAME alone is
    // given; with nothing at all the result is "Unbekannt".
    EXPECT_EQ(ov::platform::osNameFrom(QStringLiteral("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
                                       QStringLiteral("Linux"), QStringLiteral("6.1.0")),
              QStringLiteral("Debian GNU/Linux 12 (bookworm), Linux 6.1.0"));
    EXPECT_EQ(ov::platform::osNameFrom(QStringLiteral("NAME=Alpine\n"), QString(), QString()), QStringLiteral("Alpine"));
    EXPECT_EQ(ov::platform::osNameFrom(QString(), QString(), QString()), QStringLiteral("Unbekannt"));
    EXPECT_FALSE(OsName().isEmpty());
    // The live user name must be non-empty and at most 256 characters long.
    const QString user = CurrentUserName();
    EXPECT_FALSE(user.isEmpty());
    EXPECT_LE(user.size(), 256);
}

TEST(DialogServiceTest, PipeFiltersBecomeQtFilters)
{
    // Each "description|patterns" pair becomes "description (patterns)", with semicolons turned
    // into spaces and pairs joined by ";;". A description that already holds its pattern in
    // parentheses, as in the first case, is left as it is.
    EXPECT_EQ(qtFileFilter(QStringLiteral("Programmdateien (*.exe)|*.exe")), QStringLiteral("Programmdateien (*.exe)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("JPEG|*.jpg;*.jpeg|Alle|*.*")), QStringLiteral("JPEG (*.jpg *.jpeg);;Alle (*.*)"));
    EXPECT_EQ(qtFileFilter(QString()), QString());
}

namespace {
// A text source that knows only the Yes button and the confirmation caption and gives an empty
// text for any other key.
struct EnglishTexts : ov::i18n::ITextSource
{
    QString GetText(const QString &key) const override
    {
        if (key == QStringLiteral("msgbox_button_yes"))
            return QStringLiteral("&Yes");
        if (key == QStringLiteral("msgbox_caption_confirmation"))
            return QStringLiteral("Confirmation");
        return {};
    }
};

// Presses the button with the given text in the modal box once it is open; records what the
// box showed meanwhile.
void answerModalBox(const QString &buttonText, QString *seenName, QString *seenText, Qt::TextFormat *format)
{
    // A zero timer fires once messageBox's modal loop runs, so by then the box is the active modal
    // widget.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // An ASSERT here returns from the lambda only.
        ASSERT_NE(box, nullptr);
        *seenName = ActiveDialogName();
        *seenText = box->text();
        *format = box->textFormat();
        // Buttons are matched by their full text, mnemonic ampersand included.
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == buttonText) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << buttonText.toStdString();
        box->done(QMessageBox::Cancel); // never leave the test waiting on the box
    });
}
} // namespace

TEST(DialogServiceTest, MessageBoxNamesItselfTakesLanguageTextsAndShowsPlainText)
{
    QString name;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // Without a text source the box shows German texts, so No is pressed as "&Nein".
    QtDialogService german;
    answerModalBox(QStringLiteral("&Nein"), &name, &text, &format);
    EXPECT_EQ(german.messageBox(nullptr, {}, QStringLiteral("<b>Beenden?</b>"), MsgIcon::Confirmation, MsgButtons::YesNo),
              MsgResult::No);
    // With an empty caption, the dialog name is the confirmation caption; the markup is shown as
    // plain text, not rendered, and the name is cleared after the box closes.
    EXPECT_EQ(name, QStringLiteral("Bestätigung"));
    EXPECT_EQ(text, QStringLiteral("<b>Beenden?</b>"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(ActiveDialogName(), QString());

    EnglishTexts texts;
    // With EnglishTexts, the Yes button and the dialog name come from the source.
    QtDialogService english(&texts);
    answerModalBox(QStringLiteral("&Yes"), &name, &text, &format);
    EXPECT_EQ(english.messageBox(nullptr, {}, QStringLiteral("Quit?"), MsgIcon::Confirmation, MsgButtons::YesNo),
              MsgResult::Yes);
    EXPECT_EQ(name, QStringLiteral("Confirmation"));
}

TEST(MainLanguageTest, LanguageMenuAndScanToolHints)
{
    auto &hub = ov::i18n::LanguageHub::instance();
    hub.ResetForTests();
    // Only [german] and [france] sections exist, and the menu entries are enabled from the
    // sections the script offers.
    hub.SetScript(ov::i18n::LanguageScript::fromLines({QStringLiteral("[german]"), QStringLiteral("ScanToolListBox_Hint6=Desktop scannen"),
                                                      QStringLiteral("[france]")}));
    QWidget window;
    QMenu menu(&window);
    auto *group = new QActionGroup(&menu);
    LanguageEntries entries{};
    // Five checkable actions in one exclusive group, one per language index.
    for (int i = 0; i < 5; ++i) {
        entries[size_t(i)] = menu.addAction(QString::number(i));
        entries[size_t(i)]->setCheckable(true);
        group->addAction(entries[size_t(i)]);
    }
    EnableOfferedLanguages(entries);
    // Index 1 is expected to be enabled even though the script has no English section.
    EXPECT_TRUE(entries[1]->isEnabled());
    EXPECT_FALSE(entries[3]->isEnabled()) << "no [espaniol]";
    EXPECT_TRUE(entries[4]->isEnabled()) << "[france] is there";
    CheckLanguageEntry(entries, 1);
    EXPECT_TRUE(entries[1]->isChecked());
    // An index beyond the five entries unchecks all of them, while its section name still resolves
    // to german.
    CheckLanguageEntry(entries, 7);
    for (QAction *a : entries)
        EXPECT_FALSE(a->isChecked()) << "index 7 checks nothing";
    EXPECT_EQ(ov::i18n::SectionNameForLanguageIndex(7), QStringLiteral("german"));

    // A translator for the window's language section; its components pick up the two actions added
    // below by their object names.
    ov::i18n::WindowTranslator lang(&window, QStringLiteral("OVMultiLanguage"));
    QAction *desk = menu.addAction(QStringLiteral("Scannen Desk&top"));
    desk->setObjectName(QStringLiteral("DeskMenuItem"));
    QAction *desk3 = menu.addAction(QStringLiteral("Desktop"));
    desk3->setObjectName(QStringLiteral("Desk3MenuItem"));
    lang.components().addDescendants(&window);
    lang.ApplyCurrentLanguage();
    // The hint text of ScanToolListBox_Hint6 becomes the status tip of DeskMenuItem and the tool
    // tip of Desk3MenuItem.
    SetScanToolHints(lang.components(), lang);
    EXPECT_EQ(desk->statusTip(), QStringLiteral("Desktop scannen"));
    EXPECT_EQ(desk3->toolTip(), QStringLiteral("Desktop scannen"));
    hub.ResetForTests();
}

#include "TestEnv.h"
#include "app/dialogs/HelpTopics.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>

// The manual ships in both languages, every page in both; F1 in a dialog opens its page in
// the desktop's browser.
TEST(HelpTopics, TheManualShipsInBothLanguagesAndF1OpensTheDialogsPage)
{
    ov::platform::resetProgramFolderForTests(); // the build's program folder
    auto &hub = ov::i18n::LanguageHub::instance();
    // Each listed topic must resolve to an existing file under both language indexes.
    for (const char *topic : {"index.htm", "scan.htm", "file.htm", "edit.htm", "view.htm", "options.htm", "extratools.htm",
                              "about.htm", "gifcol.htm", "shell.htm", "picture.htm", "annotations.htm", "fileinfo.htm",
                              "batch.htm", "keybhlp.htm"}) {
        for (int language : {0, 1}) {
            hub.SetLanguageIndex(language);
            EXPECT_TRUE(QFileInfo(HelpTopicFile(QLatin1String(topic))).isFile()) << topic << " " << language;
        }
    }
    hub.SetLanguageIndex(1);
    // Index 1 resolves into the help/en/HTM_Grafik tree.
    EXPECT_TRUE(HelpTopicFile(QStringLiteral("scan.htm")).endsWith(QStringLiteral("/help/en/HTM_Grafik/scan.htm")));
    EXPECT_TRUE(HelpAvailable());
    // Every dialog's page exists; a dialog without one gets the main page.
    for (const char *dialog : {"TAboutDlgBMForm", "TGifColOptBMForm", "TShlExtTypeBMForm", "TScaleBMForm",
                               "TNumKindBMForm", "TFindOptBMForm", "TExtractBMForm", "TIcoResBatchBMForm",
                               "TIconLinkExtBMForm", "TFileInfDlgBMForm", "TAllKonvBMForm", "TImgGalBMForm",
                               "TKeybHlpBMForm", "TUnknownBMForm"})
        EXPECT_TRUE(QFileInfo(HelpTopicFile(DialogHelpTopic(QLatin1String(dialog)))).isFile()) << dialog;
    // An unknown dialog name maps to the main page.
    EXPECT_EQ(DialogHelpTopic(QStringLiteral("TUnknownBMForm")), QStringLiteral("index.htm"));

    QTemporaryDir dir;
    const QString opened = dir.filePath(QStringLiteral("opened"));
    // A fake xdg-open script, placed first on PATH, writes the argument it gets into the file
    // "opened", so the test can see what F1 launched.
    QFile opener(dir.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(opened).toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    ov::test::ScopedEnv path("PATH", dir.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    // The form gets file.htm as its topic; F1 must open that page in the English tree, because
    // index 1 is still selected.
    TBaseModalForm form(QStringLiteral("THelpTestBMForm"), QStringLiteral("HelpTestMultiLanguage"), QString());
    form.SetHelpTopic(QStringLiteral("file.htm"));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &f1);
    QElapsedTimer t;
    t.start();
    // The loop only sleeps and runs no events, so the launch must already have started inside
    // sendEvent; the script gets up to 5 seconds to write.
    while (!QFile::exists(opened) && t.elapsed() < 5000)
        QThread::msleep(20);
    QFile result(opened);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_TRUE(result.readAll().trimmed().endsWith("/help/en/HTM_Grafik/file.htm"));
    // Back to index 0 for later tests.
    hub.SetLanguageIndex(0);
}
