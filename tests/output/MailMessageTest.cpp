/*
 * Checks the mail output layer against its own small readers. Helpers here unfold the built
 * message's header block and decode UTF-8 B-encoded words and quoted-printable text, so each test
 * can compare what buildMailMessage produces with the draft it was given. A shared draft()
 * supplies a sender with a non-ASCII name, To, Cc and Bcc recipients, a fixed date and Message-ID
 * part, and a body with umlauts, a leading dot and a leading "From ". The tests cover address
 * parsing, header order and envelope, line breaks in headers, refusals, attachments,
 * quoted-printable lines and the SMTP host setting.
 */
#include "output/MailMessage.h"
#include "output/SmtpSender.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace ov::output;

namespace {

// The header block, unfolded, as (name, value) pairs.
QList<QPair<QByteArray, QByteArray>> headers(const QByteArray &message)
{
    // Headers end at the first empty line; the text before it is split on LF, and a CR left at a
    // line end is dropped.
    const qsizetype end = message.indexOf("\r\n\r\n");
    QList<QPair<QByteArray, QByteArray>> out;
    for (const QByteArray &line : message.left(end).split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.startsWith(' ') && !out.isEmpty())
            out.last().second += l;
        else
            out.append({l.left(l.indexOf(':')), l.mid(l.indexOf(':') + 2)});
    }
    return out;
}

QByteArray header(const QByteArray &message, const QByteArray &name)
{
    // Returns the value of the first header whose name matches regardless of case, or an empty
    // array when none matches.
    for (const auto &h : headers(message))
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

// Reads RFC 2047 "B" words back.
QString decodeWords(const QByteArray &value)
{
    // Only UTF-8 words in B (base64) encoding are recognised, and any text between two words is
    // ignored.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QByteArray utf8;
    auto it = word.globalMatch(QString::fromLatin1(value));
    // When there is no encoded word, the value is returned unchanged as Latin-1 text.
    if (!it.hasNext())
        return QString::fromLatin1(value);
    // The decoded bytes of all words are joined before the UTF-8 conversion, so a character whose
    // bytes are split across two words still comes back whole.
    while (it.hasNext())
        utf8 += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(utf8);
}

QByteArray decodeQuotedPrintable(const QByteArray &qp)
{
    QByteArray out;
    for (qsizetype i = 0; i < qp.size(); ++i) {
        // A '=' before CRLF is a soft line break: both are skipped and the two lines join.
        if (qp[i] == '=' && i + 2 < qp.size() && qp[i + 1] == '\r' && qp[i + 2] == '\n') {
            i += 2;
        } else if (qp[i] == '=' && i + 2 < qp.size()) {
            // Any other '=' reads the next two characters as a hexadecimal byte, so "=3D" yields
            // '='.
            out += char(QByteArray(qp.mid(i + 1, 2)).toInt(nullptr, 16));
            i += 2;
        } else {
            out += qp[i];
        }
    }
    return out;
}

MailDraft draft()
{
    MailDraft d;
    d.from = QStringLiteral("Jörg Maier <joerg@example.org>");
    d.to = {QStringLiteral("ann@example.org"), QStringLiteral("Bob Baker <bob@mail.example.org>")};
    d.cc = {QStringLiteral("cc@example.org")};
    // The blind copy must reach the envelope but never the message text.
    d.bcc = {QStringLiteral("hidden@example.org")};
    d.subject = QStringLiteral("Grüße");
    // The body holds multibyte characters, a line starting with a dot and a line starting with
    // "From ", and the built text may not leave either of those at a line start.
    d.body = QStringLiteral("Schöne Grüße\nÄÖÜ äöü ß €\n.dot line\nFrom here\n");
    // A fixed date with a one-hour offset makes the Date header exact: it must read "Mon, 14 Dec
    // 2026 19:03:23 +0100".
    d.date = QDateTime(QDate(2026, 12, 14), QTime(19, 3, 23), QTimeZone(3600));
    // A fixed left part keeps the Message-ID header predictable.
    d.messageIdLeft = "fixed";
    return d;
}

} // namespace

