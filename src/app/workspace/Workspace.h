#pragma once

#include "app/workspace/PaletteSettings.h"

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QWidget;

namespace ov::platform {
class Registry;
}

namespace ov::app {

class TControlBar;
class TPalette;

// The control bar with its seven tool palettes and the palette menu: which palettes are
// shown, where they sit or float, the reset to the places of the last run, and the storing
// of all that at close and its return at start.
class TWorkspace : public QObject
{
    Q_OBJECT
public:
    // The bar becomes a child of the parent; the menu tool bar is its first band.
    TWorkspace(QWidget *parent, QWidget *menuToolBar);

    TControlBar *controlBar() const { return m_bar; }
    TPalette *palette(int index) const { return m_palettes[size_t(index)]; }
    QMenu *paletteMenu() const { return m_menu; }
    QAction *paletteAction(int index) const { return m_actions[size_t(index)]; }
    QAction *resetAction() const { return m_reset; }
    // The same entries as a submenu (the view menu's "Paletten"), named "AMenuItem".
    QMenu *createPaletteSubmenu(QWidget *window);

    // A palette without buttons stays out of sight and its entry cannot be chosen; its flag
    // and place are kept all the same. Call after the buttons are added.
    void updateAvailability();

    bool paletteFlag(int index) const { return m_flags[size_t(index)]; }
    // A palette entry: the flag follows the entry's check and the palette shows or hides.
    void setPaletteShown(int index, bool shown);
    // Every palette docked at its rectangle of the last run, shown and checked.
    void reset();
    // Floating palettes whose flag is on leave the screen or come back.
    void setToolWindowsVisible(bool show);

    const PaletteRects &defaultRects() const { return m_defaults; }

    // Creation: the default rectangles, each palette's place, then the visibility flags.
    // Returns the stored colour picker switch.
    bool load(ov::platform::Registry &registry);
    // Close: the current bounds become the default rectangles, then each palette's place.
    void savePlacements(ov::platform::Registry &registry);
    // Close, later in the sequence: the flags with the colour picker switch.
    void saveVisibility(ov::platform::Registry &registry, bool colView) const;

signals:
    void paletteShownChanged(int index, bool shown);

private:
    void applyFlag(int index, bool shown);
    bool available(int index) const;

    TControlBar *m_bar;
    std::array<TPalette *, kPaletteCount> m_palettes{};
    std::array<QAction *, kPaletteCount> m_actions{};
    std::array<bool, kPaletteCount> m_flags{};
    QAction *m_reset = nullptr;
    QMenu *m_menu = nullptr;
    PaletteRects m_defaults{};
    bool m_toolWindowsHidden = false;
};

} // namespace ov::app
