/*
 * Turns the main menu bar and the hotkey options into rows for the keyboard help, and formats or
 * sorts those rows for the clipboard, a text file and the table. groupRows is the entry point: it
 * finds menus on the bar by object name, lists them through menuRows and adds the prebuilt hotkey
 * rows where the group calls for them. Key texts come from keysText, which changes the portable
 * shortcut text only for German.
 */
#include "tools/KeyboardHelpList.h"

#include "capture/HotkeyChoice.h"
#include "i18n/TextSource.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace ov::tools {

QString keysText(const QKeySequence &keys, bool german)
{
    // In German, Ctrl+Shift+Del becomes "Strg+Umschalt+Entf". A sequence with no keys gives an
    // empty cell.
    QString text = keys.toString(QKeySequence::PortableText);
    if (german) {
        text.replace(QLatin1String("Ctrl+"), QLatin1String("Strg+"));
        text.replace(QLatin1String("Shift+"), QLatin1String("Umschalt+"));
        text.replace(QLatin1String("Del"), QLatin1String("Entf"));
    }
    return text;
}

std::vector<KeyboardHelpRow> menuRows(const QMenu *menu, bool german)
{
    std::vector<KeyboardHelpRow> rows;
    if (!menu)
        return rows;
    // The shortcut fills the keys cell and the status tip fills the description; menu rows are
    // never marked as hotkeys.
    auto rowOf = [german](const QAction *a) {
        return KeyboardHelpRow{a->text(), keysText(a->shortcut(), german), a->statusTip(), false};
    };
    for (const QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        rows.push_back(rowOf(item));
        // Only the first level of a submenu is walked, and its rows follow the item that opens it.
        if (const QMenu *sub = item->menu())
            for (const QAction *subItem : sub->actions())
                if (!subItem->isSeparator())
                    rows.push_back(rowOf(subItem));
    }
    return rows;
}

std::vector<KeyboardHelpRow> hotkeyRows(const ov::i18n::ITextSource &texts, const std::array<int, 6> &choices,
                                        bool german)
{
    // Label keys in option order; each key gives a ".Caption" and a ".Hint" text.
    static const char *const kLabels[6] = {"SawLabel", "SDLabel", "SvaLabel", "OVPopupLabel", "TSSwitch1Label",
                                           "TSMPLabel"};
    std::vector<KeyboardHelpRow> rows;
    for (int i = 0; i < 6; ++i) {
        const QString label = QLatin1String(kLabels[i]);
        // When hotkeyLetter gives no letter, the keys cell holds only the prefix.
        QString keys = german ? QStringLiteral("Strg+") : QStringLiteral("Ctrl+");
        // The letter the hotkey is really registered with, so the list tells the truth.
        if (const auto key = ov::capture::hotkeyLetter(choices[i]))
            keys += QChar(char16_t(*key));
        rows.push_back({texts.GetText(label + QStringLiteral(".Caption")), keys,
                        texts.GetText(label + QStringLiteral(".Hint")), true});
    }
    return rows;
}

std::vector<KeyboardHelpRow> groupRows(int group, const QMenuBar *bar, const std::vector<KeyboardHelpRow> &hotkeys,
                                       bool german)
{
    static const char *const kMenus[7] = {"DateiMenuItem",    "BearbeitenMenuItem", "AnsichtMenuItem", "ExtrasMenuItem",
                                          "OptionenMenuItem", "FensterMenuItem",    "HilfeMenuItem"};
    // Looks the menu up by object name among the bar's entries. A missing bar or an unmatched name
    // gives null, and through menuRows an empty group.
    auto menu = [bar](int index) -> const QMenu * {
        if (!bar)
            return nullptr;
        for (const QAction *entry : bar->actions())
            if (const QMenu *m = entry->menu(); m && m->objectName() == QLatin1String(kMenus[index]))
                return m;
        return nullptr;
    };
    std::vector<KeyboardHelpRow> rows;
    if (group >= 0 && group <= 6)
        return menuRows(menu(group), german);
    if (group == 7)
        return hotkeys;
    if (group == 8) {
        // Index 5, the Fenster menu, is left out of this group.
        for (int index : {0, 1, 2, 3, 4, 6}) {
            const auto part = menuRows(menu(index), german);
            rows.insert(rows.end(), part.begin(), part.end());
        }
        rows.insert(rows.end(), hotkeys.begin(), hotkeys.end());
    }
    return rows;
}

QString rowClipboardText(const KeyboardHelpRow &row)
{
    // Example: "Öffnen", "Strg+O" and "Datei öffnen" give "Öffnen------Strg+O------Datei öffnen".
    return row.command + QStringLiteral("------") + row.keys + QStringLiteral("------") + row.description;
}

QString listClipboardText(const std::vector<KeyboardHelpRow> &rows)
{
    QString text;
    for (const KeyboardHelpRow &row : rows)
        text += row.command + QLatin1Char('\t') + row.keys + QLatin1Char('\t') + row.description + QLatin1Char('\n');
    return text;
}

QString listFileText(const std::vector<KeyboardHelpRow> &rows)
{
    QString text;
    for (const KeyboardHelpRow &row : rows) {
        // The command is written even when it is empty. Empty keys or an empty description are
        // skipped together with their separator, so a row without keys reads "Öffnen; Datei
        // öffnen; ".
        text += row.command + QStringLiteral("; ");
        for (const QString &cell : {row.keys, row.description})
            if (!cell.isEmpty())
                text += cell + QStringLiteral("; ");
        text += QLatin1Char('\n');
    }
    return text;
}

void sortRows(std::vector<KeyboardHelpRow> &rows, int column)
{
    // Any column other than 1 or 2 sorts by command.
    auto cell = [column](const KeyboardHelpRow &r) -> const QString & {
        return column == 1 ? r.keys : column == 2 ? r.description : r.command;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const KeyboardHelpRow &a, const KeyboardHelpRow &b) {
        return QString::compare(cell(a), cell(b), Qt::CaseInsensitive) < 0;
    });
}

} // namespace ov::tools
