// Random sender, recipients, subject, text and attachment for the mail message (fields split
// by NUL bytes): it either refuses them or writes exactly the expected header block, with
// CRLF line ends only, no line over 998 characters, ASCII headers, the subject read back as
// given (line breaks as spaces), no blind copy in the message and an attachment that decodes
// to its bytes.
#include "output/MailMessage.h"

#include <QByteArrayList>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

using namespace ov::output;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QString decodeSubject(const QByteArray &value)
{
    static const QRegularExpression word(QStringLiteral("^=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=$"));
    if (!value.startsWith("=?UTF-8?B?"))
        return QString::fromLatin1(value);
    QByteArray utf8;
    for (const QByteArray &w : value.split(' ')) {
        const auto m = word.match(QString::fromLatin1(w));
        check(m.hasMatch());
        utf8 += QByteArray::fromBase64(m.captured(1).toLatin1());
    }
    return QString::fromUtf8(utf8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayList fields = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    auto field = [&](int i) { return i < fields.size() ? QString::fromUtf8(fields[i]) : QString(); };
    MailDraft d;
    d.from = field(0);
    d.to = mailAddressLines(field(1));
    d.cc = mailAddressLines(field(2));
    d.bcc = mailAddressLines(field(3));
    d.subject = field(4);
    d.body = field(5);
    d.messageIdLeft = "fuzz";
    // A seventh field, when there is one, is attached as a picture.
    if (fields.size() > 6) {
        d.attachment = fields[6];
        d.attachmentName = QStringLiteral("Attachfile_1.jpg");
        d.attachmentType = "image/jpeg";
    }
    const MailBuild m = buildMailMessage(d);
    if (!m.ok()) {
        check(m.message.isEmpty() && m.envelopeTo.isEmpty());
        return 0;
    }
    // Line ends: CRLF and nothing else; no line too long for SMTP.
    for (qsizetype i = 0; i < m.message.size(); ++i) {
        if (m.message[i] == '\r')
            check(i + 1 < m.message.size() && m.message[i + 1] == '\n');
        if (m.message[i] == '\n')
            check(i > 0 && m.message[i - 1] == '\r');
    }
    for (const QByteArray &line : m.message.split('\n'))
        check(line.size() <= 999);
    const qsizetype end = m.message.indexOf("\r\n\r\n");
    check(end > 0);
    QByteArrayList names;
    QByteArray subject;
    for (const QByteArray &raw : m.message.left(end).split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        for (char c : line)
            check(c >= 0x20 && c < 0x7f);
        if (line.startsWith(' ')) {
            check(!names.isEmpty());
            if (names.last() == "Subject")
                subject += line;
            continue;
        }
        const qsizetype colon = line.indexOf(": ");
        check(colon > 0);
        names << line.left(colon);
        if (names.last() == "Subject")
            subject = line.mid(colon + 2);
    }
    QByteArrayList expected{"Date", "From", "To"};
    if (!d.cc.isEmpty())
        expected << "Cc";
    expected << "Subject" << "Message-ID" << "MIME-Version" << "Content-Type";
    if (d.attachmentName.isEmpty())
        expected << "Content-Transfer-Encoding";
    check(names == expected);
    if (!d.attachmentName.isEmpty()) {
        // The attachment decodes to exactly the bytes given.
        const qsizetype start = m.message.indexOf("\r\n\r\n", m.message.indexOf("Content-Disposition: attachment")) + 4;
        const qsizetype stop = m.message.lastIndexOf("\r\n--=_ov_");
        check(start > 4 && stop >= start - 2);
        QByteArray payload = stop > start ? m.message.mid(start, stop - start) : QByteArray();
        check(QByteArray::fromBase64(payload.replace("\r\n", "")) == d.attachment);
    }
    check(decodeSubject(subject) == oneLineText(d.subject).trimmed());
    check(!m.envelopeTo.isEmpty());
    // Blind copies only in the envelope.
    for (const QString &b : d.bcc) {
        const auto a = parseMailAddress(b);
        check(a.has_value());
        check(m.envelopeTo.contains(a->address) || [&] {
            for (const QByteArray &e : m.envelopeTo)
                if (e.compare(a->address, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        }());
    }
    return 0;
}
