#include "output/MailCommandLine.h"

#include "app/options/Options.h"
#include "document/FileCommands.h"
#include "formats/Graphic.h"
#include "output/Attachments.h"
#include "output/MailSettings.h"
#include "platform/DesktopMail.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"

#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace ov::output {

namespace {

int usage(const QString &why)
{
    std::fprintf(stderr, "orvisto32 --mail: %s\n%s", qPrintable(why), qPrintable(MailCommandHelp()));
    return 2;
}

int failure(const QString &why)
{
    // One line, whatever the reason holds.
    QString line = why;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "orvisto32 --mail: %s\n", qPrintable(line));
    return 1;
}

// One line from standard input, without echo on a terminal.
QString readPassword(const QString &account)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "SMTP password for %s: ", qPrintable(account));
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputc('\n', stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

QString MailCommandHelp()
{
    return QStringLiteral("usage: orvisto32 --mail FILE\n");
}

int RunMailCommand(const QStringList &arguments)
{
    QString file;
    bool ended = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!ended && a == QLatin1String("--")) {
            ended = true;
        } else if (!ended && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (file.isEmpty()) {
            file = a;
        } else {
            return usage(QStringLiteral("one picture file at a time"));
        }
    }
    if (file.isEmpty())
        return usage(QStringLiteral("a picture file is needed"));

    ov::platform::Registry registry(ov::platform::Registry::defaultFolder());
    ov::app::TOrvistoOptions options;
    ov::app::LoadOptions(registry, options);
    const int service = options.MailService;
    if (service == 2) {
        QString error;
        return ov::platform::openMailtoUrl(supportMailtoUrl(), &error) ? 0 : failure(error);
    }
    if (service != 0 && service != 1)
        return failure(QStringLiteral("mail service %1 is not one of 0, 1, 2").arg(service));

    std::unique_ptr<ov::formats::Graphic> picture;
    if (options.GraphicAsAttach) {
        if (!QFileInfo(file).isFile())
            return failure(QStringLiteral("%1 is not a file").arg(file));
        QString error;
        picture = ov::formats::readGraphicFile(file, &error);
        if (!picture)
            return failure(QStringLiteral("%1: %2").arg(file, error));
    }
    const QString programFolder = ov::platform::programFolder();
    SavedAttachment attachment;
    auto writeAttachment = [&]() {
        const AttachmentPlace place = attachmentPlace(options, programFolder);
        if (place.numbered && place.folder.isEmpty()) {
            attachment.error = QStringLiteral("no attachment folder is set up (OV5.ini, Entrys, Attach)");
            return false;
        }
        attachment = SaveAttachment(*picture, options.AttachType, place, ov::document::saveOptionsFor(options, false));
        return attachment.ok;
    };

    if (service == 0) {
        const MapiFields fields = mapiFields(options);
        const std::optional<MailAddress> to = parseMailAddress(fields.to);
        if (!to)
            return failure(QStringLiteral("the address \"%1\" is not valid").arg(fields.to));
        ov::platform::DesktopMailRequest request{QString::fromLatin1(to->address), fields.subject, fields.body, {}};
        if (picture) {
            if (!writeAttachment())
                return failure(QStringLiteral("the attachment was not written: %1").arg(attachment.error));
            request.attachments << attachment.file;
        }
        QString error;
        const int code = ov::platform::runDesktopMail(request, &error);
        if (code != 0)
            return failure(QStringLiteral("the mail program ended with %1%2")
                               .arg(code)
                               .arg(error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(error)));
        return 0;
    }

    const SmtpServer server = parseSmtpServer(options.SmtpHost);
    if (!server.ok())
        return failure(server.error);
    MailDraft draft = smtpDraft(options);
    MailBuild message = buildMailMessage(draft);
    switch (message.problem) {
    case MailBuild::Problem::None:
        break;
    case MailBuild::Problem::BadAddress:
        return failure(QStringLiteral("the address \"%1\" is not valid").arg(message.badAddress));
    case MailBuild::Problem::NoSender:
        return failure(QStringLiteral("no sender address is set"));
    case MailBuild::Problem::NoRecipient:
        return failure(QStringLiteral("no recipient is set"));
    }
    if (picture) {
        if (!writeAttachment())
            return failure(QStringLiteral("the attachment was not written: %1").arg(attachment.error));
        draft.attachment = attachment.bytes;
        draft.attachmentType = attachment.mimeType;
        draft.attachmentName = QFileInfo(attachment.file).fileName();
        message = buildMailMessage(draft);
    }
    QString password;
    if (!options.SmtpUserID.trimmed().isEmpty()) {
        std::unique_ptr<ov::platform::ISecretStore> secrets = ov::platform::makeSecretStore();
        const QString account = smtpSecretAccount(options);
        if (const std::optional<QString> kept = secrets->lookup(smtpSecretService(), account))
            password = *kept;
        else if (!secrets->persistent())
            password = readPassword(account);
    }
    SmtpSender sender;
    const SmtpResult result = sender.send(smtpRequest(options, message, password), {}, nullptr);
    return result.ok ? 0 : failure(result.error);
}

} // namespace ov::output
