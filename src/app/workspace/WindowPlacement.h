#pragma once

#include <QByteArray>
#include <QRect>

#include <optional>

class QWidget;

namespace ov::platform {
class RegKey;
}

namespace ov::app {

// The main window's placement as stored in `WindowPos`: eleven little-endian 32-bit
// integers (length 44, flags, show command, minimised x/y, maximised x/y, normal left,
// top, right, bottom).
struct WindowPlacement
{
    enum ShowCmd : qint32 { Normal = 1, Minimized = 2, Maximized = 3 };
    qint32 flags = 0;
    qint32 showCmd = Normal;
    QRect normal;

    QByteArray toBytes() const;
    // nullopt for anything but 44 bytes with the length field 44 or an empty rectangle.
    static std::optional<WindowPlacement> fromBytes(const QByteArray &bytes);
};

// Writes the window's placement as `WindowPos` under the key.
bool SaveWindowPos(const ov::platform::RegKey &key, const QWidget &window);

// Restores the placement from `WindowPos`; false when there is none that can be used.
// A rectangle that lies off every screen is brought back onto the primary screen.
bool LoadWindowPos(const ov::platform::RegKey &key, QWidget &window);

// Moves the rectangle onto a screen when no screen shows any of it.
QRect keepOnScreen(const QRect &rect);

void centreOnDesktop(QWidget &window);

} // namespace ov::app
