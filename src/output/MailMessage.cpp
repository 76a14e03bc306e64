#include "output/MailMessage.h"

#include "output/SmtpHostName.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

namespace ov::output {

namespace {

constexpr int kMaxLineOut = 76; // quoted-printable and base64 lines, without CRLF

bool isAtext(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && QByteArrayView("!#$%&'*+/=?^_`{|}~-").contains(c);
}

bool isDotAtom(QByteArrayView text)
{
    if (text.isEmpty() || text.front() == '.' || text.back() == '.')
        return false;
    char previous = 0;
    for (char c : text) {
        if (c == '.' ? previous == '.' : !isAtext(c))
            return false;
        previous = c;
    }
    return true;
}

bool isPlainAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A display name in a header: a quoted string when short plain ASCII, else encoded words.
QByteArray mailboxHeader(const MailAddress &a)
{
    if (a.name.isEmpty())
        return a.address;
    QByteArray name;
    // Long names go as encoded words too: they fold, so no header line grows too long.
    if (isPlainAscii(a.name) && !a.name.contains(QLatin1String("=?")) && a.name.size() <= 60) {
        name = a.name.toLatin1();
        name.replace('\\', "\\\\").replace('"', "\\\"");
        name = '"' + name + '"';
    } else {
        name = encodedHeaderWords(a.name);
    }
    return name + " <" + a.address + '>';
}

// "To: a,\r\n b" — every mailbox on a line of its own.
QByteArray addressHeader(const char *field, const QList<MailAddress> &list)
{
    QByteArray h = QByteArray(field) + ": ";
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0)
            h += ",\r\n ";
        h += mailboxHeader(list[i]);
    }
    return h + "\r\n";
}

// Appends data as base64 lines of 76 characters with CRLF, written in place: a picture of
// some megabytes needs no temporary copies.
void appendBase64Lines(QByteArray &out, const QByteArray &data)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr qsizetype kInLine = kMaxLineOut / 4 * 3; // 57 bytes make one line
    const qsizetype n = data.size();
    const qsizetype lines = (n + kInLine - 1) / kInLine;
    const qsizetype start = out.size();
    out.resize(start + (n + 2) / 3 * 4 + lines * 2);
    char *o = out.data() + start;
    const auto *in = reinterpret_cast<const unsigned char *>(data.constData());
    for (qsizetype line = 0; line < lines; ++line) {
        const qsizetype from = line * kInLine;
        const qsizetype to = std::min(n, from + kInLine);
        qsizetype i = from;
        for (; i + 3 <= to; i += 3) {
            const unsigned v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | in[i + 2];
            *o++ = alphabet[v >> 18];
            *o++ = alphabet[(v >> 12) & 63];
            *o++ = alphabet[(v >> 6) & 63];
            *o++ = alphabet[v & 63];
        }
        if (i < to) {
            const unsigned v = (unsigned(in[i]) << 16) | (i + 1 < to ? unsigned(in[i + 1]) << 8 : 0u);
            *o++ = alphabet[v >> 18];
            *o++ = alphabet[(v >> 12) & 63];
            *o++ = i + 1 < to ? alphabet[(v >> 6) & 63] : '=';
            *o++ = '=';
        }
        *o++ = '\r';
        *o++ = '\n';
    }
}

// A MIME type we write as given; anything else is sent as plain bytes.
QByteArray safeMimeType(const QByteArray &type)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z]+/[a-z0-9.+-]+$"));
    return pattern.match(QString::fromLatin1(type)).hasMatch() ? type : QByteArray("application/octet-stream");
}

// The name parameters of an attachment: quoted when a plain token, else RFC 2231.
QByteArray fileNameParameters(const QString &name, const char *parameter)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]{1,70}$"));
    if (plain.match(name).hasMatch())
        return QByteArray("; ") + parameter + "=\"" + name.toLatin1() + '"';
    return QByteArray("; ") + parameter + "*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

} // namespace

