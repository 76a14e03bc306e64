#include "output/SmtpSender.h"

#include <QRegularExpression>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace ov::output {

namespace {

bool isHostToken(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return pattern.match(text).hasMatch();
}

bool isIpv6(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f:.]{2,45}$"));
    return text.contains(QLatin1Char(':')) && pattern.match(text).hasMatch();
}

struct Upload
{
    const QByteArray *data = nullptr;
    qsizetype offset = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *u = static_cast<Upload *>(user);
    const size_t room = size * count;
    const size_t left = size_t(u->data->size() - u->offset);
    const size_t n = std::min(room, left);
    std::memcpy(buffer, u->data->constData() + u->offset, n);
    u->offset += qsizetype(n);
    return n;
}

struct Watch
{
    const SmtpSender::Progress *progress = nullptr;
    const std::atomic_bool *cancel = nullptr;
    qint64 total = 0;
};

int transferInfo(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
{
    auto *w = static_cast<Watch *>(user);
    if (w->cancel && w->cancel->load())
        return 1;
    if (w->progress && *w->progress)
        (*w->progress)(qint64(sent), w->total);
    return 0;
}

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    SmtpResult r;
    if (!request.server.ok()) {
        r.error = request.server.error;
        return r;
    }
    initialiseCurlOnce();
    CURL *curl = curl_easy_init();
    if (!curl) {
        r.error = QStringLiteral("the mail library could not start");
        return r;
    }
    const QString host = request.server.host.contains(QLatin1Char(':'))
        ? QLatin1Char('[') + request.server.host + QLatin1Char(']')
        : request.server.host;
    const QString greeting = isHostToken(request.greetingName) ? request.greetingName : QStringLiteral("localhost");
    const QByteArray url = QStringLiteral("%1://%2:%3/%4")
                               .arg(request.server.implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                               .arg(request.server.port)
                               .arg(greeting)
                               .toUtf8();
    const QByteArray from = '<' + request.envelopeFrom + '>';
    curl_slist *recipients = nullptr;
    for (const QByteArray &to : request.envelopeTo)
        recipients = curl_slist_append(recipients, ('<' + to + '>').constData());
    const QByteArray user = request.user.toUtf8(), password = request.password.toUtf8();
    const QByteArray caFile = request.caFile.toLocal8Bit();
    Upload upload{&request.message, 0};
    Watch watch{&progress, cancel, request.message.size()};
    char detail[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.message.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(request.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(request.stallSeconds));
    // A server that stops answering a command counts as stalled too.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(request.stallSeconds));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (!password.isEmpty()) {
        // The password goes only over an encrypted connection.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK) {
        r.ok = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.cancelled = true;
        r.error = QStringLiteral("cancelled");
    } else if (code == CURLE_USE_SSL_FAILED) {
        r.error = QStringLiteral("the server %1 offers no encryption (STARTTLS), so the password is not sent")
                      .arg(request.server.host);
    } else {
        r.error = QString::fromUtf8(detail[0] ? detail : curl_easy_strerror(code));
    }
    return r;
}

} // namespace ov::output
