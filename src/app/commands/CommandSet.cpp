/*
 * Creates QActions and QMenus parented to the window and records each with its enabling group and
 * optional check-state callback. Guarded pointers let the destructor free whatever the window has
 * not already deleted. find looks commands up by object name, and syncChecks pushes switch states
 * to their check marks.
 */
#include "app/commands/CommandSet.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace ov::app {

CommandSet::CommandSet(QWidget *window) : m_window(window) {}

CommandSet::~CommandSet()
{
    // A QPointer turns null once the window has destroyed its object, and deleting null does
    // nothing.
    for (const QPointer<QObject> &object : m_owned)
        delete object.data();
}

QAction *CommandSet::add(const char *name, const QString &caption, CommandGroup group, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, m_window);
    m_owned.emplace_back(action);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    m_entries.push_back({action, group, {}});
    return action;
}

QAction *CommandSet::addSwitch(const char *name, const QString &caption, std::function<bool()> state,
                               CommandGroup group, const QKeySequence &shortcut)
{
    QAction *action = add(name, caption, group, shortcut);
    action->setCheckable(true);
    // The first check mark is taken from state at once, before the entry stores it for syncChecks.
    action->setChecked(state());
    m_entries.back().checked = std::move(state);
    return action;
}

QMenu *CommandSet::addSubmenu(const char *name, const QString &caption, CommandGroup group)
{
    auto *menu = new QMenu(caption, m_window);
    m_owned.emplace_back(menu);
    menu->setObjectName(QLatin1String(name));
    // Names the menu action too, since find and the idle groups go by the entry's action.
    menu->menuAction()->setObjectName(QLatin1String(name));
    m_entries.push_back({menu->menuAction(), group, {}});
    return menu;
}

QAction *CommandSet::find(const QString &name) const
{
    for (const Entry &e : m_entries)
        if (e.action->objectName() == name)
            return e.action;
    return nullptr;
}

int CommandSet::syncChecks() const
{
    int changed = 0;
    for (const Entry &e : m_entries) {
        if (!e.checked)
            continue;
        const bool on = e.checked();
        if (e.action->isChecked() != on) {
            e.action->setChecked(on);
            ++changed;
        }
    }
    return changed;
}

void CommandSet::setHint(QAction *action, const QString &hint)
{
    action->setStatusTip(hint);
    action->setToolTip(hint);
}

} // namespace ov::app
