#pragma once

#include "shell/ShellTypes.h"

#include "platform/DesktopAssociations.h"

#include <QString>

class QWidget;

namespace ov::app {
class IDialogService;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class Registry;
}

namespace ov::shell {

// What the dialog hands over when "&OK" is pressed.
struct ShellRequest
{
    ShellStates checked{};
    bool browserEntries = false;
    bool confirmations = false; // "Bestätigungen für jeden Eintrag anzeigen"
    QString guid;               // the identifier of the registered launcher key, if any
};

struct ShellOutcome
{
    bool completed = true; // false: a No to a replacement question stopped the processing
    QString guid;          // the identifier to keep for the next time
};

// The "open with" verbs of the picture types below HKEY_CLASSES_ROOT and the launcher's key
// below HKEY_LOCAL_MACHINE, written in the settings store; the desktop's own files are then
// brought in line with those keys.
class ShellRegistration
{
public:
    struct Services
    {
        ov::platform::Registry *registry = nullptr;
        ov::app::IDialogService *dialogs = nullptr;
        ov::platform::IDesktopAssociations *desktop = nullptr; // null: the keys only
        QString programPath;  // the main program's executable
        QString launcherPath; // empty: ovlaunch32 beside the main program
    };

    explicit ShellRegistration(Services services);

    // Whether the launcher's key exists, whatever the options say.
    bool browserExtensionRegistered() const;

    // The "&OK" processing: types 0 to 7 in order, then the launcher's key, saved as one
    // change; then the desktop files. Questions and confirmations go through the dialogs.
    ShellOutcome apply(const ShellRequest &request, const ov::i18n::ITextSource &texts, QWidget *parent);

    // What the desktop files should say, read from the keys as they are now.
    ov::platform::AssociationPlan desktopPlan() const;

private:
    // False when the user answered No to replacing an existing command.
    bool registerType(const QString &extension, bool confirmations, const ov::i18n::ITextSource &texts,
                      QWidget *parent);
    void unregisterType(const QString &extension);
    QString launcherPath() const;

    Services m_s;
};

} // namespace ov::shell
