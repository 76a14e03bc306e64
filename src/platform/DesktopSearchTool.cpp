/*
 * Picks the first program of a fixed list that is found on PATH and builds its command line for a
 * folder; startDesktopSearch starts it detached.
 */
#include "platform/DesktopSearchTool.h"

#include <QProcess>
#include <QStandardPaths>

namespace ov::platform {

std::optional<DesktopSearchCommand> findDesktopSearch(const QString &folder)
{
    struct Known
    {
        const char *name;
        const char *folderPrefix; // put before the folder; null: the folder is its own argument
        bool takesFolder;
    };
    // The order is the preference: catfish gets "--path=<folder>", kfind gets the folder as its
    // own argument, and searchmonkey gets no folder.
    static const Known known[] = {{"catfish", "--path=", true}, {"kfind", nullptr, true}, {"searchmonkey", nullptr, false}};
    for (const Known &k : known) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(k.name));
        if (program.isEmpty())
            continue;
        DesktopSearchCommand command{program, {}};
        if (k.takesFolder)
            command.arguments << (k.folderPrefix ? QLatin1String(k.folderPrefix) + folder : folder);
        return command;
    }
    return std::nullopt;
}

bool startDesktopSearch(const QString &folder)
{
    const auto command = findDesktopSearch(folder);
    return command && QProcess::startDetached(command->program, command->arguments);
}

} // namespace ov::platform
