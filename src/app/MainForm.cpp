/*
 * Builds the program's main window and wires every command group to it. The constructor creates
 * the document and the widgets in buildWindow. createWindow then restores the saved place and
 * options, creates every command object from a Services bundle of pointers and lambdas that call
 * back into this window, places the commands in menus and palettes, and starts the idle updater.
 * Because commands reach the window only through those lambdas, m_options, the status bar panels
 * and the tray flags are shared with them by reference and read at call time. The document's
 * pictureChanged and stateChanged signals drive the picture view and the status bar panels.
 */
#include "app/MainForm.h"

#include "document/PixelCommands.h"
#include "document/CutterCommands.h"
#include "document/AnnotationCommands.h"

#include "app/MainLanguage.h"
#include "app/MenuLayout.h"
#include "app/ToolTipGate.h"
#include "app/ProgramCommands.h"
#include "app/StatusBar.h"
#include "app/commands/CommandSet.h"
#include "app/dialogs/BarPopupMenu.h"
#include "app/dialogs/BaseDockForm.h"
#include "app/commands/IdleCommands.h"
#include "app/dialogs/DialogService.h"
#include "app/dialogs/HelpTopics.h"
#include "app/workspace/DockPanels.h"
#include "app/workspace/PaletteButtons.h"
#include "app/workspace/ProgramImages.h"
#include "app/workspace/WindowPlacement.h"
#include "app/workspace/ControlBar.h"
#include "app/workspace/Workspace.h"
#include "capture/CaptureCommands.h"
#include "capture/CaptureSound.h"
#include "hooks/HookBinding.h"
#include "hooks/LibraryHookBinding.h"
#include "capture/HotkeyCommands.h"
#include "capture/ScanToolHints.h"
#include "document/Document.h"
#include "document/EditCommands.h"
#include "tools/ExeToolCommands.h"
#include "tools/TextSearchCommands.h"
#include "tools/ToolCommands.h"
#include "batch/BatchCommands.h"
#include "explorer/BrowserCommands.h"
#include "explorer/DateSearchCommands.h"
#include "video/RecorderSession.h"
#include "video/VideoCommands.h"
#include "output/HandOverCommands.h"
#include "output/MailCommands.h"
#include "output/PrintCommands.h"
#include "platform/SecretStore.h"
#include "platform/SystemInfo.h"
#include "explorer/ExplorerCommands.h"
#include "explorer/ExplorerForms.h"
#include "platform/FileManagerBus.h"
#include "platform/MountTable.h"
#include "platform/Trash.h"
#include "formats/Conversion.h"
#include "formats/FormatTable.h"
#include "document/DocumentRules.h"
#include "app/workspace/Palette.h"
#include "platform/PointerConfinement.h"
#include "platform/ScreenGrabber.h"
#include "platform/DesktopOpen.h"
#include "platform/DesktopSearchTool.h"
#include "platform/SoundPlayer.h"
#include "document/FileCommands.h"
#include "document/HistoryList.h"
#include "document/PictureView.h"
#include "document/ViewCommands.h"
#include "i18n/LanguageHub.h"
#include "platform/GlobalHotkeys.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/X11Window.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>

namespace ov::app {

using ov::platform::Hive;
using ov::platform::RegKey;
using ov::platform::Registry;

namespace {
const char kTitle[] = "Orvisto 5.0";
}

TMainForm::TMainForm(MainFormServices services, QWidget *parent)
    : QMainWindow(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QLatin1String(kTitle));
    setWindowIcon(programIcon());
    resize(630, 470);
    // The document is a child of the window, so Qt deletes it with the window.
    m_document = new ov::document::TDocument(this);
    connect(m_document, &ov::document::TDocument::pictureChanged, this, &TMainForm::documentChanged);
    connect(m_document, &ov::document::TDocument::stateChanged, this, &TMainForm::documentStateChanged);
    // buildWindow must run before createWindow, because createCommands hands m_scrollBox,
    // m_statusBar and m_dockPanels to the commands.
    buildWindow();
    createWindow();
    buildTray();
    // The language is applied last, since it looks up command entries by name and adds the tray
    // menu's widgets.
    applyMainLanguage();
    // Window searches by class find the main window ("TMainForm", caption "Orvisto 5.0").
    ov::platform::setWindowClass(this, QByteArrayLiteral("orvisto32"), QByteArrayLiteral("TMainForm"));
}

TMainForm::~TMainForm() = default;

QString TMainForm::GetText(const QString &key) const
{
    return m_lang.GetText(key);
}

MsgResult TMainForm::message(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons)
{
    // Every message box of the window goes through the dialog service rather than a direct Qt box.
    return m_services.dialogs->messageBox(this, caption, text, icon, buttons);
}

void TMainForm::buildWindow()
{
    // Top: the control bar with the menu tool bar and the seven palettes.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MenuToolBar"));
    // A non-native menu bar stays an ordinary widget, so it can sit inside the control bar instead
    // of a global platform menu.
    m_menuBar->setNativeMenuBar(false);
    m_workspace = new TWorkspace(this, m_menuBar);
    setMenuWidget(m_workspace->controlBar());

    // Client area: the scroll box with the picture control; the dock panels are the
    // window's left, right and bottom dock areas, which collapse while empty.
    m_scrollBox = new ov::document::PictureView(this);
    m_scrollBox->setObjectName(QStringLiteral("ClientScrollBoxEx"));
    m_scrollBox->viewport()->setObjectName(QStringLiteral("ScanImage"));
    connect(m_scrollBox, &ov::document::PictureView::picturePointHovered, this, [this](const QPoint &p) {
        m_statusBar->setPanelText(4, QStringLiteral("X: %1   Y: %2").arg(p.x()).arg(p.y()));
    });
    setCentralWidget(m_scrollBox);
    // Both bottom corners belong to the bottom dock area, so a bottom panel spans the full width
    // under the side panels.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    TDockPanels::Services dock;
    // Both lambdas read and clear the live option, so a change made by the panels is kept with the
    // other options.
    dock.magneticMode = [this] { return m_options.MagneticFE; };
    dock.magneticOff = [this] { m_options.MagneticFE = false; };
    m_dockPanels = new TDockPanels(this, dock);

    // The status bar sits under everything, below the bottom dock panel.
    auto *holder = new QStatusBar(this);
    holder->setSizeGripEnabled(false);
    holder->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }")); // the panels draw their own frames
    holder->setContentsMargins(0, 0, 0, 0);
    m_statusBar = new TContrStatusBar(holder);
    // Stretch 1 lets the panel widget fill the whole bar.
    holder->addWidget(m_statusBar, 1);
    setStatusBar(holder);
    connect(m_statusBar, &TContrStatusBar::panelClicked, this, [this](int panel, Qt::MouseButton button) {
        // Only left clicks run a panel action; right clicks reach the context menu built in
        // buildStatusBarMenu.
        if (button == Qt::LeftButton)
            StatusPanelAction(panel);
    });
    buildStatusBarMenu();
}

