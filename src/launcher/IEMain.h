#pragma once

#include <QMenu>

#include <memory>

class QAction;

namespace ov::launcher {

// The launcher's popup menu "IEExtPopupMenu": "Orvisto verwenden", a separator and the two
// extraction entries, which are shown but cannot be chosen. The hints are status tips.
struct IEExtPopupMenu
{
    std::unique_ptr<QMenu> menu;
    QAction *use = nullptr;
};
IEExtPopupMenu createIEExtPopupMenu();

// Shows the menu at the mouse and waits: true when "Orvisto verwenden" was chosen; false when
// the menu closed without a choice (Escape, a click outside).
bool chooseFromPopupMenu(IEExtPopupMenu &popup);

} // namespace ov::launcher
