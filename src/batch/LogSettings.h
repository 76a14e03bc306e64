#pragma once

#include <QString>

namespace ov::platform {
class Registry;
}

namespace ov::batch {

// The four pages that write a conversion log.
enum class LogPage { SingleFile, Folder, Selection, Thumbnails };

// Where a page keeps its switch and folder below the Log key, and the log's file name.
struct LogNames
{
    QString switchName;
    QString folderName;
    QString fileName;
};
LogNames logNames(LogPage page);

inline constexpr char kLogKey[] = "Software\\Velantic\\Orvisto\\5.0\\Log";

// One page's log settings while the page exists.
struct LogFile
{
    bool logFile = false;
    QString logFilePath;
};

// Reads the page's settings; a missing key, switch or folder gives off and the program folder.
LogFile ReadLogSettings(platform::Registry &registry, LogPage page, const QString &programFolder);
// Stores them, creating the key when needed.
bool WriteLogSettings(platform::Registry &registry, LogPage page, const LogFile &settings);

// The folder a log-folder choice leaves: a cancelled choice (empty answer) keeps the current
// one, so a log never lands in the root folder by accident.
QString chosenLogFolder(const QString &current, const QString &answer);

} // namespace ov::batch