void TMainForm::buildStatusBarMenu()
{
    // The bar's context menu: its one entry switches between one panel and all of them.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("OVStatBarPopupMenu"));
    QAction *oneLine = menu->addAction(QStringLiteral("Einteilige Statusleiste"));
    oneLine->setObjectName(QStringLiteral("LongHintsMenuItem"));
    connect(menu, &QMenu::aboutToShow, this, [this, oneLine] {
        // The caption names the mode the entry switches to, chosen from the current flag. An empty
        // text keeps the previous caption.
        const bool simple = m_options.OnceCellStatbar;
        const QString caption = GetText(QLatin1String(simple ? "set_statbar_caption_std" : "set_statbar_caption_simple"));
        if (!caption.isEmpty())
            oneLine->setText(caption);
        CommandSet::setHint(oneLine, GetText(QLatin1String(simple ? "statbar_hint_2" : "statbar_hint_1")));
    });
    connect(oneLine, &QAction::triggered, this, [this] {
        // A toggle flips OnceCellStatbar and sets StatBar to its opposite, so afterwards exactly
        // one of the two flags is set.
        m_options.OnceCellStatbar = !m_options.OnceCellStatbar;
        m_options.StatBar = !m_options.OnceCellStatbar;
        applyStatusBarSettings();
    });
    m_statusBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_statusBar, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_statusBar->mapToGlobal(at)); });
}

void TMainForm::hideForCapture()
{
    // Hidden for the grab itself: the window must be off the screen, not just minimised.
    SetToolWindowsVisible(false);
    hide();
}

// ShowFromTray runs before the tool windows return, because SetToolWindowsVisible activates the
// main window only if it is already visible.
void TMainForm::showAfterCapture(bool stayInTray)
{
    if (stayInTray) {
        HideToTray(); // stays in the tray, or minimised when there is none
        return;
    }
    ShowFromTray();
    SetToolWindowsVisible(true);
}

// Capture commands call this after changing switches that show on the status bar and the tray.
void TMainForm::switchesChanged()
{
    applyStatusBarSettings();
    ApplyTrayImages();
}