TEST(MailAddress, AcceptsPlainMailboxesAndRefusesTheRest)
{
    // Each case gives the input text, the expected address (nullptr when parsing must fail) and
    // the expected display name. Refused inputs include line breaks, stray or unmatched angle
    // brackets, a non-ASCII local part and a comma list.
    const struct
    {
        const char *text;
        const char *address; // nullptr: refused
        const char *name;
    } cases[] = {
        {"ann@example.org", "ann@example.org", ""},
        {"  ann.b+tag@sub.example.org ", "ann.b+tag@sub.example.org", ""},
        {"Ann B <ann@example.org>", "ann@example.org", "Ann B"},
        {"\"Müller, Max\" <max@example.org>", "max@example.org", "Müller, Max"},
        {"root@localhost", "root@localhost", ""},
        {"", nullptr, ""},
        {"ann", nullptr, ""},
        {"@example.org", nullptr, ""},
        {"ann@", nullptr, ""},
        {"ann@@example.org", nullptr, ""},
        {"ann..b@example.org", nullptr, ""},
        {".ann@example.org", nullptr, ""},
        {"ann@-example.org", nullptr, ""},
        {"ann@exa_mple.org", nullptr, ""},
        {"ann@example..org", nullptr, ""},
        {"ann b@example.org", nullptr, ""},
        {"ann@example.org\r\nBcc: x@evil.example", nullptr, ""},
        {"ann@example.org>", nullptr, ""},
        {"<ann@example.org> x", nullptr, ""},
        {"Ann <ann@example.org", nullptr, ""},
        {"jörg@example.org", nullptr, ""},
        {"-oProxyCommand=x@example.org", "-oProxyCommand=x@example.org", ""}, // plain atext, safe as an argument only after checks
        {"ann@example.org,bob@example.org", nullptr, ""},
    };
    for (const auto &c : cases) {
        // The input is read as UTF-8, so a quoted name such as "Müller, Max" keeps its umlaut; the
        // surrounding quotes are not part of the returned name.
        const auto parsed = parseMailAddress(QString::fromUtf8(c.text));
        if (!c.address) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->address, QByteArray(c.address)) << c.text;
        EXPECT_EQ(parsed->name, QString::fromUtf8(c.name)) << c.text;
    }
    // A local part of 65 characters is one more than the 64 that SMTP allows, so it must be
    // refused.
    EXPECT_FALSE(parseMailAddress(QString(65, QLatin1Char('a')) + QStringLiteral("@example.org")));
    // mailAddressLines splits on CR, LF and semicolons, trims each piece and drops empty ones,
    // which gives three addresses from this text.
    EXPECT_EQ(mailAddressLines(QStringLiteral(" a@x.org\r\n\nb@x.org ; c@x.org\n")),
              QStringList({QStringLiteral("a@x.org"), QStringLiteral("b@x.org"), QStringLiteral("c@x.org")}));
}

