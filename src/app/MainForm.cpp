#include "MainForm.h"

#include "AboutForm.h"
#include "ActiveDialog.h"
#include "BarPopupMenu.h"
#include "DragDropFilesForm.h"
#include "HotkeyCommands.h"
#include "JpgScaleForm.h"
#include "MainLanguage.h"
#include "CaptureCommands.h"
#include "BitmapFileImage.h"
#include "ColViewForm.h"
#include "ColourIndex.h"
#include "DialogService.h"
#include "ProgramImages.h"
#include "SplashForm.h"
#include "StatusBar.h"
#include "TrayAnimation.h"
#include "WindowPlacement.h"
#include "ControlBar.h"
#include "DockPanels.h"
#include "IdleCommands.h"
#include "PaletteButtons.h"
#include "Workspace.h"

#include "FileCommands.h"

#include "document/Document.h"
#include "formats/FormatTable.h"
#include "document/DocumentRules.h"
#include "document/HistoryList.h"
#include "document/PictureView.h"
#include "i18n/LanguageHub.h"
#include "i18n/TextSource.h"
#include "platform/DesktopOpen.h"
#include "platform/DesktopSession.h"
#include "platform/DesktopWindows.h"
#include "platform/InstanceChannel.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/GlobalHotkeys.h"
#include "platform/ScreenGrabber.h"
#include "platform/X11Window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QUrl>
#include <QClipboard>
#include <QCursor>
#include <QLocale>
#include <QMimeData>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace ov::app {

using ov::platform::Hive;
using ov::platform::InstanceMessage;
using ov::platform::RegKey;
using ov::platform::Registry;

namespace {

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const char kTitle[] = "Orvisto 5.0";

QAction *addNamedAction(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

} // namespace

TMainForm::TMainForm(MainFormServices services, QWidget *parent)
    : QMainWindow(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QLatin1String(kTitle));
    setWindowIcon(programIcon());
    resize(630, 470);
    m_document = new ov::document::TDocument(this);
    connect(m_document, &ov::document::TDocument::pictureChanged, this, &TMainForm::documentChanged);
    connect(m_document, &ov::document::TDocument::stateChanged, this, &TMainForm::documentStateChanged);
    buildWindow();
    buildMenus();
    createWindow();
    buildTray();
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
    return m_services.dialogs->messageBox(this, caption, text, icon, buttons);
}

void TMainForm::buildWindow()
{
    // Top: the control bar with the menu tool bar and the seven palettes.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MenuToolBar"));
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
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    TDockPanels::Services dock;
    dock.magneticMode = [this] { return m_options.MagneticFE; };
    dock.magneticOff = [this] { m_options.MagneticFE = false; };
    m_dockPanels = new TDockPanels(this, dock);

    // The status bar sits under everything, below the bottom dock panel.
    auto *holder = new QStatusBar(this);
    holder->setSizeGripEnabled(false);
    holder->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }")); // the panels draw their own frames
    holder->setContentsMargins(0, 0, 0, 0);
    m_statusBar = new TContrStatusBar(holder);
    holder->addWidget(m_statusBar, 1);
    setStatusBar(holder);
    connect(m_statusBar, &TContrStatusBar::panelClicked, this, [this](int panel, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            StatusPanelAction(panel);
    });
}

void TMainForm::buildMenus()
{
    // The menus that the window's life cycle needs; the commands of the other menus join
    // them as their parts of the program are built.
    QMenu *datei = addMenu(m_menuBar, "DateiMenuItem", QStringLiteral("&Datei"));
    QAction *scan = addNamedAction(datei, "ScanMenuItem", QStringLiteral("S&cannen"), QKeySequence(QStringLiteral("Ctrl+D")));
    connect(scan, &QAction::triggered, this, &TMainForm::startScanRequested);
    QAction *desk = addNamedAction(datei, "DeskMenuItem", QStringLiteral("Scannen Desk&top"));
    connect(desk, &QAction::triggered, this, [this] { m_capture->DeskMenuItemClick(false); });
    QMenu *twain = datei->addMenu(QStringLiteral("Scannen Twain&quelle"));
    twain->setObjectName(QStringLiteral("ScanTwainMenuItem"));
    twain->menuAction()->setObjectName(QStringLiteral("ScanTwainMenuItem"));
    QAction *twainScan = addNamedAction(twain, "TwainScanMenuItem", QStringLiteral("&Scannen..."));
    connect(twainScan, &QAction::triggered, this, [this] { m_capture->ScanTwainMenuItemClick(); });
    // No counterpart here: the imaging control and the scanner control panel stay visible
    // but cannot be chosen.
    addNamedAction(twain, "KodakScanMenuItem", QStringLiteral("&Kodak ImageScan..."))->setEnabled(false);
    addNamedAction(twain, "DoScanPropMenuItem", QStringLiteral("Scanner-&Eigenschaften..."))->setEnabled(false);
    datei->addSeparator();
    buildFileMenu(datei);
    datei->addSeparator();
    QAction *exit = addNamedAction(datei, "ExitMenuItem", QStringLiteral("&Beenden"), QKeySequence(QStringLiteral("Alt+F4")));
    connect(exit, &QAction::triggered, this, &TMainForm::closeProgram);

    buildEditMenu(addMenu(m_menuBar, "BearbeitenMenuItem", QStringLiteral("&Bearbeiten")));

    QMenu *ansicht = addMenu(m_menuBar, "AnsichtMenuItem", QStringLiteral("&Ansicht"));
    buildViewMenu(ansicht);
    ansicht->addSeparator();
    buildSystemMenu(ansicht);
    m_statusBarAction = addNamedAction(ansicht, "StatusBarMenuItem", QStringLiteral("Status&leiste"));
    m_statusBarAction->setCheckable(true);
    connect(m_statusBarAction, &QAction::triggered, this, [this](bool on) {
        m_options.StatBar = on;
        applyStatusBarSettings();
    });
    ansicht->addSeparator();
    m_paletteSubmenu = m_workspace->addPaletteSubmenu(ansicht);

    QMenu *extras = addMenu(m_menuBar, "ExtrasMenuItem", QStringLiteral("&Extras"));
    QAction *script = addNamedAction(extras, "ScriptMenuItem", QStringLiteral("S&kript ausführen"),
                                     QKeySequence(QStringLiteral("Ctrl+F9")));
    connect(script, &QAction::triggered, this, [this] {
        // Only a plain file of the Script folder runs; errors are ignored.
        const QString folder = ov::platform::programFile(QStringLiteral("Script"));
        if (ov::platform::isPlainFileIn(folder, m_options.Script))
            ov::platform::openWithDesktop(QDir(folder).filePath(m_options.Script));
    });

    QMenu *optionen = addMenu(m_menuBar, "OptionenMenuItem", QStringLiteral("&Optionen"));
    buildOptionSwitches(optionen);
    optionen->addSeparator();
    QMenu *sprache = optionen->addMenu(QStringLiteral("&Sprache"));
    sprache->setObjectName(QStringLiteral("LanguageMenuItem"));
    sprache->menuAction()->setObjectName(QStringLiteral("LanguageMenuItem"));
    auto *group = new QActionGroup(this);
    const struct
    {
        const char *name;
        const char *caption;
    } languages[] = {{"GermanMenuItem", "de&utsch"},
                     {"EnglishMenuItem", "e&nglisch"},
                     {"ItalMenuItem", "italienisch"},
                     {"SpanMenuItem", "spanisch"},
                     {"FranceMenuItem", "französisch"}};
    for (int i = 0; i < 5; ++i) {
        QAction *a = addNamedAction(sprache, languages[i].name, QString::fromUtf8(languages[i].caption));
        a->setCheckable(true);
        a->setData(i); // the language index (Tag)
        a->setEnabled(i < 2);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { setLanguage(i); });
        m_languageActions.push_back(a);
    }

    // Opening one of these menus clears the hint panel for the entries' own hints.
    for (QMenu *m : {datei, m_menuBar->findChild<QMenu *>(QStringLiteral("BearbeitenMenuItem")), extras, optionen})
        connect(m, &QMenu::aboutToShow, this, [this] { m_statusBar->setPanelText(0, QString()); });

    // The window menu's commands come with their windows: out of sight while it is empty.
    addMenu(m_menuBar, "FensterMenuItem", QStringLiteral("&Fenster"))->menuAction()->setVisible(false);

    QMenu *hilfe = addMenu(m_menuBar, "HilfeMenuItem", QStringLiteral("&Hilfe"));
    m_handbuchAction = addNamedAction(hilfe, "HandbuchMenuItem", QStringLiteral("Hand&buch"), QKeySequence(Qt::Key_F1));
    QAction *readme = addNamedAction(hilfe, "ReadmeMenuItem", QStringLiteral("R&eadme"));
    connect(readme, &QAction::triggered, this, [this] {
        const QString file = ov::platform::programFile(QStringLiteral("Readme.txt"));
        if (!QFileInfo::exists(file))
            message(QString(), GetText(QStringLiteral("showmsg_no_txt_file_available")), MsgIcon::Information,
                    MsgButtons::Ok);
        else
            ov::platform::openWithDesktop(file);
    });
    hilfe->addSeparator();
    // No window manager here offers a per-program system menu: "Inf&o..." lives in the
    // help menu and in the tray menu.
    m_infoAction = addNamedAction(hilfe, "InfoMenuItem", QStringLiteral("Inf&o..."));
    connect(m_infoAction, &QAction::triggered, this, &TMainForm::showInfo);
}

