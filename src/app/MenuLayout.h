#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace ov::app {

// Finds a command (or a submenu's entry) by its object name; null when no subsystem offers it.
using CommandLookup = std::function<QAction *(const QString &name)>;

// Fills the menu bar with its menus and the commands in the order they show. A command no
// subsystem offers yet is left out, with the separators it would leave doubled; a menu that
// stays empty is out of sight.
void PlaceMenus(QMenuBar *bar, const CommandLookup &lookup);

// The tray menu, top to bottom.
void PlaceTrayMenu(QMenu *menu, const CommandLookup &lookup);

// The picture's context menu: the entries of the "&Grafik" submenu, then the cutter, then the
// file commands on the picture's file.
void PlacePictureMenu(QMenu *menu, const CommandLookup &lookup);

} // namespace ov::app
