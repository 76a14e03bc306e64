#include "output/SmtpSender.h"

#include "output/SmtpHostName.h"
#include "output/SmtpModuleEntry.h"
#include "platform/ProgramModule.h"

#include <QRegularExpression>

namespace ov::output {

namespace {

bool isIpv6(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f:.]{2,45}$"));
    return text.contains(QLatin1Char(':')) && pattern.match(text).hasMatch();
}

} // namespace

SmtpServer parseSmtpServer(const QString &setting)
{
    SmtpServer s;
    QString rest = setting.trimmed();
    if (rest.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive)) {
        s.implicitTls = true;
        s.port = 465;
        rest = rest.mid(8);
    } else if (rest.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive)) {
        rest = rest.mid(7);
    }
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    QString port;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0) {
            s.error = QStringLiteral("the server name \"%1\" is not complete").arg(setting.trimmed());
            return s;
        }
        s.host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (after.startsWith(QLatin1Char(':')))
            port = after.mid(1);
        else if (!after.isEmpty())
            s.error = QStringLiteral("the server name \"%1\" is not valid").arg(setting.trimmed());
        if (s.error.isEmpty() && !isIpv6(s.host))
            s.error = QStringLiteral("the server name \"%1\" is not valid").arg(setting.trimmed());
    } else {
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        s.host = colon < 0 ? rest : rest.left(colon);
        if (colon >= 0)
            port = rest.mid(colon + 1);
        if (!isSmtpHostToken(s.host))
            s.error = s.host.isEmpty() ? QStringLiteral("no SMTP server is set")
                                       : QStringLiteral("the server name \"%1\" is not valid").arg(setting.trimmed());
    }
    if (s.error.isEmpty() && !port.isNull()) {
        bool ok = false;
        const int p = port.toInt(&ok);
        if (!ok || p < 1 || p > 65535 || port.startsWith(QLatin1Char('+')))
            s.error = QStringLiteral("the port \"%1\" is not valid").arg(port);
        else
            s.port = p;
    }
    return s;
}

QString smtpGreetingName(const QString &userId, const QString &machineName)
{
    if (isSmtpHostToken(userId.trimmed()))
        return userId.trimmed();
    if (isSmtpHostToken(machineName))
        return machineName;
    return QStringLiteral("localhost");
}

QString testCertificateAuthorityFile()
{
    return qEnvironmentVariable("ORVISTO_TEST_SMTP_CA_FILE");
}

SmtpResult SmtpSender::send(const SmtpRequest &request, const Progress &progress, const std::atomic_bool *cancel)
{
    SmtpResult result;
    // The exchange (libcurl and its TLS, HTTP/2, SSH and directory libraries) is a module of
    // its own: linked into the program it would cost every start a few milliseconds.
    const auto send = reinterpret_cast<OvSmtpSend>(
        ov::platform::resolveProgramModule(QStringLiteral("libovsmtp.so"), kOvSmtpSendSymbol, &result.error));
    if (!send)
        return result;
    send(&request, &progress, cancel, &result);
    return result;
}

} // namespace ov::output