TEST(MailMessage, HeadersRecipientsAndEnvelope)
{
    // The envelope lists To, then Cc, then Bcc, each in draft order, while the header names must
    // come out in the fixed order checked below.
    const MailBuild m = buildMailMessage(draft());
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.envelopeFrom, "joerg@example.org");
    EXPECT_EQ(m.envelopeTo, QList<QByteArray>({"ann@example.org", "bob@mail.example.org", "cc@example.org",
                                               "hidden@example.org"}));
    QList<QByteArray> names;
    for (const auto &h : headers(m.message))
        names << h.first;
    EXPECT_EQ(names, QList<QByteArray>({"Date", "From", "To", "Cc", "Subject", "Message-ID", "MIME-Version",
                                        "Content-Type", "Content-Transfer-Encoding"}));
    EXPECT_FALSE(m.message.contains("hidden@")) << "blind copies only in the envelope";
    EXPECT_EQ(header(m.message, "Date"), "Mon, 14 Dec 2026 19:03:23 +0100");
    EXPECT_EQ(header(m.message, "Message-ID"), "<fixed@example.org>");
    EXPECT_EQ(header(m.message, "To"), "ann@example.org, \"Bob Baker\" <bob@mail.example.org>")
        << "one recipient per line, unfolded here";
    // The raw text shows the fold: each recipient's comma is followed by CRLF and a space.
    EXPECT_TRUE(m.message.contains("To: ann@example.org,\r\n \"Bob Baker\""));
    // Only the display name before " <" is encoded; the address after it stays readable.
    EXPECT_EQ(decodeWords(header(m.message, "From").left(header(m.message, "From").indexOf(" <"))),
              QStringLiteral("Jörg Maier"));
    EXPECT_EQ(decodeWords(header(m.message, "Subject")), QStringLiteral("Grüße"));
    EXPECT_EQ(header(m.message, "Content-Type"), "text/plain; charset=UTF-8");

    // The text comes back exactly, each line ending in CRLF; no line starts with a dot or "From ".
    const QByteArray body = m.message.mid(m.message.indexOf("\r\n\r\n") + 4);
    // Decoding must give back the body with every LF turned into CRLF and the UTF-8 bytes intact.
    EXPECT_EQ(decodeQuotedPrintable(body), QStringLiteral("Schöne Grüße\r\nÄÖÜ äöü ß €\r\n.dot line\r\nFrom here\r\n").toUtf8());
    for (const QByteArray &line : body.split('\n')) {
        // Splitting on LF leaves the CR at the end of each line, so 77 bytes means at most 76
        // characters plus the CR.
        EXPECT_LE(line.size(), 77);
        EXPECT_FALSE(line.startsWith('.') || line.startsWith("From "));
    }

    // Only blind copies: the header says so, the envelope has them.
    MailDraft onlyBcc = draft();
    onlyBcc.to.clear();
    onlyBcc.cc.clear();
    const MailBuild b = buildMailMessage(onlyBcc);
    ASSERT_TRUE(b.ok());
    // A group with no members is the expected To value when only blind copies remain.
    EXPECT_EQ(header(b.message, "To"), "undisclosed-recipients:;");
    EXPECT_EQ(b.envelopeTo, QList<QByteArray>({"hidden@example.org"}));
}

TEST(MailMessage, LineBreaksInTheSubjectCannotAddHeaders)
{
    // The subjects try CRLF, a bare LF and a bare CR, plus one subject with umlauts that forces
    // encoded words.
    for (const char *subject : {"Hallo\r\nBcc: evil@example.org", "Hallo\nBcc: evil@example.org",
                                "Hallo\rBcc: evil@example.org", "Grüße\r\nBcc: evil@example.org"}) {
        MailDraft d = draft();
        d.subject = QString::fromUtf8(subject);
        const MailBuild m = buildMailMessage(d);
        ASSERT_TRUE(m.ok());
        // No line of the header block may be read as a Bcc header.
        for (const auto &h : headers(m.message))
            EXPECT_NE(h.first, "Bcc") << subject;
        const QString decoded = decodeWords(header(m.message, "Subject"));
        EXPECT_FALSE(decoded.contains(QLatin1Char('\r')) || decoded.contains(QLatin1Char('\n'))) << subject;
        // The broken line is not dropped: its text stays in the subject once the break is removed.
        EXPECT_TRUE(decoded.endsWith(QLatin1String("Bcc: evil@example.org"))) << "kept as text: " << subject;
        // Nor may the address in the subject reach the SMTP recipients.
        EXPECT_FALSE(m.envelopeTo.contains("evil@example.org"));
    }
    // A long subject folds into words that each stay on one short line.
    MailDraft d = draft();
    // 200 'ä' characters are 400 UTF-8 bytes, far more than one encoded word on one line can hold.
    d.subject = QString(200, QChar(0x00e4));
    const MailBuild m = buildMailMessage(d);
    EXPECT_EQ(decodeWords(header(m.message, "Subject")), d.subject);
    // Each header line, including its CR, must stay within 78 bytes.
    for (const QByteArray &line : m.message.left(m.message.indexOf("\r\n\r\n")).split('\n'))
        EXPECT_LE(line.size(), 78);
}

