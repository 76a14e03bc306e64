#pragma once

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
namespace ov::platform {
class Registry;
}

namespace ov::video {

// The video tools of "&Extras": "&AVI laden..." (the viewer), "Aus &AVI..." (one frame into
// a bitmap) and "Bitmaps in AVI-Frames..." (Ctrl+B, a folder of bitmaps as numbered frames).
class VideoCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        ov::platform::Registry *registry = nullptr;
        std::function<int()> grabberSetting;
        std::function<void(const QString &folder)> setRecordingFolder;
        std::function<void(const QString &file)> openAsDocument;
        std::function<void()> activateAviBar; // "AVI Aktionen": the AVI bar to the front
    };
    VideoCommands(Services services, QWidget *window, QObject *parent = nullptr);
    ~VideoCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    void AviLoadMenuItemClick();
    void PlayAvi(const QString &file);
    void AviExtractClick();
    void BmpsToAviMenuItemClick();
    // "AVI Aktionen" is enabled while the AVI bar is shown.
    void setAviBarShown(bool shown);

private:
    QString text(const char *key) const;
    void message(const QString &text);

    Services m_s;
    QWidget *m_window;
    std::unique_ptr<ov::app::CommandSet> m_commands;
};

} // namespace ov::video
