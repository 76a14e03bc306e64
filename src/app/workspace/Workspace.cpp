/*
 * Builds the control bar, its seven palettes and the palette menu with one checkable entry per
 * palette plus a reset entry, all wired so menu checks, user closes and resets go through
 * setPaletteShown. m_flags holds what each palette should show, and applyFlag alone combines that
 * flag with the palette having buttons and with the capture hiding into the palette's real
 * visibility. load reads the default rectangles, the placements and then the flags; savePlacements
 * and saveVisibility write them back in two steps of the close.
 */
#include "app/workspace/Workspace.h"

#include "app/dialogs/BarPopupMenu.h"
#include "app/workspace/ControlBar.h"
#include "app/options/Options.h"
#include "app/workspace/Palette.h"

#include "platform/Registry.h"

#include <QAction>
#include <QMenu>

namespace ov::app {

namespace {

using ov::platform::Hive;
using ov::platform::RegKey;

// Where the palettes sit before anything was stored: the ones shown at first start in the
// row below the menu; Optionen, Hilfe and Exit beside the menu, WinWord below all.
const QPoint kDesignPlaces[kPaletteCount] = {{0, 28},   {300, 28}, {660, 28}, {0, 56},
                                             {360, 0}, {480, 0},  {560, 0}};

// The bar is the only dock site, named by its pointer as an integer with its size; reset docks
// into the bar under the same integer.
std::vector<DockSite> paletteSites(TControlBar *bar)
{
    return {{reinterpret_cast<quintptr>(bar), bar->size()}};
}

} // namespace

TWorkspace::TWorkspace(QWidget *parent, QWidget *menuToolBar)
    : QObject(parent)
    , m_bar(new TControlBar(parent))
{
    // The menu tool bar becomes the bar's first band, the one reset moves back to (0, 0).
    m_bar->setMenuBand(menuToolBar);
    m_menu = new TBarPopupMenu(QStringLiteral("Orvisto 5.0 Professional"), parent);
    m_menu->setObjectName(QStringLiteral("MenStatBarPopupMenu"));
    for (int i = 0; i < kPaletteCount; ++i) {
        const PaletteFacts &f = paletteFacts()[size_t(i)];
        // Standard has wider buttons; Zuschneider and WinWord never wrap.
        auto *p = new TPalette(i, QLatin1String(f.name), QString::fromUtf8(f.caption), i == 0 ? 29 : 23,
                               i != 2 && i != 3, m_bar);
        // Both the widget position and the bar's wanted position are set, so the bar's own layout
        // keeps the palette at its design place.
        p->move(kDesignPlaces[i]);
        m_bar->setWantedPosition(p, kDesignPlaces[i]);
        if (i == 1)
            p->setMinimumWidth(346);
        m_palettes[size_t(i)] = p;
        // A palette closed by the user goes through setPaletteShown, so its flag, its menu check
        // and the signal all follow.
        connect(p, &TPalette::closedByUser, this, [this, i] { setPaletteShown(i, false); });

        QAction *a = m_menu->addAction(QString::fromUtf8(f.menuCaption));
        a->setObjectName(QLatin1String(f.menuName));
        a->setCheckable(true);
        a->setChecked(true);
        a->setData(i); // the entry's Tag: its palette
        // An empty hint, tested by its first character, leaves the entry with no status tip or
        // tool tip.
        if (*f.menuHint) {
            a->setStatusTip(QString::fromUtf8(f.menuHint));
            a->setToolTip(QString::fromUtf8(f.menuHint));
        }
        connect(a, &QAction::triggered, this, [this, i](bool checked) { setPaletteShown(i, checked); });
        m_actions[size_t(i)] = a;
        // Runs after the action is stored because applyFlag also sets the entry's check; whether
        // the palette really shows still depends on it having buttons, which updateAvailability
        // checks again later.
        applyFlag(i, f.defaultVisible);
    }
    m_menu->addSeparator();
    m_reset = m_menu->addAction(QStringLiteral("Zurücksetzen"));
    m_reset->setObjectName(QStringLiteral("SetMPUndoMenuItem"));
    m_reset->setStatusTip(QStringLiteral("Setzt die Mauspaletten auf Standard-Einstellung zurück"));
    m_reset->setToolTip(m_reset->statusTip());
    connect(m_reset, &QAction::triggered, this, &TWorkspace::reset);
    // The bar's context menu is the palette menu itself, popped up at the given point.
    connect(m_bar, &TControlBar::contextMenuRequested, m_menu, [this](const QPoint &pos) { m_menu->popup(pos); });
}

QMenu *TWorkspace::createPaletteSubmenu(QWidget *window)
{
    auto *sub = new QMenu(QStringLiteral("&Paletten"), window);
    sub->setObjectName(QStringLiteral("AMenuItem"));
    sub->menuAction()->setObjectName(QStringLiteral("AMenuItem"));
    // The submenu holds the very same actions, so checks and enabled states stay in step with the
    // palette menu.
    sub->addActions(m_menu->actions());
    return sub;
}

bool TWorkspace::available(int index) const
{
    return m_palettes[size_t(index)]->hasButtons();
}

void TWorkspace::updateAvailability()
{
    for (int i = 0; i < kPaletteCount; ++i) {
        m_actions[size_t(i)]->setEnabled(available(i));
        // Reapplies each stored flag unchanged, so a palette that has gained buttons appears and
        // one without them hides.
        applyFlag(i, m_flags[size_t(i)]);
    }
}

void TWorkspace::applyFlag(int index, bool shown)
{
    // The flag and the check are stored even when the palette cannot show: a palette without
    // buttons keeps flag and check on but stays hidden.
    m_flags[size_t(index)] = shown;
    m_actions[size_t(index)]->setChecked(shown);
    TPalette *p = m_palettes[size_t(index)];
    // Only floating palettes are hidden for a capture; docked ones stay as their flag says.
    const bool hiddenForCapture = m_toolWindowsHidden && p->isFloating();
    p->setPaletteVisible(shown && available(index) && !hiddenForCapture);
}

void TWorkspace::setPaletteShown(int index, bool shown)
{
    // An index outside 0 to 6 is ignored; any other call emits the signal, even when the flag did
    // not change.
    if (index < 0 || index >= kPaletteCount)
        return;
    applyFlag(index, shown);
    emit paletteShownChanged(index, shown);
}

void TWorkspace::reset()
{
    // The menu band goes back to the bar's top left corner before the palettes are placed.
    m_bar->setWantedPosition(m_bar->menuBand(), QPoint(0, 0));
    const auto bar = reinterpret_cast<quintptr>(m_bar);
    for (int i = 0; i < kPaletteCount; ++i) {
        TPalette *p = m_palettes[size_t(i)];
        p->dockInto(bar);
        // Before the first close the stored rectangles are all zero: the palette goes to the
        // bar's first free place.
        m_bar->setWantedPosition(p, m_defaults[size_t(i)].topLeft());
        // Shows the palette, checks its entry and emits the signal, whatever its flag was.
        setPaletteShown(i, true);
    }
}

void TWorkspace::setToolWindowsVisible(bool show)
{
    // applyFlag reads this switch, so re-applying a floating palette whose flag is on hides or
    // shows it while its flag stays on; palettes with the flag off stay hidden either way.
    m_toolWindowsHidden = !show;
    for (int i = 0; i < kPaletteCount; ++i)
        if (m_palettes[size_t(i)]->isFloating() && m_flags[size_t(i)])
            applyFlag(i, true);
}

bool TWorkspace::load(ov::platform::Registry &registry)
{
    // The default rectangles are read before the placements and flags; a missing or unreadable
    // value leaves m_defaults as it is.
    LoadPaletteDefaults(registry, m_defaults);
    const auto sites = paletteSites(m_bar);
    for (int i = 0; i < kPaletteCount; ++i)
        RestoreControlPlacement(RegKey(registry, Hive::CurrentUser, guiSubKey(QLatin1String(paletteFacts()[size_t(i)].placementKey))),
                                *m_palettes[size_t(i)], sites);
    const PaletteVisibility v = LoadPaletteVisibility(registry);
    for (int i = 0; i < kPaletteCount; ++i)
        applyFlag(i, v.shown[size_t(i)]);
    // The colour picker switch is handed to the caller and not kept here.
    return v.colView;
}

void TWorkspace::savePlacements(ov::platform::Registry &registry)
{
    for (int i = 0; i < kPaletteCount; ++i)
        m_defaults[size_t(i)] = m_palettes[size_t(i)]->bounds();
    SavePaletteDefaults(registry, m_defaults);
    const auto sites = paletteSites(m_bar);
    for (int i = 0; i < kPaletteCount; ++i)
        SaveControlPlacement(RegKey(registry, Hive::CurrentUser, guiSubKey(QLatin1String(paletteFacts()[size_t(i)].placementKey))),
                             *m_palettes[size_t(i)], sites);
}

void TWorkspace::saveVisibility(ov::platform::Registry &registry, bool colView) const
{
    PaletteVisibility v;
    // The flags are stored, not the real visibility, so a palette hidden for a capture or for lack
    // of buttons keeps its flag for the next start.
    v.shown = m_flags;
    v.colView = colView;
    SavePaletteVisibility(registry, v);
}

} // namespace ov::app
