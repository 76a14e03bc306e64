#pragma once

#include "app/MainLanguage.h"
#include "app/dialogs/DragDropFilesForm.h"
#include "app/options/Options.h"
#include "app/workspace/PaletteSettings.h"

#include "i18n/WindowTranslator.h"

#include <QDate>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

#include <QMenu>

class QAction;
class QMenuBar;
class QSystemTrayIcon;
class QTimer;

namespace ov::i18n {
class ITextSource;
}
namespace ov::document {
class EditCommands;
class PixelCommands;
class CutterCommands;
class AnnotationCommands;
class FileCommands;
class PictureView;
class TDocument;
class THistoryList;
class ViewCommands;
}
namespace ov::output {
class HandOverCommands;
class MailCommands;
class PrintCommands;
}
namespace ov::video {
class RecorderSession;
class VideoCommands;
}
namespace ov::explorer {
class BrowserCommands;
class DateSearchCommands;
class ExplorerCommands;
}
namespace ov::batch {
class BatchCommands;
}
namespace ov::tools {
class ExeToolCommands;
class ToolCommands;
class TextSearchCommands;
}
namespace ov::capture {
class CaptureCommands;
class HotkeyCommands;
}
namespace ov::hooks {
class HookBinding;
}
namespace ov::platform {
class GlobalHotkeys;
class IPointerControl;
class IScreenGrabber;
class ISecretStore;
class IWindowElements;
class ISoundPlayer;
class Registry;
struct InstanceMessage;
}

namespace ov::app {

class CommandSet;
class IDialogService;
class ProgramCommands;
class TDockPanels;
class TIdleCommands;
class TWorkspace;
class TContrStatusBar;
enum class MsgIcon;
enum class MsgButtons;
enum class MsgResult;

// What the main window needs from outside; tests hand in fakes.
struct MainFormServices
{
    ov::platform::Registry *registry = nullptr;
    IDialogService *dialogs = nullptr;
    QStringList arguments;                         // command-line arguments after the program name
    bool trayAvailable = false;                    // a tray host exists
    QString programPath;                           // full name of the program file (autostart entries)
    ov::platform::IScreenGrabber *grabber = nullptr; // null: no screen to capture
    ov::platform::IWindowElements *windowElements = nullptr; // null: no window-elements inspector
    ov::platform::ISoundPlayer *sound = nullptr;
    int startScan = 0; // 1: the current scan tool, 2: the desktop, once the window shows
};

// The main window "Orvisto 5.0": menus and palettes on top, dock panels left, right and
// bottom around the picture's scroll box, the status bar below; the tray icon; the
// window's life cycle from creation to the close sequence. The commands belong to their
// subsystems; the window places them and passes messages on.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(MainFormServices services, QWidget *parent = nullptr);
    ~TMainForm() override;

    TOrvistoOptions &options() { return m_options; }
    const TOrvistoOptions &options() const { return m_options; }
    TContrStatusBar *statusPanels() const { return m_statusBar; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    QImage picture() const;
    ov::document::TDocument &document() { return *m_document; }
    ov::document::FileCommands &fileCommands() { return *m_files; }
    ov::capture::CaptureCommands &captureCommands() { return *m_capture; }
    TDragDropFilesBMForm *dropList() const { return m_dropList; }
    ov::capture::HotkeyCommands &hotkeyCommands() { return *m_hotkeyCommands; }
    ov::document::PictureView *pictureView() const { return m_scrollBox; }
    QDate startDate() const { return m_startDate; }
    ov::document::THistoryList *recentFiles() const { return m_recentFiles; }
    int maximiseToggle() const { return m_maximiseToggle; }
    bool firstShown() const { return m_firstShown; }
    bool closing() const { return m_closing; }
    int fastSaveCounter() const { return m_fastSaveCounter; }
    bool remoteEntriesVisible() const;
    bool helpAvailable() const;
    ov::output::HandOverCommands &handOverCommands() { return *m_handOver; }
    QString GetText(const QString &key) const;
    // The main window's translator: message texts for the whole program.
    const ov::i18n::WindowTranslator &texts() const { return m_lang; }
    // Switches the language of every open window ("&Sprache").
    void setLanguage(int languageIndex);
    // "&Einstellungen...": the Options dialog on a start page (-1: the first), applied after "&OK".
    void ShowOptionsDialog(int startPage = -1);
    // Set after a confirmed Options dialog asked for a restart.
    bool restartRequested() const { return m_restartRequested; }

    // Show or hide the program together with its taskbar entry. Without a visible tray
    // icon the program is minimised instead of hidden, so there is always a way back.
    void ShowFromTray();
    void HideToTray();
    bool inTray() const { return m_inTray; }

    // Every close command goes here: sets the closing flag and closes the window.
    void closeProgram();

    // Messages from other processes and from the window itself (values, never pointers).
    void handleInstanceMessage(const ov::platform::InstanceMessage &message);
    void postOpenFile(const QString &fileName); // a recent-files click: opened after the click's handling
    bool copyData(quint32 dataKind, const QByteArray &data);
    void endSession();

    // The tray icon's buttons, callable for tests: right button released, double click,
    // and the tray menu's pop-up/pop-down entry.
    void trayRightClick(const QPoint &globalPos);
    void trayDoubleClick();
    void trayPopupPopdown();

    // The system commands.
    void minimiseCommand();
    void maximiseCommand();

    void ApplyTrayImages();
    void ApplyBackgroundColor();
    // A click on a status panel (and 100: the JPEG scaling window).
    void StatusPanelAction(int panel);
    void setColourPicker(bool on);
    void FitWindowToPicture();
    void applyStatusBarSettings();
    // Hides or shows everything that floats around the main window (palettes, colour and
    // full-screen windows, dock windows, drop list); closes the JPEG scaling window.
    void SetToolWindowsVisible(bool show);
    TWorkspace &workspace() { return *m_workspace; }
    TDockPanels &dockPanels() { return *m_dockPanels; }
    ov::explorer::ExplorerCommands *explorer() const { return m_explorer; }

signals:
    // `WM_APP_STARTSCAN`: run the capture command of the current scan tool.
    void startScanRequested();
    // The desktop capture asked for from outside (a second start with --scan-desktop).
    void startDesktopScanRequested();
    // A file to open as the current document (command line, second start, recent list).
    void openFileRequested(const QString &fileName);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The key preview: the cutters see keys before the control with the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildWindow();
    void buildStatusBarMenu();
    void createCommands();
    void placeCommands();
    QAction *findCommand(const QString &name) const;
    void movePointerBy(QPoint delta);
    QRect confinementArea() const;
    bool pictureFitsBox() const;
    // Keeps the system pointer over the picture area while a text waits or the keys drive a
    // cutter; lifted when the window is left or hidden.
    void ConfinePointer(bool on);
    LanguageEntries languageEntries() const;
    void buildTray();
    void applyMainLanguage();
    void createWindow();
    void afterShow();
    bool closeQuery();
    void closeSequence();
    void openFile(const QString &fileName);
    void showInfo();
    void reportStartNotices();
    MsgResult message(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons);
    QRect trayRect() const;
    QWidget *activeDialogWindow() const;
    void documentChanged();
    void documentStateChanged();
    void applyViewModes();
    void createIdleCommands();
    void cycleTrayImage();
    void hideForCapture();
    void showAfterCapture(bool stayInTray);
    void switchesChanged();
    // What a confirmed Options dialog changes in the running program.
    void applyOptions(bool restart, bool timeScanRunning);


    MainFormServices m_services;
    TOrvistoOptions m_options;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("OVMultiLanguage")};

