#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace ov::app {
class CommandSet;
class IDialogService;
class TBaseDockForm;
} // namespace ov::app
namespace ov::i18n {
class ITextSource;
}

namespace ov::platform {
class Registry;
}

namespace ov::tools {

class TextOutputModel;
class TextSearchWorker;
class TFindOptBMForm;
class TFindProcessForm;
class TFileOutputBDForm;
struct TextSearchRequest;

// "Scannen nach Te&xt..." (and its tray twin) with the search options dialog, the progress
// window and the text-output pane ("Te&xtausgabe"). One search at a time; closing the
// program stops and joins the running one.
class TextSearchCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        bool *appendResults = nullptr; // the option DelLastTextscanResult
        ov::platform::Registry *registry = nullptr; // the places' history
        std::function<void(ov::app::TBaseDockForm *)> dockPane; // into the bottom panel
        std::function<bool(const QByteArray &)> openFile;       // the desktop's program, path as on disk
    };
    explicit TextSearchCommands(Services services, QObject *parent = nullptr);
    ~TextSearchCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    void ScanTxtMenuItemClick();
    // Starts a search and shows the pane and the progress window; false while one runs.
    bool startSearch(const TextSearchRequest &request);
    void showPane(bool show);
    bool paneShown() const;
    bool searching() const;
    TextOutputModel &model() { return *m_model; }
    TextSearchWorker &worker() { return *m_worker; }
    void openRow(int row);

private:
    void placeButtonClick();
    QString text(const char *key, const QString &fallback) const;

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    TextOutputModel *m_model = nullptr;
    TextSearchWorker *m_worker = nullptr;
    QPointer<TFindOptBMForm> m_options;
    QPointer<TFindProcessForm> m_progress;
    QPointer<TFileOutputBDForm> m_pane;
};

} // namespace ov::tools
