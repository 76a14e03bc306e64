/*
 * Fills the workspace's palettes from a fixed table of command names. Each row either adds a
 * separator or looks up its command's action through the caller's lookup and adds a button for it,
 * with a drop-down menu found the same way. Buttons land on each palette in table order, and the
 * palettes' availability is refreshed once, after the whole table has been walked.
 */
#include "app/workspace/PaletteButtons.h"

#include "app/workspace/Palette.h"
#include "app/workspace/PaletteIcons.h"
#include "app/workspace/Workspace.h"

#include <QAction>
#include <QMenu>

namespace ov::app {

namespace {

// One row of kButtons; palette is the index handed to TWorkspace::palette, and icon is ignored for
// separator rows.
struct ButtonEntry
{
    int palette;
    const char *action; // nullptr: a separator
    PaletteIcon icon;
    // The name of a second action, looked up like the command; the button gets that action's menu,
    // not the action itself.
    const char *dropDown = nullptr; // a menu the button's arrow opens
};

// The commands of each palette in order. The commands of palette 3 (the word processor)
// arrive with that tool; until then the palette stays out of sight.
const ButtonEntry kButtons[] = {
    {0, "ScanMenuItem", PaletteIcon::Scan, "ScanShapePopupMenu"},
    {0, "DeskMenuItem", PaletteIcon::ScanDesktop},
    {0, nullptr, {}},
    {0, "OpenMenuItem", PaletteIcon::Open, "RecentPopupMenu"},
    {0, "SaveAsMenuItem", PaletteIcon::SaveAs},
    {0, "FastSaveMenuItem", PaletteIcon::FastSave},
    {0, nullptr, {}},
    {0, "CutMenuItem", PaletteIcon::Cut},
    {0, "CopyMenuItem", PaletteIcon::Copy},
    {0, "PasteMenuItem", PaletteIcon::Paste},
    {0, nullptr, {}},
    {0, "UndoMenuItem", PaletteIcon::Undo},
    {1, "WinDimMenuItem", PaletteIcon::FitWindow},
    {1, "DocCentMenuItem", PaletteIcon::CentrePicture},
    {1, "GsMenuItem", PaletteIcon::StretchPicture},
    {1, "DocFocMenuItem", PaletteIcon::FocusPicture},
    {1, "TransMenuItem", PaletteIcon::Transparency},
    {1, nullptr, {}},
    {1, "FullScreenMenuItem", PaletteIcon::FullScreen},
    {1, "ColViewMenuItem", PaletteIcon::ColourWindow},
    {1, nullptr, {}},
    {1, "MirrorHMenuItem", PaletteIcon::Own},
    {1, "MirrorVMenuItem", PaletteIcon::Own},
    {1, "RotationMenuItem", PaletteIcon::Own},
    {1, "InvertMenuItem", PaletteIcon::Own},
    {1, "GrayStepMenuItem", PaletteIcon::Own},
    {1, "HellMenuItem", PaletteIcon::Own},
    {1, "DarkMenuItem", PaletteIcon::Own},
    {1, "KontrastMenuItem", PaletteIcon::Own},
    {1, "RGBChanMenuItem", PaletteIcon::Own},
    {1, "AntiaToolButton", PaletteIcon::Own, "AntiaPopupMenu"},
    {1, "ScaleToolButton", PaletteIcon::Own, "ScalePopupMenu"},
    {1, "MarkToolButton", PaletteIcon::Own, "MarkColrPopupMenu"},
    {2, "CutterMenuItem", PaletteIcon::Own},
    {2, "CutterEnterMenuItem", PaletteIcon::Own},
    {4, "AutoFileMenuItem", PaletteIcon::AutoFile},
    {4, "LoupeMenuItem", PaletteIcon::Loupe},
    {4, "PrintScanMenuItem", PaletteIcon::PrintScan},
    {4, "TimeScanMenuItem", PaletteIcon::TimeScan},
    {4, "OptionsMenuItem", PaletteIcon::Own},
    {5, "HandbuchMenuItem", PaletteIcon::Manual},
    {5, "ReadmeMenuItem", PaletteIcon::Readme},
    {5, "KeyboardMenuItem", PaletteIcon::KeyboardHelp},
    {5, nullptr, {}},
    {5, "InfoMenuItem", PaletteIcon::Info},
    {6, "ExitMenuItem", PaletteIcon::Exit},
};

} // namespace

// Separator rows are added whether or not the commands around them were found, while a command
// whose lookup returns null is skipped without a button.
void FillPalettes(TWorkspace &workspace, const std::function<QAction *(const QString &name)> &lookup)
{
    for (const ButtonEntry &e : kButtons) {
        TPalette *palette = workspace.palette(e.palette);
        if (!e.action) {
            palette->addSeparator();
            continue;
        }
        QAction *action = lookup(QLatin1String(e.action));
        if (!action)
            continue;
        // PaletteIcon::Own leaves the action's existing icon alone; every other value replaces it
        // with the drawn icon, so the menu entry shows the same picture.
        if (e.icon != PaletteIcon::Own)
            action->setIcon(paletteIcon(e.icon));
        // If the drop-down name is unknown or its action has no menu, the button is added with a
        // null menu and shows no arrow menu.
        QAction *dropDown = e.dropDown ? lookup(QLatin1String(e.dropDown)) : nullptr;
        palette->addButton(action, dropDown ? dropDown->menu() : nullptr);
    }
    // Run once after every button exists, so the enabled state applies to the complete set of
    // palettes.
    workspace.updateAvailability();
}

} // namespace ov::app