void TMainForm::buildFileMenu(QMenu *datei)
{
    QAction *open = addNamedAction(datei, "OpenMenuItem", QStringLiteral("Ö&ffnen..."), QKeySequence(QStringLiteral("Ctrl+O")));
    connect(open, &QAction::triggered, this, [this] { m_files->OpenClick(); });
    m_reopenMenu = datei->addMenu(QStringLiteral("Neu &öffnen"));
    m_reopenMenu->setObjectName(QStringLiteral("ReopenMenuItem"));
    m_reopenMenu->menuAction()->setObjectName(QStringLiteral("ReopenMenuItem"));
    QAction *saveAs = addNamedAction(datei, "SaveAsMenuItem", QStringLiteral("Speichern &unter..."),
                                     QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    connect(saveAs, &QAction::triggered, this, [this] { m_files->SaveAsClick(true); });
    QAction *fast = addNamedAction(datei, "FastSaveMenuItem", QStringLiteral("Sch&nell speichern"),
                                   QKeySequence(QStringLiteral("Ctrl+S")));
    connect(fast, &QAction::triggered, this, [this] { m_files->FastSave(); });
    m_fileActions = {saveAs, fast};
}

void TMainForm::buildEditMenu(QMenu *edit)
{
    m_undoAction = addNamedAction(edit, "UndoMenuItem", QStringLiteral("&Rückgängig"), QKeySequence(QStringLiteral("Ctrl+Z")));
    m_undoAction->setEnabled(false);
    connect(m_undoAction, &QAction::triggered, this, [this] { m_document->Undo(); });
    connect(m_document, &ov::document::TDocument::undoAvailableChanged, m_undoAction, &QAction::setEnabled);
    edit->addSeparator();
    QAction *cut = addNamedAction(edit, "CutMenuItem", QStringLiteral("&Ausschneiden"), QKeySequence(QStringLiteral("Ctrl+X")));
    connect(cut, &QAction::triggered, this, [this] {
        if (!m_document->hasPicture())
            return;
        m_document->TakeUndoCopy();
        QGuiApplication::clipboard()->setImage(m_document->image());
        m_document->clear();
        m_document->DocHasFile = false; // the name stays
        m_document->setFormatLabel(ov::document::kNoDocumentLabel);
        m_statusBar->setPanelText(4, QStringLiteral("X: 0  Y: 0"));
        m_scrollBox->setMode(ov::document::PictureView::Mode::Normal);
    });
    QAction *copy = addNamedAction(edit, "CopyMenuItem", QStringLiteral("&Kopieren"), QKeySequence(QStringLiteral("Ctrl+C")));
    connect(copy, &QAction::triggered, this, [this] {
        if (m_document->hasPicture())
            QGuiApplication::clipboard()->setImage(m_document->image());
    });
    m_pasteAction = addNamedAction(edit, "PasteMenuItem", QStringLiteral("&Einfügen"), QKeySequence(QStringLiteral("Ctrl+V")));
    connect(m_pasteAction, &QAction::triggered, this, &TMainForm::pasteFromClipboard);
    // Paste is offered while the clipboard holds a picture; told by the clipboard itself.
    auto updatePaste = [this] {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        m_pasteAction->setEnabled(mime && mime->hasImage());
    };
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, updatePaste);
    updatePaste();
    m_fileActions.push_back(cut);
    m_fileActions.push_back(copy);
    edit->addSeparator();
    // Announced, never built: it stays in the menu, always disabled.
    QAction *watermark = addNamedAction(edit, "WaterMenuItem", QStringLiteral("Wasserzeichen..."));
    watermark->setStatusTip(QStringLiteral("Nicht implementiert"));
    watermark->setToolTip(watermark->statusTip());
    watermark->setEnabled(false);
}

