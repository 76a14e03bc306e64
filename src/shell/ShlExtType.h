#pragma once

#include "app/dialogs/BaseModalForm.h"
#include "shell/ShellRegistration.h"

#include <array>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ov::shell {

// "Shell-Einstellungen": which picture types the file managers open with the program, and
// whether the launcher has its entry. The owner (the options dialog) sets the nine states, the
// launcher box and the identifier, shows the dialog and, after OK, takes them back; the
// registration itself happens when "&OK" is pressed.
class TShlExtTypeBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TShlExtTypeBMForm(ShellRegistration &registration, QWidget *owner = nullptr);

    void SetTypeStates(const std::array<quint8, kShellItemCount> &states);
    std::array<quint8, kShellItemCount> TypeStates() const;
    void SetBrowserEntries(bool on);
    bool BrowserEntries() const;
    void SetGuid(const QString &guid) { m_guid = guid; }
    QString Guid() const { return m_guid; }

    // False after a No to a replacement question stopped the last "&OK".
    bool LastRunCompleted() const { return m_completed; }

    QListWidget *TypesList() const { return m_types; }
    QCheckBox *ConfirmationsBox() const { return m_confirmations; }
    QCheckBox *BrowserBox() const { return m_browser; }
    QPushButton *OkButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TypesItemChanged(QListWidgetItem *item);
    void OKButtonClick();

    ShellRegistration &m_registration;
    QListWidget *m_types = nullptr;
    QCheckBox *m_confirmations = nullptr;
    QCheckBox *m_browser = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_guid;
    bool m_completed = true;
    bool m_applyingRule = false;
};

} // namespace ov::shell
