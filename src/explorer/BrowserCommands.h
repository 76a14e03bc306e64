#pragma once

#include "explorer/ImgPreviewForm.h"

#include <QObject>

#include <functional>
#include <memory>

namespace ov::app {
class CommandSet;
}

namespace ov::explorer {

// "Grafik-&Browser" with its three entries, and the single-picture preview the conversion
// windows show.
class BrowserCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        ov::platform::Registry *registry = nullptr;
        // The folders as the options name them at the moment of the click.
        std::function<BrowseFolders()> folders;
        std::function<void(const QString &path, const ov::formats::Graphic &graphic)> takeIntoDocument;
    };
    BrowserCommands(Services services, QWidget *window, QObject *parent = nullptr);
    ~BrowserCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    // Opens the browser modally in mode 0, 1 or 2 (the entry's Tag).
    void BrowseMenuItemClick(int tag);
    // The preview of one picture, shown without waiting; it frees itself when closed.
    TImgPreviewBMForm *ShowPreview(const QString &file, QWidget *owner);

private:
    TImgPreviewBMForm::Services formServices() const;

    Services m_s;
    QWidget *m_window;
    std::unique_ptr<ov::app::CommandSet> m_commands;
};

} // namespace ov::explorer
