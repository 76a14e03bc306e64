// The stored forms of the workspace and the arranging of the control bar's bands.
#include "app/workspace/BandLayout.h"
#include "app/workspace/ControlPlacement.h"
#include "app/workspace/DockLayoutStream.h"
#include "app/workspace/PaletteSettings.h"

#include "platform/Registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ov::app;
using namespace ov::platform;

namespace {

// Registry path under the current user where every GUI value read or written by these tests lives;
// subkeys such as StandardPal and PicEditPal are appended to it with a backslash.
const QString kGui = QStringLiteral("Software\\Velantic\\Orvisto\\5.0\\GUI");

// ---- bands ----------------------------------------------------------------------------

struct BandCase
{
    // Label streamed with a failing expectation, since the generated test names are only Case0,
    // Case1 and so on.
    const char *what;
    // Input bands, each with a wanted top-left point, then a width and a height.
    std::vector<Band> bands;
    // Width of the bar; a band that would end past it moves to a new row, unless it is the first
    // band in its row.
    int barWidth;
    // Expected rectangles, in the same order as the input bands rather than sorted by position.
    std::vector<QRect> expected;
};

// Parameterised fixture; each BandCase below becomes one test instance.
class BandLayoutTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(BandLayoutTest, PlacesBandsWithoutOverlap)
{
    const BandCase &c = GetParam();
    // Row height is fixed at 28, so a 26-high band is centred at y = (28 - 26) / 2 = 1, a 22-high
    // band at y = 3, and the second row's bands at 28 + 1 = 29.
    EXPECT_EQ(arrangeBands(c.bands, 28, c.barWidth), c.expected) << c.what;
}

// Worked traces: the band wanted at x 50 overlaps the first band ending at 100, so it goes to 100;
// the band wanted at 290 would end at 290 + 346 = 636 > 630, so it goes to x 0 of row two; wanted
// y 90 would be the fourth row, but rows one and two are empty, so it closes up to y 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandLayoutTest,
    ::testing::Values(
        BandCase{"a band keeps its wanted place", {{{40, 0}, 100, 26}}, 600, {QRect(40, 1, 100, 26)}},
        BandCase{"the second band is pushed right of the first",
                 {{{0, 0}, 100, 26}, {{50, 2}, 80, 26}}, 600, {QRect(0, 1, 100, 26), QRect(100, 1, 80, 26)}},
        BandCase{"order in a row follows the wanted left edges",
                 {{{300, 0}, 100, 26}, {{0, 0}, 80, 26}}, 600, {QRect(300, 1, 100, 26), QRect(0, 1, 80, 26)}},
        BandCase{"an empty row closes up",
                 {{{0, 0}, 100, 26}, {{0, 90}, 80, 26}}, 600, {QRect(0, 1, 100, 26), QRect(0, 29, 80, 26)}},
        BandCase{"a band past the bar's width starts a new row at the left",
                 {{{0, 0}, 300, 26}, {{290, 0}, 346, 26}}, 630, {QRect(0, 1, 300, 26), QRect(0, 29, 346, 26)}},
        BandCase{"a row's first band never wraps, however wide",
                 {{{0, 0}, 900, 26}}, 630, {QRect(0, 1, 900, 26)}},
        BandCase{"negative wanted places are clamped into the bar",
                 {{{-50, -80}, 100, 22}}, 600, {QRect(0, 3, 100, 22)}}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

// Height is a whole number of rows: an empty bar still counts as one row (28), and bands in two
// rows give 2 * 28 = 56.
TEST(BandLayout, TheBarGrowsByWholeRows)
{
    EXPECT_EQ(bandsHeight({}, 28), 28);
    EXPECT_EQ(bandsHeight({QRect(0, 1, 10, 26), QRect(0, 29, 10, 26)}, 28), 56);
}

// ---- DefToolBarPos --------------------------------------------------------------------

TEST(PaletteRects, SevenRectanglesMakeExactly112LittleEndianBytes)
{
    // Value-initialised, so the five untouched rectangles are null and encode as zeros.
    PaletteRects rects{};
    rects[0] = QRect(0, 28, 292, 26);
    rects[6] = QRect(-10, 5, 27, 26);
    const QByteArray bytes = encodePaletteRects(rects);
    ASSERT_EQ(bytes.size(), 112);
    // Rectangle 0 is stored as left 0, top 28 (0x1c), right 292 (0x124), bottom 54 (0x36), so
    // right and bottom are left + width and top + height, one past QRect's inclusive right() 291
    // and bottom() 53.
    EXPECT_EQ(bytes.mid(0, 16), QByteArray::fromHex("000000001c0000002401000036000000"));
    // Each rectangle takes 16 bytes, so rectangle 6 starts at 6 * 16 = 96; its left edge of -10 is
    // stored as a two's-complement little-endian int32.
    EXPECT_EQ(bytes.mid(96, 4), QByteArray::fromHex("f6ffffff")) << "left -10 of palette 6";
    EXPECT_EQ(decodePaletteRects(bytes), rects);
}

TEST(PaletteRects, DamageIsRefusedOrEmptied)
{
    // The length must be exactly 7 * 16 = 112 bytes; one byte short or one byte over makes the
    // decode return no value.
    EXPECT_FALSE(decodePaletteRects(QByteArray(111, '\0')));
    EXPECT_FALSE(decodePaletteRects(QByteArray(113, '\0')));
    QByteArray inverted = encodePaletteRects({});
    // Overwrites rectangle 0's right edge, the third int32 at offset 8, and its bottom, offset 12,
    // so right lies below left.
    inverted.replace(8, 4, QByteArray::fromHex("00000080")); // right = INT_MIN
    inverted.replace(12, 4, QByteArray::fromHex("10000000"));
    const auto decoded = decodePaletteRects(inverted);
    ASSERT_TRUE(decoded);
    // A well-sized value with an inverted rectangle is still accepted as a whole; only that
    // rectangle comes back as a null QRect.
    EXPECT_EQ((*decoded)[0], QRect()) << "an inverted rectangle reads as empty";
}

// Each test gets its own temporary directory as the registry's backing store, so every test starts
// with an empty registry.
class RegistryTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Declared after dir, so dir is constructed first and its path exists when the registry is
    // built from it.
    Registry registry{dir.path()};
    // Dereferences the optional result of open, so this helper assumes the open succeeds.
    RegKey gui() { return *RegKey::open(registry, Hive::CurrentUser, kGui, true); }
};

TEST_F(RegistryTest, DefaultRectanglesOfAnotherTypeOrLengthAreIgnored)
{
    PaletteRects rects{};
    rects[2] = QRect(1, 2, 3, 4);
    // A binary value of 120 bytes instead of 112 must leave the caller's rectangles untouched, not
    // partly overwritten.
    gui().writeBinary(QStringLiteral("DefToolBarPos"), QByteArray(120, '\x01'));
    LoadPaletteDefaults(registry, rects);
    EXPECT_EQ(rects[2], QRect(1, 2, 3, 4));
    // The right name with a DWORD type is ignored the same way as a wrong length.
    gui().writeDword(QStringLiteral("DefToolBarPos"), 7);
    LoadPaletteDefaults(registry, rects);
    EXPECT_EQ(rects[2], QRect(1, 2, 3, 4));
}

TEST_F(RegistryTest, OneMissingVisibilityValueGivesEveryPaletteItsDefault)
{
    PaletteVisibility all;
    all.shown.fill(true);
    all.colView = true;
    ASSERT_TRUE(SavePaletteVisibility(registry, all));
    // A full round trip first, so the later fallback is known to come from the missing value, not
    // from a broken save.
    EXPECT_EQ(LoadPaletteVisibility(registry).shown, all.shown);
    EXPECT_TRUE(LoadPaletteVisibility(registry).colView);

    // Deleting just ColView makes the load discard all stored flags: every palette falls back to
    // its default (the first three shown), not only the column view.
    gui().deleteValue(QStringLiteral("ColView"));
    const PaletteVisibility v = LoadPaletteVisibility(registry);
    EXPECT_EQ(v.shown, (std::array<bool, kPaletteCount>{true, true, true, false, false, false, false}));
    EXPECT_FALSE(v.colView);
}

TEST_F(RegistryTest, PicEditValuesDefaultOneByOne)
{
    // With no PicEditPal key at all, antialiasing defaults to 1.
    EXPECT_EQ(LoadPicEditSettings(registry).antialiasing, 1);
    auto key = RegKey::open(registry, Hive::CurrentUser, kGui + QStringLiteral("\\PicEditPal"), true);
    // A stored 0 reads back as 0, so zero counts as a real value and not as missing.
    key->writeDword(QStringLiteral("Scaling"), 0);
    key->writeDword(QStringLiteral("Marker"), 5);
    const PicEditSettings s = LoadPicEditSettings(registry);
    // Antialiasing was never written, so it still takes its default while its neighbours take
    // their stored values.
    EXPECT_EQ(s.antialiasing, 1);
    EXPECT_EQ(s.scaling, 0);
    EXPECT_EQ(s.marker, 5);
}

// ---- DataStream -----------------------------------------------------------------------

TEST(DockLayoutStream, RoundTripsTheWidthAndTheWindowsInOrder)
{
    DockPanelLayout layout;
    layout.width = 169;
    layout.windows = {{QStringLiteral("TDirBDForm"), 200, true}, {QStringLiteral("TNavBDForm"), 150, false}};
    const QByteArray bytes = encodeDockPanel(layout);
    // 169 is 0xa9, written as a little-endian int32 at the start of the stream.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("a9000000")) << "the width comes first";
    EXPECT_EQ(decodeDockPanel(bytes), layout);
    // An empty layout (width 0, no windows) also survives the round trip.
    EXPECT_EQ(decodeDockPanel(encodeDockPanel({})), DockPanelLayout{});
}

TEST(DockLayoutStream, EveryDamagedStreamIsRefused)
{
    DockPanelLayout layout;
    layout.width = 169;
    layout.windows = {{QStringLiteral("TDirBDForm"), 200, true}};
    // For one window named TDirBDForm, the patched offsets below show the layout: width at 0, a
    // mark at 4, version at 8, window count at 10, name length at 12, the name from 14, the height
    // at 24 and the shown flag at 28.
    const QByteArray good = encodeDockPanel(layout);
    // Every proper prefix, including the empty one, must be refused, so a truncated stream never
    // yields a partial layout.
    for (int cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(decodeDockPanel(good.left(cut))) << "cut at " << cut;
    // One extra trailing byte is refused as well; the decode must consume the stream exactly.
    EXPECT_FALSE(decodeDockPanel(good + '\0')) << "bytes left over";

    // Returns a copy of the good stream with the given hex bytes written over it at offset; the
    // good stream itself is never changed.
    auto patched = [&](int offset, const char *hex) {
        QByteArray b = good;
        const QByteArray with = QByteArray::fromHex(hex);
        b.replace(offset, with.size(), with);
        return b;
    };
    EXPECT_FALSE(decodeDockPanel(patched(0, "ffffffff"))) << "negative width";
    EXPECT_FALSE(decodeDockPanel(patched(4, "58"))) << "wrong mark";
    EXPECT_FALSE(decodeDockPanel(patched(8, "0200"))) << "unknown version";
    // The count is patched to 0xffff, far more windows than the bytes that follow could hold.
    EXPECT_FALSE(decodeDockPanel(patched(10, "ffff"))) << "count beyond any panel";
    EXPECT_FALSE(decodeDockPanel(patched(12, "ff7f"))) << "name longer than the stream";
    // 0x00010000 little-endian is a height of 65536, refused as larger than any screen.
    EXPECT_FALSE(decodeDockPanel(patched(24, "00000100"))) << "height beyond any screen";
    EXPECT_FALSE(decodeDockPanel(patched(28, "02"))) << "shown is 0 or 1";
}

// ---- control placement ----------------------------------------------------------------

// A control that records what the placement does to it.
class FakeControl : public IPlacedControl
{
public:
    // Bounds 10, 20, 100 x 26, so a save stores Right 10 + 100 = 110 and Bottom 20 + 26 = 46.
    QRect rect{10, 20, 100, 26};
    QSize undock{120, 60};
    bool dockForm = false;
    bool topLevel = false;
    // Site 0 stands for floating, as floatAt sets it; nonzero values are site ids matched against
    // the DockSite list.
    quintptr site = 1;
    QRect screen{300, 400, 100, 26};
    // Order of the mutating calls, so a test can check what the restore did and in which order.
    std::vector<std::string> calls;

    QRect bounds() const override { return rect; }
    void setBounds(const QRect &r) override
    {
        rect = r;
        calls.push_back("bounds");
    }
    QSize undockSize() const override { return undock; }
    // Only a control with dockForm set reports that it restores its undocked size; the restore
    // path then calls setUndockSize.
    bool restoresUndockSize() const override { return dockForm; }
    void setUndockSize(const QSize &s) override
    {
        undock = s;
        calls.push_back("undock");
    }
    quintptr dockSite() const override { return site; }
    bool isTopLevelWindow() const override { return topLevel; }
    QRect clientScreenRect() const override { return screen; }
    void floatAt(const QRect &r) override
    {
        screen = r;
        site = 0;
        calls.push_back("float");
    }
    void dockInto(quintptr s) override
    {
        site = s;
        calls.push_back("dock");
    }
};

class PlacementTest : public RegistryTest
{
protected:
    // Index 0 is site id 1 (630 x 84) and index 1 is site id 2 (169 x 300); the saved
    // DockSiteIndex is a position in this list, not the id.
    const std::vector<DockSite> sites{{1, QSize(630, 84)}, {2, QSize(169, 300)}};
    RegKey key() { return RegKey(registry, Hive::CurrentUser, kGui + QStringLiteral("\\StandardPal")); }
    // Yields 0xdead when the value is missing so absence differs from zero; the cast to qint32
    // lets a stored -1 compare as -1.
    qint32 value(const char *name) { return static_cast<qint32>(key().readDword(QLatin1String(name)).value_or(0xdead)); }
};

TEST_F(PlacementTest, ADockedControlStoresItsBoundsAndItsSite)
{
    FakeControl c;
    c.site = 2;
    ASSERT_TRUE(SaveControlPlacement(key(), c, sites));
    // The value names appear in exactly this order, and only these nine are written.
    EXPECT_EQ(key().valueNames(), (QStringList{"Left", "Top", "Right", "Bottom", "UndockWidth", "UndockHeight",
                                               "DockSiteWidth", "DockSiteHeight", "DockSiteIndex"}));
    EXPECT_EQ(value("Right"), 110);
    EXPECT_EQ(value("Bottom"), 46);
    // Site id 2 is at position 1 of the list, and its width 169 is stored alongside.
    EXPECT_EQ(value("DockSiteIndex"), 1);
    EXPECT_EQ(value("DockSiteWidth"), 169);
    EXPECT_EQ(key().read(QStringLiteral("Left"))->type, RegType::Dword);
}

TEST_F(PlacementTest, AFloatingControlComesBackAtItsScreenRectangle)
{
    FakeControl saved;
    saved.site = 0;
    saved.screen = QRect(200, 150, 90, 52);
    SaveControlPlacement(key(), saved, sites);
    // A floating control stores index -1 and no site size at all.
    EXPECT_EQ(value("DockSiteIndex"), -1);
    EXPECT_FALSE(key().hasValue(QStringLiteral("DockSiteWidth")));

    FakeControl c;
    RestoreControlPlacement(key(), c, sites);
    // A restore sets the bounds first and then floats the control at the saved screen rectangle.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"bounds", "float"}));
    EXPECT_EQ(c.screen, QRect(200, 150, 90, 52));
}

TEST_F(PlacementTest, ARectangleOffEveryScreenIsBroughtBack)
{
    FakeControl saved;
    saved.site = 0;
    // A position far off any screen; the restore moves the rectangle into the primary screen's
    // available area and keeps its 90 x 52 size.
    saved.screen = QRect(50000, -40000, 90, 52);
    SaveControlPlacement(key(), saved, sites);
    FakeControl c;
    RestoreControlPlacement(key(), c, sites);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(avail.contains(c.screen)) << c.screen.x() << "," << c.screen.y();
    EXPECT_EQ(c.screen.size(), QSize(90, 52));
}

TEST_F(PlacementTest, AControlDocksIntoTheStoredSiteWhenItIsElsewhere)
{
    FakeControl saved;
    saved.site = 2;
    SaveControlPlacement(key(), saved, sites);
    FakeControl c; // sits in site 1
    RestoreControlPlacement(key(), c, sites);
    // The fresh control sits in site 1, the saved one was in site 2, so the restore docks it after
    // setting the bounds.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"bounds", "dock"}));
    EXPECT_EQ(c.site, 2u);
    FakeControl same;
    same.site = 2;
    RestoreControlPlacement(key(), same, sites);
    // When the control is already in the stored site, no dock call is made.
    EXPECT_EQ(same.calls, (std::vector<std::string>{"bounds"})) << "already there";
}

// Each case damages one value of an otherwise good save; the expected calls show how far the
// restore got: a bad edge stops it before any call, a bad site index or a missing floating
// rectangle stops it after the bounds.
TEST_F(PlacementTest, UnusableValuesStopTheRestoreWhereTheyAre)
{
    FakeControl saved;
    SaveControlPlacement(key(), saved, sites);
    struct Case
    {
        const char *what;
        std::function<void(const RegKey &)> damage;
        std::vector<std::string> calls;
    } cases[] = {
        {"a site index no list has", [](const RegKey &k) { k.writeDword("DockSiteIndex", 5); }, {"bounds"}},
        {"an index below -1", [](const RegKey &k) { k.writeDword("DockSiteIndex", quint32(-7)); }, {"bounds"}},
        {"a missing edge", [](const RegKey &k) { k.deleteValue("Top"); }, {}},
        {"an edge of another type", [](const RegKey &k) { k.writeString("Bottom", "12"); }, {}},
        {"an inverted rectangle", [](const RegKey &k) { k.writeDword("Right", 0); }, {}},
        {"a width beyond any screen", [](const RegKey &k) { k.writeDword("Right", 900000); }, {}},
        {"a floating place without its screen rectangle",
         [](const RegKey &k) { k.writeDword("DockSiteIndex", quint32(-1)); }, {"bounds"}},
    };
    // Every case starts from a fresh save and deletes the key afterwards, so no damage carries
    // into the next case.
    for (const Case &c : cases) {
        SaveControlPlacement(key(), saved, sites);
        c.damage(key());
        FakeControl control;
        RestoreControlPlacement(key(), control, sites);
        EXPECT_EQ(control.calls, c.calls) << c.what;
        registry.deleteKey(Hive::CurrentUser, key().path());
    }
}

// A top-level dock form stored in site 2 takes its undocked size before its bounds, and no dock
// call is made here even though a site was stored.
TEST_F(PlacementTest, ADockWindowTakesItsUndockedSizeButNoSiteHere)
{
    FakeControl saved;
    saved.undock = QSize(240, 380);
    saved.site = 2;
    SaveControlPlacement(key(), saved, sites);
    FakeControl form;
    form.dockForm = true;
    form.topLevel = true;
    form.site = 0;
    RestoreControlPlacement(key(), form, sites);
    EXPECT_EQ(form.calls, (std::vector<std::string>{"undock", "bounds"})) << "its panel's layout docks it";
    EXPECT_EQ(form.undock, QSize(240, 380));
}

} // namespace
