/*
 * Drives ExplorerCommands, the pair of a folder-tree form and a file-list form, through its public
 * commands, with fakes for every outside service. Dialogs come from FakeDialogService with queued
 * answers, and texts come from KeyTexts so a test can read which message key was shown. Mounts
 * come from FakeMounts, and opening files or starting programs is only recorded. The fixture makes
 * the Autosave and Ablage folders in a temporary directory; tests write their ini before calling
 * make(), because the pair reads it when it is built. Results are read back from the Intern tree
 * items, the list model rows and the recorded dialog boxes.
 */
#include "FakeDialogService.h"
#include "app/commands/CommandSet.h"
#include "app/options/Options.h"
#include "explorer/ExplorerCommands.h"
#include "explorer/ExplorerForms.h"
#include "i18n/TextSource.h"
#include "platform/MountTable.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QApplication>
#include <QTimer>
#include "platform/Registry.h"
#include "platform/Trash.h"
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ov::explorer;
using ov::app::MsgResult;

namespace {

// Returns whatever a test puts in list, so the Extern roots come from the test and not from the
// machine's mount table.
class FakeMounts : public ov::platform::IMountTable
{
public:
    std::vector<ov::platform::MountPoint> list;
    std::vector<ov::platform::MountPoint> mounts() const override { return list; }
};

// Gives an empty array for a missing file, so ini contents can be compared even before the file
// exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers every message key with the key itself, so a test sees which message came.
class KeyTexts : public ov::i18n::ITextSource
{
public:
    QString GetText(const QString &key) const override { return key; }
};

// The pair with a private program folder, a storage folder, a fixed day and fake mounts.
class ExplorerPairTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QMainWindow window;
    ov::test::FakeDialogService dialogs;
    KeyTexts keys;
    ov::app::TOrvistoOptions options;
    // Shared with the pair through Services::mounts, so a test can fill list before make().
    std::shared_ptr<FakeMounts> mounts = std::make_shared<FakeMounts>();
    QStringList opened;
    QStringList started; // program, then its arguments
    // Built by make() or by a test's own Services, so each test can prepare its files first.
    std::unique_ptr<ExplorerCommands> pair;

    QString ini() const { return dir.filePath("OV5.ini"); }
    QString autosave() const { return dir.filePath("Autosave"); }
    QString out() const { return dir.filePath("Ablage"); }

    void SetUp() override
    {
        QDir().mkpath(autosave());
        QDir().mkpath(out());
        // Node 1 lists options.OutDir. A test may change OutDir later, and the next listing reads
        // the new value.
        options.OutDir = out();
    }

    void make()
    {
        ExplorerCommands::Services s;
        s.dialogs = &dialogs;
        s.texts = &keys;
        s.options = &options;
        s.mounts = mounts;
        s.iniPath = ini();
        s.autosaveFolder = autosave();
        s.home = dir.path();
        // today uses the real date here, so "Heute" listings match the files written during the
        // test.
        s.today = [] { return QDate::currentDate(); };
        // openFile and startProgram only record their calls and report success, so no real viewer
        // or program starts.
        s.openFile = [this](const QString &path) {
            opened << path;
            return true;
        };
        s.startProgram = [this](const QString &program, const QStringList &arguments) {
            started << program << arguments;
            return true;
        };
        pair = std::make_unique<ExplorerCommands>(s, &window);
    }