void TMainForm::pasteFromClipboard()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage())
        return;
    // Outside data: decoded by our own bounded readers where the clipboard offers a file format.
    QImage image;
    for (const auto &[mimeType, ext] : {std::pair{"image/png", ".png"}, std::pair{"image/bmp", ".bmp"},
                                         std::pair{"image/jpeg", ".jpg"}, std::pair{"image/gif", ".gif"}}) {
        if (!mime->hasFormat(QLatin1String(mimeType)))
            continue;
        QString error;
        if (auto g = ov::formats::decodeGraphic(mime->data(QLatin1String(mimeType)), QLatin1String(ext), &error)) {
            image = g->toImage();
            break;
        }
    }
    if (image.isNull()) {
        message(QString(), GetText(QStringLiteral("showmsg_except_prob_with_clpbrd")), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    m_document->TakeUndoCopy();
    m_document->setBitmap(image);
    m_document->DocHasFile = false;
    m_document->DocFileName.clear();
    m_document->setFormatLabel(ov::document::kTempBitmapLabel);
}

QImage TMainForm::picture() const
{
    return m_document->image();
}

void TMainForm::documentChanged()
{
    m_scrollBox->setPicture(m_document->image());
    if (m_options.AutoWinSize)
        FitWindowToPicture();
    const bool has = m_document->hasPicture();
    if (m_idle)
        m_idle->run();
    if (has)
        m_statusBar->setPanelText(4, GetText(QStringLiteral("statbar_graphic_txt"))
                                         + QStringLiteral("%1 x %2").arg(m_document->graphic()->width()).arg(m_document->graphic()->height()));
    documentStateChanged();
}

void TMainForm::documentStateChanged()
{
    m_statusBar->setPanelText(6, m_document->formatLabel());
    m_statusBar->setPanelImage(10, m_document->DocHasFile ? 3 : 2);
}

void TMainForm::buildViewMenu(QMenu *view)
{
    struct Entry
    {
        const char *name;
        const char *caption;
        bool TOrvistoOptions::*option;
    };
    const Entry entries[] = {{"WinDimMenuItem", "Fenster an&passen", &TOrvistoOptions::AutoWinSize},
                             {"DocCentMenuItem", "Grafik &zentrieren", &TOrvistoOptions::DocCenter},
                             {"GsMenuItem", "Grafik &stretchen", &TOrvistoOptions::Stretch},
                             {"DocFocMenuItem", "Grafik &fokusieren", &TOrvistoOptions::FocusMode}};
    for (const Entry &e : entries) {
        QAction *a = addNamedAction(view, e.name, QString::fromUtf8(e.caption));
        a->setCheckable(true);
        m_viewActions.push_back(a);
        connect(a, &QAction::triggered, this, [this, option = e.option](bool on) {
            // At most one of the four modes is on.
            m_options.AutoWinSize = m_options.DocCenter = m_options.Stretch = m_options.FocusMode = false;
            m_options.*option = on;
            applyViewModes();
        });
    }
    QAction *trans = addNamedAction(view, "TransMenuItem", QStringLiteral("&Transparenz"));
    trans->setCheckable(true);
    connect(trans, &QAction::triggered, this, [this](bool on) {
        m_options.Trans = on;
        m_scrollBox->setTransparent(on);
    });
    m_viewActions.push_back(trans);
    QAction *full = addNamedAction(view, "FullScreenMenuItem", QStringLiteral("Ganzer &Bildschirm"));
    connect(full, &QAction::triggered, this, &TMainForm::FullScreenMenuItemClick);
    m_fullScreenAction = full;
    connect(view, &QMenu::aboutToShow, this, [this] {
        const bool values[] = {m_options.AutoWinSize, m_options.DocCenter, m_options.Stretch, m_options.FocusMode,
                               m_options.Trans};
        for (size_t i = 0; i < m_viewActions.size(); ++i)
            m_viewActions[i]->setChecked(values[i]);
        m_fullScreenAction->setEnabled(m_document->hasPicture());
    });
}

void TMainForm::buildSystemMenu(QMenu *view)
{
    using Kind = ov::platform::DesktopWindows::Kind;
    m_desktopWindows = std::make_unique<ov::platform::DesktopWindows>();
    QMenu *system = view->addMenu(QStringLiteral("S&ystem"));
    system->setObjectName(QStringLiteral("SystemMenuItem"));
    system->menuAction()->setObjectName(QStringLiteral("SystemMenuItem"));
    struct Pair
    {
        Kind kind;
        const char *hideName, *hideCaption, *showName, *showCaption;
    };
    const Pair pairs[] = {
        {Kind::Desktop, "DeskIconsHideMenuItem", "Desktop-Icons ausblenden", "DeskIconsShowMenuItem", "Desktop-Icons einblenden"},
        {Kind::Dock, "TaskbarHideMenuItem", "Taskbar ausblenden", "TaskbarShowMenuItem", "Taskbar einblenden"}};
    for (const Pair &p : pairs) {
        QAction *hide = addNamedAction(system, p.hideName, QString::fromUtf8(p.hideCaption));
        QAction *show = addNamedAction(system, p.showName, QString::fromUtf8(p.showCaption));
        connect(hide, &QAction::triggered, this, [this, k = p.kind] { m_desktopWindows->setHidden(k, true); });
        connect(show, &QAction::triggered, this, [this, k = p.kind] { m_desktopWindows->setHidden(k, false); });
        // The two entries enable each other; without such a window both are disabled.
        connect(system, &QMenu::aboutToShow, this, [this, hide, show, k = p.kind] {
            const bool exists = m_desktopWindows->exists(k);
            hide->setEnabled(exists && !m_desktopWindows->hidden(k));
            show->setEnabled(exists && m_desktopWindows->hidden(k));
        });
    }
    QAction *invert = addNamedAction(system, "InvertScreenMenuItem", QStringLiteral("Bildschirm invertieren"));
    connect(invert, &QAction::triggered, this, &TMainForm::invertScreen);
    QAction *minimiseAll = addNamedAction(system, "MinimizeAllMenuItem", QStringLiteral("Alle Fenster minimieren"));
    connect(minimiseAll, &QAction::triggered, this, [this] { m_desktopWindows->showDesktop(); });
    connect(system, &QMenu::aboutToShow, this, [this, invert, minimiseAll] {
        invert->setEnabled(m_services.grabber != nullptr);
        minimiseAll->setEnabled(m_desktopWindows->canShowDesktop());
    });
}

void TMainForm::invertScreen()
{
    if (!m_services.grabber)
        return;
    // The inverted screen stays until a click or a key, as nothing repaints it here.
    QImage screen = m_services.grabber->grabDesktop().copy();
    screen.invertPixels();
    auto *shown = new QLabel(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                                          | Qt::WindowStaysOnTopHint);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->setPixmap(QPixmap::fromImage(screen));
    shown->setGeometry(m_services.grabber->screenRect());
    shown->installEventFilter(this);
    shown->setObjectName(QStringLiteral("InvertedScreen"));
    shown->show();
    shown->grabKeyboard();
}

void TMainForm::applyViewModes()
{
    using Mode = ov::document::PictureView::Mode;
    const Mode mode = m_options.DocCenter ? Mode::Centred
                      : m_options.Stretch ? Mode::Stretched
                      : m_options.FocusMode ? Mode::Focus
                                            : Mode::Normal;
    m_scrollBox->setMode(mode);
    m_scrollBox->setTransparent(m_options.Trans);
    if (m_options.AutoWinSize)
        FitWindowToPicture();
}

void TMainForm::FitWindowToPicture()
{
    if (!m_document->hasPicture())
        return;
    if (isMaximized())
        showNormal();
    const QSize picture = m_scrollBox->pictureLogicalSize();
    const int chrome = height() - m_scrollBox->height();
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize limit = s ? s->availableGeometry().size() - (frameGeometry().size() - geometry().size()) : QSize(4096, 4096);
    resize(QSize(picture.width() + 4, picture.height() + chrome + 7).boundedTo(limit));
}

void TMainForm::FullScreenMenuItemClick()
{
    if (!m_document->hasPicture())
        return;
    auto *full = new ov::document::PictureView;
    m_fullScreenForm = full;
    full->setObjectName(QStringLiteral("TFullScreenForm"));
    full->setAttribute(Qt::WA_DeleteOnClose);
    full->setMode(ov::document::PictureView::Mode::Centred);
    full->setPicture(m_document->image());
    full->setTransparent(m_options.Trans);
    QPalette pal = full->viewport()->palette();
    pal.setColor(QPalette::Window, Qt::black);
    full->viewport()->setPalette(pal);
    auto *close = new QAction(full);
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, full, &QWidget::close);
    full->addAction(close);
    full->showFullScreen();
}

