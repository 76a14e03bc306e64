#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

namespace ov::document {
class FileCommands;
class TDocument;
}
namespace ov::app {
class CommandSet;
class IDialogService;
struct TOrvistoOptions;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class GlobalHotkeys;
class IScreenGrabber;
class ISoundPlayer;
}

namespace ov::capture {

class CaptureCommands;
using ov::app::IDialogService;
using ov::app::TOrvistoOptions;
using ov::document::FileCommands;

// The six system-wide hotkeys and TimeScan, the timed series of captures into automatic
// files.
class HotkeyCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        TOrvistoOptions *options = nullptr;
        ov::document::TDocument *document = nullptr;
        FileCommands *files = nullptr;
        CaptureCommands *capture = nullptr;
        ov::platform::IScreenGrabber *grabber = nullptr;
        ov::platform::ISoundPlayer *sound = nullptr;
        IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        std::function<bool()> programVisible;
        std::function<void()> hideForCapture;  // off the screen for a grab
        std::function<void()> showProgram;     // back from the tray, to the front
        std::function<void()> hideToTray;      // HideToTray
        std::function<void()> popupPopdown;    // "Orvisto Pop&up/Popdown"
        std::function<void()> afterNewPicture; // view modes, fit, centre
        std::function<void()> trayImagesChanged;
        std::function<void(const QImage &)> sendToEditor; // the external editor (HotkeyOutputExtern)
        std::function<void()> insertPointer;   // the pointer HotkeyCursor waits to be inserted
    };

    HotkeyCommands(Services services, ov::platform::GlobalHotkeys *hotkeys, QObject *parent = nullptr);
    ~HotkeyCommands() override;

    // "&TimeScan" of the options menu.
    ov::app::CommandSet &commands() { return *m_commands; }

    // Registers the six hotkeys from HK1..HK6; the previous registration is removed first,
    // so a changed choice frees the old combination. Returns how many were taken.
    int RegisterHotkeys();
    void UnregisterHotkeys();
    // While another window of the program is active (a dialog's text field, the colour
    // window), its keys are its own: the grabs are given up and taken back when it goes.
    void setOwnWindowActive(bool active);

    void onHotkey(int id);

    // TimeScan.
    void TimeScanMenuItemClick();
    void SetTimeScan(bool on);
    bool timeScanRunning() const;
    int timeScanCounter() const { return m_counter; }
    void TimeScanTimerTimer();

    // Set while the AVI recorder runs: hotkeys do nothing then.
    bool blocked = false;
    // The pause before a hotkey grab, so the hidden windows are off the screen.
    int hotkeyPauseMs = 500;

signals:
    void timeScanChanged(bool running);
    void hotkeyHandled(int id);

private:
    void finishCapture(int id, bool wasVisible);
    int grabHotkeys();
    void releaseHotkeys();
    void grabTimeScanFrame();
    void beep();
    QString text(const char *key) const;

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    ov::platform::GlobalHotkeys *m_hotkeys;
    QTimer m_timer;
    int m_counter = 0;
    bool m_wanted = false;          // registered, unless an own window holds the keys
    bool m_ownWindowActive = false;
    bool m_grabPending = false;     // a TimeScan frame waits for the program to leave
};

} // namespace ov::capture
