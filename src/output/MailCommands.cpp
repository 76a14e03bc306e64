#include "output/MailCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "app/options/Options.h"
#include "formats/Graphic.h"
#include "i18n/TextSource.h"
#include "output/Attachments.h"
#include "output/MailSettings.h"
#include "platform/SecretStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QThread>

namespace ov::output {

using ov::app::MsgButtons;
using ov::app::MsgIcon;

MailCommands::MailCommands(Services services, QWidget *window, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_window(window),
      m_commands(std::make_unique<ov::app::CommandSet>(window))
{
    if (!m_s.smtp)
        m_s.smtp = std::make_shared<SmtpSender>();
    if (!m_s.desktopMail)
        m_s.desktopMail = [this](const ov::platform::DesktopMailRequest &r, std::function<void(int, const QString &)> done) {
            ov::platform::startDesktopMail(r, this, std::move(done));
        };
    if (!m_s.openUrl)
        m_s.openUrl = [](const QString &url, QString *error) { return ov::platform::openMailtoUrl(url, error); };
    QAction *send = m_commands->add("SendMenuItem", QStringLiteral("&Senden..."));
    ov::app::CommandSet::setHint(send, QStringLiteral("Aktuelle Grafik per Mail senden"));
    connect(send, &QAction::triggered, this, &MailCommands::SendMenuItemClick);
}

MailCommands::~MailCommands()
{
    if (m_cancel)
        m_cancel->store(true);
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

QString MailCommands::text(const char *key) const
{
    return m_s.texts ? m_s.texts->GetText(QLatin1String(key)) : QString::fromLatin1(key);
}

void MailCommands::show(const QString &message, bool error)
{
    if (m_s.dialogs)
        m_s.dialogs->messageBox(m_window, QString(), message, error ? MsgIcon::Error : MsgIcon::Information,
                                MsgButtons::Ok);
}

void MailCommands::notSent(const QString &reason)
{
    show(text("showmsg_mail_not_send") + reason, true);
    emit sendFinished(false);
}

bool MailCommands::writeAttachment(QString *file, QByteArray *bytes, QByteArray *type)
{
    const ov::formats::Graphic *picture = m_s.picture ? m_s.picture() : nullptr;
    const AttachmentPlace place = attachmentPlace(*m_s.options, m_s.programFolder);
    if (place.numbered && place.folder.isEmpty()) {
        show(text("showmsg_mail_no_attach_folder"), true);
        emit sendFinished(false);
        return false;
    }
    const SavedAttachment saved = SaveAttachment(*picture, m_s.options->AttachType, place,
                                                 m_s.saveOptions ? m_s.saveOptions() : ov::formats::SaveOptions());
    if (!saved.ok) {
        // Never the picture of an earlier send.
        notSent(saved.error);
        return false;
    }
    *file = saved.file;
    *bytes = saved.bytes;
    *type = saved.mimeType;
    if (m_s.attachmentWritten)
        m_s.attachmentWritten(saved.file);
    return true;
}

void MailCommands::SendMenuItemClick()
{
    if (!m_s.options || sending())
        return;
    const int service = m_s.options->MailService;
    const bool attach = m_s.options->GraphicAsAttach;
    if (attach && service != 2 && !(m_s.picture && m_s.picture())) {
        show(text("showmsg_no_img_load_no_send"), false);
        emit sendFinished(false);
        return;
    }
    switch (service) {
    case 0:
        sendDesktopMail();
        break;
    case 1:
        sendSmtp();
        break;
    case 2: {
        QString error;
        if (!m_s.openUrl(supportMailtoUrl(), &error)) {
            notSent(error);
            return;
        }
        emit sendFinished(true);
        break;
    }
    default:
        break;
    }
}

void MailCommands::sendDesktopMail()
{
    const MapiFields fields = mapiFields(*m_s.options);
    const std::optional<MailAddress> to = parseMailAddress(fields.to);
    if (!to) {
        show(text("showmsg_mail_bad_address") + fields.to, true);
        emit sendFinished(false);
        return;
    }
    ov::platform::DesktopMailRequest request;
    request.to = QString::fromLatin1(to->address);
    request.subject = fields.subject;
    request.body = fields.body;
    if (m_s.options->GraphicAsAttach) {
        QString file;
        QByteArray bytes, type;
        if (!writeAttachment(&file, &bytes, &type))
            return;
        request.attachments << file;
    }
    // The mail program takes over; its exit status tells whether it did.
    m_s.desktopMail(request, [this](int code, const QString &error) {
        if (code != 0) {
            notSent(error.isEmpty() ? QString::number(code) : QString::number(code) + QStringLiteral(" (") + error
                                                                     + QLatin1Char(')'));
            return;
        }
        emit sendFinished(true);
    });
}

std::optional<QString> MailCommands::smtpPassword()
{
    if (m_s.options->SmtpUserID.trimmed().isEmpty() || !m_s.secrets)
        return QString();
    const QString service = smtpSecretService(), account = smtpSecretAccount(*m_s.options);
    if (const std::optional<QString> kept = m_s.secrets->lookup(service, account))
        return *kept;
    // The Secret Service holds what the settings dialog stored: nothing there means no login.
    // The memory store keeps the answer for the run: each account is asked for once.
    if (m_s.secrets->persistent() || !m_s.askPassword)
        return QString();
    const std::optional<QString> given = m_s.askPassword(account);
    if (!given)
        return std::nullopt;
    m_s.secrets->store(service, account, *given);
    return *given;
}

void MailCommands::sendSmtp()
{
    const SmtpServer server = parseSmtpServer(m_s.options->SmtpHost);
    if (!server.ok()) {
        notSent(server.error);
        return;
    }
    MailDraft draft = smtpDraft(*m_s.options);
    // The addresses are checked before anything is written.
    MailBuild message = buildMailMessage(draft);
    if (!message.ok()) {
        switch (message.problem) {
        case MailBuild::Problem::BadAddress:
            show(text("showmsg_mail_bad_address") + message.badAddress, true);
            break;
        case MailBuild::Problem::NoSender:
            show(text("showmsg_mail_no_sender"), true);
            break;
        default:
            show(text("showmsg_mail_no_recipient"), true);
            break;
        }
        emit sendFinished(false);
        return;
    }
    // Asked before the attachment is written: a cancelled question leaves no file behind.
    const std::optional<QString> password = smtpPassword();
    if (!password) {
        emit sendFinished(false);
        return;
    }
    if (m_s.options->GraphicAsAttach) {
        QString file;
        if (!writeAttachment(&file, &draft.attachment, &draft.attachmentType))
            return;
        draft.attachmentName = QFileInfo(file).fileName();
        message = buildMailMessage(draft);
    }
    const SmtpRequest request = smtpRequest(*m_s.options, message, *password);

    m_cancel = std::make_shared<std::atomic_bool>(false);
    m_progress = new QProgressDialog(text("showmsg_mail_sending"), text("caption_mail_cancel"), 0, 1000, m_window);
    m_progress->setObjectName(QStringLiteral("MailProgressDialog"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(300);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    auto cancel = m_cancel;
    connect(m_progress, &QProgressDialog::canceled, this, [cancel] { cancel->store(true); });
    QAction *entry = m_commands->find(QStringLiteral("SendMenuItem"));
    entry->setEnabled(false);
    std::shared_ptr<SmtpSender> smtp = m_s.smtp;
    m_thread = QThread::create([this, smtp, request, cancel] {
        const SmtpResult result = smtp->send(
            request,
            [this](qint64 sent, qint64 total) {
                if (total <= 0)
                    return;
                const int permille = int(sent * 1000 / total);
                QMetaObject::invokeMethod(
                    this, [this, permille] { if (m_progress) m_progress->setValue(permille); }, Qt::QueuedConnection);
            },
            cancel.get());
        QMetaObject::invokeMethod(this, [this, result] { smtpDone(result); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void MailCommands::smtpDone(const SmtpResult &result)
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    if (m_progress) {
        m_progress->close();
        m_progress->deleteLater();
    }
    if (QAction *entry = m_commands->find(QStringLiteral("SendMenuItem")))
        entry->setEnabled(true);
    if (result.ok) {
        show(text("showmsg_mail_send"), false);
        emit sendFinished(true);
    } else if (result.cancelled) {
        emit sendFinished(false);
    } else {
        notSent(result.error);
    }
}

void MailCommands::waitForSending()
{
    if (!m_thread)
        return;
    m_thread->wait();
    // The finishing call is queued; run it now.
    QCoreApplication::sendPostedEvents(this);
    if (m_thread) {
        delete m_thread;
        m_thread = nullptr;
    }
}

} // namespace ov::output