void TMainForm::createCaptureCommands()
{
    CaptureCommands::Services c;
    c.options = &m_options;
    c.document = m_document;
    c.files = m_files.get();
    c.grabber = m_services.grabber;
    c.sound = m_services.sound;
    c.dialogs = m_services.dialogs;
    c.texts = &m_lang;
    c.parent = this;
    // Hidden for the grab itself: the window must be off the screen, not just minimised.
    c.hideProgram = [this] {
        SetToolWindowsVisible(false);
        hide();
    };
    c.showProgram = [this] {
        if (m_options.MinAScan) {
            HideToTray(); // stays in the tray, or minimised when there is none
        } else {
            ShowFromTray();
            SetToolWindowsVisible(true);
        }
    };
    c.afterNewPicture = [this] { applyViewModes(); };
    c.setStatusText = [this](const QString &t) { m_statusBar->setPanelText(0, t); };
    c.remoteProgram = [] {
        const QString ini = ov::platform::programFile(QStringLiteral("OV5.ini"));
        return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("OV_NetGrabber/AppPath")).toString();
    };
    c.startProgram = [](const QString &program) { QProcess::startDetached(program, {}); };
    m_capture = new CaptureCommands(c, this);
    m_capture->workingDelay = m_options.ScanDelay;
    connect(this, &TMainForm::startScanRequested, m_capture, [this] { m_capture->ScanClick(false); });
    m_hotkeys = new ov::platform::GlobalHotkeys(this);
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
    h.hideForCapture = [this] {
        SetToolWindowsVisible(false);
        hide();
    };
    h.showProgram = [this] {
        ShowFromTray();
        SetToolWindowsVisible(true);
    };
    h.hideToTray = [this] { HideToTray(); };
    h.popupPopdown = [this] { trayPopupPopdown(); };
    h.afterNewPicture = [this] { applyViewModes(); };
    h.trayImagesChanged = [this] {
        ApplyTrayImages();
        if (m_timeScanAction)
            m_timeScanAction->setChecked(m_options.TimeScan);
    };
    m_hotkeyCommands = new HotkeyCommands(h, m_hotkeys, this);
    connect(m_capture, &CaptureCommands::toolNotAvailable, this, [this] {
        message(QString(), GetText(QStringLiteral("showmsg_tool_not_available")), MsgIcon::Information, MsgButtons::Ok);
    });
}

void TMainForm::setColourPicker(bool on)
{
    m_colView = on;
    if (!m_pickerTimer) {
        m_pickerTimer = new QTimer(this);
        m_pickerTimer->setInterval(100);
        connect(m_pickerTimer, &QTimer::timeout, this, [this] {
            if (!m_services.grabber)
                return;
            const QImage px = m_services.grabber->grabArea(QRect(QCursor::pos(), QSize(1, 1)));
            if (px.isNull())
                return;
            const QColor colour = QColor::fromRgb(px.pixel(0, 0));
            const QString code = ov::document::ColorToHtmlCode(colour);
            if (auto *form = qobject_cast<TColViewForm *>(m_colViewForm.data()))
                form->showColour(colour, code);
            m_statusBar->setPanelText(2, code);
        });
    }
    if (on) {
        m_pickerTimer->start();
    } else {
        m_pickerTimer->stop();
        const QString text = GetText(QStringLiteral("statbar_colview"));
        m_statusBar->setPanelText(2, text.isEmpty() ? QStringLiteral("Farbcodes") : text);
        delete m_colViewForm;
    }
}

void TMainForm::StatusPanelAction(int panel)
{
    auto ask = [this](const char *key) {
        return message(QString(), GetText(QLatin1String(key)), MsgIcon::Confirmation, MsgButtons::YesNo) == MsgResult::Yes;
    };
    auto info = [this](const char *key) {
        message(QString(), GetText(QLatin1String(key)), MsgIcon::Information, MsgButtons::Ok);
    };
    switch (panel) {
    case 2:
        if (!m_colView) {
            if (ask("msgdlg_colview"))
                setColourPicker(true);
        } else if (ask("msgdlg_colview2")) {
            setColourPicker(false);
        }
        break;
    case 4:
        if (m_document->hasPicture())
            m_statusBar->setPanelText(4, GetText(QStringLiteral("statbar_TmpBmpStr")) + QStringLiteral(" %1 x %2")
                                             .arg(m_document->graphic()->width())
                                             .arg(m_document->graphic()->height()));
        break;
    case 6: {
        using ov::document::LabelAction;
        const QString label = m_document->formatLabel();
        switch (ov::document::formatLabelAction(label)) {
        case LabelAction::NoDocument:
            info("showmsg_nofileload");
            break;
        case LabelAction::OfferSave:
            if (ask("msgdlg_tmp_file_save")) {
                m_files->SaveAsClick(false);
                // A cancelled dialog resets the label; a file-backed bitmap keeps its own.
                if (m_document->formatLabel() == ov::document::kTempBitmapLabel && label != ov::document::kTempBitmapLabel)
                    m_document->setFormatLabel(label);
            }
            break;
        case LabelAction::Nothing:
            break;
        case LabelAction::OfferConvert:
            if (ask("msgdlg_file_convert")) {
                m_document->setBitmap(m_document->image());
                m_document->setFormatLabel(ov::document::kBitmapOfPrefix + label);
            }
            break;
        }
        break;
    }
    case 8:
        if (m_options.MinAScan ? ask("msgdlg_after_scan_min_dea") : ask("msgdlg_after_scan_min_act"))
            m_options.MinAScan = !m_options.MinAScan;
        applyStatusBarSettings();
        break;
    case 9:
        if (m_options.PersSave) {
            if (ask("msgdlg_autocreate_dea"))
                m_options.PersSave = false;
        } else if (ask("msgdlg_autocreate_act")) {
            if (QFileInfo(m_options.OutDir).isDir())
                m_options.PersSave = true;
            else
                info("showmsg_autofilecreate_mistake");
        }
        applyStatusBarSettings();
        ApplyTrayImages();
        break;
    case 10:
        if (m_document->DocHasFile) {
            const QFileInfo fi(m_document->DocFileName);
            message(QString(),
                    QStringLiteral("%1\n%2 Bytes\n%3").arg(fi.absoluteFilePath()).arg(fi.size()).arg(
                        QLocale().toString(fi.lastModified(), QLocale::ShortFormat)),
                    MsgIcon::Information, MsgButtons::Ok);
        } else if (m_document->hasPicture()) {
            if (ask("msgdlg_file_not_saved"))
                m_files->SaveAsClick(false);
        } else {
            info("showmsg_nofileload");
        }
        break;
    case 11:
        showInfo();
        break;
    case 100:
        if (!m_jpgScaleForm) {
            auto *form = new TJpgScaleBMForm(*m_document, this);
            m_jpgScaleForm = form;
            form->show();
        }
        break;
    default:
        break;
    }
}