void TMainForm::createCommands()
{
    using namespace ov::document;
    using namespace ov::capture;
    // This lambda is shared by the edit and view commands; the others write panel 0 through their
    // own lambdas.
    auto statusText = [this](int panel, const QString &text) { m_statusBar->setPanelText(panel, text); };

    FileCommands::Services files;
    files.options = &m_options;
    files.document = m_document;
    files.recentFiles = m_recentFiles;
    files.dialogs = m_services.dialogs;
    files.texts = &m_lang;
    files.parent = this;
    files.autosaveFolder = ov::platform::programFile(QStringLiteral("Autosave"));
    // If the text lacks %1, " %1" is appended. For example, "Datei geschrieben" and /tmp/a.bmp
    // give "Datei geschrieben /tmp/a.bmp"; an empty text gives " /tmp/a.bmp", which is trimmed.
    files.fileWritten = [this](const QString &file) {
        QString text = GetText(QStringLiteral("statbar_file_written"));
        if (!text.contains(QLatin1String("%1")))
            text += QStringLiteral(" %1");
        m_statusBar->setPanelText(0, text.arg(QDir::toNativeSeparators(file)).trimmed());
    };
    m_files = std::make_unique<FileCommands>(files);
    // The counter was taken in createWindow from the bitmaps already in Autosave, before this
    // runs.
    m_files->setFastSaveCounter(static_cast<quint16>(m_fastSaveCounter));

    EditCommands::Services edit;
    edit.document = m_document;
    edit.view = m_scrollBox;
    edit.dialogs = m_services.dialogs;
    edit.texts = &m_lang;
    edit.parent = this;
    edit.setStatusText = statusText;
    m_edit = new EditCommands(edit, this);

    PixelCommands::Services pixels;
    pixels.document = m_document;
    pixels.view = m_scrollBox;
    pixels.dialogs = m_services.dialogs;
    pixels.texts = &m_lang;
    pixels.parent = this;
    pixels.antialiasing = &m_picEdit.antialiasing;
    pixels.scaling = &m_picEdit.scaling;
    // When the window has no screen, resizing assumes 1920 x 1080.
    pixels.screenSize = [this] { return screen() ? screen()->size() : QSize(1920, 1080); };
    pixels.afterResize = [this] { applyViewModes(); };
    m_pixels = new PixelCommands(pixels, this);

    // The pointer control must exist before the cutter and annotation lambdas below, which use it.
    m_pointerControl = ov::platform::createPointerControl();
    CutterCommands::Services cutters;
    cutters.document = m_document;
    cutters.view = m_scrollBox;
    cutters.dialogs = m_services.dialogs;
    cutters.texts = &m_lang;
    cutters.parent = this;
    cutters.style = [this] {
        return CutterStyle{m_options.CRLineWidth, m_options.CRDotLine, m_options.CRLineColr, m_options.CoordHint};
    };
    cutters.setStatusText = [this](const QString &t) { m_statusBar->setPanelText(0, t); };
    cutters.afterCrop = [this] { applyViewModes(); };
    // m_annotations is still null while the cutter commands are built, so these lambdas test it on
    // each call.
    cutters.pressTakenFirst = [this] { return m_annotations && m_annotations->takesPressFirst(); };
    cutters.cutterStarted = [this] {
        if (m_annotations)
            m_annotations->surface().brushClear = true;
    };
    cutters.confinePointer = [this](bool on) { ConfinePointer(on); };
    cutters.pointerInPicture = [this] {
        QWidget *vp = m_scrollBox->viewport();
        // Maps the global pointer position from the pointer control through the viewport into
        // picture coordinates.
        return m_scrollBox->pictureCoordinates(vp->mapFromGlobal(m_pointerControl->position()));
    };
    cutters.movePointer = [this](QPoint delta) { movePointerBy(delta); };
    cutters.pictureFits = [this] { return pictureFitsBox(); };
    m_cutters = new CutterCommands(cutters, this);

    AnnotationCommands::Services notes;
    notes.document = m_document;
    notes.view = m_scrollBox;
    notes.dialogs = m_services.dialogs;
    notes.texts = &m_lang;
    notes.parent = this;
    notes.options = [this] { return AnnotationOptions{m_options.TxtPenWidth, m_options.TxtPenColr, m_options.FontName}; };
    notes.setStatusText = [this](const QString &t) { m_statusBar->setPanelText(0, t); };
    notes.afterResize = [this] { applyViewModes(); };
    // The annotation tools ask the cutter controller whether a crop frame is active at that
    // moment.
    notes.frameActive = [this] {
        const auto &frame = m_cutters->controller().frame();
        return frame && frame->Active;
    };
    notes.movePointer = [this](QPoint delta) { movePointerBy(delta); };
    notes.confinePointer = [this](bool on) { ConfinePointer(on); };
    notes.pictureFits = [this] { return pictureFitsBox(); };
    notes.pointerInPicture = [this] {
        QWidget *vp = m_scrollBox->viewport();
        // Unlike the cutters, the annotations take the global pointer position from QCursor.
        return m_scrollBox->pictureCoordinates(vp->mapFromGlobal(QCursor::pos()));
    };
    notes.screenSize = [this] { return screen() ? screen()->size() : QSize(1024, 768); };
    notes.pointerImage = [this] {
        if (!m_services.grabber)
            return QImage();
        const auto pointer = m_services.grabber->pointer();
        return pointer ? pointer->image : QImage();
    };
    m_annotations = new AnnotationCommands(notes, this);
    // Installed once the annotations exist: from here on, this window's eventFilter sees events
    // for every object of the application.
    qApp->installEventFilter(this);

    ViewCommands::Services view;
    view.options = &m_options;
    view.document = m_document;
    view.view = m_scrollBox;
    view.grabber = m_services.grabber;
    view.texts = &m_lang;
    view.parent = this;
    view.fitWindow = [this] { FitWindowToPicture(); };
    view.setStatusText = statusText;
    view.statusText = [this](int panel) { return m_statusBar->panelText(panel); };
    m_view = new ViewCommands(view, this);

    CaptureCommands::Services c;
    c.options = &m_options;
    c.document = m_document;
    c.files = m_files.get();
    c.grabber = m_services.grabber;
    c.sound = m_services.sound;
    c.dialogs = m_services.dialogs;
    c.texts = &m_lang;
    c.parent = this;
    c.hideProgram = [this] { hideForCapture(); };
    // MinAScan is read when the capture ends, so a change made during the capture still decides
    // between the tray and the window.
    c.showProgram = [this] { showAfterCapture(m_options.MinAScan); };
    c.afterNewPicture = [this] { applyViewModes(); };
    c.centreProgram = [this] { centreOnDesktop(*this); };
    c.setStatusText = [this](const QString &t) { m_statusBar->setPanelText(0, t); };
    // OV5.ini is loaded on each call. A file that fails to load gives an empty program path.
    c.remoteProgram = [] {
        // Read with the profile rules of the file (a general settings reader would take the
        // value apart at "," and ";" and rewrite the file in its own way).
        ov::platform::IniFile ini;
        if (!ini.load(ov::platform::programFile(QStringLiteral("OV5.ini")), nullptr))
            return QString();
        return ini.value(QStringLiteral("OV_NetGrabber"), QStringLiteral("AppPath"), QString());
    };
    // The program starts detached, with no arguments; the result of the start is ignored.
    c.startProgram = [](const QString &program) { QProcess::startDetached(program, {}); };
    c.switchesChanged = [this] { switchesChanged(); };
    c.releaseCutterFrame = [this] { m_cutters->ReleaseCutterFrame(); };
    c.printPicture = [this] { m_printing->PrintClick(); };
    c.sendToEditor = [this](const QImage &picture) { m_handOver->SendToExternalEditor(picture); };
    c.hideToTray = [this] { HideToTray(); };
    // The pointer hook is our own grab on X11 and the recorder's hooks come from the hook
    // library; elsewhere the null binding reports nothing.
    m_hookBinding = m_services.windowElements
                        ? new ov::hooks::LibraryHookBinding(QCoreApplication::applicationDirPath(), this)
                        : new ov::hooks::HookBinding(this);
    c.windowElements = m_services.windowElements;
    c.hooks = m_hookBinding;
    c.restoreProgram = [this] { showAfterCapture(false); };
    // The blocked flag is kept for the tray menu, and a tray menu already open is hidden at once
    // when blocking starts.
    c.setTrayMenuEnabled = [this](bool on) {
        m_trayMenuBlocked = !on;
        if (!on && m_trayMenu)
            m_trayMenu->hide();
    };
    m_capture = new CaptureCommands(c, this);
    // The delay is copied once here from the loaded options.
    m_capture->workingDelay = m_options.ScanDelay;
    connect(this, &TMainForm::startScanRequested, m_capture, [this] { m_capture->ScanClick(false); });
    connect(this, &TMainForm::startDesktopScanRequested, m_capture, [this] { m_capture->DeskMenuItemClick(true); });
    // Each of the two tools returns after handing over to its file tool. Any other tool, or a
    // missing handler, shows the not-available message.
    connect(m_capture, &CaptureCommands::toolNotAvailable, this, [this](int tool) {
        // The scan tools "Dateien" and "Text" lead to the file tools.
        if (tool == 10 && m_tools)
            return m_tools->CompareFiles();
        if (tool == 11 && m_textSearch)
            return m_textSearch->ScanTxtMenuItemClick();
        message(QString(), GetText(QStringLiteral("showmsg_tool_not_available")), MsgIcon::Information, MsgButtons::Ok);
    });

    // Created before the recorder session and the hotkey commands, which both take it.
    m_hotkeys = new ov::platform::GlobalHotkeys(this);

    ov::video::RecorderSession::Services rec;
    rec.controller.grabber = m_services.grabber;
    rec.controller.defaultFolder = ov::platform::programFile(QStringLiteral("AviPics"));
    // Builds a fresh RecorderSettings from the options on each call, so option changes apply to
    // the next recording.
    rec.controller.settings = [this] {
        ov::video::RecorderSettings r;
        r.folder = m_options.TmpAviPath;
        r.timerMs = m_options.AviTimerIntrv;
        r.noTimerSound = m_options.NoAviTimerSound;
        r.scanSound = m_options.ScanSound;
        r.grabberSetting = m_options.VdoPixVal;
        r.frameInit = m_options.AviFrameInit;
        r.moveGrabber = m_options.MoveGrabber;
        r.bmpPixelFormat = m_options.BmpPixForm;
        r.bmpMonochrome = m_options.BmpMonochrome;
        r.framesPerSecond = m_options.AviFramePerSec;
        r.deleteAfter = m_options.TmpAviDel;
        r.copyAfter = m_options.AVICopyDir;
        r.copyPath = m_options.AviCopyPath;
        return r;
    };
    // With a sound player and the capture sound wanted, the configured capture sound plays;
    // otherwise the application beeps.
    rec.controller.sound = [this](bool captureSound) {
        if (captureSound && m_services.sound)
            m_services.sound->play(ov::platform::programFile(ov::capture::captureSoundFile(m_options)));
        else
            QApplication::beep();
    };
    rec.hooks = m_hookBinding;
    rec.hotkeys = m_hotkeys;
    rec.dialogs = m_services.dialogs;
    rec.texts = &m_lang;
    rec.registry = m_services.registry;
    rec.mainWindow = this;
    rec.hideProgram = [this] { hideForCapture(); };
    rec.showProgram = [this] { showAfterCapture(false); };
    rec.setTrayMenuEnabled = [this](bool on) {
        m_trayMenuBlocked = !on;
        if (!on && m_trayMenu)
            m_trayMenu->hide();
    };
    // While the recorder is open, the hotkey commands are blocked. They are null-checked because
    // they are created later in this method.
    rec.setRecorderOpen = [this](bool open) {
        if (m_hotkeyCommands)
            m_hotkeyCommands->blocked = open;
    };
    rec.setFolder = [this](const QString &folder) { m_options.TmpAviPath = folder; };
    ov::video::VideoCommands::Services video;
    video.dialogs = m_services.dialogs;
    video.texts = &m_lang;
    video.registry = m_services.registry;
    video.grabberSetting = [this] { return int(m_options.VdoPixVal); };
    video.setRecordingFolder = [this](const QString &folder) { m_options.TmpAviPath = folder; };
    video.openAsDocument = [this](const QString &file) { m_files->OpenFileByName(file); };
    // m_recorder is assigned further down; the lambda only runs after that. A null bar does
    // nothing.
    video.activateAviBar = [this] {
        if (ov::video::TSaveAviEdtForm *bar = m_recorder->bar()) {
            bar->show();
            bar->raise();
            bar->activateWindow();
        }
    };
    m_video = new ov::video::VideoCommands(video, this, this);

    ov::output::PrintCommands::Services printing;
    // Gives an empty image when the document has no graphic. The same lambda serves the hand-over
    // commands below.
    printing.picture = [this] { return m_document->graphic() ? m_document->graphic()->toImage() : QImage(); };
    printing.settings = [this] { return ov::output::printSettingsFrom(m_options); };
    printing.printerIndex = [this] { return int(m_options.PrPrinterIndex); };
    printing.previewMaximised = [this] { return bool(m_options.PrPrevMaxStart); };
    printing.userLine = [this] { return GetText(QStringLiteral("rep_name")) + ov::platform::currentUserName(); };
    printing.previewFailed = [this] {
        message(QString(), GetText(QStringLiteral("showmsg_preview_failed")), MsgIcon::Warning, MsgButtons::Ok);
    };
    m_printing = new ov::output::PrintCommands(printing, this, this);

    ov::output::HandOverCommands::Services handOver;
    handOver.options = &m_options;
    handOver.dialogs = m_services.dialogs;
    handOver.parent = this;
    handOver.picture = printing.picture;
    handOver.text = [this](const QString &key) { return GetText(key); };
    // The editor switches without an editor program: the Options dialog on their page.
    handOver.openOptions = [this](int page) { ShowOptionsDialog(page); };
    m_handOver = new ov::output::HandOverCommands(handOver, this);
    ov::output::MailCommands::Services mail;
    m_secrets = ov::platform::makeSecretStoreOnFirstUse();
    mail.options = &m_options;
    mail.picture = [this]() -> const ov::formats::Graphic * { return m_document->graphic(); };
    mail.saveOptions = [this] { return ov::document::saveOptionsFor(m_options, false); };
    mail.dialogs = m_services.dialogs;
    mail.texts = &m_lang;
    mail.secrets = m_secrets.get();
    mail.programFolder = ov::platform::programFolder();
    // Asks in password echo mode. Cancel gives nullopt, so the mail command can stop instead of
    // sending with an empty password.
    mail.askPassword = [this](const QString &account) -> std::optional<QString> {
        bool ok = false;
        const QString password = QInputDialog::getText(this, QStringLiteral("SMTP"),
                                                       GetText(QStringLiteral("showmsg_smtp_password")) + QLatin1Char(' ') + account,
                                                       QLineEdit::Password, QString(), &ok);
        return ok ? std::optional<QString>(password) : std::nullopt;
    };
    // A new attachment shows up when the explorer lists the attachment folder.
    mail.attachmentWritten = [this](const QString &) {
        // The explorer is refreshed only while its selected node is the attachment folder.
        if (m_explorer && m_explorer->SelectedNodeText() == QLatin1String("Attach"))
            m_explorer->Refresh();
    };
    m_mail = new ov::output::MailCommands(mail, this, this);
    // These recorder services need m_video and m_explorer, so they are filled in only now. The
    // session itself is built once all fields are set.
    rec.play = [this](const QString &file) { m_video->PlayAvi(file); };
    rec.fileExplorerInUse = [this] { return bool(m_options.FileExp); };
    rec.showFrameFolder = [this] {
        m_explorer->SetFileExplorerShown(true);
        m_explorer->SelectInternNode(5); // "AVI-Build"
    };
    rec.chosenFrame = [this] { return m_explorer->navForm() ? m_explorer->navForm()->selectedPath() : QString(); };
    rec.barPlace = [this]() -> std::optional<QPoint> {
        // Under the floating file explorer in magnetic mode.
        ov::explorer::TNavBDForm *nav = m_explorer->navForm();
        // The bar goes one pixel below the file explorer only while it is visible, floating and
        // magnetic. Otherwise it gets no fixed place.
        if (nav && nav->isVisible() && nav->isFloating() && m_options.MagneticFE)
            return nav->frameGeometry().bottomLeft() + QPoint(0, 1);
        return std::nullopt;
    };
    // Writes the current graphic as a BMP with the saved bitmap options. It fails with the
    // no-picture text when the document is empty.
    rec.savePictureOver = [this](const QString &path, QString *error) {
        if (!m_document->graphic()) {
            *error = GetText(QStringLiteral("showmsg_no_fsave"));
            return false;
        }
        ov::formats::Bitmap bitmap(m_document->graphic()->toImage());
        return ov::formats::saveGraphic(bitmap, path, ov::formats::FmtBmp,
                                        ov::document::saveOptionsFor(m_options, false), error);
    };
    rec.mainWindowRect = [this]() -> std::optional<QRect> {
        // Gives the main window's frame only while it is visible, so the recorder ignores a hidden
        // window.
        return isVisible() ? std::optional<QRect>(frameGeometry()) : std::nullopt;
    };
    m_recorder = new ov::video::RecorderSession(rec, this);
    connect(m_recorder, &ov::video::RecorderSession::barShown, m_video, &ov::video::VideoCommands::setAviBarShown);
    // Any crop frame is released before the recorder starts.
    connect(m_capture, &CaptureCommands::recorderRequested, this, [this] {
        m_cutters->ReleaseCutterFrame();
        m_recorder->start();
    });
    HotkeyCommands::Services h;
    h.options = &m_options;
    h.document = m_document;
    h.files = m_files.get();
    h.capture = m_capture;
    h.grabber = m_services.grabber;
    h.sound = m_services.sound;
    h.dialogs = m_services.dialogs;
    h.texts = &m_lang;
    h.parent = this;
    h.programVisible = [this] { return isVisible() && !isMinimized(); };
    h.hideForCapture = [this] { hideForCapture(); };
    h.showProgram = [this] { showAfterCapture(false); };
    h.hideToTray = [this] { HideToTray(); };
    h.sendToEditor = [this](const QImage &picture) { m_handOver->SendToExternalEditor(picture); };
    h.popupPopdown = [this] { trayPopupPopdown(); };
    h.afterNewPicture = [this] { applyViewModes(); };
    h.trayImagesChanged = [this] { ApplyTrayImages(); };
    h.insertPointer = [this] {
        if (m_annotations)
            m_annotations->ArmCursorInsertion(m_options.HotkeyCursor);
    };
    m_hotkeyCommands = new HotkeyCommands(h, m_hotkeys, this);
    // The main window keeps the hotkeys; every other window of ours gets its keys.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_hotkeyCommands, [this](QWindow *focus) {
        // true only when the focus is on another window of this application. Focus on the main
        // window, or on none, gives false.
        m_hotkeyCommands->setOwnWindowActive(focus && focus != windowHandle());
    });

    ProgramCommands::Services p;
    p.options = &m_options;
    p.dialogs = m_services.dialogs;
    p.grabber = m_services.grabber;
    p.parent = this;
    p.text = [this](const QString &key) { return GetText(key); };
    p.closeProgram = [this] { closeProgram(); };
    p.popupPopdown = [this] { trayPopupPopdown(); };
    p.showInfo = [this] { showInfo(); };
    p.statusBarChanged = [this] { applyStatusBarSettings(); };
    p.setLanguage = [this](int index) { setLanguage(index); };
    p.showOptions = [this] { ShowOptionsDialog(); };
    // The gate is a child of this window and reads ControlHints on each check.
    new ToolTipGate([this] { return m_options.ControlHints; }, this);
    m_program = new ProgramCommands(p, this);

    ov::tools::ToolCommands::Services tools{m_services.dialogs, &m_lang, this};
    tools.menuBar = [this] { return static_cast<const QMenuBar *>(m_menuBar); };
    tools.hotkeys = [this] {
        const TOrvistoOptions &o = m_options;
        // The six hotkey codes, in HK1 to HK6 order.
        return std::array<int, 6>{o.HK1, o.HK2, o.HK3, o.HK4, o.HK5, o.HK6};
    };
    m_tools = new ov::tools::ToolCommands(tools, this);
    ov::tools::TextSearchCommands::Services search;
    search.dialogs = m_services.dialogs;
    search.texts = &m_lang;
    search.parent = this;
    search.appendResults = &m_options.DelLastTextscanResult;
    search.registry = m_services.registry;
    search.dockPane = [this](TBaseDockForm *pane) { m_dockPanels->addDockWindow(pane, TDockPanels::Role::TextOutput); };
    search.openFile = [](const QByteArray &path) { return ov::platform::openPathWithDesktop(path); };
    m_textSearch = new ov::tools::TextSearchCommands(search, this);
    ov::tools::ExeToolCommands::Services exeTools;
    exeTools.dialogs = m_services.dialogs;
    exeTools.texts = &m_lang;
    exeTools.registry = m_services.registry;
    exeTools.parent = this;
    // The stored format index is clamped to 0..7 before the cast. For example, 9 becomes 7 and -1
    // becomes 0.
    exeTools.bitmapFormat = [this] { return static_cast<ov::formats::PixelFormat>(qBound(0, int(m_options.BmpPixForm), 7)); };
    exeTools.bitmapMonochrome = [this] { return bool(m_options.BmpMonochrome); };
    m_exeTools = new ov::tools::ExeToolCommands(exeTools, this);

    ov::explorer::BrowserCommands::Services browser;
    browser.dialogs = m_services.dialogs;
    browser.texts = &m_lang;
    browser.registry = m_services.registry;
    browser.folders = [this] {
        ov::explorer::BrowseFolders f;
        f.outDir = m_options.OutDir;
        f.autoPrefix = m_options.FileName;
        f.autoExtension = ov::formats::FormatExtension(m_options.FileTyp);
        f.autosaveFolder = ov::platform::programFile(QStringLiteral("Autosave"));
        return f;
    };
    browser.takeIntoDocument = [this](const QString &path, const ov::formats::Graphic &graphic) {
        // Converted in memory: nothing is written beside the user's file.
        m_document->TakeUndoCopy();
        m_document->setGraphic(std::make_unique<ov::formats::Bitmap>(ov::formats::conversionBitmap(graphic)));
        m_document->DocHasFile = true;
        m_document->DocFileName = path;
        // mid(1) drops the first character of lowerExtension's result, leaving the bare extension.
        const QString ext = ov::formats::lowerExtension(path).mid(1);
        // With OAsBmp off, the label is the extension, for example "png". With it on, "bmp" stays
        // "bmp" and any other extension gets kBitmapOfPrefix in front.
        m_document->setFormatLabel(!m_options.OAsBmp ? ext
                                   : ext == QLatin1String("bmp") ? QStringLiteral("bmp")
                                                                 : ov::document::kBitmapOfPrefix + ext);
        // stateChanged is emitted here so that documentStateChanged updates the format panel and
        // the file image.
        emit m_document->stateChanged();
    };
    m_browser = new ov::explorer::BrowserCommands(browser, this, this);

    ov::explorer::DateSearchCommands::Services dateSearch;
    dateSearch.dialogs = m_services.dialogs;
    dateSearch.texts = &m_lang;
    dateSearch.autosaveFolder = [] { return ov::platform::programFile(QStringLiteral("Autosave")); };
    dateSearch.outDir = [this] { return m_options.OutDir; };
    dateSearch.homeFolder = QDir::homePath();
    dateSearch.hasSystemSearch = [](const QString &folder) { return ov::platform::findDesktopSearch(folder).has_value(); };
    dateSearch.startSystemSearch = [](const QString &folder) { return ov::platform::startDesktopSearch(folder); };
    // Only the matches are passed on; the find options are not used here.
    dateSearch.showResults = [this](const ov::explorer::TFindOptions &, const QStringList &matches) {
        m_explorer->ShowDateSearchResults(matches);
    };
    m_dateSearch = new ov::explorer::DateSearchCommands(dateSearch, this, this);

    ov::explorer::ExplorerCommands::Services ex;
    ex.dialogs = m_services.dialogs;
    ex.texts = &m_lang;
    ex.registry = m_services.registry;
    ex.options = &m_options;
    ex.mounts = ov::platform::createMountTable();
    ex.iniPath = ov::platform::programFile(QStringLiteral("OV5.ini"));
    ex.autosaveFolder = ov::platform::programFile(QStringLiteral("Autosave"));
    ex.recordingFolder = ov::platform::programFile(QStringLiteral("AviPics"));
    ex.home = QDir::homePath();
    ex.today = [] { return QDate::currentDate(); };
    ex.dock = [this](TBaseDockForm *form) { m_dockPanels->addDockWindow(form, TDockPanels::Role::Explorer); };
    ex.dockLeft = [this](TBaseDockForm *top, TBaseDockForm *bottom) {
        // As a stored layout is applied: docking by the program keeps the magnetic flag.
        DockPanelLayout layout;
        layout.width = TDockPanels::kSidePanelWidth;
        // Each window gets half the picture box height, but at least 120. For example, a 300-pixel
        // box gives 150 and a 200-pixel box gives 120.
        const int half = std::max(120, m_scrollBox->height() / 2);
        layout.windows = {{top->ClassName(), half, true}, {bottom->ClassName(), half, true}};
        m_dockPanels->applyPanelLayout(Qt::LeftDockWidgetArea, layout);
    };
    ex.snapMagnetic = [this] { return m_dockPanels->snapMagnetic(frameGeometry(), m_options.ExpDimParts); };
    ex.magneticChanged = [this] { m_dockPanels->updateDockRules(); };
    // The request is handled by the connection made in createWindow. openFile reports true only if
    // the document now holds exactly that path. An AVI is only queued for playing, so it reports
    // false unless that path was already open.
    ex.openFile = [this](const QString &path) {
        emit openFileRequested(path);
        return m_document->DocHasFile && m_document->DocFileName == path;
    };
    ex.endCropFrame = [this] { m_cutters->ReleaseCutterFrame(); };
    ex.showFileInfo = [this](const QString &path) {
        // The information window must not resize the main window meanwhile.
        const bool autoSize = m_options.AutoWinSize;
        m_options.AutoWinSize = false;
        m_exeTools->ShowFileInfo(path, false);
        // The option is restored at once, so only this one call runs with automatic sizing off.
        m_options.AutoWinSize = autoSize;
    };
    ex.openWithDesktop = [](const QString &path, QString *error) { return ov::platform::openWithDesktop(path, error); };
    ex.fileManager = ov::platform::createFileManager();
    ex.findProgram = [](const QString &program) { return QStandardPaths::findExecutable(program); };
    ex.startProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    ex.moveToTrash = [](const QString &path, QString *error) { return ov::platform::moveToTrash(path, error); };
    ex.documentFile = [this] { return m_document->DocHasFile ? m_document->DocFileName : QString(); };
    // The services are moved in, including the mount table and file manager made above.
    m_explorer = new ov::explorer::ExplorerCommands(std::move(ex), this, this);
    // "Dat&um..." selects the explorer's date node, which asks for the search by date.
    connect(m_explorer, &ov::explorer::ExplorerCommands::dateSearchRequested, m_dateSearch,
            [this] { m_dateSearch->RunDateSearch(); });

    ov::batch::BatchServices batch;
    batch.dialogs = m_services.dialogs;
    batch.texts = &m_lang;
    batch.registry = m_services.registry;
    batch.programFolder = ov::platform::programFolder();
    batch.preview = [this](const QString &file) { m_browser->ShowPreview(file, QApplication::activeWindow()); };
    batch.openFile = [](const QString &file) { return ov::platform::openWithDesktop(file); };
    m_batch = new ov::batch::BatchCommands(batch, this, this);

    // findCommand searches these sets in this order and returns the first match, so a name found
    // in an earlier set wins.
    m_commandSets = {&m_batch->commands(), &m_capture->commands(), &m_files->commands(), &m_edit->commands(), &m_pixels->commands(),
                     &m_cutters->commands(), &m_annotations->commands(), &m_view->commands(),
                     &m_hotkeyCommands->commands(), &m_program->commands(), &m_tools->commands(),
                     &m_textSearch->commands(), &m_exeTools->commands(), &m_browser->commands(),
                     &m_explorer->commands(), &m_dateSearch->commands(), &m_video->commands(), &m_printing->commands(),
                     &m_handOver->commands(), &m_mail->commands()};
}

