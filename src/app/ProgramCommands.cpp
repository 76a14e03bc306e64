/*
 * Builds the program's own commands into one CommandSet that this object owns, and wires each
 * action's trigger to a Services callback or a private slot. The constructor builds every command
 * at once, so the system submenu's DesktopWindows helper exists before any of its handlers can
 * run. Switches read their checked state from the options object through a captured reference, so
 * that object has to outlive the commands. The inverted-screen window is closed again by this
 * object's event filter, which picks it out by its object name.
 */
#include "app/ProgramCommands.h"

#include <QApplication>
#include <QStyle>

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "app/dialogs/HelpTopics.h"
#include "app/options/Options.h"
#include "platform/DesktopOpen.h"
#include "platform/DesktopWindows.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenGrabber.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace ov::app {

ProgramCommands::ProgramCommands(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    buildCommands();
}

ProgramCommands::~ProgramCommands() = default;

void ProgramCommands::buildCommands()
{
    // Created before any add call below; every later lookup, such as in setHelpAvailable, goes
    // through this set.
    m_commands = std::make_unique<CommandSet>(m_s.parent);
    CommandSet &c = *m_commands;
    TOrvistoOptions &o = *m_s.options;
    // One sequence serves both exit entries, the menu's and the tray's.
    const QKeySequence altF4(QStringLiteral("Alt+F4"));
    connect(c.add("ExitMenuItem", QStringLiteral("&Beenden"), CommandGroup::Always, altF4), &QAction::triggered, this,
            [this] { m_s.closeProgram(); });
    connect(c.add("TrayExitMenuItem", QStringLiteral("Orvisto &beenden"), CommandGroup::Always, altF4),
            &QAction::triggered, this, [this] { m_s.closeProgram(); });
    connect(c.add("PopupMenuItem", QStringLiteral("Orvisto Pop&up/Popdown")), &QAction::triggered, this,
            [this] { m_s.popupPopdown(); });
    // No window manager here offers a per-program system menu: "Inf&o..." lives in the
    // help menu and in the tray menu.
    for (const char *name : {"InfoMenuItem", "TrayInfoMenuItem"})
        connect(c.add(name, QStringLiteral("Inf&o...")), &QAction::triggered, this, [this] { m_s.showInfo(); });
    // The Options dialog, from the options menu, the tray menu and the options palette.
    QAction *options = c.add("OptionsMenuItem", QStringLiteral("&Einstellungen..."), CommandGroup::Always,
                             QKeySequence(QStringLiteral("Ctrl+F11")));
    options->setIcon(QIcon::fromTheme(QStringLiteral("preferences-system"),
                                      QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    connect(options, &QAction::triggered, this, [this] { m_s.showOptions(); });
    connect(c.add("TraySettingsMenuItem", QStringLiteral("&Einstellungen...")), &QAction::triggered, this,
            [this] { m_s.showOptions(); });

    buildSystemMenu();
    // The mark is on when either StatBar or OnceCellStatbar is set, but choosing the entry writes
    // only StatBar; statusBarChanged then lets the owner react.
    connect(c.addSwitch("StatusBarMenuItem", QStringLiteral("Status&leiste"),
                        [&o] { return o.StatBar || o.OnceCellStatbar; }),
            &QAction::triggered, this, [this](bool on) {
                m_s.options->StatBar = on;
                m_s.statusBarChanged();
            });

    connect(c.add("ScriptMenuItem", QStringLiteral("S&kript ausführen"), CommandGroup::Always,
                  QKeySequence(QStringLiteral("Ctrl+F9"))),
            &QAction::triggered, this, &ProgramCommands::runScript);

    QMenu *sprache = c.addSubmenu("LanguageMenuItem", QStringLiteral("&Sprache"));
    // Parented to the submenu, so it goes with it; a QActionGroup is exclusive by default, so
    // checking one language unchecks the others.
    auto *group = new QActionGroup(sprache);
    const struct
    {
        const char *name;
        const char *caption;
    } languages[] = {{"GermanMenuItem", "de&utsch"},
                     {"EnglishMenuItem", "e&nglisch"},
                     {"ItalMenuItem", "italienisch"},
                     {"SpanMenuItem", "spanisch"},
                     {"FranceMenuItem", "französisch"}};
    // i is both the array index and the language index handed to setLanguage; only 0 and 1 are
    // enabled, and entries 2 to 4 show greyed out.
    for (int i = 0; i < 5; ++i) {
        QAction *a = c.add(languages[i].name, QString::fromUtf8(languages[i].caption));
        a->setCheckable(true);
        a->setData(i); // the language index (Tag)
        a->setEnabled(i < 2);
        group->addAction(a);
        sprache->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { m_s.setLanguage(i); });
    }

    connect(c.add("HandbuchMenuItem", QStringLiteral("Hand&buch"), CommandGroup::Always, QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("index.htm")); });
    connect(c.add("ReadmeMenuItem", QStringLiteral("R&eadme")), &QAction::triggered, this,
            &ProgramCommands::showReadme);

    // Checked only while the option is on and ExtGrEdtPath names an existing file, so a removed
    // editor clears the mark without the option changing.
    QAction *extHk = c.addSwitch("ExtGraphHKMenuItem", QStringLiteral("Ext. Grafikeditor für Hotkeys"), [&o] {
        return o.HotkeyOutputExtern && QFileInfo(o.ExtGrEdtPath).isFile();
    });
    connect(extHk, &QAction::triggered, this, [this](bool on) {
        // Only while the editor program exists.
        m_s.options->HotkeyOutputExtern = on && QFileInfo(m_s.options->ExtGrEdtPath).isFile();
        m_commands->syncChecks();
    });
}

