// The capture commands as the menus, the tray menu and the palettes show them.
#include "capture/CaptureCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "app/options/Options.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

namespace ov::capture {

using ov::app::CommandGroup;
using ov::app::CommandSet;
using ov::app::MsgButtons;
using ov::app::MsgIcon;

// Creates the CommandSet into m_commands and registers every capture action by object name. It
// must run before any member that dereferences m_commands. It builds the scan tool menu itself,
// after the file menu's entries.
void CaptureCommands::buildCommands()
{
    m_commands = std::make_unique<CommandSet>(m_s.parent);
    CommandSet &c = *m_commands;
    TOrvistoOptions &o = *m_s.options;
    // The file menu's and the tray's scan entries both use Ctrl+D, and both are in
    // CommandGroup::Always.
    const QKeySequence scanKey(QStringLiteral("Ctrl+D"));

    // "&Datei"
    connect(c.add("ScanMenuItem", QStringLiteral("S&cannen"), CommandGroup::Always, scanKey), &QAction::triggered,
            this, [this] { ScanClick(false); });
    // The file menu's desktop entry passes false, while the tray's passes true.
    connect(c.add("DeskMenuItem", QStringLiteral("Scannen Desk&top")), &QAction::triggered, this,
            [this] { DeskMenuItemClick(false); });
    connect(c.add("CoordMenuItem", QStringLiteral("Scannen K&oordinaten...")), &QAction::triggered, this,
            [this] { CoordMenuItemClick(); });
    connect(c.add("AviVdoMenuItem", QStringLiteral("Scannen &AVI-Sequenz...")), &QAction::triggered, this,
            [this] { emit recorderRequested(); });
    connect(c.add("WEMenuItem", QStringLiteral("Scannen &Windowselemente...")), &QAction::triggered, this,
            [this] { WEMenuItemClick(); });
    QMenu *twain = c.addSubmenu("ScanTwainMenuItem", QStringLiteral("Scannen Twain&quelle"));
    QAction *twainScan = c.add("TwainScanMenuItem", QStringLiteral("&Scannen..."));
    connect(twainScan, &QAction::triggered, this, [this] { ScanTwainMenuItemClick(); });
    twain->addAction(twainScan);
    // No counterpart here: the imaging control and the scanner control panel stay visible
    // but cannot be chosen.
    for (const auto &[name, caption] : {std::pair{"KodakScanMenuItem", "&Kodak ImageScan..."},
                                        std::pair{"DoScanPropMenuItem", "Scanner-&Eigenschaften..."}}) {
        // Added as disabled actions with no handler.
        QAction *a = c.add(name, QString::fromUtf8(caption));
        a->setEnabled(false);
        twain->addAction(a);
    }

    buildScanToolMenu();

    // The tray menu's own entries for the same commands.
    QAction *remote = c.add("TrayRemoteMenuItem", QStringLiteral("Scannen Remote-PC..."));
    // Visibility is set once here from m_remoteAvailable.
    remote->setVisible(m_remoteAvailable);
    connect(remote, &QAction::triggered, this, [this] {
        // The tray's remote entry scans once with tool 12, the Remote-PC entry of the tool table.
        // It then restores the user's tool, so ScanClick sees 12 only for this call.
        const quint8 tool = m_s.options->ScanTool;
        m_s.options->ScanTool = 12;
        ScanClick(false);
        m_s.options->ScanTool = tool;
    });
    // Entries whose windows come later are shown disabled.
    connect(c.add("ScanTwain2MenuItem", QStringLiteral("Scannen &Twainquelle...")), &QAction::triggered, this,
            [this] { ScanTwainMenuItemClick(); });
    connect(c.add("AviVdo2MenuItem", QStringLiteral("Scannen &Avi-Sequenz...")), &QAction::triggered, this,
            [this] { emit recorderRequested(); });
    connect(c.add("WE3MenuItem", QStringLiteral("Scannen &Windowselemente")), &QAction::triggered, this,
            [this] { WEMenuItemClick(); });
    connect(c.add("Coord2MenuItem", QStringLiteral("Scannen K&oordinaten...")), &QAction::triggered, this,
            [this] { CoordMenuItemClick(); });
    connect(c.add("Desk2MenuItem", QStringLiteral("Scannen Desktop")), &QAction::triggered, this,
            [this] { DeskMenuItemClick(true); });
    connect(c.add("Scan2MenuItem", QStringLiteral("S&cannen"), CommandGroup::Always, scanKey), &QAction::triggered,
            this, [this] { ScanClick(false); });

    // "&Optionen": the switches of the capture road.
    connect(c.addSwitch("AutoFileMenuItem", QStringLiteral("Automatische &Dateierzeugung"), [&o] { return o.PersSave; }),
            &QAction::triggered, this, &CaptureCommands::toggleAutoFile);
    connect(c.addSwitch("LoupeMenuItem", QStringLiteral("Koordinaten-&Lupe"), [&o] { return o.Loupe; }),
            &QAction::triggered, this, [&o](bool on) { o.Loupe = on; });
    QAction *filled = c.addSwitch("FilledShapeMenuItem", QStringLiteral("Scan-Tool &ausfüllen"),
                                  [&o] { return o.FilledShape; });
    // The action is hidden but still wired, so its check mark still follows FilledShape.
    filled->setVisible(false);
    connect(filled, &QAction::triggered, this, [&o](bool on) { o.FilledShape = on; });
    // Besides storing PrintScan, this calls the optional switchesChanged callback, which may be
    // empty.
    connect(c.addSwitch("PrintScanMenuItem", QStringLiteral("&PrintScan"), [&o] { return o.PrintScan; }),
            &QAction::triggered, this, [this](bool on) {
                m_s.options->PrintScan = on;
                if (m_s.switchesChanged)
                    m_s.switchesChanged();
            });
}

void CaptureCommands::buildScanToolMenu()
{
    CommandSet &c = *m_commands;
    // The drop-down of the capture button: the thirteen scan tools, the current one checked.
    QMenu *menu = c.addSubmenu("ScanShapePopupMenu", QStringLiteral("Scan-Werkzeuge"));
    // A QActionGroup is exclusive by default, so checking one tool unchecks the rest.
    auto *group = new QActionGroup(menu);
    const struct
    {
        const char *name;
        const char *caption;
    } tools[] = {{"RectMenuItem", "Rechteck"},        {"TriangleMenuItem", "Dreieck"},
                 {"RoundRectMenuItem", "Rundeck"},    {"EllipseMenuItem", "Ellipse"},
                 {"ObjectMenuItem", "Objekt"},        {"Desk3MenuItem", "Desktop"},
                 {"Coord3MenuItem", "Koordinaten"},   {"AviVdo3MenuItem", "AVI-Sequenz"},
                 {"WE2MenuItem", "Windowselemente"},  {"ScanTwain3Menuitem", "Twain"},
                 {"ScanFile3MenuItem", "Dateien"},    {"ScanTxt3MenuItem", "Text"},
                 {"RemScr3MenuItem", "Remote-PC"}};
    // The loop bound of 13 matches the table's length. Each tool's number is its position in the
    // table, stored in the action's data.
    for (int tool = 0; tool < 13; ++tool) {
        QAction *a = c.add(tools[tool].name, QString::fromUtf8(tools[tool].caption));
        a->setCheckable(true);
        a->setData(tool); // the tool number (Tag)
        group->addAction(a);
        menu->addAction(a);
        // Separators follow Desktop (5) and Windowselemente (8).
        if (tool == 5 || tool == 8)
            menu->addSeparator();
        connect(a, &QAction::triggered, this, [this, tool] { ShapeMenuItemClick(tool); });
    }
    // The remote tool exists only while its program is configured.
    c.find(QStringLiteral("RemScr3MenuItem"))->setVisible(m_remoteAvailable);
    connect(menu, &QMenu::aboutToShow, this, &CaptureCommands::ScanShapePopupMenuPopup);
    // Called once here so the current ScanTool is checked before the first opening.
    ScanShapePopupMenuPopup();
}

void CaptureCommands::ShapeMenuItemClick(int tool)
{
    // Out-of-range numbers, and 12 while remote is unavailable, leave ScanTool unchanged.
    if (tool < 0 || tool > 12 || (tool == 12 && !m_remoteAvailable))
        return;
    m_s.options->ScanTool = static_cast<quint8>(tool);
    ScanShapePopupMenuPopup();
}

void CaptureCommands::ScanShapePopupMenuPopup()
{
    // Walks the submenu's actions, skips the separators and checks only the action whose data
    // equals ScanTool.
    const QAction *menu = m_commands->find(QStringLiteral("ScanShapePopupMenu"));
    for (QAction *a : menu->menu()->actions())
        if (!a->isSeparator())
            a->setChecked(a->data().toInt() == m_s.options->ScanTool);
}

void CaptureCommands::toggleAutoFile()
{
    TOrvistoOptions &o = *m_s.options;
    // Automatic files need their folder.
    if (!OutputFolderReady(o)) {
        m_s.dialogs->messageBox(m_s.parent, QString(), text("showmsg_autofilecreate_mistake"), MsgIcon::Warning,
                                MsgButtons::Ok);
        o.PersSave = false;
    } else {
        o.PersSave = !o.PersSave;
    }
    // Brings the check marks back in line with the option values just set, for example after a
    // refused switch-on.
    m_commands->syncChecks();
    if (m_s.switchesChanged)
        m_s.switchesChanged();
}

} // namespace ov::capture
