/*
 * Builds the shell settings dialog: a nine-item check list filled from shellItems(), a
 * confirmations box, a launcher box and OK/Cancel buttons. The owner fills the states, the
 * launcher box and the identifier through the setters before showing the dialog, and showEvent
 * then replaces the launcher box with what the registration reports. User clicks go through
 * applyCheckRule, and m_applyingRule keeps the list's own updates from re-entering that handler.
 * OK builds a ShellRequest from the widgets, lets the registration apply it, keeps the returned
 * identifier and completion flag, and closes the dialog as accepted.
 */
#include "shell/ShlExtType.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov::shell {

TShlExtTypeBMForm::TShlExtTypeBMForm(ShellRegistration &registration, QWidget *owner)
    : TBaseModalForm(QStringLiteral("TShlExtTypeBMForm"), QStringLiteral("ShlExtTypeMultiLanguage"),
                     QStringLiteral("Set_ShlExtTypeForm_Title"), owner)
    , m_registration(registration)
{
    setWindowTitle(QStringLiteral("Shell-Einstellungen"));
    auto *layout = new QVBoxLayout(this);

    m_types = new QListWidget(this);
    m_types->setObjectName(QStringLiteral("FTypesCheckListBox"));
    for (const ShellItem &entry : shellItems()) {
        auto *item = new QListWidgetItem(entry.text, m_types);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(m_types);

    m_confirmations = new QCheckBox(QStringLiteral("Bestätigungen für jeden Eintrag anzeigen"), this);
    m_confirmations->setObjectName(QStringLiteral("SETInfCheckBox"));
    m_confirmations->setToolTip(QStringLiteral(
        "Für jeden der Typen der in der Registry erfolgreich registriert wurde, erhalten Sie eine Meldung"));
    layout->addWidget(m_confirmations);

    m_browser = new QCheckBox(QStringLiteral("Schnellzugriffseinträge im Internet Explorer eingetragen"), this);
    m_browser->setObjectName(QStringLiteral("IEShellCheckBox"));
    m_browser->setToolTip(QStringLiteral("Stellt spezielle Menüeinträge für Orvisto im Internet Explorer zur Verfügung"));
    layout->addWidget(m_browser);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_types, &QListWidget::itemChanged, this, &TShlExtTypeBMForm::TypesItemChanged);
    connect(m_ok, &QPushButton::clicked, this, &TShlExtTypeBMForm::OKButtonClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(460, 340);
    // This comes after every child above exists, so all of them are added before TranslateNow()
    // runs.
    Language().components().addDescendants(this);
    TranslateNow();
}

// Any non-zero byte counts as checked; the array holds exactly kShellItemCount values, one per
// list row.
void TShlExtTypeBMForm::SetTypeStates(const std::array<quint8, kShellItemCount> &states)
{
    // Taken as they are: the rule applies to the user's clicks, not to stored states.
    m_applyingRule = true;
    for (int i = 0; i < kShellItemCount; ++i)
        m_types->item(i)->setCheckState(states[i] ? Qt::Checked : Qt::Unchecked);
    m_applyingRule = false;
}

// Checked becomes 1 and anything else 0, the same form SetTypeStates accepts.
std::array<quint8, kShellItemCount> TShlExtTypeBMForm::TypeStates() const
{
    std::array<quint8, kShellItemCount> states{};
    for (int i = 0; i < kShellItemCount; ++i)
        states[i] = m_types->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return states;
}

void TShlExtTypeBMForm::SetBrowserEntries(bool on)
{
    m_browser->setChecked(on);
}

bool TShlExtTypeBMForm::BrowserEntries() const
{
    return m_browser->isChecked();
}

// Runs on each show, so a value given earlier through SetBrowserEntries is replaced by the
// registration's answer.
void TShlExtTypeBMForm::showEvent(QShowEvent *event)
{
    // The box shows what is registered, whatever the options said.
    m_browser->setChecked(m_registration.browserExtensionRegistered());
    TBaseModalForm::showEvent(event);
}

void TShlExtTypeBMForm::TypesItemChanged(QListWidgetItem *item)
{
    // setCheckState below emits itemChanged for every item it changes; the flag makes those calls
    // return here, so the rule runs once per click.
    if (m_applyingRule)
        return;
    // For example, checking item 8 checks items 0 to 7 as well; unchecking item 3 while all are
    // checked also clears item 8.
    ShellStates states{};
    for (int i = 0; i < kShellItemCount; ++i)
        states[i] = m_types->item(i)->checkState() == Qt::Checked;
    applyCheckRule(states, m_types->row(item));
    m_applyingRule = true;
    for (int i = 0; i < kShellItemCount; ++i)
        m_types->item(i)->setCheckState(states[i] ? Qt::Checked : Qt::Unchecked);
    m_applyingRule = false;
}

void TShlExtTypeBMForm::OKButtonClick()
{
    ShellRequest request;
    for (int i = 0; i < kShellItemCount; ++i)
        request.checked[i] = m_types->item(i)->checkState() == Qt::Checked;
    request.browserEntries = m_browser->isChecked();
    request.confirmations = m_confirmations->isChecked();
    // The stored identifier goes in, and the one the registration returns replaces it, so the
    // owner reads back whatever apply settled on.
    request.guid = m_guid;
    const ShellOutcome outcome = m_registration.apply(request, Language(), this);
    m_guid = outcome.guid;
    m_completed = outcome.completed;
    // accept() runs whatever the outcome; the caller learns from LastRunCompleted() whether a
    // refused replacement stopped the run.
    accept();
}

} // namespace ov::shell
