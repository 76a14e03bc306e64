#pragma once

#include "document/HistoryList.h"

#include <QComboBox>

namespace ov::document {

// A combo box that remembers the last ten texts in a registry section (values "History0"
// ... "History9"): loaded when RegistryPath and IniSection are both set, the typed text
// added when the box is left, saved when it is destroyed.
class THistoryCombo : public QComboBox
{
    Q_OBJECT
public:
    THistoryCombo(ov::platform::Registry &registry, QWidget *parent = nullptr);
    ~THistoryCombo() override;

    void setRegistryPath(const QString &path);
    void setIniSection(const QString &section);
    bool ManualUpdate = false;

    // Adds the current text to the list, as leaving the box does.
    void addCurrentText();
    const QStringList &history() const { return m_list.entries(); }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void load();
    void refreshItems();

    THistoryList m_list;
    QString m_path;
    QString m_section;
    bool m_changed = false;
};

} // namespace ov::document
