// The Options dialog with its real widgets, offscreen: filling and storing every option,
// the checks that keep it open, the hotkey lists, the sound test, the scripts, the delay box,
// the attachment folder and the standard values by the context-menu key.
#include "../options/OptionTestRecords.h"
#include "FakeDialogService.h"

#include "app/optiondlg/OptionDlgForm.h"
#include "app/options/OptionControls.h"
#include "i18n/LanguageHub.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ov::app;
using ov::test::FakeDialogService;

namespace {

// A fixture that builds the real Options dialog with its services wired to fakes: a temporary
// program folder, two printers, recorded sound calls, recorded file openings and a trash that
// deletes.
class OptionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ov::i18n::LanguageHub::instance().ResetForTests();
        // Loads the language file from the source tree after a hub reset, so the message texts
        // checked below are the real ones.
        ov::i18n::LanguageHub::instance().LoadScript(QStringLiteral(OV_SOURCE_DIR) +
                                                     QStringLiteral("/data/Templates/Languages.lng"));
        services.registry = &registry;
        services.dialogs = &dialogs;
        services.printers = {QStringLiteral("OVTEST"), QStringLiteral("Zweiter")};
        services.programFolder = program.path();
        services.setCaptureSound = [this](int entry) { sounds.append(entry); };
        services.playCaptureSound = [this] { ++played; };
        // The comma operator records the path and then reports success.
        services.openFile = [this](const QString &path) { return opened.append(path), true; };
        // Moving to the trash here deletes the folder outright.
        services.moveToTrash = [](const QString &path) { return QDir(path).removeRecursively(); };
    }

    // Builds the dialog on the fixture's services and fills it from the record; the caller owns
    // the result.
    std::unique_ptr<TOptionDlgBMForm> open(const TOrvistoOptions &o)
    {
        auto dialog = std::make_unique<TOptionDlgBMForm>(services);
        dialog->FillFromOptions(o);
        return dialog;
    }

    // Texts of the message boxes that the fake dialog service has recorded, in order.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &b : dialogs.boxes)
            texts.append(b.text);
        return texts;
    }

    // Serves as the program folder for the script, attachment and standard folder lookups below.
    QTemporaryDir program;
    ov::platform::Registry registry{QString()};
    FakeDialogService dialogs;
    OptionDialogServices services;
    QList<int> sounds;
    int played = 0;
    QStringList opened;
};

} // namespace

