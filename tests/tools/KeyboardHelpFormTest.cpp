/*
 * Exercises the keyboard help in four steps. hotkeyRows turns a six-slot array of hotkey choices
 * into rows, and groupRows picks rows from a menu bar by group index. The TKeybHlpBMForm dialog
 * lists, copies, saves, sorts and prints those rows through a fake dialog service.
 * printKeyboardHelp writes a multi-page PDF, which external command-line tools read back.
 * Translations come from Texts, which returns each key in angle brackets, so the expected strings
 * show which key a row used.
 */
#include "FakeDialogService.h"
#include "i18n/TextSource.h"
#include "tools/KeyboardHelpForm.h"
#include "tools/KeyboardHelpPrint.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace ov::tools;
using ov::app::FileDialogAnswer;
using ov::app::MsgResult;

namespace {

struct Texts : ov::i18n::ITextSource
{
    QString GetText(const QString &key) const override { return QStringLiteral("<%1>").arg(key); }
};

// A menu bar named like the main window's, one entry per menu (two in "&Datei").
struct Bar
{
    QMenuBar bar;
    // Each menu's object name equals its title, and each menu gets one entry with Ctrl+F2, which
    // the German rendering shows as Strg+F2.
    Bar()
    {
        const char *names[] = {"DateiMenuItem",    "BearbeitenMenuItem", "AnsichtMenuItem", "ExtrasMenuItem",
                               "OptionenMenuItem", "FensterMenuItem",    "HilfeMenuItem"};
        for (const char *name : names) {
            QMenu *menu = bar.addMenu(QLatin1String(name));
            menu->setObjectName(QLatin1String(name));
            QAction *a = menu->addAction(QLatin1String(name) + QStringLiteral(" entry"));
            a->setShortcut(QKeySequence(QStringLiteral("Ctrl+F2")));
        }
        // This second Datei entry has no shortcut; it becomes the plainly drawn row and the
        // "&Öffnen; " line of the saved file.
        bar.findChild<QMenu *>(QStringLiteral("DateiMenuItem"))->addAction(QStringLiteral("&Öffnen"));
    }
};

// Per the first test, choice 0 renders as Strg+A and choice 1 as Strg+B, whichever slot holds
// them.
std::array<int, 6> defaultHotkeys() { return {0, 2, 3, 4, 5, 1}; }

// Converts the PDF to text with its layout kept, waiting at most 30 seconds; pages in the output
// are separated by form feeds, which the print test splits on.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(KeyboardHelpGroups, HotkeyRowsNameTheRegisteredKeys)
{
    // The third argument selects German key names (Strg); the loop below passes false and gets
    // Ctrl.
    const auto rows = hotkeyRows(Texts(), defaultHotkeys(), true);
    ASSERT_EQ(rows.size(), 6u);
    const QStringList keys{QStringLiteral("Strg+A"), QStringLiteral("Strg+E"), QStringLiteral("Strg+F"),
                           QStringLiteral("Strg+G"), QStringLiteral("Strg+H"), QStringLiteral("Strg+B")};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[size_t(i)].keys, keys[i]);
        EXPECT_TRUE(rows[size_t(i)].hotkey);
    }
    EXPECT_EQ(rows[0].command, QStringLiteral("<SawLabel.Caption>"));
    EXPECT_EQ(rows[5].description, QStringLiteral("<TSMPLabel.Hint>"));

    struct Case
    {
        int choice;
        const char *keys;
    } cases[] = {{14, "Ctrl+Y"}, {15, "Ctrl+Y"}, {16, "Ctrl+"}, {-1, "Ctrl+"}, {12, "Ctrl+T"}};
    // Choices 14 and 15 both give Ctrl+Y, while 16 and -1 give only the bare "Ctrl+" prefix.
    for (const Case &c : cases) {
        const auto english = hotkeyRows(Texts(), {c.choice, 0, 0, 0, 0, 0}, false);
        EXPECT_EQ(english[0].keys, QLatin1String(c.keys)) << c.choice;
    }
}

TEST(KeyboardHelpGroups, EachGroupListsItsMenusAndTheAllGroupLeavesOutTheWindowMenu)
{
    Bar b;
    const auto hotkeys = hotkeyRows(Texts(), defaultHotkeys(), true);
    // Group indexes follow the menu order: 0 is the two-entry Datei menu, 5 Fenster and 6 Hilfe; 7
    // holds the six hotkey rows; index 9 or a missing menu bar yields no rows.
    EXPECT_EQ(groupRows(0, &b.bar, hotkeys, true).size(), 2u);
    EXPECT_EQ(groupRows(5, &b.bar, hotkeys, true).at(0).command, QStringLiteral("FensterMenuItem entry"));
    EXPECT_EQ(groupRows(6, &b.bar, hotkeys, true).at(0).keys, QStringLiteral("Strg+F2"));
    EXPECT_EQ(groupRows(7, &b.bar, hotkeys, true).size(), 6u);
    EXPECT_TRUE(groupRows(9, &b.bar, hotkeys, true).empty());
    EXPECT_TRUE(groupRows(0, nullptr, hotkeys, true).empty());

    // Group 8 collects 2 Datei rows, one row each from Bearbeiten, Ansicht, Extras and Optionen,
    // the Hilfe row and the 6 hotkeys: 13 rows. So all[6] is the Hilfe entry and the last row is
    // the final hotkey.
    const auto all = groupRows(8, &b.bar, hotkeys, true);
    ASSERT_EQ(all.size(), 2u + 4u + 1u + 6u);
    for (const auto &row : all)
        EXPECT_FALSE(row.command.startsWith(QStringLiteral("Fenster"))) << row.command.toStdString();
    EXPECT_EQ(all[6].command, QStringLiteral("HilfeMenuItem entry"));
    EXPECT_TRUE(all.back().hotkey);
    EXPECT_EQ(all.back().keys, QStringLiteral("Strg+B"));
}

