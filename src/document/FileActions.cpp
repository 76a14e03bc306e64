// The file commands as the menus and the palettes show them.
#include "document/FileCommands.h"

#include "app/commands/CommandSet.h"
#include "app/options/Options.h"
#include "document/HistoryList.h"

#include <QAction>
#include <QMenu>

namespace ov::document {

using ov::app::CommandGroup;
using ov::app::CommandSet;

void FileCommands::buildCommands()
{
    m_commands = std::make_unique<CommandSet>(m_s.parent);
    CommandSet &c = *m_commands;
    QAction *open = c.add("OpenMenuItem", QStringLiteral("Ö&ffnen..."), CommandGroup::Always,
                          QKeySequence(QStringLiteral("Ctrl+O")));
    QObject::connect(open, &QAction::triggered, [this] { OpenClick(); });

    // The recent files; the list opens a choice itself once the menu has closed.
    QMenu *reopen = c.addSubmenu("ReopenMenuItem", QStringLiteral("Neu &öffnen"));
    if (THistoryList *recent = m_s.recentFiles) {
        recent->attachMenu(reopen);
        auto update = [reopen, recent] { reopen->setEnabled(recent->count() > 0); };
        QObject::connect(recent, &THistoryList::changed, reopen, update);
        update();
    }

    QAction *saveAs = c.add("SaveAsMenuItem", QStringLiteral("Speichern &unter..."), CommandGroup::File,
                            QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    QObject::connect(saveAs, &QAction::triggered, [this] { SaveAsClick(true); });
    QAction *fast = c.add("FastSaveMenuItem", QStringLiteral("Sch&nell speichern"), CommandGroup::File,
                          QKeySequence(QStringLiteral("Ctrl+S")));
    QObject::connect(fast, &QAction::triggered, [this] { FastSave(); });

    // "&Optionen"
    TOrvistoOptions &o = *m_s.options;
    QAction *asBitmap = c.addSwitch("FileAsBmpMenuItem", QStringLiteral("Dateien als Bitmap &öffnen"),
                                    [&o] { return o.OAsBmp; });
    QObject::connect(asBitmap, &QAction::triggered, [&o](bool on) { o.OAsBmp = on; });
}

} // namespace ov::document
