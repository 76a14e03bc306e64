/*
 * Builds the launcher's popup menu and runs it modally at the mouse. Each entry is a named QAction
 * with its hint as a status tip. Only the first entry is enabled, and its action is kept in the
 * result, so a choice is recognised by comparing it with the action that exec returns.
 */
#include "launcher/IEMain.h"

#include <QAction>
#include <QCursor>

namespace ov::launcher {

namespace {

// Adds one entry at the end of the menu. The menu owns the action; the caller gets a pointer to
// it.
QAction *addEntry(QMenu *menu, const char *name, const QString &caption, const QString &hint, bool enabled)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    action->setEnabled(enabled);
    return action;
}

} // namespace

IEExtPopupMenu createIEExtPopupMenu()
{
    IEExtPopupMenu popup;
    popup.menu = std::make_unique<QMenu>();
    QMenu *menu = popup.menu.get();
    menu->setObjectName(QStringLiteral("IEExtPopupMenu"));
    popup.use = addEntry(menu, "UseOrvistoMenuItem", QStringLiteral("Orvisto verwenden"),
                         QStringLiteral("Startet Orvisto oder holt die Anwendung aus der System-Tray"), true);
    menu->addSeparator();
    addEntry(menu, "ExtractPageMenuItem", QStringLiteral("Grafiken der aktuellen Seite extrahieren"),
             QStringLiteral("not yet implement"), false);
    addEntry(menu, "ExtractSiteMenuItem", QStringLiteral("Komplette Website extrahieren"),
             QStringLiteral("not yet implement"), false);
    return popup;
}

bool chooseFromPopupMenu(IEExtPopupMenu &popup)
{
    // exec returns null when the menu closes without a choice, and disabled entries cannot be
    // chosen, so only the use entry gives true.
    return popup.menu->exec(QCursor::pos()) == popup.use;
}

} // namespace ov::launcher
