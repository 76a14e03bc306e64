#pragma once

#include "output/Attachments.h"
#include "output/MailMessage.h"
#include "output/SmtpSender.h"

#include <QString>

namespace ov::app {
struct TOrvistoOptions;
}

namespace ov::output {

// The maker's support address: the MAPI recipient when none is set, and the mail link's.
QString supportMailAddress();

// The desktop mail's fields, each replaced by its built-in text when empty.
struct MapiFields
{
    QString to, subject, body;
};
MapiFields mapiFields(const ov::app::TOrvistoOptions &options);

// The mail link: the support address with the fixed subject and greeting, percent-encoded.
QString supportMailtoUrl();

// Where the attachment goes: the attachment folder of OV5.ini ("Entrys", "Attach") with
// AttachDir on, else the program folder. A relative folder counts from the program folder.
AttachmentPlace attachmentPlace(const ov::app::TOrvistoOptions &options, const QString &programFolder);

// The SMTP message of the options, without the attachment.
MailDraft smtpDraft(const ov::app::TOrvistoOptions &options);

// The account under which the SMTP password is kept: "user@server".
QString smtpSecretService();
QString smtpSecretAccount(const ov::app::TOrvistoOptions &options);

// The exchange for a built message: server, greeting, login (only with a password).
SmtpRequest smtpRequest(const ov::app::TOrvistoOptions &options, const MailBuild &message, const QString &password);

} // namespace ov::output
