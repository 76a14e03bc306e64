/*
 * Reads and writes the palettes' settings under the current user's GUI registry key: the default
 * palette rectangles as one binary value, each palette's visibility plus a ColView flag as DWORDs,
 * and three picture-edit values under a sub-key. paletteFacts gives the fixed names of each
 * palette by index, including the registry value that holds its visibility and whether it is shown
 * by default. The loads fall back to defaults when values are missing or malformed.
 */
#include "app/workspace/PaletteSettings.h"

#include "app/options/Options.h"

#include "platform/Registry.h"

#include <QtEndian>

namespace ov::app {

namespace {

using ov::platform::Hive;
using ov::platform::RegKey;
using ov::platform::Registry;

const QString kGui = QLatin1String(kGuiKey);
const QString kPicEdit = guiSubKey(QStringLiteral("PicEditPal"));
// Each rectangle takes four little-endian 32-bit edges.
constexpr int kRectBytes = 16;

} // namespace

const std::array<PaletteFacts, kPaletteCount> &paletteFacts()
{
    static const std::array<PaletteFacts, kPaletteCount> facts{{
        {"StandardToolBar", "Standard", "StandardMenuItem", "Standard", "Standard Mauspalette", "StdPal", true,
         "StandardPal"},
        {"GrafikEditToolBar", "Grafik", "GrafikPalMenuItem", "Grafik-Tools", "Grafik Mauspalette", "EditPal", true,
         "PicEditPal"},
        {"CutterToolBar", "Zuschneider", "CutterPalMenuItem", "Zuschneide-Tool", "", "CutterPal", true, "CutterPal"},
        {"WordToolBar", "WinWord", "WordPalMenuItem", "WinWord", "WinWord Mauspalette", "WordPal", false, "WordPal"},
        {"OptionsToolBar", "Optionen", "OptionsPalMenuItem", "Optionen", "", "OptionPal", false, "OptionPal"},
        {"HelpToolBar", "Hilfe", "HelpPalMenuItem", "Hilfe", "", "HelpPal", false, "HelpPal"},
        {"ExitToolBar", "Exit", "ExitPalMenuItem", "Beenden", "Programm beenden", "ExitPal", false, "ExitPal"},
    }};
    return facts;
}

QByteArray encodePaletteRects(const PaletteRects &rects)
{
    QByteArray out(kPaletteCount * kRectBytes, '\0');
    auto *p = reinterpret_cast<uchar *>(out.data());
    for (const QRect &r : rects) {
        // Stored as left, top, left + width and top + height, not QRect::right(), which is one
        // less: QRect(10, 20, 100, 26) is written as 10, 20, 110, 46.
        const qint32 edges[4] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        for (qint32 e : edges) {
            qToLittleEndian<qint32>(e, p);
            p += 4;
        }
    }
    return out;
}

std::optional<PaletteRects> decodePaletteRects(const QByteArray &bytes)
{
    // A value of any other length is rejected as a whole, and no rectangle is taken from it.
    if (bytes.size() != kPaletteCount * kRectBytes)
        return std::nullopt;
    PaletteRects rects;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    for (QRect &r : rects) {
        // The edges are widened to 64 bits, so right - left cannot overflow for any stored values.
        const qint64 left = qFromLittleEndian<qint32>(p), top = qFromLittleEndian<qint32>(p + 4),
                     right = qFromLittleEndian<qint32>(p + 8), bottom = qFromLittleEndian<qint32>(p + 12);
        p += kRectBytes;
        // Damaged rectangles become empty ones: a palette never takes an absurd size.
        if (right > left && bottom > top && right - left <= 32767 && bottom - top <= 32767
            && std::abs(left) <= 1'000'000 && std::abs(top) <= 1'000'000)
            r = QRect(int(left), int(top), int(right - left), int(bottom - top));
        else
            r = QRect();
    }
    return rects;
}

void LoadPaletteDefaults(Registry &registry, PaletteRects &rects)
{
    const auto key = RegKey::open(registry, Hive::CurrentUser, kGui, false);
    // A missing key, a missing value or a rejected value leaves rects as the caller passed them.
    if (!key)
        return;
    if (const auto bytes = key->readBinary(QStringLiteral("DefToolBarPos")))
        if (const auto decoded = decodePaletteRects(*bytes))
            rects = *decoded;
}

bool SavePaletteDefaults(Registry &registry, const PaletteRects &rects)
{
    const auto key = RegKey::open(registry, Hive::CurrentUser, kGui, true);
    return key && key->writeBinary(QStringLiteral("DefToolBarPos"), encodePaletteRects(rects));
}

PaletteVisibility PaletteVisibility::defaults()
{
    PaletteVisibility v;
    for (int i = 0; i < kPaletteCount; ++i)
        v.shown[size_t(i)] = paletteFacts()[size_t(i)].defaultVisible;
    return v;
}

PaletteVisibility LoadPaletteVisibility(Registry &registry)
{
    const RegKey key(registry, Hive::CurrentUser, kGui);
    PaletteVisibility v;
    for (int i = 0; i < kPaletteCount; ++i) {
        const auto flag = key.readDword(QLatin1String(paletteFacts()[size_t(i)].visibilityValue));
        // All or nothing: one missing visibility value discards the ones already read and returns
        // the defaults.
        if (!flag)
            return PaletteVisibility::defaults();
        v.shown[size_t(i)] = *flag != 0;
    }
    const auto colView = key.readDword(QStringLiteral("ColView"));
    if (!colView)
        return PaletteVisibility::defaults();
    // ColView is read only after every palette flag was found; if it is missing, the defaults are
    // returned as well.
    v.colView = *colView != 0;
    return v;
}

bool SavePaletteVisibility(Registry &registry, const PaletteVisibility &v)
{
    const auto key = RegKey::open(registry, Hive::CurrentUser, kGui, true);
    if (!key)
        return false;
    for (int i = 0; i < kPaletteCount; ++i)
        if (!key->writeDword(QLatin1String(paletteFacts()[size_t(i)].visibilityValue), v.shown[size_t(i)] ? 1u : 0u))
            return false;
    return key->writeDword(QStringLiteral("ColView"), v.colView ? 1u : 0u);
}

PicEditSettings LoadPicEditSettings(Registry &registry)
{
    PicEditSettings s;
    if (const auto key = RegKey::open(registry, Hive::CurrentUser, kPicEdit, false)) {
        // Missing values become 1, 1 and 0; a missing sub-key leaves all three members as
        // PicEditSettings initialises them.
        s.antialiasing = static_cast<qint32>(key->readDword(QStringLiteral("Antialiasing")).value_or(1));
        s.scaling = static_cast<qint32>(key->readDword(QStringLiteral("Scaling")).value_or(1));
        s.marker = static_cast<qint32>(key->readDword(QStringLiteral("Marker")).value_or(0));
    }
    return s;
}

bool SavePicEditSettings(Registry &registry, const PicEditSettings &s)
{
    const auto key = RegKey::open(registry, Hive::CurrentUser, kPicEdit, true);
    // The && chain stops at the first failed write, so later values are not written.
    return key && key->writeDword(QStringLiteral("Antialiasing"), static_cast<quint32>(s.antialiasing))
           && key->writeDword(QStringLiteral("Scaling"), static_cast<quint32>(s.scaling))
           && key->writeDword(QStringLiteral("Marker"), static_cast<quint32>(s.marker));
}

} // namespace ov::app