TEST(KeyboardHelpForm, ListsCopiesSavesAndSorts)
{
    Bar b;
    ov::test::FakeDialogService dialogs;
    TKeybHlpBMForm::Services services;
    services.dialogs = &dialogs;
    services.menuBar = &b.bar;
    services.hotkeys = defaultHotkeys();
    int printed = 0;
    // The print hook only records how many rows it was handed, so PrintList can be checked without
    // a printer.
    services.print = [&printed](const auto &rows, const QStringList &, const QFont &) { printed = int(rows.size()); };
    TKeybHlpBMForm form(services);

    form.ChooseGroup(8);
    QTableWidget *list = form.ListView();
    // Row 12 is the last hotkey row of group 8: its keys cell is blue and its command cell bold.
    ASSERT_EQ(list->rowCount(), 13);
    EXPECT_EQ(list->item(12, 1)->foreground().color(), QColor(0, 0, 255)) << "hotkey rows are blue";
    EXPECT_TRUE(list->item(12, 0)->font().bold());
    // Row 1 is the Datei menu's "&Öffnen" entry, which has no shortcut.
    EXPECT_FALSE(list->item(1, 0)->font().bold()) << "a command without keys is drawn plainly";

    // No selection: the message, nothing copied.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    list->clearSelection();
    list->setCurrentCell(-1, -1);
    // An unchanged "before" on the clipboard shows that CopyRow copied nothing; with no selection
    // and no current cell it shows exactly one message box.
    form.CopyRow();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    list->selectRow(0);
    form.CopyRow();
    // A copied row joins command, keys and description with six dashes each; the description here
    // is empty, which leaves the trailing dashes.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("DateiMenuItem entry------Strg+F2------"));

    // Sorting by the keys column keeps the blue with its row; choosing a group restores menu order.
    form.SortByColumn(1);
    // Empty keys sort first, so a row without a shortcut leads; the loop then checks each row's
    // blue mark against that row's own hotkey flag.
    EXPECT_EQ(form.Rows().front().keys, QString());
    for (int r = 0; r < list->rowCount(); ++r)
        EXPECT_EQ(list->item(r, 0)->foreground().color() == QColor(0, 0, 255), form.Rows()[size_t(r)].hotkey);
    form.ChooseGroup(8);
    EXPECT_EQ(form.Rows().front().command, QStringLiteral("DateiMenuItem entry"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("keys.txt"));
    // The queued answer is taken by the save dialog; group 0 then saves its two rows as "command;
    // keys; " lines in UTF-8.
    dialogs.fileAnswers.push_back(FileDialogAnswer{{file}, 1});
    form.ChooseGroup(0);
    form.SaveList();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("DateiMenuItem entry; Strg+F2; \n&\xc3\x96" "ffnen; \n"));
    EXPECT_EQ(dialogs.fileRequests.back().defaultSuffix, QStringLiteral("txt"));

    form.PrintList(); // the question answered No
    EXPECT_EQ(printed, 0);
    dialogs.boxAnswers.push_back(MsgResult::Yes);
    // After Yes the hook receives the two rows of group 0.
    form.PrintList();
    EXPECT_EQ(printed, 2);

    // A group index past the known groups closes the dialog as rejected.
    form.ChooseGroup(10);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(KeyboardHelpPrint, LongListsRepeatTheCaptionsOnEveryLandscapePage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("keys.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The setup call prepares the printer, including the document name checked next.
    setUpKeyboardHelpPrinter(printer);
    EXPECT_EQ(printer.docName(), QStringLiteral("Orvisto 5.0 Tastatur-Hilfe"));
    std::vector<KeyboardHelpRow> rows;
    // The 120 rows carry three-digit zero-padded numbers, "Befehl 000" to "Befehl 119", so the
    // checks below find the first, a middle and the last row by exact text.
    for (int i = 0; i < 120; ++i)
        rows.push_back({QStringLiteral("Befehl %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Strg+%1").arg(i),
                        QStringLiteral("Beschreibung %1").arg(i), false});
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    const int pages = printKeyboardHelp(printer, rows, {QStringLiteral("Befehl"), QStringLiteral("Tasten"),
                                                        QStringLiteral("Beschreibung")}, font);
    // At least two pages are required, so the repetition of the captions is tested across a page
    // break.
    ASSERT_GE(pages, 2);

    const QString text = pdfText(pdf);
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages) << "no empty page at the end";
    // Every page must begin with the Befehl caption, which shows the column captions are printed
    // again on each page.
    for (const QString &page : pageTexts)
        EXPECT_TRUE(page.trimmed().startsWith(QStringLiteral("Befehl"))) << page.left(80).toStdString();
    for (int i : {0, 59, 119})
        EXPECT_TRUE(text.contains(QStringLiteral("Befehl %1").arg(i, 3, 10, QLatin1Char('0')))) << i;
    EXPECT_TRUE(text.contains(QStringLiteral("Beschreibung 119")));

    // A second external tool reports the page size in points; a width greater than the height
    // means landscape.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(facts);
    ASSERT_TRUE(size.hasMatch()) << facts.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
}