QRect TMainForm::confinementArea() const
{
    // The window's outer bounds, less the borders, the status bar and the top palette rows.
    const QRect outer = frameGeometry();
    // The top edge skips palette 0 plus 45 pixels. For example, a frame from (0,0) to (799,599)
    // with a 30-pixel palette gives the rect (6,75)-(793,574).
    const int top = m_workspace->palette(0)->height() + 45;
    return QRect(QPoint(outer.left() + 6, outer.top() + top), QPoint(outer.right() - 6, outer.bottom() - 25));
}

bool TMainForm::pictureFitsBox() const
{
    const QSize picture = m_scrollBox->pictureLogicalSize();
    const QSize box = m_scrollBox->viewport()->size();
    // The picture fits only when the viewport is at least as large as the picture in both width
    // and height.
    return box.width() >= picture.width() && box.height() >= picture.height();
}

void TMainForm::ConfinePointer(bool on)
{
    if (!on) {
        m_pointerControl->release();
        return;
    }
    // An invalid area, as in a very small window, leaves the pointer free.
    if (const QRect area = confinementArea(); area.isValid())
        m_pointerControl->confine(area);
}

void TMainForm::movePointerBy(QPoint delta)
{
    // A warp passes the barriers: keep keyboard moves inside the confinement ourselves.
    QPoint to = m_pointerControl->position() + delta;
    // For example, with an area from x 6 to x 793, a move to x 800 is clamped to 793.
    if (m_pointerControl->confined()) {
        const QRect area = confinementArea();
        to.setX(std::clamp(to.x(), area.left(), area.right()));
        to.setY(std::clamp(to.y(), area.top(), area.bottom()));
    }
    m_pointerControl->moveTo(to);
}