TEST_F(OptionDialogTest, FillingAndStoringThroughTheWidgetsKeepsEveryValue)
{
    // offDefaults gives values unlike the defaults. The font is the first installed family and
    // both folders exist, so each value can be shown by a control and read back unchanged.
    TOrvistoOptions original = ov::test::offDefaults();
    original.FontName = QFontDatabase::families().value(0);
    ASSERT_FALSE(original.FontName.isEmpty());
    original.OutDir = program.path();
    original.ImgPath = program.path(); // folders the dialog can show as they are
    auto dialog = open(original);
    TOrvistoOptions stored;
    EXPECT_TRUE(dialog->StoreToOptions(stored));
    // A joined list of the fields that differ; an empty list means a full round trip.
    EXPECT_EQ(ov::test::differences(stored, original).join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_FALSE(dialog->TimeScanRunning());

    // Nothing changed and "&Abbrechen": the dialog writes nothing anyway; the caller's record
    // only changes through StoreToOptions.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(OptionDialogTest, MissingFolderKeepsTheDialogOpenOnItsPage)
{
    TOrvistoOptions o;
    o.PersSave = true;
    // Automatic saving into a folder that does not exist.
    o.OutDir = program.filePath(QStringLiteral("gibt-es-nicht"));
    o.FileName = QStringLiteral("Scan_");
    auto dialog = open(o);
    dialog->show();
    dialog->SetActivePage(PagePrint); // leaving page 0 checks the folder
    // The page change is refused with one message box, and the files page stays active.
    EXPECT_EQ(dialog->ActivePage(), PageFiles);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible()); // "&OK" stays until the checks pass
    // The refused accept shows a second box.
    EXPECT_EQ(dialogs.boxes.size(), 2u);

    // "&Manuelle Angabe" with an empty name and an existing folder passes.
    dialog->Controls().setText(QStringLiteral("OutDirComboBox"), program.path());
    dialog->Controls().setText(QStringLiteral("FileNameComboBox"), QString());
    dialog->Controls().setIndex(QStringLiteral("FileNameRadioGroup"), 2);
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(OptionDialogTest, ADuplicateHotkeyIsRefused)
{
    auto dialog = open(TOrvistoOptions{}); // list 6 holds "STRG + B"
    auto *first = dialog->findChild<QComboBox *>(QStringLiteral("HK1ComboBox"));
    // Entry 1 equals HK6's default, so the box snaps back to 0 and one message is shown.
    first->setCurrentIndex(1);
    EXPECT_EQ(first->currentIndex(), 0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    first->setCurrentIndex(13); // "STRG + U" is free
    EXPECT_EQ(first->currentIndex(), 13);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    TOrvistoOptions stored;
    dialog->StoreToOptions(stored);
    // The stored value is the combo index.
    EXPECT_EQ(stored.HK1, 13);
}

TEST_F(OptionDialogTest, TheSoundListSetsTheSoundAtOnceAndTheTestReturns)
{
    TOrvistoOptions o;
    o.SoundFileNr = 1;
    auto dialog = open(o);
    EXPECT_TRUE(sounds.isEmpty()); // filling plays no part
    dialog->findChild<QComboBox *>(QStringLiteral("SoundFileComboBox"))->setCurrentIndex(2);
    // Each change of the list sets the capture sound at once, with the new index.
    EXPECT_EQ(sounds, QList<int>{2});
    dialog->SoundTestButtonClick();
    EXPECT_EQ(played, 1);
    // The event loop runs for over two seconds, after which the sound and the list are expected
    // back at 1, the value the dialog was filled with.
    QTest::qWait(2200);
    EXPECT_EQ(sounds.last(), 1);
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("SoundFileComboBox"))->currentIndex(), 1);
}

TEST_F(OptionDialogTest, NoPrinterDisablesPrintScanAndStoresMinusOne)
{
    // An empty printer list disables printing after a scan and stores -1 as the printer index.
    services.printers.clear();
    auto dialog = open(TOrvistoOptions{});
    EXPECT_FALSE(dialog->findChild<QCheckBox *>(QStringLiteral("PrintScanCheckBox"))->isEnabled());
    TOrvistoOptions stored;
    dialog->StoreToOptions(stored);
    EXPECT_EQ(stored.PrPrinterIndex, -1);
}

TEST_F(OptionDialogTest, AnOwnDelayThatIsNoNumberIsReportedAndKept)
{
    TOrvistoOptions o;
    o.ScanDelay = 600;
    auto dialog = open(o);
    // The fake input box answers "abc" to the question for an own delay.
    dialogs.inputAnswers.push_back(QStringLiteral("abc"));
    dialog->ScanDelayButtonClick();
    // stored starts as a copy of o, so the refused delay shows as the old 600, while Intro,
    // checked after filling, is still written.
    TOrvistoOptions stored = o;
    dialog->findChild<QCheckBox *>(QStringLiteral("IntroCheckBox"))->setChecked(true);
    EXPECT_FALSE(dialog->StoreToOptions(stored));
    EXPECT_EQ(stored.ScanDelay, 600);
    EXPECT_TRUE(stored.Intro);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("ganze Zahl")));
}

