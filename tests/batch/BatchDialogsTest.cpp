/*
 * Drives the batch conversion and gallery dialogs directly through their widgets. A
 * FakeDialogService answers message boxes and file and folder choosers from queues that the tests
 * fill beforehand. It also records each box shown and each file request. BatchServices bundles the
 * fake, a Registry, a program folder inside the temporary folder, and a preview callback. Runs are
 * asynchronous, so a test clicks Start, then waits with QTest::qWaitFor until RunActive turns
 * false before checking the list, the log and the files.
 */
#include "BatchTestSupport.h"
#include "FakeDialogService.h"

#include "batch/AllKonvForm.h"
#include "batch/ImgGalForm.h"
#include "batch/KonvertPages.h"
#include "batch/PreviewForm.h"
#include "document/HistoryCombo.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ov::batch;
using namespace ov::batch::test;
using ov::app::MsgResult;

namespace {

// The forms take their services from m_services, so SetUp must fill it before a test builds a
// form. Forms are locals in the test body and are destroyed before these members.
class BatchDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(src());
        m_services.dialogs = &m_dialogs;
        m_services.registry = &m_registry;
        m_services.programFolder = m_dir.filePath("prog");
        // The preview callback only records the file, so tests can check what a preview button
        // asked for without opening a window.
        m_services.preview = [this](const QString &file) { m_previewed << file; };
    }
    QString src() const { return m_dir.filePath("src"); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    ov::test::FakeDialogService m_dialogs;
    ov::platform::Registry m_registry{QString()};
    BatchServices m_services;
    QStringList m_previewed;
};

// Returns the texts of a list widget's rows in display order.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Pages are made on first use; the one in front names the dialog.
TEST_F(BatchDialogsTest, PagesAreMadeOnFirstUse)
{
    // The file page exists at once as index 0. SetPage(1) builds the folder page and SetPage(3)
    // the thumbnail page, while index 2, never selected here, stays unbuilt. Switching away and
    // back returns the same folder page object.
    TAllKonvBMForm form(m_services);
    EXPECT_NE(form.FilePage(), nullptr);
    EXPECT_EQ(form.DirPage(), nullptr);
    form.SetPage(1);
    ASSERT_NE(form.DirPage(), nullptr);
    EXPECT_EQ(form.KonvTabSet->currentIndex(), 1);
    TDirKonvertForm *dir = form.DirPage();
    form.SetPage(3);
    form.SetPage(1);
    EXPECT_EQ(form.DirPage(), dir);
    EXPECT_NE(form.ThumbPage(), nullptr);
    EXPECT_EQ(form.MultiPage(), nullptr);
}