QAction *TMainForm::findCommand(const QString &name) const
{
    // The palette submenu is not part of any command set. It is made in placeCommands and answers
    // to this name alone.
    if (name == QLatin1String("AMenuItem"))
        return m_paletteSubmenu->menuAction();
    for (const CommandSet *set : m_commandSets)
        if (QAction *a = set->find(name))
            return a;
    return nullptr;
}

void TMainForm::placeCommands()
{
    // The submenu must exist before PlaceMenus, whose lookup returns its action for "AMenuItem".
    m_paletteSubmenu = m_workspace->createPaletteSubmenu(this);
    const CommandLookup lookup = [this](const QString &name) { return findCommand(name); };
    PlaceMenus(m_menuBar, lookup);
    // Opening one of these menus clears the hint panel for the entries' own hints.
    for (const char *name : {"DateiMenuItem", "BearbeitenMenuItem", "ExtrasMenuItem", "OptionenMenuItem"})
        if (auto *menu = m_menuBar->findChild<QMenu *>(QLatin1String(name)))
            connect(menu, &QMenu::aboutToShow, this, [this] { m_statusBar->setPanelText(0, QString()); });
    // The palettes: buttons first, so a palette without any stays out of sight.
    FillPalettes(*m_workspace, lookup);

    // The picture's context menu, filled at its first popup with the picture commands.
    auto *pictureMenu = new TBarPopupMenu(QStringLiteral("Orvisto 5.0 Professional"), this);
    pictureMenu->setObjectName(QStringLiteral("GrEdtBarPopupMenu"));
    m_scrollBox->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_scrollBox->viewport(), &QWidget::customContextMenuRequested, this, [this, pictureMenu](const QPoint &at) {
        // The menu is filled at its first popup, once every command exists.
        if (pictureMenu->isEmpty())
            PlacePictureMenu(pictureMenu, [this](const QString &name) { return findCommand(name); });
        // In focus mode the menu ends with the focus entries; outside it, without them.
        static const char *const focusEntries[] = {"FocObjStretchMenuItem", "FocObjNormalMenuItem"};
        const bool focus = m_scrollBox->mode() == ov::document::PictureView::Mode::Focus;
        QAction *first = findCommand(QLatin1String(focusEntries[0]));
        // Entries are added or removed only when the view's focus mode and the menu's current
        // contents disagree, so repeated popups never add duplicates.
        if (first && focus != pictureMenu->actions().contains(first)) {
            if (focus) {
                pictureMenu->addSeparator()->setObjectName(QStringLiteral("FocusSeparator"));
                for (const char *name : focusEntries)
                    pictureMenu->addAction(findCommand(QLatin1String(name)));
            } else {
                // actions() returns a copy of the list, so removing actions while looping over it
                // is allowed.
                for (QAction *a : pictureMenu->actions())
                    if (a->objectName() == QLatin1String("FocusSeparator"))
                        pictureMenu->removeAction(a);
                for (const char *name : focusEntries)
                    pictureMenu->removeAction(findCommand(QLatin1String(name)));
            }
        }
        // The menu opens only when it has entries and the document holds a picture.
        if (!pictureMenu->isEmpty() && m_document->hasPicture())
            pictureMenu->popup(m_scrollBox->viewport()->mapToGlobal(at));
    });
}