TEST(MailMessage, RefusesNamingTheAddress)
{
    // Each case names the expected problem and, for a bad address, the exact text reported in
    // badAddress; an empty sender or an empty recipient list reports no text.
    const struct
    {
        const char *from, *to, *bcc;
        MailBuild::Problem problem;
        const char *named;
    } cases[] = {
        {"", "a@example.org", "", MailBuild::Problem::NoSender, ""},
        {"me@example.org", "", "", MailBuild::Problem::NoRecipient, ""},
        {"me at example", "a@example.org", "", MailBuild::Problem::BadAddress, "me at example"},
        {"me@example.org", "a@example.org\nnot an address", "", MailBuild::Problem::BadAddress, "not an address"},
        {"me@example.org", "a@example.org", "x@y@z", MailBuild::Problem::BadAddress, "x@y@z"},
    };
    for (const auto &c : cases) {
        MailDraft d = draft();
        d.from = QString::fromUtf8(c.from);
        d.to = mailAddressLines(QString::fromUtf8(c.to));
        d.cc.clear();
        d.bcc = mailAddressLines(QString::fromUtf8(c.bcc));
        const MailBuild m = buildMailMessage(d);
        EXPECT_EQ(m.problem, c.problem) << c.from << " " << c.to;
        EXPECT_EQ(m.badAddress, QString::fromUtf8(c.named));
        // A refused draft builds neither message text nor envelope recipients.
        EXPECT_TRUE(m.message.isEmpty());
        EXPECT_TRUE(m.envelopeTo.isEmpty());
    }
}

TEST(MailMessage, AttachmentInBase64WithItsName)
{
    MailDraft d = draft();
    QByteArray bytes;
    // The bytes i*7 + i/256 take every byte value within the first 256 and shift every 256 bytes,
    // so a lost or moved byte breaks the comparison.
    for (int i = 0; i < 100000; ++i)
        bytes += char(i * 7 + i / 256);
    d.attachment = bytes;
    d.attachmentName = QStringLiteral("Attachfile_4.jpg");
    d.attachmentType = "image/jpeg";
    const MailBuild m = buildMailMessage(d);
    ASSERT_TRUE(m.ok());
    const QByteArray type = header(m.message, "Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/mixed; boundary=\""));
    // The boundary is the quoted parameter: everything after the first quote, minus the closing
    // quote.
    const QByteArray boundary = type.mid(type.indexOf('"') + 1).chopped(1);
    QList<QByteArray> parts;
    const QByteArray marker = "--" + boundary;
    // Splitting at every "--boundary" yields the text before the first delimiter, one piece per
    // part, and whatever follows the closing delimiter.
    for (qsizetype from = 0;;) {
        const qsizetype at = m.message.indexOf(marker, from);
        parts << m.message.mid(from, at < 0 ? -1 : at - from);
        if (at < 0)
            break;
        from = at + marker.size();
    }
    ASSERT_EQ(parts.size(), 4) << "preamble, text, attachment, end";
    const QByteArray &part = parts[2];
    EXPECT_TRUE(part.contains("Content-Type: image/jpeg; name=\"Attachfile_4.jpg\"\r\n"));
    EXPECT_TRUE(part.contains("Content-Disposition: attachment; filename=\"Attachfile_4.jpg\"\r\n"));
    // The payload begins after the part's blank line.
    const QByteArray payload = part.mid(part.indexOf("\r\n\r\n") + 4);
    for (const QByteArray &line : payload.split('\n'))
        EXPECT_LE(line.size(), 77);
    // With the CRLFs removed, the base64 must decode to the original bytes.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray(payload).replace("\r\n", "")), bytes);

    // Every length decodes back, in lines of at most 76 characters.
    for (int size : {0, 1, 2, 3, 56, 57, 58, 113, 114, 115}) {
        d.attachment = bytes.left(size);
        const MailBuild small = buildMailMessage(d);
        const qsizetype from = small.message.indexOf("\r\n\r\n", small.message.indexOf("Content-Disposition")) + 4;
        // The slice ends at the last occurrence of "--" followed by the first five characters of
        // the first build's boundary, which is the closing delimiter.
        const QByteArray lines = small.message.mid(from, small.message.lastIndexOf("--" + boundary.left(5)) - from);
        for (const QByteArray &line : lines.split('\n'))
            EXPECT_LE(line.size(), 77) << size;
        EXPECT_EQ(QByteArray::fromBase64(QByteArray(lines).replace("\r\n", "")), d.attachment) << size;
    }

    // A name that is not a plain token goes as RFC 2231; an odd type as plain bytes.
    d.attachmentName = QStringLiteral("Bild \"1\".jpg");
    // A type containing CRLF must not put its second line into the header block.
    d.attachmentType = "image/jpeg\r\nX: y";
    const MailBuild odd = buildMailMessage(d);
    // After the UTF-8'' prefix, the space and both quotes are percent-encoded as %20 and %22.
    EXPECT_TRUE(odd.message.contains("filename*=UTF-8''Bild%20%221%22.jpg"));
    EXPECT_TRUE(odd.message.contains("Content-Type: application/octet-stream; name*=UTF-8''"));
    EXPECT_FALSE(odd.message.contains("\r\nX: y"));
}

