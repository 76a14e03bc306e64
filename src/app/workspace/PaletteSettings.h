#pragma once

#include <QByteArray>
#include <QRect>

#include <array>
#include <optional>

namespace ov::platform {
class Registry;
}

namespace ov::app {

constexpr int kPaletteCount = 7;

// The fixed facts of the seven tool palettes, in palette order.
struct PaletteFacts
{
    const char *name;          // the palette's component name
    const char *caption;       // its design caption
    const char *menuName;      // its entry in the palette menu
    const char *menuCaption;
    const char *menuHint;      // empty: none
    const char *visibilityValue; // below GUI
    bool defaultVisible;
    const char *placementKey;  // below GUI
};
const std::array<PaletteFacts, kPaletteCount> &paletteFacts();

// The seven default palette rectangles as stored in `DefToolBarPos`: 16 bytes each (left,
// top, right, bottom as little-endian 32-bit integers), palettes 0 to 6.
using PaletteRects = std::array<QRect, kPaletteCount>;
QByteArray encodePaletteRects(const PaletteRects &rects);
// nullopt unless exactly 112 bytes; an empty or inverted rectangle reads as all zero.
std::optional<PaletteRects> decodePaletteRects(const QByteArray &bytes);

// `DefToolBarPos` of GUI; a value that is missing, of another type or of another length
// leaves the rectangles as they are.
void LoadPaletteDefaults(ov::platform::Registry &registry, PaletteRects &rects);
bool SavePaletteDefaults(ov::platform::Registry &registry, const PaletteRects &rects);

// The palette visibility flags and the colour picker switch. When any of the eight values
// cannot be read, all seven palettes get their defaults and the picker stays off.
struct PaletteVisibility
{
    std::array<bool, kPaletteCount> shown{};
    bool colView = false;
    static PaletteVisibility defaults();
};
PaletteVisibility LoadPaletteVisibility(ov::platform::Registry &registry);
bool SavePaletteVisibility(ov::platform::Registry &registry, const PaletteVisibility &visibility);

// The graphic palette's drop-down settings in GUI\PicEditPal; each missing value is its
// default (1, 1, 0).
struct PicEditSettings
{
    qint32 antialiasing = 1;
    qint32 scaling = 1;
    qint32 marker = 0;
};
PicEditSettings LoadPicEditSettings(ov::platform::Registry &registry);
bool SavePicEditSettings(ov::platform::Registry &registry, const PicEditSettings &settings);

} // namespace ov::app
