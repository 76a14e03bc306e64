#pragma once

#include <QRect>

namespace ov::app {

// Our own "minimise to the tray" animation: an outline that shrinks from the window's
// rectangle to the tray icon's, drawn above everything. Blocks for about a fifth of a
// second, like the caption animation it stands for. False when it cannot be shown.
bool animateToRect(const QRect &from, const QRect &to);

} // namespace ov::app
