#pragma once

#include <QString>

#include <functional>

class QAction;

namespace ov::app {

class TWorkspace;

// Puts the buttons on the palettes: each shows one of the program's commands, found by its
// name, so menu entry and button stay in step (enabled, checked, hint). A command nobody
// offers yet gets no button.
void FillPalettes(TWorkspace &workspace, const std::function<QAction *(const QString &name)> &lookup);

} // namespace ov::app
