#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace ov::app {
class CommandSet;
class IDialogService;
} // namespace ov::app
namespace ov::i18n {
class ITextSource;
}

namespace ov::document {

class PictureView;
class TDocument;

// "&Bearbeiten": undo and the clipboard. Paste reads the clipboard's picture with our own
// bounded readers; its availability follows the clipboard's own signal.
class EditCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        TDocument *document = nullptr;
        PictureView *view = nullptr;
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        std::function<void(int panel, const QString &text)> setStatusText;
    };
    explicit EditCommands(Services services, QObject *parent = nullptr);
    ~EditCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    void Cut();
    void Copy();
    void Paste();

private:
    void buildCommands();
    void updatePaste();

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
};

} // namespace ov::document