void TMainForm::createWindow()
{
    Registry &reg = *m_services.registry;
    // Window position; centred when none can be restored.
    if (!LoadWindowPos(RegKey(reg, Hive::CurrentUser, QLatin1String(kGuiKey)), *this))
        centreOnDesktop(*this);

    // The options load after the window's place and before any command is created, since
    // createCommands copies some of them, such as ScanDelay.
    LoadOptions(reg, m_options);
    // Folders stored in the Windows form lead nowhere here: the user's pictures folder.
    AdaptWindowsFolders(m_options);

    // The fast-save counter starts at the number of bitmaps already in Autosave/.
    m_fastSaveCounter = QDir(ov::platform::programFile(QStringLiteral("Autosave")))
                            .entryList({QStringLiteral("*.bmp")}, QDir::Files)
                            .size();
    m_startDate = QDate::currentDate();
    m_maximiseToggle = 1;

    // The recent files; a choice is opened after the menu has closed.
    m_recentFiles = new ov::document::THistoryList(reg, this);
    m_recentFiles->LoadFrom(QLatin1String(kGuiKey), QStringLiteral("Recent"));
    // A choice from the recent files arrives through postOpenFile rather than opening here.
    connect(m_recentFiles, &ov::document::THistoryList::OnSelect, this, &TMainForm::postOpenFile);

    // The order is fixed: the commands need m_recentFiles and the loaded options, placeCommands
    // needs the commands, and the status bar settings need m_program.
    createCommands();
    placeCommands();
    applyStatusBarSettings();

    ApplyBackgroundColor();
    // The program commands learn once here whether help is available.
    m_program->setHelpAvailable(helpAvailable());

    // The palettes' places and flags of the last run. Floating ones wait for the main window:
    // mapped before it, the window manager would not keep them above it.
    if (m_workspace->load(reg))
        QMetaObject::invokeMethod(this, [this] { setColourPicker(true); }, Qt::QueuedConnection);
    // The tool windows stay hidden here.
    m_workspace->setToolWindowsVisible(false);
    m_picEdit = LoadPicEditSettings(reg);
    // The stored marker is taken modulo 128, so the index passed is 0 to 127.
    m_annotations->SelectMarker(m_picEdit.marker % 128);

    applyViewModes();

    // The extension is lowercased, so "A.AVI" plays as a video too.
    connect(this, &TMainForm::openFileRequested, this, [this](const QString &file) {
        // A video (on the command line, dropped or sent) plays in the viewer, once the
        // window stands.
        const QString ext = QFileInfo(file).suffix().toLower();
        if (ext == QLatin1String("avi")) {
            // Playback is queued, so it starts after the current event has finished.
            QMetaObject::invokeMethod(this, [this, file] { m_video->PlayAvi(file); }, Qt::QueuedConnection);
            return;
        }
        // The JPEG scaling window belongs to JPEG pictures.
        if (ext != QLatin1String("jpg") && ext != QLatin1String("jpeg"))
            m_view->closeJpgScale();
        m_files->OpenFileByName(file);
    });
    // The idle updater must exist before documentChanged, which runs it only when m_idle is set.
    createIdleCommands();
    documentChanged();
    // The explorers and the text-output pane arrive with their windows; the panels and the
    // dock rules are ready for them.
    m_dockPanels->updateDockRules();
    // The dock rules are set before the stored layout is restored into the panels.
    m_dockPanels->RestoreDockLayout(reg, m_options.FileExp);
    // Without a stored place the pair starts docked in the left panel.
    m_explorer->placeAtStart(RegKey::open(reg, Hive::CurrentUser, guiSubKey(QStringLiteral("TDirBDForm")), false).has_value()
                             || RegKey::open(reg, Hive::CurrentUser, guiSubKey(QStringLiteral("LeftDockPanel")), false).has_value());

    // Only the first argument is opened, queued until the event loop runs, after construction has
    // finished.
    if (!m_services.arguments.isEmpty())
        QMetaObject::invokeMethod(this, [this, file = m_services.arguments.first()] { openFile(file); },
                                  Qt::QueuedConnection);
}

