// The SMTP exchange through libcurl, in a module of its own (libovsmtp.so).
#include "output/SmtpHostName.h"
#include "output/SmtpModuleEntry.h"
#include "output/SmtpSender.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace ov::output {

namespace {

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

namespace {

SmtpResult sendWithCurl(const SmtpRequest &request, const SmtpSender::Progress &progress, const std::atomic_bool *cancel)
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
    const QString greeting = isSmtpHostToken(request.greetingName) ? request.greetingName : QStringLiteral("localhost");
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

} // namespace

} // namespace ov::output

extern "C" __attribute__((visibility("default"))) void ovSmtpSend(const ov::output::SmtpRequest *request,
                                                                  const ov::output::SmtpSender::Progress *progress,
                                                                  const std::atomic_bool *cancel,
                                                                  ov::output::SmtpResult *result)
{
    *result = ov::output::sendWithCurl(*request, *progress, cancel);
}
