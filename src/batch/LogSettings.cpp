/*
 * Maps each log-writing page to its own registry value names and log file name, then reads and
 * writes that page's switch and folder under the shared Log key. Reading falls back to "off" and
 * the program folder step by step. Writing groups both values in one registry batch.
 */
#include "batch/LogSettings.h"

#include "platform/Registry.h"

namespace ov::batch {

LogNames logNames(LogPage page)
{
    // Thumbnails, and any value outside the enum, reach the final return.
    switch (page) {
    case LogPage::SingleFile:
        return {QStringLiteral("FCLogFile"), QStringLiteral("FCLogFilePath"), QStringLiteral("OV_File_Konvert.log")};
    case LogPage::Folder:
        return {QStringLiteral("DCLogFile"), QStringLiteral("DCLogFilePath"), QStringLiteral("OV_Dir_Konvert.log")};
    case LogPage::Selection:
        return {QStringLiteral("MCLogFile"), QStringLiteral("MCLogFilePath"), QStringLiteral("OV_Multi_Konvert.log")};
    case LogPage::Thumbnails:
        break;
    }
    return {QStringLiteral("TCLogFile"), QStringLiteral("TCLogFilePath"), QStringLiteral("OV_Thumb_Konvert.log")};
}

LogFile ReadLogSettings(platform::Registry &registry, LogPage page, const QString &programFolder)
{
    LogFile settings;
    // Set before the key is opened, so a missing key still yields the program folder.
    settings.logFilePath = programFolder;
    // The last argument is false here, while the write passes true, which the header describes as
    // creating the key.
    const auto key = platform::RegKey::open(registry, platform::Hive::CurrentUser, QLatin1String(kLogKey), false);
    if (!key)
        return settings;
    const LogNames names = logNames(page);
    // A missing switch value reads as 0, which means off.
    settings.logFile = key->readDword(names.switchName).value_or(0) != 0;
    const QString folder = key->readString(names.folderName).value_or(QString());
    // An empty stored folder keeps the program folder.
    if (!folder.isEmpty())
        settings.logFilePath = folder;
    return settings;
}

bool WriteLogSettings(platform::Registry &registry, LogPage page, const LogFile &settings)
{
    // Both writes are grouped into one registry batch.
    platform::Registry::Batch batch(registry);
    const auto key = platform::RegKey::open(registry, platform::Hive::CurrentUser, QLatin1String(kLogKey), true);
    if (!key)
        return false;
    const LogNames names = logNames(page);
    // The folder is written only if the switch write succeeded.
    const bool ok = key->writeDword(names.switchName, settings.logFile ? 1 : 0)
                    && key->writeString(names.folderName, settings.logFilePath);
    // Commit is attempted even when a write failed. The result is true only when both writes and
    // the commit succeed.
    return batch.commit() && ok;
}

QString chosenLogFolder(const QString &current, const QString &answer)
{
    // For example, current "D:/logs" with answer "" gives "D:/logs", and with answer "E:/x" gives
    // "E:/x".
    return answer.isEmpty() ? current : answer;
}

} // namespace ov::batch
