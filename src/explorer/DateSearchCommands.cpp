/*
 * Builds the "Dateis&ystem" entry and runs the search by date. The entry's enabled state is set in
 * the constructor from whether a system search exists for the home folder, and ApplyHints picks
 * the hint from that state. RunDateSearch reads the option callbacks at the moment it is called
 * and shows the dialog modally. Only when the dialog is accepted does it search and hand the
 * request and the matches to showResults.
 */
#include "explorer/DateSearchCommands.h"

#include "app/commands/CommandSet.h"
#include "explorer/DateFindForm.h"
#include "i18n/TextSource.h"

#include <QAction>

namespace ov::explorer {

DateSearchCommands::DateSearchCommands(Services services, QWidget *window, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_window(window), m_commands(std::make_unique<ov::app::CommandSet>(window))
{
    auto &c = *m_commands;
    QAction *system = c.add("SysSearchMenuItem", QStringLiteral("Dateis&ystem"), ov::app::CommandGroup::Always,
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    system->setEnabled(m_s.hasSystemSearch && m_s.hasSystemSearch(m_s.homeFolder));
    connect(system, &QAction::triggered, this, &DateSearchCommands::SystemSearch);
    ApplyHints();
}

DateSearchCommands::~DateSearchCommands() = default;

void DateSearchCommands::ApplyHints()
{
    QAction *system = m_commands->find(QStringLiteral("SysSearchMenuItem"));
    // A disabled entry says why.
    const char *key = system->isEnabled() ? "hint_file_search" : "hint_no_file_search_program";
    QString hint = m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
    // Only an enabled entry falls back to the German hint; a disabled entry without a translation
    // gets an empty hint.
    if (hint.isEmpty() && system->isEnabled())
        hint = QStringLiteral("Öffnet den Explorer mit Suchenseite");
    ov::app::CommandSet::setHint(system, hint);
}

void DateSearchCommands::SystemSearch()
{
    if (m_s.startSystemSearch)
        m_s.startSystemSearch(m_s.homeFolder);
}

bool DateSearchCommands::RunDateSearch()
{
    TDateFindBMForm::Services s;
    s.dialogs = m_s.dialogs;
    s.texts = m_s.texts;
    s.today = m_s.today ? m_s.today() : QDate::currentDate();
    s.autosaveFolder = m_s.autosaveFolder ? m_s.autosaveFolder() : QString();
    s.outDir = m_s.outDir ? m_s.outDir() : QString();
    // The dialog's button gets a callback only when a system search exists, which leaves the
    // button disabled otherwise.
    if (m_s.hasSystemSearch && m_s.hasSystemSearch(m_s.homeFolder))
        s.systemSearch = [this] { SystemSearch(); };
    TDateFindBMForm form(s, m_window);
    if (form.ShowModal() != QDialog::Accepted)
        return false;
    const TFindOptions request = form.request();
    if (m_s.showResults)
        m_s.showResults(request, findByDate(request));
    return true;
}

} // namespace ov::explorer