// A folder run fills LogListBox in search order, writes its log and can be cancelled; the
// dialog refuses to close while it runs.
TEST_F(BatchDialogsTest, FolderRunFillsTheListWritesTheLogAndHoldsTheDialogOpen)
{
    // b.bmp is written before A.BMP, yet the list shows A.BMP first, so the order comes from the
    // search and not from creation.
    ASSERT_TRUE(writeBmp(path("src/b.bmp"), 40, 30));
    ASSERT_TRUE(writeBmp(path("src/A.BMP"), 40, 30));
    ASSERT_TRUE(writeBytes(path("src/c.bmp"), "broken"));
    TAllKonvBMForm form(m_services);
    form.SetPage(1);
    TDirKonvertForm *page = form.DirPage();
    page->VonHistoryCombo->setCurrentText(src());
    page->NachHistoryCombo->setCurrentText(path("out"));
    page->TypVonComboBox->setCurrentText("BMP");
    page->TypNachComboBox->setCurrentText("PNG");
    page->ControlFrame()->LOutPutCheckBox->setChecked(true);
    // A cancelled log-folder choice keeps the folder.
    const QString logFolder = page->Log().logFilePath;
    page->ControlFrame()->LogFileButton->click();
    EXPECT_EQ(page->Log().logFilePath, logFolder);
    m_dialogs.folderAnswers.push_back(path("logs"));
    QDir().mkpath(path("logs"));
    page->ControlFrame()->LogFileButton->click();
    EXPECT_EQ(page->Log().logFilePath, path("logs"));

    // The target folder out does not exist, so the run asks to create it and takes the queued Yes.
    m_dialogs.boxAnswers.push_back(MsgResult::Yes); // create the target folder
    form.show();
    page->ControlFrame()->StartButton->click();
    EXPECT_TRUE(page->RunActive());
    EXPECT_FALSE(page->VonHistoryCombo->isEnabled());
    // reject() while the run is active leaves the dialog open.
    form.reject();
    EXPECT_TRUE(form.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->RunActive(); }, 20000));
    // Entries count from 1, the broken c.bmp gets FEHLER, and END closes the list.
    EXPECT_EQ(items(page->LogListBox),
              QStringList({"1: A.BMP ---------> A.PNG ---------> STATUS: OK", "2: b.bmp ---------> b.PNG ---------> STATUS: OK",
                           "3: c.bmp ---------> c.PNG ---------> STATUS: FEHLER", "END"}));
    EXPECT_TRUE(page->VonHistoryCombo->isEnabled());
    EXPECT_EQ(page->ControlFrame()->StartButton->text(), "Start");
    EXPECT_TRUE(readBytes(path("logs/OV_Dir_Konvert.log")).endsWith("STATUS: FEHLER\r\nEND\r\n"));

    // Again: the two results exist, the answer "No" skips them.
    m_dialogs.boxAnswers.push_back(MsgResult::No);
    page->ControlFrame()->StartButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->RunActive(); }, 20000));
    // A skipped existing result is listed as FEHLER, so entry 1, A.BMP, now fails.
    EXPECT_TRUE(items(page->LogListBox).at(0).endsWith("STATUS: FEHLER"));
    // With no run active, reject() closes the dialog.
    form.reject();
    EXPECT_FALSE(form.isVisible());
    // The settings went to the registry when the dialog closed.
    EXPECT_TRUE(ReadLogSettings(m_registry, LogPage::Folder, "/x").logFile);
}

TEST_F(BatchDialogsTest, FolderChecksShowTheFirstProblem)
{
    TAllKonvBMForm form(m_services);
    form.SetPage(1);
    TDirKonvertForm *page = form.DirPage();
    // With every field empty, Start shows exactly one message and starts nothing.
    page->ControlFrame()->StartButton->click();
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
    EXPECT_FALSE(page->RunActive());
    page->VonHistoryCombo->setCurrentText(src());
    page->NachHistoryCombo->setCurrentText(src());
    page->TypVonComboBox->setCurrentText("BMP");
    page->TypNachComboBox->setCurrentText("JPG");
    page->ControlFrame()->StartButton->click(); // no BMP file: a message, no run
    EXPECT_EQ(m_dialogs.boxes.size(), 2u);
    EXPECT_FALSE(page->RunActive());
}

TEST_F(BatchDialogsTest, ThumbnailPageMakesThumbnailsAndPreviews)
{
    ASSERT_TRUE(writeJpeg(path("src/a.jpg"), 80, 60));
    TAllKonvBMForm form(m_services);
    form.SetPage(3);
    TThumbBMForm *page = form.ThumbPage();
    ov::app::FileDialogAnswer chosen;
    chosen.files = {path("src/a.jpg")};
    m_dialogs.fileAnswers.push_back(chosen);
    // The open button takes the queued file answer and enables Start. Its request allows several
    // files and lists the JPEG filter first.
    page->OpenBitBtn->click();
    EXPECT_TRUE(page->ControlFrame()->StartButton->isEnabled());
    ASSERT_EQ(m_dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(m_dialogs.fileRequests[0].multiple);
    EXPECT_TRUE(m_dialogs.fileRequests[0].filter.startsWith("JPEG-Grafikdatei (*.jpg)|*.jpg"));
    page->PathHistoryCombo->setCurrentText(path("tn"));
    page->PrfxEdit->setText("tn_");
    page->WidthEdit->setValue(50);
    page->HeightEdit->setValue(40);
    // Yes answers the question to create the missing tn folder.
    m_dialogs.boxAnswers.push_back(MsgResult::Yes);
    page->ControlFrame()->StartButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->RunActive(); }, 20000));
    EXPECT_TRUE(QFileInfo::exists(path("tn/tn_a.jpg")));
    EXPECT_TRUE(page->PrevDestButton->isEnabled());
    // PrevDestButton passes the written thumbnail, not the source, to the preview callback.
    page->PrevDestButton->click();
    EXPECT_EQ(m_previewed, QStringList({path("tn/tn_a.jpg")}));
}

