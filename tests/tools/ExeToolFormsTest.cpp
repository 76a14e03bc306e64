/*
 * Exercises the executable-tool forms and their command set against a fake dialog service instead
 * of real windows. Each test builds a Fixture, whose FakeDialogService hands out queued answers
 * (fileAnswers, boxAnswers, inputAnswers) and records what was asked (fileRequests, boxes), so an
 * answer has to be pushed before the form method that asks for it. The forms covered are the
 * resource extract dialog with its icon grid and batch run, the batch target dialog, the
 * extension-icon form, the file information form and the path shortening of TPathLabel. German
 * strings are checked exactly as the forms show them.
 */
#include "ExeFixtures.h"
#include "FakeDialogService.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/PathLabel.h"
#include "document/HistoryCombo.h"
#include "formats/IcoCodec.h"
#include "platform/Registry.h"
#include "tools/ExeToolCommands.h"
#include "tools/ExtractForms.h"
#include "tools/FileToolForms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWidget>

using namespace ov::tools;
using ov::app::FileDialogAnswer;
using ov::app::MsgResult;

namespace {

// Members are built in declaration order, so window, dialogs and registry exist before commands
// takes their addresses; putting commands first would hand it pointers to objects not yet built.
struct Fixture
{
    QWidget window;
    ov::test::FakeDialogService dialogs;
    ov::platform::Registry registry{QString()};
    ExeToolCommands commands{{&dialogs, nullptr, &registry, &window, {}, {}}};
};

// Wraps a single file name as the answer to one file dialog; filterIndex defaults to 1, and the
// bmp save below passes 2 together with a .bmp name.
FileDialogAnswer chosen(const QString &file, int filterIndex = 1) { return FileDialogAnswer{{file}, filterIndex}; }

} // namespace

