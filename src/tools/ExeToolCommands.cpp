/*
 * Builds the tool's menu actions in a CommandSet parented to the services' widget and routes them
 * to handlers that each open a modal form created on the stack. The Exe/Dll action gets a shortcut
 * and is placed in the extract submenu, while the extension-icon action is created here without
 * being added to a menu.
 */
#include "tools/ExeToolCommands.h"

#include "app/commands/CommandSet.h"
#include "i18n/TextSource.h"
#include "tools/ExtractForms.h"
#include "tools/FileToolForms.h"

#include <QAction>
#include <QMenu>

namespace ov::tools {

ExeToolCommands::ExeToolCommands(Services services, QObject *parent)
    : QObject(parent), m_s(services), m_commands(std::make_unique<ov::app::CommandSet>(services.parent))
{
    auto &c = *m_commands;
    QMenu *extract = c.addSubmenu("ExtractMenuItem", QStringLiteral("E&xtrahieren"));
    QAction *exe = c.add("ExeDllExtractMenuItem", QStringLiteral("Aus Exe/&Dll..."), ov::app::CommandGroup::Always,
                         QKeySequence(QStringLiteral("Ctrl+Alt+H")));
    ov::app::CommandSet::setHint(exe, QStringLiteral("Icons, Bitmaps und Cursor aus Programmen und Bibliotheken speichern"));
    connect(exe, &QAction::triggered, this, [this] { ExeDllExtractMenuItemClick(); });
    extract->addAction(exe);
    QAction *extIcon = c.add("FileExtIconMenuItem", QStringLiteral("Dateierweiterungs-&Icon..."));
    ov::app::CommandSet::setHint(extIcon, QStringLiteral("Zeigt das einer Dateierweiterung zugeordnete Icon"));
    connect(extIcon, &QAction::triggered, this, [this] { FileExtIconMenuItemClick(); });
}

ExeToolCommands::~ExeToolCommands() = default;

QString ExeToolCommands::text(const char *key, const QString &fallback) const
{
    // Both a missing text source and an empty lookup fall back to the given text.
    const QString t = m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString();
    return t.isEmpty() ? fallback : t;
}

void ExeToolCommands::ExeDllExtractMenuItemClick()
{
    // The form lives only for this call; ShowModal returns once it closes, and the form is
    // destroyed on return.
    TExtractBMForm form(this, m_s.parent);
    form.ShowModal();
}

void ExeToolCommands::FileExtIconMenuItemClick()
{
    TIconLinkExtBMForm form(this, m_s.parent);
    form.ShowModal();
}

void ExeToolCommands::ShowFileInfo(const QString &path, bool showBmpNote)
{
    // The note's visibility is set before the file is loaded and before the form is shown.
    TFileInfDlgBMForm form(this, m_s.parent);
    form.SetBmpNoteVisible(showBmpNote);
    form.ShowFileInfo(path);
    form.ShowModal();
}

} // namespace ov::tools
