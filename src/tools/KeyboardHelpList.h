#pragma once

#include <QKeySequence>
#include <QString>

#include <array>
#include <vector>

class QMenu;
class QMenuBar;

namespace ov::i18n {
class ITextSource;
}

namespace ov::tools {

// One row of the keyboard help: a command, its keys and its description. Hotkey rows are
// marked per row, so sorting keeps their look.
struct KeyboardHelpRow
{
    QString command;
    QString keys;
    QString description;
    bool hotkey = false;
};

// The rows of one menu: each item (separators skipped, hidden and disabled ones listed), then
// the items of its submenu; deeper submenus are not listed. Captions keep their "&" markers.
std::vector<KeyboardHelpRow> menuRows(const QMenu *menu, bool german);

// The six system-wide hotkey rows, in the order of the options HK1 to HK6: caption and hint
// from the texts, keys "Strg+" (German) or "Ctrl+" and the letter of the stored choice.
std::vector<KeyboardHelpRow> hotkeyRows(const ov::i18n::ITextSource &texts, const std::array<int, 6> &choices,
                                        bool german);

// The rows of a "Hauptgruppe" entry: 0 to 6 one menu of the bar ("&Datei" ... "&Hilfe"), 7 the
// hotkey rows, 8 every menu but "&Fenster" followed by the hotkey rows; any other group none.
std::vector<KeyboardHelpRow> groupRows(int group, const QMenuBar *bar, const std::vector<KeyboardHelpRow> &hotkeys,
                                       bool german);

// A shortcut as text in the window's language ("Strg+Alt+Z" in German).
QString keysText(const QKeySequence &keys, bool german);

// The row copy: command, "------", keys, "------", description.
QString rowClipboardText(const KeyboardHelpRow &row);
// The list copy: tabs between cells, one row per line.
QString listClipboardText(const std::vector<KeyboardHelpRow> &rows);
// The text file: per row the command and each non-empty cell after it, each followed by "; ".
QString listFileText(const std::vector<KeyboardHelpRow> &rows);

// Sorts by column 0 (command), 1 (keys) or 2 (description), ignoring letter case; equal
// rows keep their order.
void sortRows(std::vector<KeyboardHelpRow> &rows, int column);

} // namespace ov::tools