std::optional<MailAddress> parseMailAddress(const QString &text)
{
    const QString t = text.trimmed();
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    MailAddress a;
    QString addr = t;
    if (t.endsWith(QLatin1Char('>'))) {
        const qsizetype open = t.lastIndexOf(QLatin1Char('<'));
        if (open < 0)
            return std::nullopt;
        addr = t.mid(open + 1, t.size() - open - 2).trimmed();
        a.name = t.left(open).trimmed();
        if (a.name.size() >= 2 && a.name.startsWith(QLatin1Char('"')) && a.name.endsWith(QLatin1Char('"')))
            a.name = a.name.mid(1, a.name.size() - 2).trimmed();
    }
    if (addr.isEmpty() || addr.size() > 254 || !isPlainAscii(addr))
        return std::nullopt;
    const QByteArray bytes = addr.toLatin1();
    const qsizetype at = bytes.lastIndexOf('@');
    if (at <= 0 || at > 64)
        return std::nullopt;
    if (!isDotAtom(QByteArrayView(bytes).first(at)) || !isSmtpHostToken(QString::fromLatin1(QByteArrayView(bytes).sliced(at + 1))))
        return std::nullopt;
    a.address = bytes;
    return a;
}

QStringList mailAddressLines(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\r\\n;]+"));
    QStringList out;
    for (const QString &entry : text.split(separators, Qt::SkipEmptyParts)) {
        const QString t = entry.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QString oneLineText(const QString &text)
{
    QString t = text;
    for (QChar &c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
            || c.unicode() == 0x85)
            c = QLatin1Char(' ');
    return t;
}

QByteArray quotedPrintable(const QByteArray &utf8Text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(utf8Text.size() * 11 / 10 + 16);
    // Lines as the text has them (CRLF, CR or LF), joined by CRLF.
    QList<QByteArrayView> lines;
    const qsizetype n = utf8Text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && utf8Text[end] != '\r' && utf8Text[end] != '\n')
            ++end;
        lines << QByteArrayView(utf8Text).sliced(i, end - i);
        if (end < n && utf8Text[end] == '\r' && end + 1 < n && utf8Text[end + 1] == '\n')
            ++end;
        i = end + 1;
    }
    // A text that ends with a line break ends with CRLF; one that does not, without.
    if (n > 0 && (utf8Text[n - 1] == '\n' || utf8Text[n - 1] == '\r'))
        lines << QByteArrayView();
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArrayView line = lines[l];
        if (l > 0)
            out.append("\r\n", 2);
        int column = 0;
        const bool fromLine = line.startsWith("From ");
        for (qsizetype k = 0; k < line.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(line[k]);
            const bool last = k + 1 == line.size();
            char token[3];
            int length = 1;
            const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
            // A dot or "From " at the start of a line is encoded, so no transport acts on it.
            const bool risky = (c == '.' && column == 0) || (k == 0 && fromLine);
            // A soft break keeps every line within 76 characters, its '=' included.
            const int needed = literal && !risky ? 1 : 3;
            if (column + needed > kMaxLineOut - 1 && !(last && column + needed <= kMaxLineOut)) {
                out.append("=\r\n", 3);
                column = 0;
            }
            if (literal && !(c == '.' && column == 0) && !(k == 0 && fromLine)) {
                token[0] = char(c);
            } else {
                token[0] = '=';
                token[1] = hex[c >> 4];
                token[2] = hex[c & 15];
                length = 3;
            }
            out.append(token, length);
            column += length;
        }
    }
    return out;
}

