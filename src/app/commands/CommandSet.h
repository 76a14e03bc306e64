#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace ov::app {

// What state of the current document a command needs; the idle pass enables each group.
enum class CommandGroup {
    Always,   // enabled by its owner alone
    File,     // a picture: copy, save as, cut, fast save, print
    Edit,     // a plain bitmap: pixel operations and annotations
    Cursor,   // a plain bitmap: inserting pointer pictures
    View,     // a picture: fit, centre, stretch, focus, transparency, full screen
    JpgScale, // a JPEG picture
};

// The commands one subsystem offers: actions with their object names (the names the
// language script addresses), design captions, shortcuts, hints and enabling groups, and
// the submenus the subsystem fills itself. The main window only places them into its menus,
// palettes and tray menu; what a command does stays with its subsystem.
class CommandSet
{
public:
    struct Entry
    {
        QAction *action = nullptr;
        CommandGroup group = CommandGroup::Always;
        std::function<bool()> checked; // switches: the state the check mark shows
    };

    // The actions and submenus become children of window, so the window's translator finds
    // them by name and their shortcuts work while the window is active. Whichever goes
    // first, the set or the window, takes them along.
    explicit CommandSet(QWidget *window);
    ~CommandSet();
    CommandSet(const CommandSet &) = delete;
    CommandSet &operator=(const CommandSet &) = delete;

    QAction *add(const char *name, const QString &caption, CommandGroup group = CommandGroup::Always,
                 const QKeySequence &shortcut = {});
    // A checkable command whose check mark follows state (kept in step by the idle pass).
    QAction *addSwitch(const char *name, const QString &caption, std::function<bool()> state,
                       CommandGroup group = CommandGroup::Always, const QKeySequence &shortcut = {});
    // A submenu the subsystem fills; placed by its name like an action.
    QMenu *addSubmenu(const char *name, const QString &caption, CommandGroup group = CommandGroup::Always);

    // The action of a command or the entry action of a submenu; null when not offered.
    QAction *find(const QString &name) const;
    const std::vector<Entry> &entries() const { return m_entries; }

    // Sets every switch's check mark to its state; returns how many changed.
    int syncChecks() const;

    // The hint in the status bar and as tooltip.
    static void setHint(QAction *action, const QString &hint);

private:
    QWidget *m_window;
    std::vector<Entry> m_entries;
    std::vector<QPointer<QObject>> m_owned;
};

} // namespace ov::app