    QStringList internTexts() const
    {
        QStringList out;
        // Iterator order matches the node indices of InternNodes, so mid(14) yields the user
        // entries.
        for (QTreeWidgetItemIterator it(pair->dirForm()->InternTreeView); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
    QStringList listed() const
    {
        QStringList texts;
        // Reads the shown texts row by row, in the order the listing produced.
        for (int r = 0; r < pair->navForm()->model()->rowCount(); ++r)
            texts << pair->navForm()->model()->item(r)->text();
        return texts;
    }
};

} // namespace

TEST_F(ExplorerPairTest, EntriesShowInFileOrderAndNamesAreComparedWithoutCase)
{
    // Keys are kept as written, including the comma and semicolon in the second one; the
    // OV_NetGrabber section yields no node.
    writeAll(ini(), "; hand-written\n[Entrys]\nZoo=/srv/zoo\nÄpfel, Birnen; Sorten=/srv/obst\nablage=/x\nURLAUB=/u\n"
                    "[OV_NetGrabber]\nAppPath=/opt/ng\n");
    make();
    const QStringList texts = internTexts();
    // "ablage" is taken by the fixed node "Ablage".
    EXPECT_EQ(texts.mid(14), (QStringList{"Zoo", "Äpfel, Birnen; Sorten", "URLAUB"}));
    EXPECT_EQ(pair->internNodes().text(15), "Äpfel, Birnen; Sorten");
    // A skipped duplicate is dropped silently, with no message box while loading.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ExplorerPairTest, ANewEntryNeedsAFreeNameAndAChosenFolder)
{
    // The comment line is there to show that adding an entry leaves the existing bytes untouched
    // and only appends.
    const QByteArray before = "; mine\n[Entrys]\nUrlaub=/u\n";
    writeAll(ini(), before);
    make();
    // Same name in other letters: refused, the first entry's folder stays.
    dialogs.inputAnswers.push_back(QString("urlaub"));
    pair->NewDynamicEntry();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The refusal comes before any folder question, so no folder dialog opens.
    EXPECT_TRUE(dialogs.folderCaptions.isEmpty());
    // A name that cannot be a key.
    dialogs.inputAnswers.push_back(QString("a=b"));
    pair->NewDynamicEntry();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, "showmsg_entry_is_here");
    EXPECT_EQ(dialogs.boxes[1].text, "showmsg_entry_name_not_allowed") << "says why, not that the name exists";
    // A cancelled folder choice stores nothing.
    dialogs.inputAnswers.push_back(QString("Sommer"));
    dialogs.folderAnswers.push_back(QString());
    pair->NewDynamicEntry();
    EXPECT_EQ(readAll(ini()), before);
    // 15 is the 14 fixed nodes plus Urlaub; the cancelled attempt added no node.
    EXPECT_EQ(pair->internNodes().count(), 15);
    // A chosen folder adds one line and one node.
    dialogs.inputAnswers.push_back(QString("Sommer"));
    dialogs.folderAnswers.push_back(dir.path());
    pair->NewDynamicEntry();
    // The new entry is one name=folder line appended at the end of the file.
    EXPECT_EQ(readAll(ini()), before + "Sommer=" + dir.path().toUtf8() + "\n");
    EXPECT_EQ(pair->internNodes().count(), 16);
}

TEST_F(ExplorerPairTest, AnEntryWithoutFolderAndACancelledChoiceListNothing)
{
    // The entry exists but its folder value is empty, which InternNodes turns into EntryEmpty.
    writeAll(ini(), "[Entrys]\nLeer=\n");
    make();
    pair->SelectInternNode(14);
    EXPECT_TRUE(listed().isEmpty());
    ASSERT_EQ(dialogs.boxes.size(), 1u); // says so instead of listing "/"
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("showmsg_error_occured_in_dir"));
    // The folder-choice node asks once, and with no folder chosen the list stays empty.
    pair->SelectInternNode(InternNodes::kChoice);
    EXPECT_EQ(dialogs.folderCaptions.size(), 1);
    EXPECT_TRUE(listed().isEmpty());
    // A folder that cannot be read: named in a message, the list empty, idle again.
    options.OutDir = dir.filePath("gone");
    pair->SelectInternNode(1);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.startsWith("showmsg_folder_not_readable"));
    EXPECT_TRUE(dialogs.boxes[1].text.contains(dir.filePath("gone")));
    // idle() shows that the failed listing did not leave the pair busy.
    EXPECT_TRUE(pair->idle());
}

TEST_F(ExplorerPairTest, EveryItemKeepsItsRealPath)
{
    // Two files whose names differ only in case, one in Autosave and one in Ablage.
    writeAll(autosave() + "/OV_Scan_1.bmp", "a");
    writeAll(out() + "/OV_Scan_1.BMP", "b");
    writeAll(out() + "/Foto.JPG", "c");
    make();
    pair->SelectInternNode(8); // "Heute": both copies
    // Autosave rows come first, then the Ablage rows sorted by lowercase text, so the two equal
    // texts are told apart only by listedPaths.
    ASSERT_EQ(listed(), (QStringList{"ov_scan_1.bmp", "foto.jpg", "ov_scan_1.bmp"}));
    const QStringList paths = pair->navForm()->listedPaths();
    EXPECT_EQ(paths, (QStringList{autosave() + "/OV_Scan_1.bmp", out() + "/Foto.JPG", out() + "/OV_Scan_1.BMP"}));
    // With ExtGrafikEditor off, choosing an item hands its real path to openFile.
    pair->ChooseItem(paths[2]);
    EXPECT_EQ(opened, QStringList{out() + "/OV_Scan_1.BMP"});
    EXPECT_TRUE(started.isEmpty()) << "no external editor unless the option says so";
    options.ExtGrafikEditor = true;
    options.ExtGrEdtPath = paths[0]; // any existing file stands for the editor here
    pair->ChooseItem(paths[1]);
    // With the option on, startProgram gets the editor path as the program and the chosen file as
    // its only argument.
    EXPECT_EQ(started, (QStringList{paths[0], paths[1]}));
    opened.removeLast();
    // KeyTexts returns the key itself, so the caption shows the count 3 directly followed by the
    // caption key.
    EXPECT_EQ(pair->navForm()->caption(), "3caption_vsreport_xfiles"); // the count and the text after it
    // A file gone before the click: a message, nothing opened, the list read again.
    QFile::remove(paths[1]);
    pair->ChooseItem(paths[1]);
    EXPECT_EQ(opened.size(), 1);
    // The list was read again, so the removed file's row is gone.
    EXPECT_EQ(listed().size(), 2);
}