void TMainForm::buildOptionSwitches(QMenu *menu)
{
    auto flag = [this, menu](const char *name, const char *caption, bool TOrvistoOptions::*option) {
        QAction *a = addNamedAction(menu, name, QString::fromUtf8(caption));
        a->setCheckable(true);
        connect(menu, &QMenu::aboutToShow, a, [this, a, option] { a->setChecked(m_options.*option); });
        connect(a, &QAction::triggered, this, [this, option](bool on) { m_options.*option = on; });
        return a;
    };
    QAction *autoFile = addNamedAction(menu, "AutoFileMenuItem", QStringLiteral("Automatische &Dateierzeugung"));
    autoFile->setCheckable(true);
    connect(menu, &QMenu::aboutToShow, autoFile, [this, autoFile] { autoFile->setChecked(m_options.PersSave); });
    connect(autoFile, &QAction::triggered, this, [this, autoFile] {
        // Automatic files need their folder.
        if (!QFileInfo(m_options.OutDir).isDir()) {
            message(QString(), GetText(QStringLiteral("showmsg_autofilecreate_mistake")), MsgIcon::Warning, MsgButtons::Ok);
            m_options.PersSave = false;
        } else {
            m_options.PersSave = !m_options.PersSave;
        }
        autoFile->setChecked(m_options.PersSave);
        applyStatusBarSettings();
        ApplyTrayImages();
    });
    flag("LoupeMenuItem", "Koordinaten-&Lupe", &TOrvistoOptions::Loupe);
    flag("FilledShapeMenuItem", "Scan-Tool &ausfüllen", &TOrvistoOptions::FilledShape)->setVisible(false);
    QAction *print = flag("PrintScanMenuItem", "&PrintScan", &TOrvistoOptions::PrintScan);
    connect(print, &QAction::triggered, this, [this] { ApplyTrayImages(); });
    m_colViewAction = addNamedAction(menu, "ColViewMenuItem", QStringLiteral("&Farbfenster anzeigen"),
                                     QKeySequence(QStringLiteral("Ctrl+Alt+W")));
    connect(menu, &QMenu::aboutToShow, m_colViewAction, [this] {
        m_colViewAction->setEnabled(m_statusBar->panelText(2) != QLatin1String("Farbcodes") && m_colView);
    });
    connect(m_colViewAction, &QAction::triggered, this, [this] {
        if (!m_colViewForm) {
            auto *form = new TColViewForm(this);
            m_colViewForm = form;
            form->show();
        }
    });
    QAction *jpgScale = addNamedAction(menu, "JpgScaleMenuItem", QStringLiteral("JPG/JPEG Skalierung..."));
    connect(menu, &QMenu::aboutToShow, jpgScale, [this, jpgScale] {
        jpgScale->setEnabled(m_document->formatLabel() == QLatin1String("jpg"));
    });
    connect(jpgScale, &QAction::triggered, this, [this] { StatusPanelAction(100); });
    m_timeScanAction = addNamedAction(menu, "TimeScanMenuItem", QStringLiteral("&TimeScan"));
    m_timeScanAction->setCheckable(true);
    connect(m_timeScanAction, &QAction::triggered, this, [this] {
        m_hotkeyCommands->TimeScanMenuItemClick();
        m_timeScanAction->setChecked(m_options.TimeScan);
    });
    flag("FileAsBmpMenuItem", "Dateien als Bitmap &öffnen", &TOrvistoOptions::OAsBmp);
    QAction *extHk = addNamedAction(menu, "ExtGraphHKMenuItem", QStringLiteral("Ext. Grafikeditor für Hotkeys"));
    extHk->setCheckable(true);
    connect(menu, &QMenu::aboutToShow, extHk, [this, extHk] {
        extHk->setChecked(m_options.HotkeyOutputExtern && QFileInfo(m_options.ExtGrEdtPath).isFile());
    });
    connect(extHk, &QAction::triggered, this, [this, extHk](bool on) {
        // Only while the editor program exists.
        m_options.HotkeyOutputExtern = on && QFileInfo(m_options.ExtGrEdtPath).isFile();
        extHk->setChecked(m_options.HotkeyOutputExtern);
    });
}

void TMainForm::buildTray()
{
    // The tray menu, top to bottom.
    m_trayMenu = new TBarPopupMenu(QStringLiteral("Orvisto 5.0 Professional"), this);
    m_trayMenu->setObjectName(QStringLiteral("TrayBarPopupMenu"));
    QMenu *t = m_trayMenu.data();
    QAction *exit = addNamedAction(t, "TrayExitMenuItem", QStringLiteral("Orvisto &beenden"), QKeySequence(QStringLiteral("Alt+F4")));
    connect(exit, &QAction::triggered, this, &TMainForm::closeProgram);
    t->addSeparator();
    QAction *popup = addNamedAction(t, "PopupMenuItem", QStringLiteral("Orvisto Pop&up/Popdown"));
    connect(popup, &QAction::triggered, this, &TMainForm::trayPopupPopdown);
    QAction *info = addNamedAction(t, "TrayInfoMenuItem", QStringLiteral("Inf&o..."));
    connect(info, &QAction::triggered, this, &TMainForm::showInfo);
    t->addSeparator();
    QAction *settings = addNamedAction(t, "TraySettingsMenuItem", QStringLiteral("&Einstellungen..."),
                                       QKeySequence(QStringLiteral("Ctrl+F11")));
    settings->setEnabled(false); // the Options dialog comes with its window
    t->addSeparator();
    QAction *remote = addNamedAction(t, "TrayRemoteMenuItem", QStringLiteral("Scannen Remote-PC..."));
    remote->setVisible(m_remoteEntriesVisible);
    connect(remote, &QAction::triggered, this, [this] {
        const quint8 tool = m_options.ScanTool;
        m_options.ScanTool = 12;
        m_capture->ScanClick(false);
        m_options.ScanTool = tool;
    });
    // Entries whose windows come later are shown disabled.
    auto later = [t](const char *name, const char *caption) {
        addNamedAction(t, name, QString::fromUtf8(caption))->setEnabled(false);
    };
    later("ScanTxt2MenuItem", "Scannen nach Text...");
    later("ScanFile2MenuItem", "Scannen Date&ien...");
    QAction *twainScan = addNamedAction(t, "ScanTwain2MenuItem", QStringLiteral("Scannen &Twainquelle..."));
    connect(twainScan, &QAction::triggered, this, [this] { m_capture->ScanTwainMenuItemClick(); });
    later("AviVdo2MenuItem", "Scannen &Avi-Sequenz...");
    later("WE3MenuItem", "Scannen &Windowselemente");
    later("Coord2MenuItem", "Scannen K&oordinaten...");
    QAction *desk = addNamedAction(t, "Desk2MenuItem", QStringLiteral("Scannen Desktop"));
    connect(desk, &QAction::triggered, this, [this] { m_capture->DeskMenuItemClick(true); });
    t->addSeparator();
    QAction *scan = addNamedAction(t, "Scan2MenuItem", QStringLiteral("S&cannen"), QKeySequence(QStringLiteral("Ctrl+D")));
    connect(scan, &QAction::triggered, this, [this] { m_capture->ScanClick(false); });

    m_trayTimer = new QTimer(this);
    m_trayTimer->setInterval(700);
    connect(m_trayTimer, &QTimer::timeout, this, &TMainForm::cycleTrayImage);

    if (m_services.trayAvailable) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setToolTip(QLatin1String(kTitle));
        // No context menu is attached: a right click pops up our menu only while no
        // modal dialog is open.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Context)
                trayRightClick(QCursor::pos());
            else if (reason == QSystemTrayIcon::DoubleClick)
                trayDoubleClick();
        });
    }
    ApplyTrayImages();
    // The tray icon is visible and minimises into the tray exactly while TnaUse is set.
    if (m_tray)
        m_tray->setVisible(m_options.TnaUse);
}