void TMainForm::createIdleCommands()
{
    // The snapshot is built anew on each idle run. Panel 6 holds the document's format label.
    m_idle = new TIdleCommands(TIdleCommands::groupsOf(m_commandSets), [this] {
        IdleSnapshot s;
        s.hasPicture = m_document->hasPicture();
        s.plainBitmap = m_document->isEditable();
        s.formatPanel = m_statusBar->panelText(6);
        return s;
    }, this);
    // Runs on every idle pass after the command updates, refilling the coordinate and hint panels
    // whenever they are empty.
    m_idle->alsoOnIdle = [this] {
        // The switches shown on palette buttons follow the options at once, not only when
        // their menu opens.
        for (const CommandSet *set : m_commandSets)
            set->syncChecks();
        if (m_statusBar->panelText(4).isEmpty())
            m_statusBar->setPanelText(4, QStringLiteral("X: 0   Y: 0"));
        if (m_firstShown && m_statusBar->panelText(0).isEmpty())
            m_statusBar->setPanelText(0, GetText(QStringLiteral("statbar_app_run")));
        // While StatBarHints is off, m_startDate is kept at the current day.
        if (!m_options.StatBarHints && m_startDate != QDate::currentDate())
            m_startDate = QDate::currentDate();
    };
}

bool TMainForm::remoteEntriesVisible() const
{
    return m_capture->remoteAvailable();
}

