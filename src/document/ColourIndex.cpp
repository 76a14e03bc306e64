/*
 * Turns an Options-dialog colour index into a colour. The window-face and tool-tip entries come
 * from the application palette at each call, so they follow a palette change; the others are fixed
 * RGB values.
 */
#include "document/ColourIndex.h"

#include <QGuiApplication>
#include <QPalette>

namespace ov::document {

QColor shapeColour(int index)
{
    // qGuiApp is null until a QGuiApplication exists; a default QPalette is used then, so the call
    // also works before the application is built.
    const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 0:
        return palette.color(QPalette::Button);
    case 1:
        return QColor(128, 128, 128);
    case 2:
        return QColor(0, 0, 0);
    case 3:
        return QColor(255, 255, 255);
    case 4:
        return QColor(255, 255, 0);
    case 5:
        return palette.color(QPalette::ToolTipBase);
    case 6:
        return QColor(0, 0, 255);
    case 7:
        return QColor(0, 255, 255);
    case 8:
        return QColor(128, 128, 0);
    case 9:
        return QColor(0, 128, 0);
    case 10:
        return QColor(255, 0, 0);
    case 11:
        return QColor(128, 0, 0);
    default:
        return QColor();
    }
}

} // namespace ov::document
