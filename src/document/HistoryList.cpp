/*
 * Keeps the most recently used names, newest first and without duplicates, and mirrors them in two
 * optional menus. LoadFrom and SaveTo exchange the list with the numbered values of a registry
 * key. Each call that changes the list or attaches a menu rebuilds the menus and, for list
 * changes, emits changed(). Menu actions are marked with a dynamic property, so a rebuild removes
 * only the actions this class added and leaves the menu's own items in place.
 */
#include "document/HistoryList.h"

#include "platform/Registry.h"

#include <QAction>
#include <QMenu>

namespace ov::document {

using ov::platform::Hive;
using ov::platform::RegKey;

namespace {
// Marks every action fill() adds, including the separator (value -1), so removeEntries can tell
// them from the menu's own items.
const char kEntryProperty[] = "ovHistoryEntry";

QString keyPath(const QString &path, const QString &section)
{
    return path + QLatin1Char('\\') + section;
}
} // namespace

QString historyCaption(int index, const QString &path)
{
    return QStringLiteral("&%1 %2").arg(index + 1).arg(path);
}

int historyIndexOfCaption(const QString &caption)
{
    if (!caption.startsWith(QLatin1Char('&')))
        return -1;
    const int space = caption.indexOf(QLatin1Char(' '));
    bool ok = false;
    // Reads the digits between the ampersand and the first space, or up to the end if there is no
    // space: "&3 x.png" gives 3, so the index is 2. "&0 x" and "&a x" give -1.
    const int n = caption.mid(1, space < 0 ? -1 : space - 1).toInt(&ok);
    return ok && n > 0 ? n - 1 : -1;
}

THistoryList::THistoryList(ov::platform::Registry &registry, QObject *parent) : QObject(parent), m_registry(registry)
{
}

void THistoryList::LoadFrom(const QString &path, const QString &section)
{
    m_entries.clear();
    RegKey key(m_registry, Hive::CurrentUser, keyPath(path, section));
    for (int n = 0; n < m_maxCount; ++n) {
        const QString value = key.readString(QStringLiteral("History%1").arg(n)).value_or(QString());
        // Skipping empty and repeated values keeps the list free of duplicates, even if the
        // registry holds gaps or repeats.
        if (!value.isEmpty() && !m_entries.contains(value))
            m_entries << value;
    }
    rebuildMenus();
    emit changed();
}

bool THistoryList::SaveTo(const QString &path, const QString &section)
{
    // All writes and deletions go into one batch, and only commit() decides the result.
    ov::platform::Registry::Batch batch(m_registry);
    auto key = RegKey::open(m_registry, Hive::CurrentUser, keyPath(path, section), true);
    if (!key)
        return false;
    for (int n = 0; n < count(); ++n)
        key->writeString(QStringLiteral("History%1").arg(n), m_entries[n]);
    // Values beyond the new count are deleted, so a list that shrank from 10 to 3 entries does not
    // bring back History3 to History9 on the next load.
    for (int n = count(); n < m_maxCount; ++n)
        if (key->hasValue(QStringLiteral("History%1").arg(n)))
            key->deleteValue(QStringLiteral("History%1").arg(n));
    return batch.commit();
}

void THistoryList::AddFile(const QString &name)
{
    if (name.isEmpty())
        return;
    m_entries.removeAll(name);
    m_entries.prepend(name);
    // Trims from the end, which holds the oldest names; a lowered MaxCount takes effect on the
    // next add.
    while (count() > m_maxCount)
        m_entries.removeLast();
    rebuildMenus();
    emit changed();
}

void THistoryList::clear()
{
    m_entries.clear();
    rebuildMenus();
    emit changed();
}

void THistoryList::attachPopup(QMenu *popup)
{
    m_popup = popup;
    rebuildMenus();
}

void THistoryList::attachMenu(QMenu *menu)
{
    m_menu = menu;
    rebuildMenus();
}

void THistoryList::removeEntries(QMenu *menu)
{
    for (QAction *a : menu->actions()) {
        if (a->property(kEntryProperty).isValid()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    }
}

void THistoryList::fill(QMenu *menu, bool withSeparator)
{
    removeEntries(menu);
    if (m_entries.isEmpty())
        return;
    if (withSeparator) {
        QAction *sep = menu->addSeparator();
        sep->setProperty(kEntryProperty, -1);
    }
    for (int i = 0; i < count(); ++i) {
        QAction *a = menu->addAction(historyCaption(i, m_entries[i]));
        a->setProperty(kEntryProperty, i);
        // The chosen name travels as a value: the list may change before it is opened.
        connect(a, &QAction::triggered, this, [this, name = m_entries[i]] { emit OnSelect(name); });
    }
}

void THistoryList::rebuildMenus()
{
    if (m_popup)
        fill(m_popup, false);
    if (m_menu)
        fill(m_menu, !m_menu->actions().isEmpty() && !m_menu->actions().first()->property(kEntryProperty).isValid());
}

} // namespace ov::document
