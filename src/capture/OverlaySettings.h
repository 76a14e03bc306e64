#pragma once

#include "capture/SelectionShapes.h"

#include <QColor>

namespace ov::capture {

// What the overlay takes from the options.
struct OverlaySettings
{
    ScanShape shape = ScanShape::Rectangle;
    bool solidLine = false;     // SBorder: 0 dashed, 1 solid
    int lineStrength = 0;       // SBForce: 0, 1, 2 → 1, 2, 3 pixels
    bool filled = false;        // FilledShape
    bool crossLines = true;     // SCross
    bool loupe = true;          // Loupe
    int loupeFactor = 1;        // LFaktor, kept within 1 to 10
    bool cursorHint = true;     // CursorHint
    QColor shapeBackground;     // ShapeColorBg as a colour; invalid: no fill
};

} // namespace ov::capture
