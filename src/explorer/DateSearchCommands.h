#pragma once

#include "explorer/DateSearch.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace ov::app {
class CommandSet;
class IDialogService;
}
namespace ov::i18n {
class ITextSource;
}

namespace ov::explorer {

// "Dateis&ystem" (in "S&uchen" of "&Datei") opens the desktop's own file search on the home
// folder; the search by date runs when the directory explorer's date node asks for it, and
// the file explorer lists its matches.
class DateSearchCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        std::function<QDate()> today;
        std::function<QString()> autosaveFolder;
        std::function<QString()> outDir;
        QString homeFolder;
        // The desktop's file search on a folder; null or false when no program is installed.
        std::function<bool(const QString &folder)> hasSystemSearch;
        std::function<bool(const QString &folder)> startSystemSearch;
        // Lists the matches (the file explorer).
        std::function<void(const TFindOptions &request, const QStringList &matches)> showResults;
    };
    DateSearchCommands(Services services, QWidget *window, QObject *parent = nullptr);
    ~DateSearchCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    // Asks in the dialog and lists the matches; false when cancelled.
    bool RunDateSearch();
    // The desktop's file search on the home folder (the dialog's "Systemweit suchen" too).
    void SystemSearch();
    // The hint of "Dateis&ystem" in the current language (after every translation pass).
    void ApplyHints();

private:
    Services m_s;
    QWidget *m_window;
    std::unique_ptr<ov::app::CommandSet> m_commands;
};

} // namespace ov::explorer
