#pragma once

#include "formats/FormatTable.h"
#include "output/SmtpSender.h"
#include "platform/DesktopMail.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QThread;
class QWidget;

namespace ov::app {
class CommandSet;
class IDialogService;
struct TOrvistoOptions;
}
namespace ov::formats {
class Graphic;
}
namespace ov::i18n {
class ITextSource;
}
namespace ov::platform {
class ISecretStore;
}

namespace ov::output {

// "&Senden..." mails the current picture the way MailService says: the desktop's mail
// program (0, xdg-email), SMTP (1, off the user-interface thread with progress and cancel)
// or the mail link (2, no attachment). It is always enabled: without a picture the link
// still works and the other ways say why they cannot attach.
class MailCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        const ov::app::TOrvistoOptions *options = nullptr;     // read at every send
        std::function<const ov::formats::Graphic *()> picture; // the current document; null: none
        std::function<ov::formats::SaveOptions()> saveOptions;
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        ov::platform::ISecretStore *secrets = nullptr;         // the SMTP password
        QString programFolder;
        // Asks for the SMTP password once per run when none is kept; nullopt: cancelled.
        std::function<std::optional<QString>(const QString &account)> askPassword;
        // A new attachment file was written (the explorer lists it when it shows the folder).
        std::function<void(const QString &file)> attachmentWritten;
        // Replaceable for tests; by default xdg-email, xdg-open and libcurl.
        std::function<void(const ov::platform::DesktopMailRequest &, std::function<void(int, const QString &)>)>
            desktopMail;
        std::function<bool(const QString &url, QString *error)> openUrl;
        std::shared_ptr<SmtpSender> smtp;
    };
    MailCommands(Services services, QWidget *window, QObject *parent = nullptr);
    ~MailCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }
    // Where the SMTP password is kept; the SMTP settings dialog stores into it.
    ov::platform::ISecretStore *secretStore() const { return m_s.secrets; }

    void SendMenuItemClick();
    // True while an SMTP exchange runs.
    bool sending() const { return m_thread != nullptr; }
    // Waits for a running exchange to end (tests; the program's close).
    void waitForSending();

signals:
    // Every send ends here: ok, or the message shown.
    void sendFinished(bool ok);

private:
    QString text(const char *key) const;
    void show(const QString &message, bool error);
    void notSent(const QString &reason);
    bool writeAttachment(QString *file, QByteArray *bytes, QByteArray *type);
    void sendDesktopMail();
    void sendSmtp();
    std::optional<QString> smtpPassword();
    void smtpDone(const SmtpResult &result);

    Services m_s;
    QWidget *m_window;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
    QPointer<QProgressDialog> m_progress;
};

} // namespace ov::output