TEST(MailMessage, QuotedPrintableLines)
{
    // '=' becomes =3D, a space before a line break becomes =20 and a tab at the very end becomes
    // =09, while the LF turns into CRLF.
    EXPECT_EQ(quotedPrintable("a=b \nc\t"), "a=3Db=20\r\nc=09") << "blanks at a line end are encoded";
    // CRLF, a bare CR and a bare LF each become CRLF, including the final one.
    EXPECT_EQ(quotedPrintable("a\r\n\r\nb\rc\n"), "a\r\n\r\nb\r\nc\r\n") << "every kind of line break, the last kept";
    EXPECT_EQ(quotedPrintable(""), "");
    const QByteArray longLine(300, 'x');
    // 300 characters without a break need soft breaks, and decoding must join them back into one
    // line.
    const QByteArray qp = quotedPrintable(longLine);
    for (const QByteArray &line : qp.split('\n'))
        EXPECT_LE(line.size(), 77);
    EXPECT_EQ(decodeQuotedPrintable(qp), longLine);
    // A dot that a soft break puts at a line start is encoded too.
    const QByteArray dots = QByteArray(75, 'x') + ".....";
    for (const QByteArray &line : quotedPrintable(dots).split('\n'))
        EXPECT_FALSE(line.startsWith('.'));
    EXPECT_EQ(decodeQuotedPrintable(quotedPrintable(dots)), dots);
}

TEST(SmtpServer, TheHostSetting)
{
    // Each case gives the setting, the expected host, port and implicit-TLS flag, and whether the
    // setting is accepted; host and port are not checked for refused settings.
    const struct
    {
        const char *setting;
        const char *host;
        int port;
        bool tls;
        bool ok;
    } cases[] = {
        {"mail.example.org", "mail.example.org", 25, false, true},
        {"mail.example.org:587", "mail.example.org", 587, false, true},
        {"smtps://mail.example.org", "mail.example.org", 465, true, true},
        {"smtps://mail.example.org:2465", "mail.example.org", 2465, true, true},
        {"smtp://127.0.0.1:2525/", "127.0.0.1", 2525, false, true},
        {"[::1]:2525", "::1", 2525, false, true},
        {"", "", 25, false, false},
        {"mail.example.org:0", "", 0, false, false},
        {"mail.example.org:70000", "", 0, false, false},
        {"mail.example.org:x", "", 0, false, false},
        {"user@mail.example.org", "", 0, false, false},
        {"mail.example.org/path", "", 0, false, false},
        {"mail example.org", "", 0, false, false},
        {"[::1", "", 0, false, false},
    };
    for (const auto &c : cases) {
        const SmtpServer s = parseSmtpServer(QString::fromLatin1(c.setting));
        EXPECT_EQ(s.ok(), c.ok) << c.setting << " " << qPrintable(s.error);
        if (!c.ok)
            continue;
        EXPECT_EQ(s.host, QLatin1String(c.host)) << c.setting;
        EXPECT_EQ(s.port, c.port) << c.setting;
        EXPECT_EQ(s.implicitTls, c.tls) << c.setting;
    }
    EXPECT_EQ(smtpGreetingName(QStringLiteral("workstation"), QStringLiteral("box")), QStringLiteral("workstation"));
    EXPECT_EQ(smtpGreetingName(QStringLiteral("max@example.org"), QStringLiteral("box")), QStringLiteral("box"));
    EXPECT_EQ(smtpGreetingName(QStringLiteral("max@example.org"), QStringLiteral("bad name")), QStringLiteral("localhost"));
}