void ProgramCommands::buildSystemMenu()
{
    using Kind = ov::platform::DesktopWindows::Kind;
    // Created first, as every handler built below calls it.
    m_desktopWindows = std::make_unique<ov::platform::DesktopWindows>();
    CommandSet &c = *m_commands;
    QMenu *system = c.addSubmenu("SystemMenuItem", QStringLiteral("S&ystem"));
    struct Pair
    {
        Kind kind;
        const char *hideName, *hideCaption, *showName, *showCaption;
    };
    // Desktop icons and the dock each get a hide entry and a show entry in the System submenu.
    const Pair pairs[] = {
        {Kind::Desktop, "DeskIconsHideMenuItem", "Desktop-Icons ausblenden", "DeskIconsShowMenuItem", "Desktop-Icons einblenden"},
        {Kind::Dock, "TaskbarHideMenuItem", "Taskbar ausblenden", "TaskbarShowMenuItem", "Taskbar einblenden"}};
    for (const Pair &p : pairs) {
        QAction *hide = c.add(p.hideName, QString::fromUtf8(p.hideCaption));
        QAction *show = c.add(p.showName, QString::fromUtf8(p.showCaption));
        system->addAction(hide);
        system->addAction(show);
        // The kind is captured by value, as p is a loop variable and no longer exists when the
        // handler runs.
        connect(hide, &QAction::triggered, this, [this, k = p.kind] { m_desktopWindows->setHidden(k, true); });
        connect(show, &QAction::triggered, this, [this, k = p.kind] { m_desktopWindows->setHidden(k, false); });
        // The two entries enable each other; without such a window both are disabled.
        connect(system, &QMenu::aboutToShow, this, [this, hide, show, k = p.kind] {
            // Evaluated each time the menu opens, so the state follows changes made outside the
            // program; while the icons are hidden, only the show entry is enabled.
            const bool exists = m_desktopWindows->exists(k);
            hide->setEnabled(exists && !m_desktopWindows->hidden(k));
            show->setEnabled(exists && m_desktopWindows->hidden(k));
        });
    }
    QAction *invert = c.add("InvertScreenMenuItem", QStringLiteral("Bildschirm invertieren"));
    // The menu that chose the command must be gone from the screen before it is grabbed.
    connect(invert, &QAction::triggered, this, [this] { QTimer::singleShot(250, this, &ProgramCommands::invertScreen); });
    QAction *minimiseAll = c.add("MinimizeAllMenuItem", QStringLiteral("Alle Fenster minimieren"));
    connect(minimiseAll, &QAction::triggered, this, [this] { m_desktopWindows->showDesktop(); });
    system->addAction(invert);
    system->addAction(minimiseAll);
    // Also refreshed on each opening: inverting needs a grabber, and minimising all needs the
    // helper to report that it can show the desktop.
    connect(system, &QMenu::aboutToShow, this, [this, invert, minimiseAll] {
        invert->setEnabled(m_s.grabber != nullptr);
        minimiseAll->setEnabled(m_desktopWindows->canShowDesktop());
    });
}

void ProgramCommands::setHelpAvailable(bool available)
{
    // The entry is created in buildCommands, so find is expected to return it here.
    QAction *manual = m_commands->find(QStringLiteral("HandbuchMenuItem"));
    manual->setEnabled(available);
    // Without its pages the entry says why it cannot be chosen.
    if (!available)
        CommandSet::setHint(manual, m_s.text(QStringLiteral("showmsg_no_help_installed")));
}

void ProgramCommands::runScript()
{
    // Only a plain file of the Script folder runs; errors are ignored.
    const QString folder = ov::platform::programFile(QStringLiteral("Script"));
    // The Script option is a file name inside the Script folder; when isPlainFileIn rejects it,
    // nothing runs and nothing is reported.
    if (ov::platform::isPlainFileIn(folder, m_s.options->Script))
        ov::platform::runOrOpen(QDir(folder).filePath(m_s.options->Script));
}

void ProgramCommands::showReadme()
{
    const QString file = ov::platform::programFile(QStringLiteral("Readme.txt"));
    // A missing Readme.txt in the program folder gives an information box with an empty caption;
    // otherwise the desktop's handler opens the file.
    if (!QFileInfo::exists(file))
        m_s.dialogs->messageBox(m_s.parent, QString(), m_s.text(QStringLiteral("showmsg_no_txt_file_available")),
                                MsgIcon::Information, MsgButtons::Ok);
    else
        ov::platform::openWithDesktop(file);
}

void ProgramCommands::invertScreen()
{
    // Without a grabber there is no screen image to invert.
    if (!m_s.grabber)
        return;
    // The inverted screen stays until a click or a key, as nothing repaints it here.
    QImage screen = m_s.grabber->grabDesktop().copy();
    screen.invertPixels();
    // A parentless, frameless, always-on-top window outside the window manager's control, sized
    // below to the grabbed screen rectangle so that it covers it.
    auto *shown = new QLabel(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                                          | Qt::WindowStaysOnTopHint);
    // Deleted when it closes, so no one else has to free it.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->setPixmap(QPixmap::fromImage(screen));
    shown->setGeometry(m_s.grabber->screenRect());
    shown->installEventFilter(this);
    // eventFilter tells this window from any other watched object by this name.
    shown->setObjectName(QStringLiteral("InvertedScreen"));
    shown->show();
    // Takes the keyboard so that key presses reach the window, and so the filter, even without
    // focus.
    shown->grabKeyboard();
}

bool ProgramCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Only a mouse press or a key press ends the display; every other event goes on to the base
    // filter.
    if (watched->objectName() == QLatin1String("InvertedScreen")
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        auto *w = static_cast<QWidget *>(watched);
        // The keyboard is given back before closing, so input returns to the other windows.
        w->releaseKeyboard();
        w->close();
        // Returning true swallows the press that closed the window.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ov::app
