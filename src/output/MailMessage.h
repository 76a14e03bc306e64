#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ov::output {

// One mailbox: "name@example.org" or "Display Name <name@example.org>".
struct MailAddress
{
    QString name;       // may be empty; any text, encoded for the header
    QByteArray address; // the addr-spec, plain ASCII
};

// Reads one mailbox; nullopt when the address is not a plain addr-spec (dot-atom local
// part, host-name domain, nothing that could end a header or an SMTP command).
std::optional<MailAddress> parseMailAddress(const QString &text);

// The addresses of a recipient setting: one per line (a ';' separates them too), trimmed,
// empty entries dropped.
QStringList mailAddressLines(const QString &text);

// Subject and other one-line texts: line breaks and other control characters become spaces,
// so no text can start a header of its own.
QString oneLineText(const QString &text);

struct MailDraft
{
    QString from;
    QStringList to, cc, bcc; // one mailbox each
    QString subject;
    QString body;
    // The attachment, when attachmentName is not empty.
    QByteArray attachment;
    QString attachmentName;       // the file name part only
    QByteArray attachmentType;    // "image/jpeg", "image/bmp", ...
    QDateTime date;               // invalid: now
    QByteArray messageIdLeft;     // invalid/empty: random
};

struct MailBuild
{
    enum class Problem { None, BadAddress, NoSender, NoRecipient };
    Problem problem = Problem::None;
    QString badAddress;            // the refused entry, as given
    QByteArray message;            // header block, blank line, body; CRLF line ends
    QByteArray envelopeFrom;       // for MAIL FROM
    QList<QByteArray> envelopeTo;  // for RCPT TO: to, cc and bcc (bcc only here)
    bool ok() const { return problem == Problem::None; }
};

// The whole message: Date, From, To, Cc, Subject (RFC 2047 when needed), Message-ID,
// MIME-Version and the content; the text as UTF-8 quoted-printable, the attachment as
// base64 with its file name. Blind copies never appear in the message.
MailBuild buildMailMessage(const MailDraft &draft);

// Pieces, for the tests and the fuzz target.
QByteArray quotedPrintable(const QByteArray &utf8Text);     // CRLF between lines, soft breaks at 76
QByteArray encodedHeaderWords(const QString &text); // RFC 2047 "B" words, folded with CRLF SP
QByteArray rfc5322Date(const QDateTime &when);

} // namespace ov::output