TEST_F(ExplorerPairTest, DateSearchResultsAreListedAsGiven)
{
    make();
    EXPECT_FALSE(pair->dateSearchAvailable()) << "nothing listens yet: the entry is off";
    QSignalSpy asked(pair.get(), &ExplorerCommands::dateSearchRequested);
    EXPECT_TRUE(pair->dateSearchAvailable());
    // DateSearchCommand only emits the request and selects the date search node; the results come
    // later through ShowDateSearchResults.
    pair->DateSearchCommand();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(pair->selectedInternNode(), InternNodes::kDateSearch);
    // Results keep the given order rather than being sorted. Texts are lowercased, while
    // listedPaths keeps the paths as given.
    pair->ShowDateSearchResults({out() + "/B.png", autosave() + "/a.bmp"});
    EXPECT_EQ(listed(), (QStringList{"b.png", "a.bmp"}));
    EXPECT_EQ(pair->navForm()->listedPaths().value(0), out() + "/B.png");
}

TEST_F(ExplorerPairTest, ExternShowsTheMountsAndNavigatesExactNamesFirst)
{
    QDir(dir.path()).mkpath("Bilder/2026");
    QDir(dir.path()).mkpath("bilder");
    writeAll(dir.filePath("Bilder/2026/a.txt"), "x");
    // Only the path and kind of these mounts matter for the roots checked below.
    mounts->list = {{dir.filePath("Bilder"), "ext4", "/dev/sdb1", ov::platform::DriveKind::Removable},
                    {"/mnt/nas", "nfs4", "nas:/x", ov::platform::DriveKind::Remote}};
    make();
    // Index 1 switches the tree form to its Extern page.
    pair->dirForm()->DirPageControl->setCurrentIndex(1);
    QTreeWidget *ext = pair->dirForm()->ExternTreeView;
    QStringList roots;
    for (int i = 0; i < ext->topLevelItemCount(); ++i)
        roots << ext->topLevelItem(i)->text(0);
    // The home root comes first, then "/", then the fake mounts in their given order.
    EXPECT_EQ(roots, (QStringList{dir.path(), "/", dir.filePath("Bilder"), "/mnt/nas"}));
    // Below the home root (not the mount of the same folder), "bilder" and "Bilder" both exist.
    pair->NavigateToFolder(dir.filePath("bilder"));
    EXPECT_EQ(pair->NodePath(ext->currentItem()), dir.filePath("bilder") + "/");
    // A path whose last folder is missing stops at the deepest folder that exists, and that
    // folder's files are listed.
    pair->NavigateToFolder(dir.filePath("Bilder/2026/missing"));
    EXPECT_EQ(pair->NodePath(ext->currentItem()), dir.filePath("Bilder/2026") + "/");
    EXPECT_EQ(listed(), QStringList{"a.txt"}); // every file on the Extern page, as written
}

