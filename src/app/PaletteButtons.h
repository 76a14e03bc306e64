#pragma once

class QWidget;

namespace ov::app {

class TWorkspace;

// Puts the buttons on the palettes: each shows one of the main window's menu commands,
// found by name below the window, so both stay in step (enabled, checked, hint).
void FillPalettes(TWorkspace &workspace, QWidget &mainWindow);

} // namespace ov::app