// After an error ends a gallery run its controls are usable again; a good run writes the page
// once at the end.
TEST_F(BatchDialogsTest, GalleryRunAndItsErrors)
{
    ASSERT_TRUE(writeJpeg(path("src/a.jpg"), 80, 60));
    ASSERT_TRUE(writeBmp(path("src/b.bmp"), 80, 60));
    TImgGalBMForm form(m_services);
    // Until files are chosen, the generate button and the title field are disabled.
    EXPECT_FALSE(form.GenHTMLButton->isEnabled());
    EXPECT_FALSE(form.TitleEdit->isEnabled());
    ov::app::FileDialogAnswer chosen;
    chosen.files = {path("src/a.jpg"), path("src/b.bmp")};
    m_dialogs.fileAnswers.push_back(chosen);
    form.ImgGalOpenBitBtn->click();
    EXPECT_TRUE(form.GenHTMLButton->isEnabled());
    EXPECT_TRUE(form.TitleEdit->isEnabled());

    QDir().mkpath(path("gal"));
    form.SaveHistoryCombo->setCurrentText(path("gal"));
    // A page width of 0 is refused with a message naming Breite, and the controls are usable
    // again. The file name keeps its default, OV_Default.
    form.PWidthEdit->setValue(0);
    form.GenHTMLButton->click();
    EXPECT_TRUE(m_dialogs.boxes.back().text.contains("Breite"));
    EXPECT_TRUE(form.GenHTMLButton->isEnabled());
    EXPECT_TRUE(form.TitleEdit->isEnabled());
    EXPECT_EQ(form.FNameEdit->text(), "OV_Default");

    form.PWidthEdit->setValue(30);
    // The title's angle brackets must appear escaped in the page, which must list both thumbnails
    // with the OV_TN_ prefix.
    form.TitleEdit->setText("Ferien <2024>");
    form.GenHTMLButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.RunActive(); }, 20000));
    const QByteArray page = readBytes(path("gal/OV_Default.htm"));
    EXPECT_TRUE(page.contains("Ferien &lt;2024&gt;"));
    EXPECT_TRUE(page.contains("OV_TN_a.jpg"));
    EXPECT_TRUE(page.contains("OV_TN_b.bmp"));
    EXPECT_TRUE(form.ErgHTMLButton->isEnabled());
    EXPECT_TRUE(form.TitleEdit->isEnabled());
}

// The preview shows one picture with its name; a file that cannot be read shows why.
TEST_F(BatchDialogsTest, PreviewShowsThePictureOrWhyNot)
{
    ASSERT_TRUE(writeBmp(path("src/p.bmp"), 64, 32));
    // A readable 64x32 BMP loads, the window-size box starts checked, and the top label shows the
    // bare file name.
    TPreviewForm good(path("src/p.bmp"), {});
    EXPECT_TRUE(good.loaded());
    EXPECT_TRUE(good.WinDimCheckBox->isChecked());
    EXPECT_EQ(good.findChild<QLabel *>("TopPanel")->text(), "Datei p.bmp");
    // No assertion follows: turning on stretching after loading only has to run without failing.
    good.StretchCheckBox->setChecked(true);
    ASSERT_TRUE(writeBytes(path("src/bad.bmp"), "BMxx"));
    TPreviewForm bad(path("src/bad.bmp"), {});
    EXPECT_FALSE(bad.loaded());
    // A file with the BMP signature but no usable data fails to load, and the picture label shows
    // a reason text instead.
    EXPECT_FALSE(bad.findChild<QLabel *>("PreviewImage")->text().isEmpty());
}

