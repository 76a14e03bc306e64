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

// Creates the command set owned by m_commands and registers each file command with its object
// name, German default caption, command group and shortcut. The handlers capture this, so they
// call straight back into OpenClick, SaveAsClick and FastSave.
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
        // The Reopen submenu is enabled only while the history holds entries. It is called once
        // right away so that the state is correct before the first changed signal.
        auto update = [reopen, recent] { reopen->setEnabled(recent->count() > 0); };
        QObject::connect(recent, &THistoryList::changed, reopen, update);
        update();
    }

    // The same list as the open button's drop-down, with "Liste löschen" at its end.
    if (THistoryList *recent = m_s.recentFiles) {
        QMenu *popup = c.addSubmenu("RecentPopupMenu", QStringLiteral("Dokument öffnen"));
        recent->attachPopup(popup);
        QAction *deleteList = c.add("DeleteListMenuItem", QStringLiteral("Liste &löschen"));
        auto *separator = new QAction(popup);
        separator->setSeparator(true);
        // The history list rebuilds the popup's entries, so before every showing the separator and
        // the delete entry are removed and added again. Removing them first avoids duplicates and
        // moves them back to the end. The caption keeps its German default when the text source
        // has no translation.
        QObject::connect(popup, &QMenu::aboutToShow, popup, [this, popup, deleteList, separator, recent] {
            popup->removeAction(separator);
            popup->removeAction(deleteList);
            popup->addAction(separator);
            popup->addAction(deleteList);
            if (const QString caption = text("TheHistoryItem_Delete"); !caption.isEmpty())
                deleteList->setText(caption);
            CommandSet::setHint(deleteList, text("TheHistoryItem_Hint"));
            deleteList->setEnabled(recent->count() > 0);
        });
        // The cleared list is written to the Recent value under the GUI settings key at once, so
        // it stays empty after a restart.
        QObject::connect(deleteList, &QAction::triggered, [recent] {
            recent->clear();
            recent->SaveTo(QLatin1String(ov::app::kGuiKey), QStringLiteral("Recent"));
        });
    }

    QAction *saveAs = c.add("SaveAsMenuItem", QStringLiteral("Speichern &unter..."), CommandGroup::File,
                            QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    QObject::connect(saveAs, &QAction::triggered, [this] { SaveAsClick(true); });
    QAction *fast = c.add("FastSaveMenuItem", QStringLiteral("Sch&nell speichern"), CommandGroup::File,
                          QKeySequence(QStringLiteral("Ctrl+S")));
    QObject::connect(fast, &QAction::triggered, [this] { FastSave(); });

    // "&Optionen"
    TOrvistoOptions &o = *m_s.options;
    // The switch reads OAsBmp through the getter and writes it back when toggled. Both lambdas
    // hold a reference to the options object, so that object must outlive the actions.
    QAction *asBitmap = c.addSwitch("FileAsBmpMenuItem", QStringLiteral("Dateien als Bitmap &öffnen"),
                                    [&o] { return o.OAsBmp; });
    QObject::connect(asBitmap, &QAction::triggered, [&o](bool on) { o.OAsBmp = on; });
}

} // namespace ov::document
