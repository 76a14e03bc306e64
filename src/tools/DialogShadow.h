#pragma once

class QWidget;

namespace ov::tools {

// The grey shadow some dialogs paint behind each direct child that is not a push button: the
// child's rectangle moved `offset` pixels right and down, its top edge `topExtra` lower still.
void paintChildShadows(QWidget *dialog, int offset, int topExtra);

} // namespace ov::tools
