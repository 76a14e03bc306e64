#pragma once

#include <QByteArray>

class QWidget;

namespace ov::platform {

// Sets the X11 window class (WM_CLASS) of a top-level widget, so window searches by class
// find it ("TMainForm"). Creates the native window when needed; does nothing off X11.
void setWindowClass(QWidget *window, const QByteArray &instanceName, const QByteArray &className);

// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW) on behalf of the
// user, with the X server time, so focus-stealing prevention lets it through.
void requestActivation(QWidget *window);

// True when the program runs on X11 (and not offscreen or another platform).
bool onX11();

} // namespace ov::platform
