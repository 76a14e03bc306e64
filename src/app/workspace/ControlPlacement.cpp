/*
 * Stores the place of a dockable control as DWORD values in a registry key and puts it back.
 * SaveControlPlacement writes the edges, the undocked size, the index of the control's dock site
 * in the caller's list and, while the control floats, its screen rectangle.
 * RestoreControlPlacement reads these values in the same order through IPlacedControl and checks
 * each one. It then floats the control, docks it into the site at the stored index, or leaves it
 * where it is. Only the index is stored, so both calls must get the dock sites in the same order.
 */
#include "app/workspace/ControlPlacement.h"

#include "app/workspace/WindowPlacement.h"

#include "platform/Registry.h"


#include <optional>

namespace ov::app {

namespace {

using ov::platform::RegKey;

// Coordinates are stored as 32-bit integers in DWORD values; anything beyond this range is
// damage, not a place on any screen.
constexpr qint64 kCoordinateLimit = 1'000'000;
// The largest width or height accepted from stored edges or from an undocked size.
constexpr int kExtentLimit = 32767;

std::optional<int> readInt(const RegKey &key, const QString &name)
{
    const auto v = key.readDword(name);
    if (!v)
        return std::nullopt;
    // The DWORD is read back as signed, so 0xFFFFFFFF becomes -1, the index a floating control
    // stores.
    const qint32 value = static_cast<qint32>(*v);
    if (value < -kCoordinateLimit || value > kCoordinateLimit)
        return std::nullopt;
    return value;
}

bool writeInt(const RegKey &key, const QString &name, int value)
{
    // Goes through qint32 so that negative values keep their bit pattern: -1 is stored as
    // 0xFFFFFFFF.
    return key.writeDword(name, static_cast<quint32>(static_cast<qint32>(value)));
}

// A rectangle from stored edges; nullopt when it is empty or larger than any screen.
std::optional<QRect> rectFromEdges(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive: left 10 and right 110 give width 100, which matches Right =
    // left + width in SaveControlPlacement.
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0 || w > kExtentLimit || h > kExtentLimit)
        return std::nullopt;
    return QRect(left, top, w, h);
}

// Reads four edges in the stored order (bottom, right, top, left).
std::optional<QRect> readEdges(const RegKey &key, const QString &prefix)
{
    int edges[4] = {};
    const char *const names[4] = {"Bottom", "Right", "Top", "Left"};
    for (int i = 0; i < 4; ++i) {
        const auto v = readInt(key, prefix + QLatin1String(names[i]));
        if (!v)
            return std::nullopt;
        edges[i] = *v;
    }
    // edges holds bottom, right, top and left in that order, so the indices are reversed for
    // rectFromEdges.
    return rectFromEdges(edges[3], edges[2], edges[1], edges[0]);
}

int siteIndex(const IPlacedControl &control, const std::vector<DockSite> &sites)
{
    const quintptr site = control.dockSite();
    // A floating control and a control docked in a site missing from the list both give -1.
    if (!site)
        return -1;
    for (size_t i = 0; i < sites.size(); ++i)
        if (sites[i].id == site)
            return static_cast<int>(i);
    return -1;
}

} // namespace

bool SaveControlPlacement(const RegKey &where, const IPlacedControl &control, const std::vector<DockSite> &dockSites)
{
    const auto key = RegKey::open(where.registry(), where.hive(), where.path(), true);
    if (!key)
        return false;
    const QRect b = control.bounds();
    bool ok = writeInt(*key, QStringLiteral("Left"), b.left()) && writeInt(*key, QStringLiteral("Top"), b.top())
              && writeInt(*key, QStringLiteral("Right"), b.left() + b.width())
              && writeInt(*key, QStringLiteral("Bottom"), b.top() + b.height())
              && writeInt(*key, QStringLiteral("UndockWidth"), control.undockSize().width())
              && writeInt(*key, QStringLiteral("UndockHeight"), control.undockSize().height());
    const int index = siteIndex(control, dockSites);
    // The site size is written only for a docked control; RestoreControlPlacement does not read it
    // back.
    if (ok && index >= 0) {
        const QSize site = dockSites[static_cast<size_t>(index)].size;
        ok = writeInt(*key, QStringLiteral("DockSiteWidth"), site.width())
             && writeInt(*key, QStringLiteral("DockSiteHeight"), site.height());
    }
    // Written even when it is -1, so a restore can tell a floating control from a missing value.
    ok = ok && writeInt(*key, QStringLiteral("DockSiteIndex"), index);
    // This also covers a control docked in a site missing from the list, because siteIndex gives
    // -1 for it.
    if (ok && index == -1 && !control.isTopLevelWindow()) {
        const QRect s = control.clientScreenRect();
        ok = writeInt(*key, QStringLiteral("ScreenLeft"), s.left()) && writeInt(*key, QStringLiteral("ScreenTop"), s.top())
             && writeInt(*key, QStringLiteral("ScreenRight"), s.left() + s.width())
             && writeInt(*key, QStringLiteral("ScreenBottom"), s.top() + s.height());
    }
    return ok;
}

void RestoreControlPlacement(const RegKey &where, IPlacedControl &control, const std::vector<DockSite> &dockSites)
{
    // Opened without creating the key, so when the key does not exist nothing changes.
    const auto key = RegKey::open(where.registry(), where.hive(), where.path(), false);
    if (!key)
        return;
    const auto bounds = readEdges(*key, QString());
    if (!bounds)
        return;
    if (control.restoresUndockSize()) {
        const auto w = readInt(*key, QStringLiteral("UndockWidth"));
        // A missing undocked size stops the restore before the bounds are set; a size out of range
        // is only skipped.
        if (!w)
            return;
        const auto h = readInt(*key, QStringLiteral("UndockHeight"));
        if (!h)
            return;
        if (*w > 0 && *h > 0 && *w <= kExtentLimit && *h <= kExtentLimit)
            control.setUndockSize(QSize(*w, *h));
    }
    // Only a floating top-level window is pulled onto a screen; docked bounds are relative to
    // their site.
    control.setBounds(control.isTopLevelWindow() && !control.dockSite() ? keepOnScreen(*bounds) : *bounds);
    const auto index = readInt(*key, QStringLiteral("DockSiteIndex"));
    if (!index || control.isTopLevelWindow())
        return;
    if (*index == -1) {
        if (const auto screen = readEdges(*key, QStringLiteral("Screen")))
            control.floatAt(keepOnScreen(*screen));
        return;
    }
    if (*index < 0 || *index >= static_cast<int>(dockSites.size()))
        return; // a site this window does not have: the control stays where it is
    const quintptr site = dockSites[static_cast<size_t>(*index)].id;
    // Docks only when the stored site differs from the current one.
    if (control.dockSite() != site)
        control.dockInto(site);
}

} // namespace ov::app