    // State beyond the options record.
    QDate m_startDate;
    int m_maximiseToggle = 1;

    bool m_firstShown = false;
    bool m_closing = false;
    bool m_restartRequested = false;
    bool m_closed = false;
    bool m_inTray = false;
    bool m_handlingState = false;
    int m_fastSaveCounter = 0;
    PicEditSettings m_picEdit;
    ov::document::TDocument *m_document = nullptr;
    ov::document::THistoryList *m_recentFiles = nullptr;

    // The subsystems' commands, in the order their sets are searched.
    std::unique_ptr<ov::document::FileCommands> m_files;
    std::unique_ptr<ov::platform::IPointerControl> m_pointerControl;
    ov::document::EditCommands *m_edit = nullptr;
    ov::document::PixelCommands *m_pixels = nullptr;
    ov::document::CutterCommands *m_cutters = nullptr;
    ov::document::AnnotationCommands *m_annotations = nullptr;
    ov::document::ViewCommands *m_view = nullptr;
    ov::capture::CaptureCommands *m_capture = nullptr;
    ov::capture::HotkeyCommands *m_hotkeyCommands = nullptr;
    ProgramCommands *m_program = nullptr;
    ov::tools::ToolCommands *m_tools = nullptr;
    ov::batch::BatchCommands *m_batch = nullptr;
    ov::explorer::BrowserCommands *m_browser = nullptr;
    ov::explorer::DateSearchCommands *m_dateSearch = nullptr;
    ov::video::RecorderSession *m_recorder = nullptr;
    ov::video::VideoCommands *m_video = nullptr;
    ov::output::PrintCommands *m_printing = nullptr;
    ov::output::HandOverCommands *m_handOver = nullptr;
    ov::output::MailCommands *m_mail = nullptr;
    std::unique_ptr<ov::platform::ISecretStore> m_secrets;
    ov::explorer::ExplorerCommands *m_explorer = nullptr;
    ov::tools::TextSearchCommands *m_textSearch = nullptr;
    ov::tools::ExeToolCommands *m_exeTools = nullptr;
    std::vector<const CommandSet *> m_commandSets;
    ov::platform::GlobalHotkeys *m_hotkeys = nullptr;
    ov::hooks::HookBinding *m_hookBinding = nullptr;
    bool m_trayMenuBlocked = false; // the inspector runs: the tray icon has no menu
    TIdleCommands *m_idle = nullptr;

    QList<QPointer<QWidget>> m_hiddenForCapture;
    QPointer<TDragDropFilesBMForm> m_dropList;

    TWorkspace *m_workspace = nullptr;
    QMenu *m_paletteSubmenu = nullptr;
    TDockPanels *m_dockPanels = nullptr;
    QMenuBar *m_menuBar = nullptr;
    ov::document::PictureView *m_scrollBox = nullptr;
    TContrStatusBar *m_statusBar = nullptr;

    QSystemTrayIcon *m_tray = nullptr;
    QPointer<QMenu> m_trayMenu;
    QTimer *m_trayTimer = nullptr;
    std::vector<QIcon> m_trayImages;
    size_t m_trayImageIndex = 0;
};

} // namespace ov::app
