#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

namespace ov::output {

// The server setting: "host", "host:port", "[v6]:port", "smtp://host[:port]" (port 25 by
// default) or "smtps://host[:port]" (TLS from the start, port 465 by default).
struct SmtpServer
{
    QString host;     // a host name or an IP address, nothing else
    int port = 25;
    bool implicitTls = false;
    QString error;    // set when the setting cannot name a server
    bool ok() const { return error.isEmpty(); }
};
SmtpServer parseSmtpServer(const QString &setting);

// The name given in EHLO: the user ID when it is a host-name token, else the machine's name.
QString smtpGreetingName(const QString &userId, const QString &machineName);

struct SmtpRequest
{
    SmtpServer server;
    QString greetingName;
    QString user;          // the login, used only with a password
    QString password;      // empty: no login
    QByteArray envelopeFrom;
    QList<QByteArray> envelopeTo;
    QByteArray message;
    QString caFile;        // empty: the system's certificate authorities
    int connectTimeoutSeconds = 30;
    int stallSeconds = 60; // gives up when no byte moves for this long
};

struct SmtpResult
{
    bool ok = false;
    bool cancelled = false;
    QString error; // the failure in words, never holding the password
};

// Sends one message over SMTP. TLS by STARTTLS whenever the server offers it, and required
// before a password is sent; certificates and host names are checked. Blocks: run it off
// the user-interface thread. progress(sent, total) is called from the sending thread; cancel,
// when set, stops the exchange at the next chance.
class SmtpSender
{
public:
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    virtual ~SmtpSender() = default;
    virtual SmtpResult send(const SmtpRequest &request, const Progress &progress, const std::atomic_bool *cancel);
};

// The CA file that tests put in place of the system's ($ORVISTO_TEST_SMTP_CA_FILE).
QString testCertificateAuthorityFile();

} // namespace ov::output