void TMainForm::createWindow()
{
    Registry &reg = *m_services.registry;
    // Window position; centred when none can be restored.
    if (!LoadWindowPos(RegKey(reg, Hive::CurrentUser, QLatin1String(kGuiKey)), *this))
        centreOnDesktop(*this);

    LoadOptions(reg, m_options);

    applyStatusBarSettings();

    // The fast-save counter starts at the number of bitmaps already in Autosave/.
    m_fastSaveCounter = QDir(ov::platform::programFile(QStringLiteral("Autosave")))
                            .entryList({QStringLiteral("*.bmp")}, QDir::Files)
                            .size();

    m_helpFile = ov::platform::programFile(QStringLiteral("ovh.chm"));
    ApplyBackgroundColor();
    m_handbuchAction->setEnabled(helpAvailable());

    // The palettes: buttons first, so a palette without any stays out of sight; then their
    // places and flags of the last run.
    FillPalettes(*m_workspace, *this);
    if (m_workspace->load(reg))
        QMetaObject::invokeMethod(this, [this] { setColourPicker(true); }, Qt::QueuedConnection);
    m_picEdit = LoadPicEditSettings(reg);

    m_startDate = QDate::currentDate();

    // The remote-PC entries exist only when OV5.ini names the remote-capture program.
    const QString ini = ov::platform::programFile(QStringLiteral("OV5.ini"));
    m_remoteEntriesVisible = QFileInfo::exists(ini)
                             && !QSettings(ini, QSettings::IniFormat).value(QStringLiteral("OV_NetGrabber/AppPath")).toString().isEmpty();
    if (!m_remoteEntriesVisible && m_options.ScanTool == 12)
        m_options.ScanTool = 0;

    m_maximiseToggle = 1;

    // The recent files; a choice is opened after the menu has closed.
    m_recentFiles = new ov::document::THistoryList(reg, this);
    m_recentFiles->LoadFrom(QLatin1String(kGuiKey), QStringLiteral("Recent"));
    m_recentFiles->attachMenu(m_reopenMenu);
    connect(m_recentFiles, &ov::document::THistoryList::OnSelect, this, &TMainForm::postOpenFile);
    auto updateReopen = [this] { m_reopenMenu->setEnabled(m_recentFiles->count() > 0); };
    connect(m_recentFiles, &ov::document::THistoryList::changed, this, updateReopen);
    updateReopen();

    applyViewModes();

    FileCommands::Services files;
    files.options = &m_options;
    files.document = m_document;
    files.recentFiles = m_recentFiles;
    files.dialogs = m_services.dialogs;
    files.texts = &m_lang;
    files.parent = this;
    files.autosaveFolder = ov::platform::programFile(QStringLiteral("Autosave"));
    m_files = std::make_unique<FileCommands>(files);
    m_files->setFastSaveCounter(static_cast<quint16>(m_fastSaveCounter));
    connect(this, &TMainForm::openFileRequested, this, [this](const QString &file) {
        // The JPEG scaling window belongs to JPEG pictures.
        const QString ext = QFileInfo(file).suffix().toLower();
        if (m_jpgScaleForm && ext != QLatin1String("jpg") && ext != QLatin1String("jpeg"))
            m_jpgScaleForm->close();
        m_files->OpenFileByName(file);
    });
    createCaptureCommands();
    createIdleCommands();
    documentChanged();
    // The explorers and the text-output pane arrive with their windows; the panels and the
    // dock rules are ready for them.
    m_dockPanels->updateDockRules();
    m_dockPanels->RestoreDockLayout(reg, m_options.FileExp);

    if (!m_services.arguments.isEmpty())
        QMetaObject::invokeMethod(this, [this, file = m_services.arguments.first()] { openFile(file); },
                                  Qt::QueuedConnection);
}

void TMainForm::createIdleCommands()
{
    TIdleCommands::Groups groups;
    groups.file = m_fileActions;
    groups.view = m_viewActions;
    groups.view.push_back(m_fullScreenAction); // full screen needs a picture as well
    if (auto *jpg = findChild<QAction *>(QStringLiteral("JpgScaleMenuItem")))
        groups.jpgScale = {jpg};
    m_idle = new TIdleCommands(groups, [this] {
        IdleSnapshot s;
        s.hasPicture = m_document->hasPicture();
        s.plainBitmap = m_document->isBitmap();
        s.formatPanel = m_statusBar->panelText(6);
        return s;
    }, this);
    // The switches shown on palette buttons follow the options at once, not only when their
    // menu opens.
    struct Check
    {
        const char *action;
        bool TOrvistoOptions::*option;
    };
    static const Check checks[] = {{"AutoFileMenuItem", &TOrvistoOptions::PersSave},
                                   {"LoupeMenuItem", &TOrvistoOptions::Loupe},
                                   {"PrintScanMenuItem", &TOrvistoOptions::PrintScan},
                                   {"TimeScanMenuItem", &TOrvistoOptions::TimeScan},
                                   {"WinDimMenuItem", &TOrvistoOptions::AutoWinSize},
                                   {"DocCentMenuItem", &TOrvistoOptions::DocCenter},
                                   {"GsMenuItem", &TOrvistoOptions::Stretch},
                                   {"DocFocMenuItem", &TOrvistoOptions::FocusMode},
                                   {"TransMenuItem", &TOrvistoOptions::Trans}};
    std::vector<std::pair<QAction *, bool TOrvistoOptions::*>> bound;
    for (const Check &c : checks)
        if (auto *a = findChild<QAction *>(QLatin1String(c.action)))
            bound.emplace_back(a, c.option);
    m_idle->alsoOnIdle = [this, bound] {
        for (const auto &[action, option] : bound)
            if (action->isChecked() != m_options.*option)
                action->setChecked(m_options.*option);
        if (m_statusBar->panelText(4).isEmpty())
            m_statusBar->setPanelText(4, QStringLiteral("X: 0   Y: 0"));
        if (m_firstShown && m_statusBar->panelText(0).isEmpty())
            m_statusBar->setPanelText(0, GetText(QStringLiteral("statbar_app_run")));
        if (!m_options.StatBarHints && m_startDate != QDate::currentDate())
            m_startDate = QDate::currentDate();
    };
}

void TMainForm::SetToolWindowsVisible(bool show)
{
    m_workspace->setToolWindowsVisible(show);
    m_dockPanels->setToolWindowsVisible(show, m_options.FileExp);
    // The JPEG scaling window belongs to the picture before the capture.
    if (m_jpgScaleForm)
        m_jpgScaleForm->deleteLater();
    m_jpgScaleForm = nullptr;
    // The other floating windows: hidden now, and back later only if they were shown.
    if (!show) {
        for (QWidget *w : {m_colViewForm.data(), m_fullScreenForm.data(), static_cast<QWidget *>(m_dropList.data())})
            if (w && w->isVisible()) {
                w->hide();
                m_hiddenForCapture.append(w);
            }
        return;
    }
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenForCapture))
        if (w)
            w->show();
    m_hiddenForCapture.clear();
    if (isVisible())
        activateWindow();
}

bool TMainForm::helpAvailable() const
{
    return QFileInfo::exists(m_helpFile);
}

void TMainForm::applyMainLanguage()
{
    // The main window loads the script; every other window takes it from the hub.
    LoadLanguageScript();
    const LanguageEntries entries{m_languageActions[0], m_languageActions[1], m_languageActions[2],
                                  m_languageActions[3], m_languageActions[4]};
    EnableOfferedLanguages(entries);
    CheckLanguageEntry(entries, m_options.Language);
    m_lang.components().addDescendants(this);
    m_lang.components().addDescendants(m_trayMenu.data());
    m_lang.AfterApply = [this] {
        SetScanToolHints(m_lang.components(), m_lang);
        // The palette submenu takes its caption and hint from message texts.
        if (const QString caption = GetText(QStringLiteral("AMenuItem_Caption")); !caption.isEmpty())
            m_paletteSubmenu->setTitle(caption);
        const QString hint = GetText(QStringLiteral("AMenuItem_Hint"));
        m_paletteSubmenu->menuAction()->setStatusTip(hint);
        m_paletteSubmenu->menuAction()->setToolTip(hint);
        if (m_firstShown)
            m_statusBar->setPanelText(0, GetText(QStringLiteral("statbar_app_run")));
        if (const QString colour = GetText(QStringLiteral("statbar_colview")); !colour.isEmpty())
            m_statusBar->setPanelText(2, colour);
    };
    ov::i18n::LanguageHub::instance().SwitchLanguage(m_options.Language);
}

void TMainForm::setLanguage(int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= static_cast<int>(m_languageActions.size()))
        return;
    m_options.Language = static_cast<quint8>(languageIndex);
    CheckLanguageEntry({m_languageActions[0], m_languageActions[1], m_languageActions[2], m_languageActions[3],
                        m_languageActions[4]},
                       languageIndex);
    ov::i18n::LanguageHub::instance().SwitchLanguage(languageIndex);
}