TEST(ExeToolForms, CommandsAreOfferedByName)
{
    Fixture f;
    // Each command is looked up by its object name; find yields nullptr for an unknown name, which
    // is what the checks compare against.
    EXPECT_NE(f.commands.commands().find(QStringLiteral("ExeDllExtractMenuItem")), nullptr);
    EXPECT_EQ(f.commands.commands().find(QStringLiteral("ExeDllExtractMenuItem"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+H")));
    EXPECT_NE(f.commands.commands().find(QStringLiteral("ExtractMenuItem")), nullptr);
    EXPECT_NE(f.commands.commands().find(QStringLiteral("FileExtIconMenuItem")), nullptr);
}

TEST(ExeToolForms, GridLayoutAndCellNumbers)
{
    // 20 pictures: 9 columns, 3 rows; column 1 of row 2 is picture 19. 5 pictures: one row.
    EXPECT_EQ(TIconGrid::columnsFor(20), 9);
    EXPECT_EQ(TIconGrid::rowsFor(20), 3);
    EXPECT_EQ(TIconGrid::columnsFor(5), 5);
    EXPECT_EQ(TIconGrid::rowsFor(5), 1);
    TIconGrid grid;
    // Twenty null images: only their count drives the layout.
    grid.setPictures(QList<QImage>(20));
    // Each coordinate is a cell number times 33 plus 5, so the point lands inside column 1 of row
    // 2, which in rows of nine is 2 * 9 + 1 = 19.
    EXPECT_EQ(grid.indexAt(QPoint(1 * 33 + 5, 2 * 33 + 5)), 19);
    EXPECT_EQ(grid.indexAt(QPoint(2 * 33 + 5, 2 * 33 + 5)), -1); // the seven cells past the end
}

TEST(ExeToolForms, ExtractDialogOpensChoosesSavesAndBatches)
{
    QString error;
    const QString fixtures = ov::test::exeFixtureDir(&error);
    // Stops this test with the helper's message when the fixture folder can't be provided.
    ASSERT_FALSE(fixtures.isEmpty()) << qPrintable(error);
    Fixture f;
    TExtractBMForm form(&f.commands, &f.window);
    EXPECT_FALSE(form.SaveButton()->isEnabled());
    EXPECT_FALSE(form.BatchButton()->isEnabled());
    // Queued before the click, since OpenButtonClick takes its file from the next file answer.
    f.dialogs.fileAnswers.push_back(chosen(QDir(fixtures).filePath(QStringLiteral("app64.exe"))));
    form.OpenButtonClick();
    // The file request is recorded, so the accept button text it asked for can be checked.
    EXPECT_EQ(f.dialogs.fileRequests.back().acceptLabel, QStringLiteral("Extrahieren"));
    // app64.exe yields four icon pictures; four is under nine, so they sit in one row of four
    // columns.
    EXPECT_EQ(form.IconDrawGrid()->count(), 4);
    EXPECT_EQ(form.IconDrawGrid()->columns(), 4);
    EXPECT_TRUE(form.BatchButton()->isEnabled());
    // The label counts from 1: after opening it reads 1, and choosing cell 1 shows 2.
    EXPECT_EQ(form.NumLabel()->text(), QStringLiteral("Grafik-Nr.: 1"));
    form.ChooseCell(1);
    EXPECT_EQ(form.NumLabel()->text(), QStringLiteral("Grafik-Nr.: 2"));
    EXPECT_TRUE(form.SaveButton()->isEnabled());
    ASSERT_NE(form.PreviewImage()->pixmap().isNull(), true);

    QTemporaryDir tmp;
    // Saving as .ico writes the whole group; as .bmp the 32 x 32 picture.
    f.dialogs.fileAnswers.push_back(chosen(tmp.filePath(QStringLiteral("one.ico"))));
    form.SaveButtonClick();
    // The saved .ico must match multi.ico byte for byte.
    EXPECT_EQ(ov::test::readAll(tmp.filePath(QStringLiteral("one.ico"))), ov::test::readAll(QDir(fixtures).filePath(QStringLiteral("multi.ico"))));
    f.dialogs.fileAnswers.push_back(chosen(tmp.filePath(QStringLiteral("one.bmp")), 2));
    form.SaveButtonClick();
    EXPECT_EQ(QImage(tmp.filePath(QStringLiteral("one.bmp"))).size(), QSize(32, 32));

    // The other tabs: bitmaps and cursors.
    form.KindTabs()->setCurrentIndex(1);
    // Tab 1 selects bitmaps; switching tabs reloads the grid from the file already open, and Save
    // is off after the switch.
    EXPECT_EQ(form.kind(), ExtractKind::Bitmaps);
    EXPECT_EQ(form.IconDrawGrid()->count(), 2);
    EXPECT_FALSE(form.SaveButton()->isEnabled());
    form.KindTabs()->setCurrentIndex(2);
    EXPECT_EQ(form.IconDrawGrid()->count(), 1);

    // The batch asks once before replacing; No keeps the files that exist.
    form.KindTabs()->setCurrentIndex(0);
    const QString out = tmp.filePath(QStringLiteral("batch"));
    // RunBatch returns how many files it wrote, one per icon group: four here, all with the prefix
    // x.
    EXPECT_EQ(form.RunBatch(out, QStringLiteral("x")), 4);
    // Overwrites one batch output with its own bytes to see whether the next run keeps it.
    QFile mine(QDir(out).filePath(QStringLiteral("x2.ico")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    // The single queued No answers the one question the second run asks.
    f.dialogs.boxAnswers.push_back(MsgResult::No);
    const size_t before = f.dialogs.boxes.size();
    // All four targets exist from the first run, so with No nothing is written and the count is 0.
    EXPECT_EQ(form.RunBatch(out, QStringLiteral("x")), 0);
    EXPECT_EQ(f.dialogs.boxes.size(), before + 1);
    EXPECT_EQ(ov::test::readAll(mine.fileName()), QByteArray("mine"));

    // A file without pictures empties the grid and disables the batch.
    form.OpenSource(QDir(fixtures).filePath(QStringLiteral("fixture.c")));
    // fixture.c holds no pictures, so the grid ends up with zero cells.
    EXPECT_EQ(form.IconDrawGrid()->count(), 0);
    EXPECT_FALSE(form.BatchButton()->isEnabled());
}

namespace {

// A PE file with `groups` icon groups of one 16 x 16 image each.
QString writeLibraryWithIcons(const QTemporaryDir &dir, int groups)
{
    QList<ov::test::TestResource> resources;
    // Ids start at 1 and each group gets its own colour from i; for 20 groups the last is red 200
    // and green 55, still inside a byte.
    for (int i = 1; i <= groups; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(qRgba(i * 10, 255 - i * 10, 40, 255));
        resources.append({3, quint16(i), ov::formats::encodeIco(image).mid(22)});
        QByteArray group("\0\0\1\0\1\0", 6);
        group += QByteArray("\x10\x10\0\0\1\0\x20\0", 8);
        group += QByteArray(4, '\0');
        group += char(i);
        group += char(0);
        resources.append({14, quint16(i), group});
    }
    // The name carries the group count, so icons20.dll and icons5.dll can share one temporary
    // folder, as the test below does.
    const QString path = dir.filePath(QStringLiteral("icons%1.dll").arg(groups));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(ov::test::makePe(ov::test::makeResourceTable(resources)));
    return path;
}

} // namespace

TEST(ExeToolForms, TwentyIconsFillThreeRowsOfNine)
{
    QTemporaryDir tmp;
    Fixture f;
    TExtractBMForm form(&f.commands, &f.window);
    ASSERT_TRUE(form.OpenSource(writeLibraryWithIcons(tmp, 20)));
    EXPECT_EQ(form.IconDrawGrid()->columns(), 9);
    EXPECT_EQ(form.IconDrawGrid()->rows(), 3);
    // A point inside column 1 of row 2 of a nine-wide grid: cell 19.
    const int index = form.IconDrawGrid()->indexAt(QPoint(1 * 33 + 10, 2 * 33 + 10));
    EXPECT_EQ(index, 19);
    form.ChooseCell(index);
    // Cell 19 shows as picture 20, since the label is one-based.
    EXPECT_EQ(form.NumLabel()->text(), QStringLiteral("Grafik-Nr.: 20"));
    const QString out = tmp.filePath(QStringLiteral("out"));
    // Batch file names, unlike the label, count from 0: i0.ico to i19.ico.
    EXPECT_EQ(form.RunBatch(out, QStringLiteral("i")), 20);
    QStringList written = QDir(out).entryList(QDir::Files);
    // Both lists are sorted, so only the set of names is compared, not the order entryList
    // returns.
    written.sort();
    QStringList expected;
    for (int k = 0; k < 20; ++k)
        expected << QStringLiteral("i%1.ico").arg(k);
    expected.sort();
    EXPECT_EQ(written, expected);

    // Reopening on the same form lays the grid out again: five groups fit in one row of five.
    ASSERT_TRUE(form.OpenSource(writeLibraryWithIcons(tmp, 5)));
    EXPECT_EQ(form.IconDrawGrid()->columns(), 5);
    EXPECT_EQ(form.IconDrawGrid()->rows(), 1);
}

TEST(ExeToolForms, PathLabelDropsFoldersFromTheFront)
{
    // One unit per character.
    const auto width = [](const QString &t) { return int(t.size()); };
    // The path is 28 characters long, so widths of 28 and more show it whole.
    const QString path = QStringLiteral("/home/user/tools/lib/app.dll");
    struct Case { int available; const char *shown; };
    // At 27 the leading "home" becomes "...", 28 - 4 + 3 = 27; each smaller width drops the next
    // folder; at 5 even "/.../app.dll" (12) is too wide, yet the file name is still kept.
    const Case cases[] = {{100, "/home/user/tools/lib/app.dll"}, {28, "/home/user/tools/lib/app.dll"},
                          {27, "/.../user/tools/lib/app.dll"}, {22, "/.../tools/lib/app.dll"},
                          {16, "/.../lib/app.dll"}, {5, "/.../app.dll"}};
    // On failure the available width is printed to tell the cases apart.
    for (const Case &c : cases)
        EXPECT_EQ(ov::app::TPathLabel::fitPath(path, c.available, width), QString::fromLatin1(c.shown)) << c.available;
}

TEST(ExeToolForms, BatchDialogChecksNameAndFolder)
{
    Fixture f;
    TIcoResBatchBMForm batch(&f.commands, &f.window);
    EXPECT_EQ(batch.PathHistoryCombo()->objectName(), QStringLiteral("PathHistoryCombo"));
    batch.NameEdit()->clear();
    // An empty name is refused with a message box, and OkButtonClick returns false.
    EXPECT_FALSE(batch.OkButtonClick());
    EXPECT_EQ(f.dialogs.boxes.back().text, QStringLiteral("Bitte gültigen Dateiname eingeben!"));
    // A name containing a slash is refused too.
    batch.NameEdit()->setText(QStringLiteral("a/b"));
    EXPECT_FALSE(batch.OkButtonClick());
    batch.NameEdit()->setText(QStringLiteral("icon"));
    // Once the name is valid, the folder is checked next and its own message shown.
    EXPECT_FALSE(batch.OkButtonClick());
    EXPECT_EQ(f.dialogs.boxes.back().text, QStringLiteral("Bitte gültiges Zielverzeichnis eingeben bzw. auswählen!"));
    QTemporaryDir tmp;
    // Two levels that don't exist yet.
    const QString missing = tmp.filePath(QStringLiteral("new/deeper"));
    batch.PathHistoryCombo()->setEditText(missing);
    EXPECT_FALSE(batch.OkButtonClick()); // the question answered No
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Yes lets the click create the whole missing path and succeed.
    f.dialogs.boxAnswers.push_back(MsgResult::Yes);
    EXPECT_TRUE(batch.OkButtonClick());
    EXPECT_TRUE(QFileInfo(missing).isDir());
}

TEST(ExeToolForms, ExtensionIconWalksTheListAndResizes)
{
    Fixture f;
    TIconLinkExtBMForm form(&f.commands, &f.window);
    form.ExtEdit()->setText(QStringLiteral(".txt"));
    // The leading dot is removed from the field before the lookup.
    form.ILEFindButtonClick();
    EXPECT_EQ(form.ExtEdit()->text(), QStringLiteral("txt"));
    EXPECT_EQ(f.dialogs.boxes.size(), 1u); // the note on the dot
    // The icon is 32 x 32 by default.
    EXPECT_EQ(form.icon().size(), QSize(32, 32));
    form.SetSmall(true);
    // Small mode shrinks the panel to 20 x 20 and the icon to 16 x 16; it is switched back below,
    // so the png saved at the end is 32 x 32.
    EXPECT_EQ(form.ImgClientPanel()->size(), QSize(20, 20));
    EXPECT_EQ(form.icon().size(), QSize(16, 16));
    form.SetSmall(false);

    const QString caption = form.FindButton()->text();
    f.dialogs.inputAnswers.push_back(QStringLiteral("doc;txt;msc"));
    // The input answer becomes the list to walk: the walk starts on its first entry and the Find
    // button turns into ">>>".
    form.ListButtonClick();
    EXPECT_TRUE(form.walking());
    EXPECT_EQ(form.FindButton()->text(), QStringLiteral(">>>"));
    EXPECT_EQ(form.ExtEdit()->text(), QStringLiteral("doc"));
    // Two clicks step from doc through txt to msc.
    form.ILEFindButtonClick();
    form.ILEFindButtonClick();
    EXPECT_EQ(form.ExtEdit()->text(), QStringLiteral("msc"));
    const QImage last = form.icon();
    // One click past the last entry ends the walk, restores the caption and leaves the icon of msc
    // in place.
    form.ILEFindButtonClick();
    EXPECT_FALSE(form.walking());
    EXPECT_EQ(form.FindButton()->text(), caption);
    EXPECT_EQ(form.icon(), last);
    // Nothing usable starts no walk.
    f.dialogs.inputAnswers.push_back(QStringLiteral(";;"));
    // The answer ";;" holds no usable extension.
    form.ListButtonClick();
    EXPECT_FALSE(form.walking());

    // Clicks cycle the bevel: raised, lowered, none.
    form.ImageClick();
    EXPECT_EQ(form.ImgClientPanel()->frameShadow(), QFrame::Sunken);
    form.ImageClick();
    EXPECT_EQ(form.ImgClientPanel()->frameShape(), QFrame::NoFrame);
    form.ImageClick();
    EXPECT_EQ(form.ImgClientPanel()->frameShadow(), QFrame::Raised);

    // Movable: the image leaves the panel for a window of its own and comes back.
    form.SetMovable(true);
    // Floating is tried after SetMovable(true); turning movable off again puts the image back into
    // its panel.
    form.FloatImage(QPoint(100, 100));
    EXPECT_TRUE(form.imageFloating());
    EXPECT_NE(form.IcoLinkImage()->parentWidget(), form.ImgClientPanel());
    form.SetMovable(false);
    EXPECT_FALSE(form.imageFloating());
    EXPECT_EQ(form.IcoLinkImage()->parentWidget(), form.ImgClientPanel());

    QTemporaryDir tmp;
    f.dialogs.fileAnswers.push_back(chosen(tmp.filePath(QStringLiteral("t.png"))));
    form.SaveBitBtnClick();
    EXPECT_EQ(QImage(tmp.filePath(QStringLiteral("t.png"))).size(), QSize(32, 32));
}

TEST(ExeToolForms, FileInformationFillsTheFields)
{
    QString error;
    const QString fixtures = ov::test::exeFixtureDir(&error);
    ASSERT_FALSE(fixtures.isEmpty()) << qPrintable(error);
    Fixture f;
    TFileInfDlgBMForm form(&f.commands, &f.window);
    // The bitmap note button starts hidden; SetBmpNoteVisible shows it for the last check.
    EXPECT_TRUE(form.BmpNoteButton()->isHidden());
    const QString exe = QDir(fixtures).filePath(QStringLiteral("app32.exe"));
    form.ShowFileInfo(exe);
    // The folder keeps its trailing slash, and the name and extension are shown apart.
    EXPECT_EQ(form.PathEdit()->text(), fixtures + QLatin1Char('/'));
    EXPECT_EQ(form.NameEdit()->text(), QStringLiteral("app32"));
    EXPECT_EQ(form.FTypAlignEdit()->text(), QStringLiteral("exe"));
    // The header button is off for an exe and on for the bmp below.
    EXPECT_FALSE(form.HeaderButton()->isEnabled());
    EXPECT_EQ(form.VersionEdit()->text(), QStringLiteral("1.2.3.4"));
    EXPECT_FALSE(form.MimeEdit()->text().isEmpty());
    EXPECT_TRUE(form.PermissionsEdit()->text().startsWith(QLatin1String("rw")));

    form.ShowFileInfo(QDir(fixtures).filePath(QStringLiteral("b24.bmp")));
    EXPECT_TRUE(form.HeaderButton()->isEnabled());
    form.FIDFBmpHeadButtonClick();
    // The box lists the header fields on CRLF-separated lines.
    EXPECT_TRUE(f.dialogs.boxes.back().text.startsWith(QStringLiteral("Grösse:\t3654\r\nBreite: 40\r\nHöhe: 30\r\nF-Tiefe: 24")))
        << qPrintable(f.dialogs.boxes.back().text);

    // Not found: empty fields, header enabled; pressing it says why it cannot open.
    form.ShowFileInfo(QDir(fixtures).filePath(QStringLiteral("gone.bmp")));
    EXPECT_TRUE(form.NameEdit()->text().isEmpty());
    EXPECT_TRUE(form.HeaderButton()->isEnabled());
    form.FIDFBmpHeadButtonClick();
    EXPECT_TRUE(f.dialogs.boxes.back().text.contains(QStringLiteral("gone.bmp")));
    form.SetBmpNoteVisible(true);
    // With the note visible, its button opens a box that starts with the note heading.
    form.FIDFInfoBmpButtonClick();
    EXPECT_TRUE(f.dialogs.boxes.back().text.startsWith(QStringLiteral("Hinweis:\r\n\r\n")));
}
