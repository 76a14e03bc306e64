#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QMenuBar;
class QWidget;

namespace ov::app {
class CommandSet;
class IDialogService;
} // namespace ov::app
namespace ov::i18n {
class ITextSource;
}

namespace ov::tools {

// The file tools' commands: compare ("Scannen Date&ien..." and its tray twin) and split and
// join ("Splitten/Zusammenführen..."). The steps that ask the user go through the dialog
// service, so tests answer them; the file work is FileSplit's.
class ToolCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        // The keyboard help lists the live menu bar and the stored hotkey choices (HK1 to HK6).
        std::function<const QMenuBar *()> menuBar;
        std::function<std::array<int, 6>()> hotkeys;
    };
    explicit ToolCommands(Services services, QObject *parent = nullptr);
    ~ToolCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }

    // Asks for two files and tells whether they are identical; a cancel ends silently.
    void CompareFiles();
    // Opens the split dialog.
    void SplitMenuItemClick();

    // The split dialog's two buttons. sizeText is the piece size as typed; *usedSize gets the
    // size actually used (500000 when the text is not a whole number above 0).
    void SplitWithDialogs(const QString &sizeText, QString *usedSize);
    void JoinWithDialogs();

    // "&Tastatur Belegung...": the keyboard help window.
    void KeyboardMenuItemClick();

private:
    QString text(const char *key, const QString &fallback) const;

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
};

} // namespace ov::tools