void TMainForm::applyStatusBarSettings()
{
    const bool shown = m_options.StatBar || m_options.OnceCellStatbar;
    m_statusBar->setSimplePanel(m_options.OnceCellStatbar);
    m_statusBar->setShown(shown);
    // The holder adds 3 pixels above and 2 below its items.
    statusBar()->setFixedHeight(shown ? m_statusBar->height() + 5 : 1);
    m_statusBarAction->setChecked(shown);
    m_statusBar->setPanelImage(8, m_options.MinAScan ? 6 : 5);
    m_statusBar->setPanelImage(9, m_options.PersSave ? 0 : 1);
    m_statusBar->setPanelImage(10, 2);
    m_statusBar->setPanelImage(11, 4);
}

void TMainForm::ApplyBackgroundColor()
{
    QColor colour = shapeColour(m_options.BackColr);
    if (!colour.isValid())
        colour = shapeColour(0);
    QPalette pal = m_scrollBox->palette();
    pal.setColor(QPalette::Window, colour);
    m_scrollBox->setPalette(pal);
    m_scrollBox->setBackgroundRole(QPalette::Window);
    m_scrollBox->viewport()->setPalette(pal);
    m_scrollBox->viewport()->setAutoFillBackground(true);
}

void TMainForm::ApplyTrayImages()
{
    m_trayImages = trayImages(ov::app::ApplyTrayImages(m_options.TimeScan, m_options.PrintScan, m_options.PersSave));
    m_trayImageIndex = 0;
    if (m_tray)
        m_tray->setIcon(m_trayImages.front());
    if (m_trayImages.size() > 1)
        m_trayTimer->start();
    else
        m_trayTimer->stop();
}

void TMainForm::cycleTrayImage()
{
    m_trayImageIndex = (m_trayImageIndex + 1) % m_trayImages.size();
    if (m_tray)
        m_tray->setIcon(m_trayImages[m_trayImageIndex]);
}

// ---- showing, hiding, tray ---------------------------------------------------------

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    setAcceptDrops(true);
    // The hotkeys are registered at every showing while they are switched on.
    if (m_options.SysKeys && m_hotkeyCommands)
        m_hotkeyCommands->RegisterHotkeys();
    if (!m_firstShown) {
        m_firstShown = true;
        m_statusBar->setPanelText(0, GetText(QStringLiteral("statbar_app_run")));
        QMetaObject::invokeMethod(this, &TMainForm::afterShow, Qt::QueuedConnection);
    }
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->objectName() == QLatin1String("InvertedScreen")
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        auto *w = static_cast<QWidget *>(watched);
        w->releaseKeyboard();
        w->close();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        // Hints go to panel 0, or to the one-line bar; without hints the date and our line.
        QString text = static_cast<QStatusTipEvent *>(event)->tip();
        if (!m_options.StatBarHints)
            text = QLocale().toString(m_startDate, QLocale::ShortFormat) + QStringLiteral("  © Velantic");
        if (m_options.OnceCellStatbar)
            m_statusBar->setSimpleText(text);
        else
            m_statusBar->setPanelText(0, text);
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
    // The arrow keys scroll the picture, whatever control has the focus.
    const int step = 20;
    switch (event->key()) {
    case Qt::Key_Up:
        m_scrollBox->scrollBy(0, -step);
        break;
    case Qt::Key_Down:
        m_scrollBox->scrollBy(0, step);
        break;
    case Qt::Key_Left:
        m_scrollBox->scrollBy(-step, 0);
        break;
    case Qt::Key_Right:
        m_scrollBox->scrollBy(step, 0);
        break;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void TMainForm::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The magnetic explorers follow the main window, which keeps the focus.
    if (m_options.MagneticFE && m_dockPanels && m_dockPanels->snapMagnetic(frameGeometry(), true))
        activateWindow();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_options.MagneticFE && m_dockPanels)
        m_dockPanels->snapMagnetic(frameGeometry(), m_options.ExpDimParts);
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    if (files.size() == 1) {
        postOpenFile(files.first()); // one file: opened as the current document
        return;
    }
    // Several: the pictures among them in the drop list; the first opens.
    if (!m_dropList) {
        auto *list = new TDragDropFilesBMForm([this](const QString &f) { postOpenFile(f); }, this);
        connect(list, &TDragDropFilesBMForm::nothingSelected, this, [this] {
            message(QString(), GetText(QStringLiteral("showmsg_no_entry_selekt")), MsgIcon::Information, MsgButtons::Ok);
        });
        m_dropList = list;
    }
    m_dropList->setFiles(files);
    m_dropList->show();
}

void TMainForm::afterShow()
{
    reportStartNotices();
    if (m_options.TrayStart && m_options.TnaUse)
        HideToTray();
    if (qEnvironmentVariableIsSet("ORVISTO_EXIT_AFTER_SHOW")) // start-up benchmark
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::reportStartNotices()
{
    // A damaged settings file was kept aside: say so once.
    const QStringList notices = m_services.registry->takeNotices();
    for (const QString &notice : notices) {
        QString text = GetText(QStringLiteral("showmsg_registry_damaged"));
        text = text.isEmpty() ? notice : text.arg(notice);
        message(QLatin1String(kTitle), text, MsgIcon::Warning, MsgButtons::Ok);
    }
    // In a Wayland session we run through XWayland; tell the user once what cannot work.
    if (ov::platform::displayInfo().wayland) {
        auto gui = RegKey::open(*m_services.registry, Hive::CurrentUser, QLatin1String(kGuiKey), true);
        if (gui && !gui->readDword(QStringLiteral("WaylandNotice")).value_or(0)) {
            message(QLatin1String(kTitle), GetText(QStringLiteral("showmsg_wayland_limits")), MsgIcon::Information,
                    MsgButtons::Ok);
            gui->writeDword(QStringLiteral("WaylandNotice"), 1);
        }
    }
}

QRect TMainForm::trayRect() const
{
    if (!m_tray || !m_tray->isVisible())
        return {};
    return m_tray->geometry();
}

void TMainForm::HideToTray()
{
    if (m_tray && m_tray->isVisible()) {
        m_inTray = true;
        SetToolWindowsVisible(false);
        hide();
    } else {
        // No tray icon to come back through: stay reachable from the task bar.
        showMinimized();
    }
}

void TMainForm::ShowFromTray()
{
    if (m_inTray)
        SetToolWindowsVisible(true);
    m_inTray = false;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    ov::platform::requestActivation(this);
}

QWidget *TMainForm::activeDialogWindow() const
{
    const QString name = ActiveDialogName();
    if (name.isEmpty())
        return nullptr;
    const bool byClass = name.startsWith(QLatin1Char('T'));
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == this)
            continue;
        if (byClass) {
            const QString cls = QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
            if (cls == name || w->objectName() == name)
                return w;
        } else if (w->windowTitle() == name) {
            return w;
        }
    }
    return nullptr;
}

void TMainForm::trayRightClick(const QPoint &globalPos)
{
    if (ActiveDialogName().isEmpty()) {
        m_trayMenu->popup(globalPos);
        return;
    }
    // A modal dialog is open: no menu, bring the dialog to the front instead.
    if (QWidget *dialog = activeDialogWindow()) {
        dialog->raise();
        dialog->activateWindow();
        ov::platform::requestActivation(dialog);
    }
}

void TMainForm::trayDoubleClick()
{
    if (isVisible() && !isMinimized())
        HideToTray();
    else
        ShowFromTray();
}

