#include "output/MailSettings.h"

#include "app/options/Options.h"
#include "platform/DesktopMail.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QSysInfo>

namespace ov::output {

QString supportMailAddress()
{
    return ov::app::TOrvistoOptions().MapiMailTo;
}

MapiFields mapiFields(const ov::app::TOrvistoOptions &o)
{
    MapiFields f;
    f.to = o.MapiMailTo.trimmed().isEmpty() ? supportMailAddress() : o.MapiMailTo.trimmed();
    f.subject = o.MapiSubject.isEmpty() ? QStringLiteral("Orvisto 5.0 - Screenshot") : oneLineText(o.MapiSubject);
    f.body = o.MapiBody.isEmpty() ? QStringLiteral("Guten Tag,") : o.MapiBody;
    return f;
}

QString supportMailtoUrl()
{
    return ov::platform::mailtoUrl(supportMailAddress(), QStringLiteral("Orvisto 5.0 - Screenshot"),
                                   QStringLiteral("Guten Tag,"));
}

AttachmentPlace attachmentPlace(const ov::app::TOrvistoOptions &o, const QString &programFolder)
{
    AttachmentPlace p;
    p.numbered = o.AttachDir;
    if (!p.numbered) {
        p.folder = programFolder;
        return p;
    }
    ov::platform::IniFile ini;
    if (!ini.load(QDir(programFolder).filePath(QStringLiteral("OV5.ini")), nullptr))
        return p;
    const QString folder = ini.value(QStringLiteral("Entrys"), QStringLiteral("Attach"), QString()).trimmed();
    if (!folder.isEmpty())
        p.folder = QDir::cleanPath(QDir(programFolder).absoluteFilePath(QDir::fromNativeSeparators(folder)));
    return p;
}

MailDraft smtpDraft(const ov::app::TOrvistoOptions &o)
{
    MailDraft d;
    d.from = o.SmtpMailFrom.trimmed();
    d.to = mailAddressLines(o.SmtpMailTo);
    d.cc = mailAddressLines(o.SmtpCopy);
    d.bcc = mailAddressLines(o.SmtpBCopy);
    d.subject = o.SmtpSubject;
    d.body = o.SmtpBody;
    return d;
}

QString smtpSecretService()
{
    return QStringLiteral("smtp");
}

QString smtpSecretAccount(const ov::app::TOrvistoOptions &o)
{
    const SmtpServer server = parseSmtpServer(o.SmtpHost);
    return o.SmtpUserID.trimmed() + QLatin1Char('@') + server.host + QLatin1Char(':') + QString::number(server.port);
}

SmtpRequest smtpRequest(const ov::app::TOrvistoOptions &o, const MailBuild &message, const QString &password)
{
    SmtpRequest r;
    r.server = parseSmtpServer(o.SmtpHost);
    r.greetingName = smtpGreetingName(o.SmtpUserID, QSysInfo::machineHostName());
    r.user = o.SmtpUserID.trimmed();
    r.password = r.user.isEmpty() ? QString() : password;
    r.envelopeFrom = message.envelopeFrom;
    r.envelopeTo = message.envelopeTo;
    r.message = message.message;
    r.caFile = testCertificateAuthorityFile();
    return r;
}

} // namespace ov::output
