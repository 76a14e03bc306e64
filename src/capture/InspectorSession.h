#pragma once

#include "capture/ElementInspector.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace ov::app {
class IDialogService;
}
namespace ov::hooks {
class HookBinding;
}
namespace ov::platform {
class IScreenGrabber;
class IWindowElements;
}

namespace ov::capture {

class ElementMark;
class TContrClassForm;

// One run of the window-elements inspector: its window or the status-bar mode, the mark,
// the pointer hook, and the program's state around it. However it ends, the timer stops,
// the mark goes, the pointer is free, the tray menu and the capture entries come back and
// the program is shown.
class InspectorSession : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::platform::IWindowElements *elements = nullptr;
        ov::platform::IScreenGrabber *grabber = nullptr; // null: no mark
        ov::hooks::HookBinding *hooks = nullptr;         // null: the release is never reported
        const ov::i18n::ITextSource *texts = nullptr;
        ov::app::IDialogService *dialogs = nullptr;
        QWidget *parent = nullptr;
        std::function<void()> hideProgram;
        std::function<void()> showProgram;
        std::function<void(const QString &)> setStatusText;
        std::function<void(bool)> setCaptureEntriesEnabled; // the tray menu and its entries
    };

    explicit InspectorSession(Services services, QObject *parent = nullptr);
    // Program exit: everything is taken down, the main window is left alone.
    ~InspectorSession() override;

    void start(bool statusBarMode);
    void end();
    bool running() const { return m_running; }

    ElementInspector &inspector() { return *m_inspector; }
    TContrClassForm *form() const;
    ElementMark *mark() const { return m_mark.get(); }

signals:
    void ended();

private:
    void takeDown();
    void showMark(const ov::platform::WindowElement &element);

    Services m_s;
    QPointer<ov::hooks::HookBinding> m_hooks; // the main window may take it down first
    std::unique_ptr<ElementInspector> m_inspector;
    std::unique_ptr<ElementMark> m_mark;
    QPointer<TContrClassForm> m_form;
    QRect m_marked;
    bool m_running = false;
};

} // namespace ov::capture
