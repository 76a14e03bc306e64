#include "app/MenuLayout.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace ov::app {

namespace {

constexpr const char *kSeparator = "-";

struct MenuPlace
{
    const char *name;
    const char *caption;
    std::initializer_list<const char *> entries;
};

// The menu bar, left to right.
const MenuPlace kMenus[] = {
    {"DateiMenuItem", "&Datei",
     {"ScanMenuItem", "DeskMenuItem", "CoordMenuItem", "WEMenuItem", "AviVdoMenuItem", "ScanTwainMenuItem", "ScanFileMenuItem", "ScanTxtMenuItem", kSeparator, "OpenMenuItem", "ReopenMenuItem",
      "SaveAsMenuItem", "FastSaveMenuItem", kSeparator, "PrintMenuItem", "PrintPrevMenuItem", kSeparator, "SuchenMenuItem", "ViewerMenuItem", kSeparator, "ExitMenuItem"}},
    {"BearbeitenMenuItem", "&Bearbeiten",
     {"UndoMenuItem", kSeparator, "CutMenuItem", "CopyMenuItem", "PasteMenuItem", kSeparator, "CutterMenuItem",
      "CutterEnterMenuItem", "GrafikMenuItem", kSeparator, "TxtInpMenuItem", "FeetLineMenuItem", "BorderMenuItem",
      "NumMenuItem", "Kacheln1MenuItem", "MausMenuItem", kSeparator, "WaterMenuItem", "DTBackgrMenuItem"}},
    {"AnsichtMenuItem", "&Ansicht",
     {"WinDimMenuItem", "DocCentMenuItem", "GsMenuItem", "DocFocMenuItem", "TransMenuItem", "FullScreenMenuItem",
      "CoordNetMenuItem", kSeparator, "SystemMenuItem", "StatusBarMenuItem", "FEMagMenuItem", "FileExMenuItem", "FileOutputMenuItem", kSeparator, "AMenuItem"}},
    {"ExtrasMenuItem", "&Extras",
     {"KonvertMenuItem", "GalerieMenuItem", kSeparator, "ScriptMenuItem", kSeparator, "ExtractMenuItem", "FileExtIconMenuItem", "SplitMenuItem", kSeparator, "BrowserMenuItem", kSeparator, "AviLoadMenuItem", "AviExtractMenuItem", kSeparator, "SendMenuItem"}},
    {"OptionenMenuItem", "&Optionen",
     {"AutoFileMenuItem", "LoupeMenuItem", "FilledShapeMenuItem", "PrintScanMenuItem", "ColViewMenuItem",
      "JpgScaleMenuItem", "TimeScanMenuItem", "FileAsBmpMenuItem", "ExtGraphMenuItem", "ExtGraphHKMenuItem", kSeparator,
      "LanguageMenuItem", kSeparator, "OptionsMenuItem"}},
    {"FensterMenuItem", "&Fenster", {"DirExMenuItem", "FileEx2MenuItem", "AviMenuItem"}},
    {"HilfeMenuItem", "&Hilfe", {"HandbuchMenuItem", "ReadmeMenuItem", "KeyboardMenuItem", kSeparator, "InfoMenuItem"}},
};

const std::initializer_list<const char *> kTrayEntries = {
    "TrayExitMenuItem", kSeparator, "PopupMenuItem", "TrayInfoMenuItem", kSeparator, "TraySettingsMenuItem",
    kSeparator, "TrayRemoteMenuItem", "ScanTxt2MenuItem", "ScanFile2MenuItem", "ScanTwain2MenuItem",
    "AviVdo2MenuItem", "WE3MenuItem", "Coord2MenuItem", "Desk2MenuItem", kSeparator, "Scan2MenuItem"};

// Returns how many commands were placed.
int fill(QMenu *menu, std::initializer_list<const char *> entries, const CommandLookup &lookup)
{
    int placed = 0;
    bool separatorDue = false;
    for (const char *name : entries) {
        if (QLatin1String(name) == QLatin1String(kSeparator)) {
            separatorDue = placed > 0;
            continue;
        }
        QAction *action = lookup(QLatin1String(name));
        if (!action)
            continue;
        if (separatorDue)
            menu->addSeparator();
        separatorDue = false;
        menu->addAction(action);
        ++placed;
    }
    return placed;
}

} // namespace

static void PlaceSubmenuEntries(const CommandLookup &lookup)
{
    // "Dateis&ystem" opens "S&uchen", before the explorer's "Dat&um...".
    QAction *search = lookup(QStringLiteral("SuchenMenuItem"));
    QAction *system = lookup(QStringLiteral("SysSearchMenuItem"));
    if (search && search->menu() && system) {
        const QList<QAction *> entries = search->menu()->actions();
        search->menu()->insertAction(entries.isEmpty() ? nullptr : entries.first(), system);
    }
    // "Bitmaps in AVI-Frames..." closes "Kon&vertieren".
    QAction *konvert = lookup(QStringLiteral("KonvertMenuItem"));
    QAction *frames = lookup(QStringLiteral("BmpsToAviMenuItem"));
    if (konvert && konvert->menu() && frames) {
        konvert->menu()->addSeparator();
        konvert->menu()->addAction(frames);
    }
    // The marker submenu closes "&Grafik".
    QAction *grafik = lookup(QStringLiteral("GrafikMenuItem"));
    QAction *marker = lookup(QStringLiteral("MarkMenuItem"));
    if (grafik && grafik->menu() && marker) {
        grafik->menu()->addSeparator();
        grafik->menu()->addAction(marker);
    }
}

void PlaceMenus(QMenuBar *bar, const CommandLookup &lookup)
{
    PlaceSubmenuEntries(lookup);
    for (const MenuPlace &place : kMenus) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(place.caption));
        menu->setObjectName(QLatin1String(place.name));
        menu->menuAction()->setObjectName(QLatin1String(place.name));
        if (fill(menu, place.entries, lookup) == 0)
            menu->menuAction()->setVisible(false);
    }
}

void PlaceTrayMenu(QMenu *menu, const CommandLookup &lookup)
{
    fill(menu, kTrayEntries, lookup);
}

void PlacePictureMenu(QMenu *menu, const CommandLookup &lookup)
{
    if (QAction *grafik = lookup(QStringLiteral("GrafikMenuItem")); grafik && grafik->menu())
        menu->addActions(grafik->menu()->actions());
    if (QAction *cutter = lookup(QStringLiteral("CutterMenuItem"))) {
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addAction(cutter);
    }
    // The file explorer's file commands, acting on the picture's file.
    if (QAction *shell = lookup(QStringLiteral("PicShellMenuItem")); shell && shell->menu()) {
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addAction(shell);
    }
}

} // namespace ov::app