TEST_F(OptionDialogTest, OneScriptIsCheckedAndOpensWithSpace)
{
    // Two empty scripts in the program's Script folder; the dialog lists them with b.sh at row 1,
    // checked from the record.
    QDir(program.path()).mkpath(QStringLiteral("Script"));
    for (const char *name : {"a.sh", "b.sh"}) {
        QFile f(program.filePath(QStringLiteral("Script/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TOrvistoOptions o;
    o.Script = QStringLiteral("b.sh");
    auto dialog = open(o);
    dialog->SetActivePage(PageScript);
    QListWidget *list = dialog->ScriptList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    // Checking row 0 unchecks row 1, so only one script is checked.
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    list->setCurrentRow(0);
    // Space on the current row opens that script through the openFile service.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(opened, QStringList{program.filePath(QStringLiteral("Script/a.sh"))});
    TOrvistoOptions stored;
    dialog->StoreToOptions(stored);
    EXPECT_EQ(stored.Script, QStringLiteral("a.sh"));
}

TEST_F(OptionDialogTest, TheAttachmentFolderButtonRecordsItAndAsksForARestart)
{
    auto dialog = open(TOrvistoOptions{});
    auto *button = dialog->findChild<QPushButton *>(QStringLiteral("AttachDirButton"));
    const QString createCaption = button->text();
    // The click creates Attach in the program folder, records it under [Entrys] in OV5.ini there
    // and asks for a restart; the button's caption changes as well.
    dialog->AttachDirButtonClick();
    EXPECT_TRUE(dialog->RestartRequested());
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("Attach"))).isDir());
    ov::platform::IniFile ini;
    QString error;
    ASSERT_TRUE(ini.load(program.filePath(QStringLiteral("OV5.ini")), &error));
    EXPECT_EQ(ini.value(QStringLiteral("Entrys"), QStringLiteral("Attach"), QString()), program.filePath(QStringLiteral("Attach")));
    EXPECT_NE(button->text(), createCaption);
    TOrvistoOptions stored;
    dialog->StoreToOptions(stored);
    EXPECT_TRUE(stored.AttachDir);
}

TEST_F(OptionDialogTest, TheContextMenuKeySetsEveryStandardValue)
{
    // Pictures exists beforehand, so the standard output folder can be shown.
    QDir(program.path()).mkpath(QStringLiteral("Pictures"));
    TOrvistoOptions o = ov::test::offDefaults();
    o.OutDir = program.path();
    auto dialog = open(o);
    dialog->show();
    // The context-menu key sets the standards of all pages and reports this with a message box.
    QTest::keyClick(dialog.get(), Qt::Key_Menu);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.boxes.back().text.contains(QStringLiteral("Standard-Einstellungen")));
    TOrvistoOptions stored = o;
    dialog->StoreToOptions(stored);
    // The output folder becomes Pictures under the program folder, and the AVI temp folder becomes
    // AviPics there.
    EXPECT_EQ(stored.OutDir, program.filePath(QStringLiteral("Pictures")));
    EXPECT_EQ(stored.ScanDelay, 240);
    EXPECT_EQ(stored.SoundFileNr, 1);
    EXPECT_EQ(stored.SBorder, 1);
    EXPECT_EQ(stored.TmpAviPath, program.filePath(QStringLiteral("AviPics")));
    EXPECT_TRUE(stored.StatBar);
    EXPECT_FALSE(stored.OnceCellStatbar);
    EXPECT_EQ(stored.PrPrintDocAlign, 1);
    EXPECT_EQ(stored.MailService, 0);
}

TEST_F(OptionDialogTest, TheEditorBoxNeedsAnEditorProgram)
{
    TOrvistoOptions o;
    o.ExtGrafikEditor = true;
    o.ExtGrEdtPath = program.filePath(QStringLiteral("not-there"));
    auto dialog = open(o);
    dialog->show();
    // Closing asks for the editor; a file that is no program is refused.
    QFile plain(program.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The first file answer offers a plain text file; it is refused, so the editor path stays as
    // filled.
    dialogs.fileAnswers.push_back(FileDialogAnswer{{plain.fileName()}, 1});
    // Leaving the page while the editor box is checked without an editor program runs the check,
    // which asks through the fake file dialog and keeps the program page active.
    dialog->SetActivePage(PageAvi);
    EXPECT_EQ(dialog->ActivePage(), PageProgram);
    EXPECT_EQ(dialog->Working().ExtGrEdtPath, o.ExtGrEdtPath);
    dialogs.fileAnswers.push_back(FileDialogAnswer{{QStringLiteral("/bin/sh")}, 1});
    // /bin/sh is an executable file and is taken as the editor.
    dialog->EditorChoiceClick();
    EXPECT_EQ(dialog->Working().ExtGrEdtPath, QStringLiteral("/bin/sh"));
}

TEST(OptionDialogHelp, EveryPageHasItsTopicInBothLanguages)
{
    // Each option page's help topic must exist in both the German and the English help tree of the
    // source.
    for (int page = 0; page < OptionPageCount; ++page)
        for (const char *language : {"de", "en"}) {
            const QString file = QStringLiteral(OV_SOURCE_DIR "/data/help/%1/HTM_Grafik/%2")
                                     .arg(QLatin1String(language), optionPageHelpTopic(page));
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        }
}