TEST_F(ExplorerPairTest, ThumbnailModeReplacesTheTypePicturesAsCellsArrive)
{
    // Three 320 x 240 bitmaps named as scans, so node 2's AutosaveScans filter lists them.
    for (int i = 0; i < 3; ++i) {
        QImage img(320, 240, QImage::Format_RGB32);
        img.fill(Qt::blue);
        ASSERT_TRUE(img.save(autosave() + QString("/OV_Scan_%1.bmp").arg(i), "BMP"));
    }
    make();
    pair->SelectInternNode(2);
    ASSERT_EQ(listed().size(), 3);
    pair->setView(2); // "Thumbnails": lists again, names first
    ASSERT_EQ(listed().size(), 3);
    QStandardItemModel *model = pair->navForm()->model();
    // Thumbnails arrive asynchronously; a row's kThumbnailRole becomes true once its cell has
    // replaced the type picture.
    auto thumbnailsShown = [&] {
        for (int r = 0; r < model->rowCount(); ++r)
            if (!model->item(r)->data(TNavBDForm::kThumbnailRole).toBool())
                return false;
        return true;
    };
    // Polls up to 500 times with 10 ms waits, about five seconds, processing events so that cells
    // can be delivered.
    for (int i = 0; i < 500 && !thumbnailsShown(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(thumbnailsShown());
    // A new listing starts without them.
    pair->setView(0);
    EXPECT_FALSE(model->item(0)->data(TNavBDForm::kThumbnailRole).toBool());
}

TEST_F(ExplorerPairTest, TheFourRootFlagsAreKeptOnlyWhereTheirKeyExists)
{
    // A registry kept in a temporary folder, so no real settings are read or written.
    QTemporaryDir regDir;
    ov::platform::Registry registry(regDir.path());
    // A minimal Services with the registry set, built anew for each phase so that loading at
    // construction can be checked.
    auto withRegistry = [&] {
        ExplorerCommands::Services s;
        s.dialogs = &dialogs;
        s.options = &options;
        s.registry = &registry;
        s.iniPath = ini();
        s.autosaveFolder = autosave();
        return std::make_unique<ExplorerCommands>(s, &window);
    };
    const QString key = "Software\\Velantic\\Orvisto\\5.0\\GUI\\TreeView";
    {
        auto p = withRegistry();
        // Without the key, every top-level node starts collapsed.
        EXPECT_FALSE(p->dirForm()->InternTreeView->topLevelItem(0)->isExpanded());
        p->dirForm()->InternTreeView->topLevelItem(2)->setExpanded(true);
        // Saving writes nothing while the key is absent; the check below shows the key was never
        // created.
        p->SaveTreeFlags();
    }
    EXPECT_FALSE(ov::platform::RegKey::open(registry, ov::platform::Hive::CurrentUser, key, false)) << "never made";
    {
        auto k = ov::platform::RegKey::open(registry, ov::platform::Hive::CurrentUser, key, true);
        // Creating the key, with only Node_2 set, lets later saves write their flags.
        k->writeDword("Node_2", 1);
    }
    {
        auto p = withRegistry();
        QTreeWidget *tree = p->dirForm()->InternTreeView;
        EXPECT_TRUE(tree->topLevelItem(2)->isExpanded()); // "History"
        EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
        tree->topLevelItem(3)->setExpanded(true); // "Eigene"
        tree->topLevelItem(2)->setExpanded(false);
        // This save stores Node_2 as 0 and Node_3 as 1, the expanded states at the moment of
        // saving.
        p->SaveTreeFlags();
    }
    const ov::platform::RegKey k(registry, ov::platform::Hive::CurrentUser, key);
    EXPECT_EQ(k.readDword("Node_2"), 0u);
    EXPECT_EQ(k.readDword("Node_3"), 1u);
}

TEST_F(ExplorerPairTest, DropsViewerAndTheEntryDeletionDialog)
{
    writeAll(ini(), "[Entrys]\nAttach=/prog/Attach\nUrlaub=/u\nZoo=/z\n");
    QStringList desktop;
    ExplorerCommands::Services s;
    s.dialogs = &dialogs;
    s.options = &options;
    s.mounts = mounts;
    s.iniPath = ini();
    s.autosaveFolder = autosave();
    s.home = dir.path();
    // Records the path and reports success instead of opening anything on the desktop.
    s.openWithDesktop = [&](const QString &path, QString *) {
        desktop << path;
        return true;
    };
    pair = std::make_unique<ExplorerCommands>(s, &window);

    // Only picture files may be dropped while the filter is on; the extension as written.
    options.ShowOnlyGraphTypes = true;
    emit pair->navForm()->filesDropped({dir.filePath("notes.txt")});
    emit pair->navForm()->filesDropped({dir.filePath("PHOTO.BMP")});
    // Both drops are refused with one message each; neither file exists in the test folder.
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    writeAll(out() + "/x.bmp", "x");
    // An existing bitmap is accepted without a message; the pair switches to the Extern page and
    // selects the file's folder.
    emit pair->navForm()->filesDropped({out() + "/x.bmp"});
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(pair->dirForm()->externPage());
    EXPECT_EQ(pair->NodePath(pair->dirForm()->ExternTreeView->currentItem()), out() + "/");

    // "Grafik&viewer": the picture folder through the desktop, a message when it is missing.
    options.VType = 0;
    options.ImgPath = dir.filePath("missing");
    pair->ViewerCommand();
    // The missing picture folder gives a message and no desktop call.
    EXPECT_EQ(dialogs.boxes.size(), 3u);
    options.ImgPath = out();
    pair->ViewerCommand();
    EXPECT_EQ(desktop, QStringList{out()});

    // The deletion dialog refuses "Attach", then deletes "Urlaub" after the question.
    int step = 0;
    // DeleteDynamicEntry shows a modal form, so the form is driven from a timer that re-arms every
    // 10 ms until the active modal widget is the entry deletion form.
    std::function<void()> drive = [&] {
        auto *form = qobject_cast<TDynEntryBMForm *>(QApplication::activeModalWidget());
        if (!form) {
            QTimer::singleShot(10, drive);
            return;
        }
        QTreeWidgetItem *root = form->DynDelTreeView->topLevelItem(0);
        // The deletion of Attach is refused with a message and no question.
        form->DynDelTreeView->setCurrentItem(root->child(0)); // "Attach"
        emit form->deleteRequested();
        ++step;
        form->DynDelTreeView->setCurrentItem(root->child(1)); // "Urlaub"
        // The queued Yes answers the question for Urlaub.
        dialogs.boxAnswers.push_back(MsgResult::Yes);
        emit form->deleteRequested();
        ++step;
    };
    QTimer::singleShot(0, drive);
    const size_t before = dialogs.boxes.size();
    pair->DeleteDynamicEntry();
    EXPECT_EQ(step, 2);
    EXPECT_EQ(dialogs.boxes.size(), before + 2); // the refusal, the question
    // Only the Urlaub line is removed; the other lines keep their order.
    EXPECT_EQ(readAll(ini()), QByteArray("[Entrys]\nAttach=/prog/Attach\nZoo=/z\n"));
    EXPECT_EQ(internTexts().mid(14), (QStringList{"Attach", "Zoo"}));
}

TEST_F(ExplorerPairTest, ThePictureMenuCopiesActOnTheDocumentsFile)
{
    QTemporaryDir data;
    // XDG_DATA_HOME points the trash into a temporary folder for this test and is restored at the
    // end.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    writeAll(out() + "/doc.bmp", "x");
    writeAll(out() + "/other.bmp", "y");
    QString document = out() + "/doc.bmp";
    ExplorerCommands::Services s;
    s.dialogs = &dialogs;
    s.options = &options;
    s.iniPath = ini();
    s.autosaveFolder = autosave();
    // The document path is read through this function at each trigger, so clearing document later
    // leaves the picture without a file.
    s.documentFile = [&] { return document; };
    s.moveToTrash = [](const QString &path, QString *error) { return ov::platform::moveToTrash(path, error); };
    pair = std::make_unique<ExplorerCommands>(s, &window);
    // "Alle löschen..." of the picture menu only says where that command lives.
    pair->commands().find("PicDelFilesMenuItem")->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(QFile::exists(out() + "/doc.bmp") && QFile::exists(out() + "/other.bmp"));
    dialogs.boxAnswers.push_back(MsgResult::Yes);
    // The queued Yes confirms, and the document's file moves to the trash below the redirected
    // data folder.
    pair->commands().find("PicDelFileMenuItem")->trigger();
    EXPECT_FALSE(QFile::exists(out() + "/doc.bmp"));
    EXPECT_TRUE(QFile::exists(data.filePath("Trash/files/doc.bmp")));
    EXPECT_TRUE(QFile::exists(out() + "/other.bmp"));
    // Without a file behind the picture nothing is asked.
    document.clear();
    pair->commands().find("PicDelFileMenuItem")->trigger();
    // Still two boxes: without a document file the command asks nothing.
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}

TEST_F(ExplorerPairTest, IconFilesShowTheirOwnPictureAndABrokenOneKeepsTheTypePicture)
{
    // A valid 48 x 48 icon, and next to it a file with an .ico name that is not an icon.
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    ASSERT_TRUE(icon.save(out() + "/good.ico", "ICO"));
    writeAll(out() + "/broken.ico", "not an icon");
    make();
    pair->SelectInternNode(1); // "Ablage", report view
    ASSERT_EQ(listed(), (QStringList{"broken.ico", "good.ico"}));
    QStandardItemModel *model = pair->navForm()->model();
    // Waits up to about five seconds for good.ico's row to get its picture.
    for (int i = 0; i < 500 && !model->item(1)->data(TNavBDForm::kThumbnailRole).toBool(); ++i)
        QTest::qWait(10);
    const QImage shown = model->item(1)->data(Qt::DecorationRole).value<QImage>();
    // The icon is shown scaled to 16 x 16 and keeps its green.
    EXPECT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(QColor(shown.pixel(8, 8)), QColor(Qt::green));
    // broken.ico never gets a picture, so its row keeps the type picture.
    EXPECT_FALSE(model->item(0)->data(TNavBDForm::kThumbnailRole).toBool());
}
