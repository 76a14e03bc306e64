#pragma once

#include <QString>

namespace ov::platform {

// What kind of graphical session the program runs in.
struct DisplayInfo
{
    bool hasX11 = false;  // DISPLAY is set
    bool wayland = false; // the desktop session is Wayland (we then run through XWayland)
};
DisplayInfo displayInfo();

// Before the application object exists: make Qt use X11 (XWayland in a Wayland session),
// since capture, hotkeys and the overlay need it. False when there is no X display at all.
bool preferX11();

// The freedesktop autostart entry that starts the program at every log-in.
// enabled=false removes our entry (and only ours).
bool setAutostartEntry(bool enabled, const QString &programPath, QString *error = nullptr);
bool hasAutostartEntry();

// A start at the next log-in only: written at log-off, removed by the next start.
bool writeRunOnceEntry(const QString &programPath, QString *error = nullptr);
bool takeRunOnceEntry(); // true when one was there; it is removed

// Folder of the freedesktop autostart entries ($XDG_CONFIG_HOME/autostart).
QString autostartFolder();

} // namespace ov::platform
