#pragma once

#include <QIcon>

namespace ov::app {

// The buttons of the main window's tool palettes. Drawn in code, so each size is sharp.
enum class PaletteIcon {
    Scan,
    ScanDesktop,
    Open,
    SaveAs,
    FastSave,
    Cut,
    Copy,
    Paste,
    Undo,
    FitWindow,
    CentrePicture,
    StretchPicture,
    FocusPicture,
    Transparency,
    FullScreen,
    ColourWindow,
    AutoFile,
    Loupe,
    PrintScan,
    TimeScan,
    Manual,
    Readme,
    Info,
    Exit,
    KeyboardHelp,
    Own // the command brings its own icon
};

// Pixmaps at 16, 20, 24, 32 and 48 px, each with its own greyed, lighter disabled image
// (the platform's own disabled look is too faint on some platforms).
QIcon paletteIcon(PaletteIcon which);

} // namespace ov::app
