#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace ov::i18n {

// The components a window owns, by name (compared without regard to ASCII case). Each window
// fills its own table when it builds its controls, so docking and reparenting, which change
// Qt's parent tree, never change what a language line reaches. A component that owns further
// named components (a frame, a page) may carry a table of its own.
class ComponentTable
{
public:
    explicit ComponentTable(QObject *owner = nullptr)
        : m_owner(owner)
    {
    }

    QObject *owner() const { return m_owner; }
    void setOwner(QObject *owner) { m_owner = owner; }

    // Registers obj under its objectName(); objects without a name are ignored.
    void add(QObject *obj, ComponentTable *owned = nullptr);
    void add(const QString &name, QObject *obj, ComponentTable *owned = nullptr);
    // Registers root (unless it is the owner) and every named descendant of it (widgets, menus
    // and their actions) as they are now; for windows whose controls are built at once, and
    // for menus that have no parent (call it once per such menu).
    void addDescendants(QObject *root);
    void remove(const QString &name);

    // Lookup by a name already lower-cased; nullptr when unknown or destroyed.
    QObject *findLower(const QString &lowerName) const;
    QObject *find(const QString &name) const;
    const ComponentTable *ownedTable(const QString &lowerName) const;

    qsizetype size() const { return m_entries.size(); }
    QStringList names() const;

private:
    struct Entry
    {
        QPointer<QObject> object;
        ComponentTable *owned = nullptr;
        QString name;
    };
    QObject *m_owner = nullptr;
    QHash<QString, Entry> m_entries;
};

} // namespace ov::i18n
