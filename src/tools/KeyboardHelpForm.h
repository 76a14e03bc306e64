#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "tools/KeyboardHelpList.h"

#include <functional>

class QComboBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

namespace ov::app {
class IDialogService;
}

namespace ov::tools {

// "Tastatur Belegung": the commands of the main menu, group by group, with their keys and
// hints, and the six system-wide hotkeys. Built from the live menu bar whenever a group is
// chosen, so it shows the captions of the current language.
class TKeybHlpBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const QMenuBar *menuBar = nullptr;
        std::array<int, 6> hotkeys{}; // the options HK1 to HK6
        // Prints the rows; the default asks for a printer. Tests print to a file.
        std::function<void(const std::vector<KeyboardHelpRow> &, const QStringList &captions, const QFont &)> print;
    };
    TKeybHlpBMForm(Services services, QWidget *owner = nullptr);

    QComboBox *GroupBox() const { return m_groups; }
    QTableWidget *ListView() const { return m_list; }
    const std::vector<KeyboardHelpRow> &Rows() const { return m_rows; }

    // Fills the list with a group's rows in menu order (group 10 closes the window).
    void ChooseGroup(int group);
    // A click on a column header: sorts by that column from now on.
    void SortByColumn(int column);
    void CopyRow();
    void CopyList();
    void SaveList();
    void PrintList();

private:
    void fillList();
    QStringList columnCaptions() const;
    bool german() const;

    Services m_s;
    QComboBox *m_groups = nullptr;
    QTableWidget *m_list = nullptr;
    QPushButton *m_help = nullptr;
    QMenu *m_popup = nullptr;
    std::vector<KeyboardHelpRow> m_rows;
    int m_sortColumn = 0;
};

} // namespace ov::tools
