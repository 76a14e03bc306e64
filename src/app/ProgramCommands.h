#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace ov::platform {
class DesktopWindows;
class IScreenGrabber;
} // namespace ov::platform

namespace ov::app {

class CommandSet;
class IDialogService;
struct TOrvistoOptions;

// The program's own commands: ending it, the tray's pop-up entry, the status bar switch, the
// language menu, the script command, help and info, the desktop's system entries.
class ProgramCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        TOrvistoOptions *options = nullptr;
        IDialogService *dialogs = nullptr;
        ov::platform::IScreenGrabber *grabber = nullptr; // null: no screen to invert
        QWidget *parent = nullptr;
        std::function<QString(const QString &key)> text;
        std::function<void()> closeProgram;
        std::function<void()> popupPopdown;
        std::function<void()> showInfo;
        std::function<void()> statusBarChanged;
        std::function<void(int languageIndex)> setLanguage;
        std::function<void()> showOptions; // the Options dialog
    };
    explicit ProgramCommands(Services services, QObject *parent = nullptr);
    ~ProgramCommands() override;

    CommandSet &commands() { return *m_commands; }

    // "Hand&buch" is offered while the help file exists.
    void setHelpAvailable(bool available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();
    void buildSystemMenu();
    void runScript();
    void showReadme();
    void invertScreen();

    Services m_s;
    std::unique_ptr<CommandSet> m_commands;
    std::unique_ptr<ov::platform::DesktopWindows> m_desktopWindows;
};

} // namespace ov::app
