/*
 * An editable combo box that keeps its items in step with a THistoryList. The list is loaded as
 * soon as both the registry path and the section are set, whichever of the two setters runs last.
 * Leaving the box moves the typed text to the top of the list, and the destructor writes the list
 * back only if a new text reached the top.
 */
#include "document/HistoryCombo.h"

#include <QLineEdit>

namespace ov::document {

THistoryCombo::THistoryCombo(ov::platform::Registry &registry, QWidget *parent)
    : QComboBox(parent), m_list(registry)
{
    setEditable(true);
    // NoInsert leaves the items to refreshItems(), which copies them from the list, so Qt adds no
    // duplicates of its own.
    setInsertPolicy(QComboBox::NoInsert);
}

THistoryCombo::~THistoryCombo()
{
    // Only a list that took a new text is written: a dialog left alone writes nothing.
    if (m_changed && !m_path.isEmpty() && !m_section.isEmpty())
        m_list.SaveTo(m_path, m_section);
}

void THistoryCombo::setRegistryPath(const QString &path)
{
    m_path = path;
    load();
}

void THistoryCombo::setIniSection(const QString &section)
{
    m_section = section;
    load();
}

void THistoryCombo::load()
{
    if (m_path.isEmpty() || m_section.isEmpty())
        return;
    m_list.LoadFrom(m_path, m_section);
    refreshItems();
}

void THistoryCombo::refreshItems()
{
    // clear() would also empty the edit field, so the typed text is saved first and put back
    // afterwards.
    const QString text = currentText();
    clear();
    addItems(m_list.entries());
    setEditText(text);
}

void THistoryCombo::addCurrentText()
{
    const QString text = currentText().trimmed();
    if (text.isEmpty())
        return;
    // Typing the text that is already first moves nothing, so m_changed stays false and nothing is
    // written.
    if (m_list.entries().value(0) != text)
        m_changed = true;
    m_list.AddFile(text);
    refreshItems();
}

void THistoryCombo::focusOutEvent(QFocusEvent *event)
{
    if (!ManualUpdate)
        addCurrentText();
    QComboBox::focusOutEvent(event);
}

} // namespace ov::document