QByteArray encodedHeaderWords(const QString &text)
{
    // Chunks of whole characters, at most 39 bytes: 52 base64 characters, words of 64.
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min<qsizetype>(start + 39, utf8.size());
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (end == start)
            end = std::min<qsizetype>(start + 39, utf8.size());
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

QByteArray rfc5322Date(const QDateTime &when)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    const int offset = when.offsetFromUtc() / 60;
    const int absOffset = std::abs(offset);
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absOffset / 60, 2, 10, QLatin1Char('0'))
        .arg(absOffset % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

MailBuild buildMailMessage(const MailDraft &draft)
{
    MailBuild r;
    auto refuse = [&r](MailBuild::Problem p, const QString &entry) {
        r.problem = p;
        r.badAddress = entry;
        r.message.clear();
        r.envelopeTo.clear();
        return r;
    };
    if (draft.from.trimmed().isEmpty())
        return refuse(MailBuild::Problem::NoSender, QString());
    const std::optional<MailAddress> from = parseMailAddress(draft.from);
    if (!from)
        return refuse(MailBuild::Problem::BadAddress, draft.from.trimmed());
    QList<MailAddress> lists[3];
    const QStringList *given[3] = {&draft.to, &draft.cc, &draft.bcc};
    for (int k = 0; k < 3; ++k) {
        for (const QString &entry : *given[k]) {
            if (entry.trimmed().isEmpty())
                continue;
            const std::optional<MailAddress> a = parseMailAddress(entry);
            if (!a)
                return refuse(MailBuild::Problem::BadAddress, entry.trimmed());
            lists[k] << *a;
            bool known = false;
            for (const QByteArray &e : r.envelopeTo)
                known = known || e.compare(a->address, Qt::CaseInsensitive) == 0;
            if (!known)
                r.envelopeTo << a->address;
        }
    }
    if (r.envelopeTo.isEmpty())
        return refuse(MailBuild::Problem::NoRecipient, QString());
    r.envelopeFrom = from->address;

    const QDateTime date = draft.date.isValid() ? draft.date : QDateTime::currentDateTime();
    const QByteArray domain = from->address.mid(from->address.lastIndexOf('@') + 1);
    const QByteArray left = draft.messageIdLeft.isEmpty()
        ? randomHex(12) + '.' + QByteArray::number(date.toMSecsSinceEpoch())
        : draft.messageIdLeft;
    const QString subject = oneLineText(draft.subject).trimmed();

    QByteArray &m = r.message;
    m += "Date: " + rfc5322Date(date) + "\r\n";
    m += addressHeader("From", {*from});
    m += lists[0].isEmpty() ? QByteArray("To: undisclosed-recipients:;\r\n") : addressHeader("To", lists[0]);
    if (!lists[1].isEmpty())
        m += addressHeader("Cc", lists[1]);
    if (isPlainAscii(subject) && !subject.contains(QLatin1String("=?")) && subject.size() <= 68)
        m += "Subject: " + subject.toLatin1() + "\r\n";
    else
        m += "Subject: " + encodedHeaderWords(subject) + "\r\n";
    m += "Message-ID: <" + left + '@' + domain + ">\r\n";
    m += "MIME-Version: 1.0\r\n";

    const QByteArray text = quotedPrintable(draft.body.toUtf8());
    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8\r\n"
                                   "Content-Transfer-Encoding: quoted-printable\r\n";
    if (draft.attachmentName.isEmpty()) {
        // The message's last line ends with CRLF, as SMTP wants it.
        m += textHeaders + "\r\n" + text;
        if (!text.isEmpty() && !text.endsWith("\r\n"))
            m += "\r\n";
        return r;
    }
    // "=_" never occurs in quoted-printable or base64 text, so the boundary cannot either.
    const QByteArray boundary = "=_ov_" + randomHex(12);
    m.reserve(m.size() + text.size() + (draft.attachment.size() + 56) / 57 * 78 + 1024);
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    // The line break before a boundary belongs to the boundary: the text keeps its own.
    m += "--" + boundary + "\r\n" + textHeaders + "\r\n" + text + "\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: " + safeMimeType(draft.attachmentType) + fileNameParameters(draft.attachmentName, "name")
        + "\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment" + fileNameParameters(draft.attachmentName, "filename") + "\r\n\r\n";
    appendBase64Lines(m, draft.attachment);
    m += "--" + boundary + "--\r\n";
    return r;
}

} // namespace ov::output
