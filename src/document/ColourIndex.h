#pragma once

#include <QColor>

namespace ov::document {

// The colour list of the Options dialog by position: 0 the window-face colour, 1 grey,
// 2 black, 3 white, 4 yellow, 5 the tool-tip background, 6 blue, 7 aqua, 8 olive, 9 green,
// 10 red, 11 maroon. Any other index gives an invalid colour (no colour).
QColor shapeColour(int index);

} // namespace ov::document