// The single-file page: target types follow the source, the run writes the result and its
// log, and the destination field then names the result.
TEST_F(BatchDialogsTest, SingleFilePageConvertsAndLogs)
{
    ASSERT_TRUE(writeJpeg(path("src/bild.jpeg"), 40, 30));
    QDir().mkpath(path("out"));
    QDir().mkpath(path("logs"));
    TAllKonvBMForm form(m_services);
    TFileKonvertForm *page = form.FilePage();
    // A JPEG source offers a single target type, bmp.
    page->SetSource(path("src/bild.jpeg"));
    ASSERT_EQ(page->FTypComboBox->count(), 1);
    EXPECT_EQ(page->FTypComboBox->currentText(), "bmp");
    // A destination ending in a slash counts as a folder. After the run the field holds the full
    // result path out/bild.bmp.
    page->DestPathEdit->setText(path("out") + "/");
    page->ControlFrame()->LOutPutCheckBox->setChecked(true);
    m_dialogs.folderAnswers.push_back(path("logs"));
    page->ControlFrame()->LogFileButton->click();
    page->ControlFrame()->StartButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->RunActive(); }, 20000));
    EXPECT_EQ(page->DestPathEdit->text(), path("out/bild.bmp"));
    EXPECT_TRUE(page->ResViewButton->isEnabled());
    // The single-file log writes (V. 5.0) in its header, and its entry carries no number.
    const QByteArray log = readBytes(path("logs/OV_File_Konvert.log"));
    EXPECT_TRUE(log.startsWith("-------------------Orvisto-Konvertierungs-LogDatei (V. 5.0)-------------------\r\n"));
    EXPECT_TRUE(log.contains("\r\nbild.jpeg ---------> bild.bmp ---------> STATUS: OK\r\nEND\r\n"));
    // A missing source: the message, no run.
    page->SourcePathEdit->setText(path("src/none.bmp"));
    page->ControlFrame()->StartButton->click();
    EXPECT_FALSE(page->RunActive());
    EXPECT_FALSE(m_dialogs.boxes.empty());
}

// The selection page offers every type no listed file has; a failed file is logged as such.
TEST_F(BatchDialogsTest, SelectionPageOffersMissingTypesAndLogsFailures)
{
    ASSERT_TRUE(writeBytes(path("src/bild.png"), "not a png"));
    ASSERT_TRUE(writeBmp(path("src/gut.bmp"), 20, 10));
    QDir().mkpath(path("logs"));
    TAllKonvBMForm form(m_services);
    form.SetPage(2);
    TMultiKonvertForm *page = form.MultiPage();
    // The type comes from the extension, since bild.png holds no PNG data. PNG is left out,
    // leaving eight types.
    page->AddFiles({path("src/bild.png")});
    QStringList offered;
    for (int i = 0; i < page->TypComboBox->count(); ++i)
        offered << page->TypComboBox->itemText(i);
    EXPECT_FALSE(offered.contains("PNG"));
    EXPECT_EQ(offered.size(), 8);
    page->AddFiles({path("src/gut.bmp")});
    page->TypComboBox->setCurrentText("JPG");
    page->PathHistoryCombo->setCurrentText(path("out"));
    page->ControlFrame()->LOutPutCheckBox->setChecked(true);
    m_dialogs.folderAnswers.push_back(path("logs"));
    // PathBitBtn takes the first queued folder answer, so the target is set back to out. The
    // second answer goes to the log folder.
    page->PathBitBtn->click(); // the target folder
    page->PathHistoryCombo->setCurrentText(path("out"));
    m_dialogs.folderAnswers.push_back(path("logs"));
    page->ControlFrame()->LogFileButton->click();
    m_dialogs.boxAnswers.push_back(MsgResult::Yes); // create the target folder
    page->ControlFrame()->StartButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->RunActive(); }, 20000));
    const QByteArray log = readBytes(path("logs/OV_Multi_Konvert.log"));
    // gut.bmp is numbered 0 even though it was added second, and the unreadable bild.png is logged
    // as FEHLER.
    EXPECT_TRUE(log.endsWith("BEGIN\r\n0: gut.bmp ---------> gut.jpg ---------> STATUS: OK\r\n"
                             "1: bild.png ---------> bildjpg ---------> STATUS: FEHLER\r\nEND\r\n"))
        << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("out/gut.jpg")));
}
