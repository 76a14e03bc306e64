#include "output/SmtpSender.h"

#include "output/SmtpHostName.h"
#include "output/SmtpModuleEntry.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QRegularExpression>

namespace ov::output {

namespace {

bool isHostToken(const QString &text)
{
    return isSmtpHostToken(text);
}

bool isIpv6(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f:.]{2,45}$"));
    return text.contains(QLatin1Char(':')) && pattern.match(text).hasMatch();
}

} // namespace

namespace {

// The SMTP exchange (libcurl and its TLS, HTTP/2, SSH and directory libraries) lives in a
// module of its own, loaded at the first send: linked into the program, it would cost every
// start of it a few milliseconds.
OvSmtpSend loadModule(QString *why)
{
    static QMutex mutex;
    static OvSmtpSend send = nullptr;
    static QString problem;
    static bool tried = false;
    QMutexLocker lock(&mutex);
    if (!tried) {
        tried = true;
        const QString name = QStringLiteral("libovsmtp.so");
        const QString exe = ov::platform::executableFolder();
        const QStringList candidates = {QDir(exe).filePath(name), QDir(ov::platform::programFolder()).filePath(name),
                                        QDir::cleanPath(exe + QStringLiteral("/../lib/orvisto/") + name)};
        problem = QStringLiteral("the mail module %1 is not installed").arg(name);
        for (const QString &candidate : candidates) {
            if (!QFileInfo(candidate).isAbsolute() || !QFileInfo(candidate).isFile())
                continue;
            auto *library = new QLibrary(candidate); // stays loaded for the rest of the run
            if (!library->load()) {
                problem = library->errorString();
                delete library;
                continue;
            }
            send = reinterpret_cast<OvSmtpSend>(library->resolve(kOvSmtpSendSymbol));
            if (send)
                break;
            problem = QStringLiteral("%1 has no send entry").arg(candidate);
        }
    }
    if (!send && why)
        *why = problem;
    return send;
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
        if (!isHostToken(s.host))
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
    if (isHostToken(userId.trimmed()))
        return userId.trimmed();
    if (isHostToken(machineName))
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
    const OvSmtpSend send = loadModule(&result.error);
    if (!send)
        return result;
    send(&request, &progress, cancel, &result);
    return result;
}

} // namespace ov::output
