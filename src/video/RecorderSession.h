#pragma once

#include "video/RecorderController.h"
#include "video/RecorderForm.h"
#include "video/SaveAviEdtForm.h"

#include <optional>

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace ov::app {
class IDialogService;
}
namespace ov::hooks {
class HookBinding;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class GlobalHotkeys;
class Registry;
}

namespace ov::video {



// One recording from the start of the tool to the closed recorder: the recorder window, the
// grabber frame and the Print key of the hook library, the Escape hotkey that hides and shows
// the recorder, shots, the timer, compiling with its questions, and the program's windows
// and tray menu, which are given back however the recording ends.
class RecorderSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kEscapeHotkey = 1000;

    struct Services
    {
        RecorderController::Services controller;
        ov::hooks::HookBinding *hooks = nullptr;
        ov::platform::GlobalHotkeys *hotkeys = nullptr;
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        ov::platform::Registry *registry = nullptr;
        QWidget *mainWindow = nullptr;
        std::function<void()> hideProgram;
        std::function<void()> showProgram;
        std::function<void(bool enabled)> setTrayMenuEnabled;
        std::function<void(bool open)> setRecorderOpen; // the main window mutes its hotkeys
        std::function<void(const QString &folder)> setFolder; // a new recording folder
        std::function<void(const QString &file)> play;         // a video just written
        // The edit step: the file explorer in use, its frame-folder node chosen, the frame
        // chosen in its list, the bar's place under the floating explorer, and the main
        // window's picture written as a bitmap over a frame.
        std::function<bool()> fileExplorerInUse;
        std::function<void()> showFrameFolder;
        std::function<QString()> chosenFrame;
        std::function<std::optional<QPoint>()> barPlace;
        std::function<bool(const QString &path, QString *error)> savePictureOver;
        std::function<std::optional<QRect>()> mainWindowRect;
    };
    explicit RecorderSession(Services services, QObject *parent = nullptr);
    ~RecorderSession() override;

    // Starts the tool (shown, or hidden to compile from the AVI bar); false when a recording
    // runs already.
    bool start(bool show = true);
    bool running() const { return !m_form.isNull(); }
    TRecorderForm *form() const { return m_form.data(); }
    RecorderController &controller() { return m_controller; }

    // The recorder's commands (also reachable for tests).
    void shot(ShotSource source);
    void compile();
    void changeFolder();
    void deleteFrames();
    void end();
    // "Aufnahmen bearbeiten": the recorder gives way to the AVI bar.
    void edit();
    TSaveAviEdtForm *bar() const { return m_bar.data(); }

signals:
    void ended();
    // The AVI bar came or went ("AVI Aktionen" in "&Fenster" follows it).
    void barShown(bool shown);

private:
    QString text(const char *key) const;
    void message(const QString &text);
    void showFrame();
    void hideFrame();
    void recordingFailed(ShotOutcome outcome);
    bool askToPlay();

    Services m_s;
    RecorderController m_controller;
    void openBar();

    QPointer<TRecorderForm> m_form;
    QPointer<TSaveAviEdtForm> m_bar;
    bool m_compiling = false;
    bool m_ending = false;
};

} // namespace ov::video