void TMainForm::trayPopupPopdown()
{
    if (isVisible() && !isMinimized())
        HideToTray();
    else
        ShowFromTray();
}

// ---- system commands ---------------------------------------------------------------

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_handlingState)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    const Qt::WindowStates now = windowState();
    if ((now & Qt::WindowMinimized) && !(change->oldState() & Qt::WindowMinimized) && !m_inTray) {
        QMetaObject::invokeMethod(this, &TMainForm::minimiseCommand, Qt::QueuedConnection);
    } else if ((now & Qt::WindowMaximized) && !(change->oldState() & Qt::WindowMaximized) && m_options.MagneticFE) {
        QMetaObject::invokeMethod(this, &TMainForm::maximiseCommand, Qt::QueuedConnection);
    }
}

void TMainForm::minimiseCommand()
{
    const bool trayShown = m_tray && m_tray->isVisible();
    if (m_options.AnimMin) {
        // Our animation replaces the normal minimise.
        if (isMinimized()) {
            m_handlingState = true;
            setWindowState(windowState() & ~Qt::WindowMinimized);
            m_handlingState = false;
        }
        for (int i = 0; i < m_options.AnimCount; ++i) {
            const QRect to = trayRect();
            if (!to.isValid()) {
                message(QLatin1String(kTitle), QStringLiteral("Das Handle für die System-Tray konnte nicht besorgt werden"),
                        MsgIcon::Error, MsgButtons::Ok);
                break;
            }
            if (!animateToRect(frameGeometry(), to)) {
                message(QLatin1String(kTitle),
                        QStringLiteral("Die API-Funktion \"DrawAnimatedRects()\" schlug fehl!"), MsgIcon::Error,
                        MsgButtons::Ok);
                break;
            }
        }
        HideToTray();
        return;
    }
    if (!isMinimized()) {
        m_handlingState = true;
        showMinimized();
        m_handlingState = false;
    }
    if (m_options.TnaUse && trayShown) {
        m_handlingState = true;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        m_handlingState = false;
        HideToTray();
    }
}

void TMainForm::maximiseCommand()
{
    if (!m_options.MagneticFE) {
        showMaximized();
        return;
    }
    // The window manager already maximised: take that back and place the window ourselves.
    m_handlingState = true;
    setWindowState(windowState() & ~Qt::WindowMaximized);
    m_handlingState = false;
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (m_maximiseToggle % 2 == 1) {
        m_savedBounds = geometry();
        const int explorerWidth = 0; // the directory explorer's width once it floats beside us
        setGeometry(avail.left() + explorerWidth, avail.top(), avail.width() - explorerWidth,
                    avail.height() - (frameGeometry().height() - geometry().height()));
    } else if (m_savedBounds.isValid()) {
        setGeometry(m_savedBounds);
    }
    ++m_maximiseToggle;
}

void TMainForm::showInfo()
{
    TAboutDlgBMForm about(QCoreApplication::applicationVersion(), this);
    about.ShowModal();
}

// ---- messages ----------------------------------------------------------------------

void TMainForm::handleInstanceMessage(const InstanceMessage &m)
{
    switch (m.kind) {
    case InstanceMessage::SecondStart: {
        ShowFromTray();
        const QList<QByteArray> args = m.payload.split('\0');
        if (!args.isEmpty() && !args.first().isEmpty())
            postOpenFile(QString::fromUtf8(args.first()));
        break;
    }
    case InstanceMessage::Restore:
        ShowFromTray();
        break;
    case InstanceMessage::StartScan:
        emit startScanRequested();
        break;
    case InstanceMessage::CopyData: {
        quint32 kind = 0;
        QByteArray data;
        if (m.splitCopyData(&kind, &data))
            copyData(kind, data);
        break;
    }
    }
}

void TMainForm::postOpenFile(const QString &fileName)
{
    QMetaObject::invokeMethod(this, [this, fileName] { openFile(fileName); }, Qt::QueuedConnection);
}

void TMainForm::openFile(const QString &fileName)
{
    emit openFileRequested(fileName);
}

bool TMainForm::copyData(quint32 dataKind, const QByteArray &data)
{
    if (dataKind != 1)
        return false; // other kinds are not ours
    QString error;
    const auto image = decodeBitmapFileImage(data, &error);
    if (!image)
        return false;
    m_document->TakeUndoCopy();
    m_document->setBitmap(*image);
    m_document->DocHasFile = false;
    m_document->DocFileName.clear();
    m_document->setFormatLabel(ov::document::kTempBitmapLabel);
    return true;
}


void TMainForm::endSession()
{
    // Start once more at the next log-in.
    const QString path = m_services.programPath;
    if (auto key = RegKey::open(*m_services.registry, Hive::CurrentUser, QLatin1String(kRunOnceKey), true))
        key->writeString(QStringLiteral("orvisto32.exe"), QLatin1Char('"') + path + QLatin1Char('"'));
    ov::platform::writeRunOnceEntry(path);
}

// ---- closing -----------------------------------------------------------------------

void TMainForm::closeProgram()
{
    m_closing = true;
    if (!isVisible())
        show(); // a close from the tray still asks in front of the user
    close();
}

bool TMainForm::closeQuery()
{
    if (!m_options.EndDlg)
        return true;
    return message(QStringLiteral("Bestätigung"), GetText(QStringLiteral("msgdlg_closequery")), MsgIcon::Confirmation,
                   MsgButtons::YesNo)
           == MsgResult::Yes;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    m_closing = true;
    if (!closeQuery()) {
        m_closing = false;
        event->ignore();
        return;
    }
    closeSequence();
    m_closed = true;
    event->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::closeSequence()
{
    Registry &reg = *m_services.registry;
    if (m_tray)
        m_tray->hide();
    m_trayTimer->stop();

    // The whole close sequence is one save.
    Registry::Batch batch(reg);

    // Start with the session: the autostart entry and the Run value follow AutoSysStart.
    if (auto run = RegKey::open(reg, Hive::CurrentUser, QLatin1String(kRunKey), m_options.AutoSysStart)) {
        if (m_options.AutoSysStart)
            run->writeString(QStringLiteral("orvisto32"), m_services.programPath);
        else if (run->hasValue(QStringLiteral("orvisto32")))
            run->deleteValue(QStringLiteral("orvisto32"));
    }
    ov::platform::setAutostartEntry(m_options.AutoSysStart, m_services.programPath);

    for (const auto &[name, value] : {std::pair{"Loupe", m_options.Loupe}, std::pair{"Stretch", m_options.Stretch},
                                      std::pair{"DocCenter", m_options.DocCenter},
                                      std::pair{"FocusMode", m_options.FocusMode}, std::pair{"Trans", m_options.Trans}})
        WriteOptionFlag(reg, QLatin1String(name), value);

    // The workspace: window, palettes, dock panels, recent files, flags, palette settings.
    SaveWindowPos(RegKey(reg, Hive::CurrentUser, QLatin1String(kGuiKey)), *this);
    m_workspace->savePlacements(reg);
    m_dockPanels->SaveDockLayout(reg);
    m_recentFiles->SaveTo(QLatin1String(kGuiKey), QStringLiteral("Recent"));
    m_workspace->saveVisibility(reg, m_colView);
    SavePicEditSettings(reg, m_picEdit);

    if (m_hotkeyCommands)
        m_hotkeyCommands->UnregisterHotkeys();
    SaveOptions(reg, m_options);

    if (!batch.commit())
        message(QLatin1String(kTitle), GetText(QStringLiteral("showmsg_write_error_registry")) + QLatin1Char(' ') + reg.lastError(),
                MsgIcon::Error, MsgButtons::Ok);
}

} // namespace ov::app
