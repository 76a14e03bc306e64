#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace ov::platform {
class RegKey;
}

namespace ov::app {

// A place a control can dock into, told apart by an id of the caller's choosing (never 0).
struct DockSite
{
    quintptr id = 0;
    QSize size;
};

// A control whose place is stored between runs: a tool palette or a dockable window.
class IPlacedControl
{
public:
    virtual ~IPlacedControl() = default;

    // Bounds relative to its dock site, or to its floating window; for a top-level window
    // the bounds on the screen.
    virtual QRect bounds() const = 0;
    virtual void setBounds(const QRect &bounds) = 0;
    // The size it takes when dragged out of a dock site.
    virtual QSize undockSize() const = 0;
    // Only dockable windows take the stored undocked size back.
    virtual bool restoresUndockSize() const = 0;
    virtual void setUndockSize(const QSize &size) = 0;
    // Id of the dock site that holds it; 0 while it floats.
    virtual quintptr dockSite() const = 0;
    virtual bool isTopLevelWindow() const = 0;
    // Its client area on the screen.
    virtual QRect clientScreenRect() const = 0;
    virtual void floatAt(const QRect &screenRect) = 0;
    virtual void dockInto(quintptr site) = 0;
};

// Writes Left, Top, Right, Bottom, UndockWidth, UndockHeight, DockSiteIndex (with the
// site's size when docked) and, for a floating control that is not a window, its client
// area on the screen. The key is created when missing; false when a write fails.
bool SaveControlPlacement(const ov::platform::RegKey &key, const IPlacedControl &control,
                          const std::vector<DockSite> &dockSites);

// Reads what SaveControlPlacement wrote and puts the control there. Stops silently at the
// first value that is missing, of another type or out of range, leaving the control as far
// as it got. A floating rectangle that no screen shows is moved onto one.
void RestoreControlPlacement(const ov::platform::RegKey &key, IPlacedControl &control,
                             const std::vector<DockSite> &dockSites);

} // namespace ov::app
