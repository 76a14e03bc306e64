#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ov::platform {
class Registry;
}

namespace ov::launcher {

// "Orvisto verwenden": brings the running main program back, or starts the one the settings
// name, then the launcher ends.
class LaunchAction
{
public:
    struct Services
    {
        std::function<bool()> programRuns;       // the single-instance guard is held
        std::function<bool(QString *)> restore;  // sends Restore to the running program
        std::function<std::optional<QString>()> installPath; // nullopt: key or value missing
        std::function<bool(const QString &, QString *)> startDetached;
    };

    enum class Result {
        Restored,       // the running program was asked to come back
        Started,        // the program of InstallPath was started
        NothingToStart, // no program runs and InstallPath is missing or empty
        Failed,         // see error
    };

    explicit LaunchAction(Services services) : m_s(std::move(services)) {}

    Result run(QString *error) const;

    // The real services: the guard and socket of the running program, the settings store
    // (read, never created) and a detached start without arguments.
    static Services systemServices(ov::platform::Registry &registry);

    // HKEY_CURRENT_USER key that holds InstallPath, the main program's executable.
    static QString installKey();

private:
    Services m_s;
};

} // namespace ov::launcher
