#pragma once

#include <QList>

struct xcb_connection_t;

namespace ov::platform {

// The desktop's own windows through the window manager's standard properties: the
// desktop-icons window and the panels (docks) can be hidden and shown again, the desktop
// shown. Everything hidden is shown again when this object goes away.
class DesktopWindows
{
public:
    enum class Kind { Desktop, Dock };

    DesktopWindows();
    ~DesktopWindows();
    DesktopWindows(const DesktopWindows &) = delete;
    DesktopWindows &operator=(const DesktopWindows &) = delete;

    bool available() const { return m_c != nullptr; }
    bool exists(Kind kind);
    bool hidden(Kind kind) const;
    void setHidden(Kind kind, bool hide);
    // "Alle Fenster minimieren": false when the window manager cannot show the desktop.
    bool canShowDesktop();
    void showDesktop();

private:
    QList<quint32> windowsOf(Kind kind);
    quint32 atom(const char *name);

    xcb_connection_t *m_c = nullptr;
    quint32 m_root = 0;
    QList<quint32> m_hidden[2];
};

} // namespace ov::platform
