#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QAction;

namespace ov::platform {
class Registry;
}

namespace ov::document {

// The most recently used names, newest first, without duplicates, at most MaxCount (10),
// kept as the string values "History0", "History1" ... of a registry section.
class THistoryList : public QObject
{
    Q_OBJECT
public:
    explicit THistoryList(ov::platform::Registry &registry, QObject *parent = nullptr);

    int MaxCount() const { return m_maxCount; }
    void setMaxCount(int n) { m_maxCount = qMax(1, n); }
    const QStringList &entries() const { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }

    // Reads "History0" .. "History<MaxCount-1>" of path\section; empty values are skipped.
    void LoadFrom(const QString &path, const QString &section);
    // Writes the entries and deletes the values beyond them.
    bool SaveTo(const QString &path, const QString &section);
    // Moves or puts the name at the top and drops the oldest beyond MaxCount.
    void AddFile(const QString &name);
    void clear();

    // Menus that show the list: the popup shows only the entries; the menu shows its own
    // items, then a separator and the entries. Captions: "&<n> <path>", n from 1.
    void attachPopup(QMenu *popup);
    void attachMenu(QMenu *menu);
    void rebuildMenus();

signals:
    void changed();
    // An entry was chosen from a menu.
    void OnSelect(const QString &fileName);

private:
    void fill(QMenu *menu, bool withSeparator);
    void removeEntries(QMenu *menu);

    ov::platform::Registry &m_registry;
    int m_maxCount = 10;
    QStringList m_entries;
    QMenu *m_popup = nullptr;
    QMenu *m_menu = nullptr;
};

// The caption of the n-th entry (n from 0) and back: "&1 /home/a.bmp" → 0.
QString historyCaption(int index, const QString &path);
int historyIndexOfCaption(const QString &caption);

} // namespace ov::document
