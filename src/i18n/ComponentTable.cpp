#include "ComponentTable.h"

#include "LanguageScript.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace ov::i18n {

void ComponentTable::add(QObject *obj, ComponentTable *owned)
{
    if (obj && !obj->objectName().isEmpty())
        add(obj->objectName(), obj, owned);
}

void ComponentTable::add(const QString &name, QObject *obj, ComponentTable *owned)
{
    if (!obj || name.isEmpty())
        return;
    m_entries.insert(asciiLower(name), Entry{obj, owned, name});
}

void ComponentTable::addDescendants(QObject *root)
{
    if (!root)
        return;
    if (root != m_owner)
        add(root); // a menu without a parent (the tray menu) is registered with its entries
    const auto children = root->findChildren<QObject *>();
    for (QObject *child : children) {
        if (child == m_owner)
            continue;
        if (auto *action = qobject_cast<QAction *>(child); action && action->menu<QMenu *>())
            continue; // registered with its menu below
        add(child);
    }
    // A menu's entries are actions that may belong to several widgets; the menu lists them.
    // A submenu's entry action may carry the submenu's name; the name stands for the menu.
    auto addAction = [this](QAction *action) {
        if (auto *submenu = action->menu<QMenu *>(); submenu && submenu->objectName() == action->objectName())
            add(submenu);
        else
            add(action);
    };
    const auto menus = root->findChildren<QMenu *>();
    for (QMenu *menu : menus) {
        for (QAction *action : menu->actions())
            addAction(action);
    }
    if (auto *widget = qobject_cast<QWidget *>(root)) {
        for (QAction *action : widget->actions())
            addAction(action);
    }
}

void ComponentTable::remove(const QString &name)
{
    m_entries.remove(asciiLower(name));
}

QObject *ComponentTable::findLower(const QString &lowerName) const
{
    const auto it = m_entries.constFind(lowerName);
    return it == m_entries.cend() ? nullptr : it->object.data();
}

QObject *ComponentTable::find(const QString &name) const
{
    return findLower(asciiLower(name));
}

const ComponentTable *ComponentTable::ownedTable(const QString &lowerName) const
{
    const auto it = m_entries.constFind(lowerName);
    return it == m_entries.cend() ? nullptr : it->owned;
}

QStringList ComponentTable::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out.append(e.name);
    return out;
}

} // namespace ov::i18n