QImage TMainForm::picture() const
{
    return m_document->image();
}

void TMainForm::documentChanged()
{
    // The view gets the new image first, because FitWindowToPicture reads its logical picture
    // size.
    m_scrollBox->setPicture(m_document->image());
    if (m_options.AutoWinSize)
        FitWindowToPicture();
    if (m_idle)
        m_idle->run();
    // Panel 4 shows the picture's size until the next hover writes coordinates there.
    if (m_document->hasPicture())
        m_statusBar->setPanelText(4, GetText(QStringLiteral("statbar_graphic_txt"))
                                         + QStringLiteral("%1 x %2").arg(m_document->graphic()->width()).arg(m_document->graphic()->height()));
    documentStateChanged();
}

void TMainForm::documentStateChanged()
{
    m_statusBar->setPanelText(6, m_document->formatLabel());
    // The image in panel 10 shows whether the document has a file.
    m_statusBar->setPanelImage(10, m_document->DocHasFile ? 3 : 2);
}

void TMainForm::applyViewModes()
{
    m_view->applyViewModes();
}

void TMainForm::FitWindowToPicture()
{
    if (!m_document->hasPicture())
        return;
    // The window is restored first, because a maximised window keeps its size despite resize.
    if (isMaximized())
        showNormal();
    const QSize picture = m_scrollBox->pictureLogicalSize();
    // The chrome is everything above and below the picture box. For example, a 470-pixel window
    // with a 380-pixel box gives 90; a 640 x 480 picture then asks for 644 x 577.
    const int chrome = height() - m_scrollBox->height();
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The size is capped by the screen's available area less the window frame. Without a screen
    // the cap is 4096 x 4096.
    const QSize limit = s ? s->availableGeometry().size() - (frameGeometry().size() - geometry().size()) : QSize(4096, 4096);
    resize(QSize(picture.width() + 4, picture.height() + chrome + 7).boundedTo(limit));
}

void TMainForm::setColourPicker(bool on)
{
    m_view->setColourPicker(on);
}

void TMainForm::SetToolWindowsVisible(bool show)
{
    m_workspace->setToolWindowsVisible(show);
    m_dockPanels->setToolWindowsVisible(show, m_options.FileExp);
    // The JPEG scaling window belongs to the picture before the capture.
    m_view->closeJpgScale();
    // The other floating windows: hidden now, and back later only if they were shown.
    if (!show) {
        // Only windows visible now are hidden and remembered. A null drop list is skipped by the w
        // test.
        QList<QWidget *> floating = m_view->floatingWindows();
        floating.append(m_dropList.data());
        for (QWidget *w : floating)
            if (w && w->isVisible()) {
                w->hide();
                m_hiddenForCapture.append(w);
            }
        return;
    }
    // The QPointer entries skip any window deleted while hidden.
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenForCapture))
        if (w)
            w->show();
    // The list is cleared so the next capture starts afresh.
    m_hiddenForCapture.clear();
    if (isVisible())
        activateWindow();
}

bool TMainForm::helpAvailable() const
{
    return HelpAvailable();
}

void TMainForm::applyMainLanguage()
{
    // The main window loads the script; every other window takes it from the hub.
    LoadLanguageScript();
    // Language entries are looked up by name, so the menus must already be placed.
    const LanguageEntries entries = languageEntries();
    EnableOfferedLanguages(entries);
    CheckLanguageEntry(entries, m_options.Language);
    m_lang.components().addDescendants(this);
    // The tray menu's widgets join the translated components; it may be null.
    m_lang.components().addDescendants(m_trayMenu.data());
    // The hook re-applies the texts that the plain component translation does not set: scan tool
    // hints, date search hints, the palette submenu, the marker entry and status panels 0 and 2.
    m_lang.AfterApply = [this] {
        ov::capture::SetScanToolHints(m_lang.components(), m_lang);
        m_dateSearch->ApplyHints();
        // The palette submenu takes its caption and hint from message texts.
        if (const QString caption = GetText(QStringLiteral("AMenuItem_Caption")); !caption.isEmpty())
            m_paletteSubmenu->setTitle(caption);
        CommandSet::setHint(m_paletteSubmenu->menuAction(), GetText(QStringLiteral("AMenuItem_Hint")));
        if (QAction *marker = findCommand(QStringLiteral("MarkMenuItem"))) {
            if (const QString caption = GetText(QStringLiteral("MarkMenuItem_Caption")); !caption.isEmpty())
                marker->setText(caption);
            CommandSet::setHint(marker, GetText(QStringLiteral("MarkMenuItem_Hint")));
        }
        if (m_firstShown)
            m_statusBar->setPanelText(0, GetText(QStringLiteral("statbar_app_run")));
        if (const QString colour = GetText(QStringLiteral("statbar_colview")); !colour.isEmpty())
            m_statusBar->setPanelText(2, colour);
    };
    // Switching the hub's language applies the script to every registered window.
    ov::i18n::LanguageHub::instance().SwitchLanguage(m_options.Language);
}

LanguageEntries TMainForm::languageEntries() const
{
    LanguageEntries entries{};
    const char *names[] = {"GermanMenuItem", "EnglishMenuItem", "ItalMenuItem", "SpanMenuItem", "FranceMenuItem"};
    // The names follow language indices 0 to 4, the range setLanguage accepts.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = findCommand(QLatin1String(names[i]));
    return entries;
}

void TMainForm::setLanguage(int languageIndex)
{
    // An index outside 0..4 is ignored and leaves the options unchanged.
    if (languageIndex < 0 || languageIndex > 4)
        return;
    m_options.Language = static_cast<quint8>(languageIndex);
    CheckLanguageEntry(languageEntries(), languageIndex);
    ov::i18n::LanguageHub::instance().SwitchLanguage(languageIndex);
}

void TMainForm::applyStatusBarSettings()
{
    // The bar shows when either flag is set; OnceCellStatbar alone also makes it a single panel.
    const bool shown = m_options.StatBar || m_options.OnceCellStatbar;
    m_statusBar->setSimplePanel(m_options.OnceCellStatbar);
    m_statusBar->setShown(shown);
    // The holder adds 3 pixels above and 2 below its items.
    statusBar()->setFixedHeight(shown ? m_statusBar->height() + 5 : 1);
    // The program commands' check marks follow the status bar flags.
    m_program->commands().syncChecks();
    // Panels 8 and 9 show the MinAScan and PersSave switches; panels 10 and 11 are reset to fixed
    // images.
    m_statusBar->setPanelImage(8, m_options.MinAScan ? 6 : 5);
    m_statusBar->setPanelImage(9, m_options.PersSave ? 0 : 1);
    m_statusBar->setPanelImage(10, 2);
    m_statusBar->setPanelImage(11, 4);
}

void TMainForm::ApplyBackgroundColor()
{
    m_view->applyBackgroundColour();
}

} // namespace ov::app
