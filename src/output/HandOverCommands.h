#pragma once

#include "platform/Wallpaper.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace ov::app {
class CommandSet;
class IDialogService;
struct TOrvistoOptions;
} // namespace ov::app

namespace ov::output {

// The picture handed to programs outside: "WinWord" (the word processor), "Desktop-
// &Hintergrund" (tiled or centred) and the two switches that send captures to the external
// graphics editor.
class HandOverCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::TOrvistoOptions *options = nullptr;
        ov::app::IDialogService *dialogs = nullptr;
        QWidget *parent = nullptr;
        std::function<QImage()> picture;                 // the current document's picture
        std::function<QString(const QString &key)> text; // the language script's messages
        // The Options dialog on page 1 ("Programm") or 4 ("Hotkeys"), choosing the editor.
        std::function<void(int page)> openOptions;
        std::function<ov::platform::WallpaperChoice()> wallpaperSetter; // default: this session's
        std::function<QString()> wallpaperFile;                          // default: the per-user file
    };
    explicit HandOverCommands(Services services, QObject *parent = nullptr);
    ~HandOverCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    void WordClick();
    // Tiled: "&Gekachelt"; otherwise "&Zentrieren". False after a failure (already shown).
    bool DTBackgrMenuItemClick(bool tiled);
    void ExtGraphMenuItemClick(bool checked);
    void ExtGraphHKMenuItemClick(bool checked);
    // After a capture: the picture to the editor; a failure is shown.
    bool SendToExternalEditor(const QImage &picture);

private:
    void showMessage(const QString &key, const QString &detail = {});

    Services m_s;
    ov::platform::WallpaperChoice m_wallpaper;
    std::unique_ptr<ov::app::CommandSet> m_commands;
};

} // namespace ov::output
