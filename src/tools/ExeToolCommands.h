#pragma once

#include "formats/PixelFormat.h"

#include <QObject>
#include <QString>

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
namespace ov::platform {
class Registry;
}

namespace ov::tools {

// The commands of the pictures-from-executables tool ("E&xtrahieren" -> "Aus Exe/&Dll..."),
// the file-extension icon and the file information that the status bar opens. The windows
// are created for one use each.
class ExeToolCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        ov::platform::Registry *registry = nullptr;
        QWidget *parent = nullptr;
        // The bitmap options a picture saved as .bmp takes (BmpPixForm, BmpMonochrome).
        std::function<formats::PixelFormat()> bitmapFormat;
        std::function<bool()> bitmapMonochrome;
    };
    explicit ExeToolCommands(Services services, QObject *parent = nullptr);
    ~ExeToolCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }
    const Services &services() const { return m_s; }

    void ExeDllExtractMenuItemClick();
    void FileExtIconMenuItemClick();
    // The file information of a file; the bmp note button shows when the caller says so.
    void ShowFileInfo(const QString &path, bool showBmpNote);

    QString text(const char *key, const QString &fallback) const;

private:
    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
};

} // namespace ov::tools
