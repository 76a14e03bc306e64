#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ov::capture {
class InspectorSession;
class RegionCapture;
}
namespace ov::hooks {
class HookBinding;
}
namespace ov::document {
class FileCommands;
class TDocument;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class IScreenGrabber;
class ISoundPlayer;
class IWindowElements;
}

namespace ov::app {
class CommandSet;
class IDialogService;
struct TOrvistoOptions;
}

namespace ov::capture {

using ov::app::IDialogService;
using ov::app::TOrvistoOptions;
using ov::document::FileCommands;

struct OverlaySettings;
// The overlay's frame, fill, lines, loupe and hint as the options set them.
OverlaySettings overlaySettingsFrom(const TOrvistoOptions &o);

// The capture command of every scan tool and the routing of a finished capture: into the
// document, the clipboard, the automatic file, the sound, and the program back on screen.
class CaptureCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        TOrvistoOptions *options = nullptr;
        ov::document::TDocument *document = nullptr;
        FileCommands *files = nullptr;
        ov::platform::IScreenGrabber *grabber = nullptr; // null: no screen to capture
        ov::platform::ISoundPlayer *sound = nullptr;
        IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        // The main window's part.
        std::function<void()> hideProgram;      // HideToTray and the floating tool windows
        std::function<void()> showProgram;      // ShowFromTray and the tool windows
        std::function<void()> afterNewPicture;  // view modes, fit, centre
        std::function<void()> centreProgram;    // AutoWinCenter: the main window in the middle
        std::function<void(const QString &)> setStatusText; // panel 0
        std::function<void(const QString &)> startProgram;  // the remote-capture program
        std::function<QString()> remoteProgram;             // its path from OV5.ini, empty when none
        std::function<void()> switchesChanged; // an option switch changed: status and tray images
        std::function<void()> releaseCutterFrame; // a capture drops a waiting crop frame
        std::function<void()> printPicture;
        // The external editor: every capture with ExtGrafikEditor, hotkey captures with
        // HotkeyOutputExtern.
        std::function<void(const QImage &)> sendToEditor;
        std::function<void()> hideToTray; // after the editor step without OVVisAScan       // PrintScan: the print command
        // The coordinates dialog's rectangle; the real dialog when left empty.
        std::function<std::optional<QRect>()> askCoordinates;
        // The window-elements inspector: the window tree (null: no inspector), the pointer
        // hook, the program shown again after it whatever MinAScan says, and the tray icon's
        // menu taken away and given back.
        ov::platform::IWindowElements *windowElements = nullptr;
        ov::hooks::HookBinding *hooks = nullptr;
        std::function<void()> restoreProgram;
        std::function<void(bool)> setTrayMenuEnabled;
    };

    explicit CaptureCommands(Services services, QObject *parent = nullptr);
    ~CaptureCommands() override;

    // The scan commands of the file menu and the tray menu, and the capture switches.
    ov::app::CommandSet &commands() { return *m_commands; }
    // The remote-PC entries exist only when OV5.ini names the remote-capture program.
    bool remoteAvailable() const { return m_remoteAvailable; }
    // Picture data sent by the remote-capture program (kind 1: a bitmap file image); other
    // kinds are not ours. False when refused.
    bool receiveRemotePicture(quint32 dataKind, const QByteArray &data);

    // "S&cannen": the current scan tool. fromHotkey marks hotkey captures.
    void ScanClick(bool fromHotkey = false);
    // An entry of the scan-tool drop-down: the tool to capture with from now on.
    void ShapeMenuItemClick(int tool);
    // The drop-down checks the current tool when it opens.
    void ScanShapePopupMenuPopup();
    // "Scannen K&oordinaten...": the rectangle typed in the coordinates dialog.
    void CoordMenuItemClick();
    // "Scannen &Windowselemente...": the inspector, in its window or in the status bar.
    void WEMenuItemClick();
    bool inspectorRunning() const;
    // Esc in the main window: ends a running inspector; false when none runs.
    bool inspectorEscape();
    ov::capture::InspectorSession *inspector() const { return m_inspector.get(); }
    // "Scannen Desk&top"; fromTray: the tray menu's entry.
    void DeskMenuItemClick(bool fromTray = false);
    // The active window (hotkey 1, TimeScan).
    void captureActiveWindow();
    // "Scannen Twain&quelle" → "&Scannen...": a page from a scanner.
    void ScanTwainMenuItemClick();

    // The automatic file of a capture (or the save-as dialog with manual names). A failed
    // write leaves a temporary bitmap and shows errorKey's text with the error.
    // True when a file was written.
    bool writeAutomaticFile(const char *errorKey);

    // ImgWithMouse: the pointer as it is now, drawn later into a picture whose top left lay
    // at origin on the screen (hotkey captures use it too).
    void recordPointer();
    QImage withPointer(const QImage &picture, const QPoint &origin) const;

    bool hotkeyCapture() const { return m_hotkeyCapture; }
    bool busy() const { return m_busy; }
    ov::capture::RegionCapture *regionCapture() const { return m_region.get(); }

    // Milliseconds between hiding the program and the region capture's snapshot.
    int workingDelay = 240;

signals:
    // A capture ended (with or without a picture): for tests and the explorer's refresh.
    void captureFinished(bool withPicture);
    // A scan tool whose window comes later was chosen.
    void toolNotAvailable(int tool);
    // The AVI sequence: the recorder starts.
    void recorderRequested();

private:
    void buildCommands();
    void buildScanToolMenu();
    void toggleAutoFile();
    void startRegion();
    void routeRegion(const QImage &picture, const QRect &area);
    void routeDesktop(const QImage &picture, bool fromTray);
    // The editor step of a capture; true when the picture went to the editor.
    bool sendToEditor(const QImage &picture);
    void setTrayCaptureEnabled(bool enabled);
    void playSound();
    bool autoFolderMissing();
    QString text(const char *key) const;

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    bool m_remoteAvailable = false;
    std::unique_ptr<ov::capture::RegionCapture> m_region;
    std::unique_ptr<ov::capture::InspectorSession> m_inspector;
    bool m_hotkeyCapture = false;
    bool m_busy = false;
    std::optional<QImage> m_pointerImage;
    QPoint m_pointerAt; // top left of the pointer image on the screen
};

} // namespace ov::capture
