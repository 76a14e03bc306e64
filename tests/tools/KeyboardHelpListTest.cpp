/*
 * Checks how menuRows flattens a menu into help rows, and how rows become clipboard and file text
 * and are sorted. A menu's direct actions and submenu titles become rows, and the entries of a
 * first-level submenu follow its title. Separators give no row, hidden actions are still listed,
 * and a deeper submenu appears only as its title.
 */
#include "tools/KeyboardHelpList.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

using namespace ov::tools;

TEST(KeyboardHelpList, TwoMenuLevelsWithKeysInTheWindowsLanguage)
{
    QMenu menu(QStringLiteral("&Extras"));
    QAction *split = menu.addAction(QStringLiteral("Splitten/Zusammenführen..."));
    split->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Z")));
    split->setStatusTip(QStringLiteral("Splittet Dateien"));
    menu.addSeparator();
    QMenu *sub = menu.addMenu(QStringLiteral("&Grafik"));
    sub->addAction(QStringLiteral("&Spiegeln"))->setShortcut(QKeySequence(QStringLiteral("Shift+F5")));
    sub->addSeparator();
    QAction *hidden = sub->addAction(QStringLiteral("Versteckt"));
    hidden->setVisible(false);
    sub->addMenu(QStringLiteral("Tiefer"))->addAction(QStringLiteral("Nicht gelistet"));

    // true gives German key names (Strg, Umschalt) and false the English ones; the status tip
    // becomes the description, and the command keeps its ampersand.
    const auto german = menuRows(&menu, true);
    ASSERT_EQ(german.size(), 5u);
    EXPECT_EQ(german[0].command, QStringLiteral("Splitten/Zusammenführen..."));
    EXPECT_EQ(german[0].keys, QStringLiteral("Strg+Alt+Z"));
    EXPECT_EQ(german[0].description, QStringLiteral("Splittet Dateien"));
    EXPECT_EQ(german[1].command, QStringLiteral("&Grafik"));
    EXPECT_TRUE(german[1].keys.isEmpty());
    EXPECT_EQ(german[2].keys, QStringLiteral("Umschalt+F5"));
    EXPECT_EQ(german[3].command, QStringLiteral("Versteckt"));
    EXPECT_EQ(german[4].command, QStringLiteral("Tiefer"));
    EXPECT_EQ(menuRows(&menu, false)[0].keys, QStringLiteral("Ctrl+Alt+Z"));
}

TEST(KeyboardHelpList, CopySaveAndSortTexts)
{
    std::vector<KeyboardHelpRow> rows{{QStringLiteral("b"), QStringLiteral("Strg+B"), QString(), false},
                                      {QStringLiteral("A"), QString(), QStringLiteral("z"), true},
                                      {QStringLiteral("a"), QString(), QStringLiteral("y"), false}};
    EXPECT_EQ(rowClipboardText(rows[0]), QStringLiteral("b------Strg+B------"));
    // In the file text an empty field leaves no gap, so a row without keys shows its description
    // second; the clipboard list keeps all three tab-separated fields.
    EXPECT_EQ(listFileText(rows), QStringLiteral("b; Strg+B; \nA; z; \na; y; \n"));
    EXPECT_EQ(listClipboardText(rows), QStringLiteral("b\tStrg+B\t\nA\t\tz\na\t\ty\n"));
    // Sorting by command puts both a-rows before "b", with "A" first; sorting by description puts
    // the empty one first, then "y".
    sortRows(rows, 0);
    EXPECT_EQ(rows[0].command, QStringLiteral("A"));
    EXPECT_TRUE(rows[0].hotkey) << "the mark moves with its row";
    EXPECT_EQ(rows[1].command, QStringLiteral("a"));
    sortRows(rows, 2);
    EXPECT_EQ(rows[0].command, QStringLiteral("b"));
    EXPECT_EQ(rows[1].description, QStringLiteral("y"));
}
