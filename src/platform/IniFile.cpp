/*
 * Reads and edits INI text while keeping the file byte for byte. parse cuts the input into lines
 * that keep their raw bytes and endings, marks each as a section header, an entry or other text,
 * and records the section it belongs to. findSection and findEntry compare names without case and
 * see only the first section of a name and the first entry of a key. setValue and removeKey
 * change, insert or remove raw lines, and bytes() joins them back. A file cut short or holding
 * unreadable lines is marked not writable, and save then refuses.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace ov::platform {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The text of a line without its ending, when it is readable: no NUL byte, valid UTF-8.
std::optional<QString> decodeLine(const QByteArray &content)
{
    // A NUL byte makes a line unreadable even though it is valid UTF-8.
    if (content.contains('\0'))
        return std::nullopt;
    // Stateless, so no partial sequence carries over between lines and hasError reports any
    // invalid byte of this line.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(content);
    if (utf8.hasError())
        return std::nullopt;
    // Dropped on any line that starts with U+FEFF; only the parsed text changes, the raw bytes
    // keep the mark.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1); // a byte-order mark in front of the first line
    return text;
}

QByteArray withoutEnding(const QByteArray &raw)
{
    qsizetype n = raw.size();
    // At most one "\n" and then one "\r" are removed: "a=1\r\n" becomes "a=1", and a trailing "\r"
    // without "\n" goes too.
    if (n > 0 && raw[n - 1] == '\n')
        --n;
    if (n > 0 && raw[n - 1] == '\r')
        --n;
    return raw.left(n);
}

} // namespace

void IniFile::addProblem(const QString &text)
{
    // A text already in the report is not added again; others are joined with "; ".
    if (!m_problem.contains(text))
        m_problem += (m_problem.isEmpty() ? QString() : QStringLiteral("; ")) + text;
}

IniFile IniFile::parse(const QByteArray &input)
{
    IniFile ini;
    QByteArray bytes = input;
    // The bytes past the bound are dropped and the file marked unwritable, since saving would lose
    // them.
    if (bytes.size() > kMaxFileBytes) {
        bytes.truncate(kMaxFileBytes);
        ini.addProblem(QStringLiteral("only the first %1 bytes were read").arg(kMaxFileBytes));
        ini.m_writable = false;
    }
    int unreadable = 0, longLines = 0, duplicateKeys = 0, duplicateSections = 0;
    // -1 until the first header; lines before it belong to no section and never become entries.
    int section = -1;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // end points just past the newline, so raw keeps its ending and the last line may have
        // none; "a=1\nb=2" gives "a=1\n" and "b=2".
        end = end < 0 ? bytes.size() : end + 1;
        Line line;
        line.raw = bytes.mid(start, end - start);
        line.section = section;
        start = end;
        const QByteArray content = withoutEnding(line.raw);
        // Too long and unreadable lines stay in m_lines with their raw bytes, so bytes() still
        // writes them back unchanged.
        if (content.size() > kMaxLineBytes) {
            ++longLines;
            ini.m_lines.push_back(std::move(line));
            continue;
        }
        const auto text = decodeLine(content);
        if (!text) {
            ++unreadable;
            ini.m_lines.push_back(std::move(line));
            continue;
        }
        const QString trimmed = text->trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            line.kind = Line::Header;
            // The name runs to the first ']' or, without one, to the end of the line; "[ Colors ]
            // ; x" gives "Colors".
            line.name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // counts is false when a section of that name already counts, so the repeat and all
            // its entries are invisible to lookups.
            Section s{line.name, ini.findSection(line.name) < 0};
            if (!s.counts)
                ++duplicateSections;
            ini.m_sections.push_back(s);
            section = int(ini.m_sections.size()) - 1;
            line.section = section;
        } else if (!trimmed.startsWith(QLatin1Char(';')) && section >= 0) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            // eq > 0 and a non-empty trimmed name reject lines such as "=5" or " =5", which stay
            // plain text.
            if (eq > 0 && !trimmed.left(eq).trimmed().isEmpty()) {
                line.kind = Line::Entry;
                line.name = trimmed.left(eq).trimmed();
                // Example: " size = 12 " gives name "size" and value "12".
                line.value = trimmed.mid(eq + 1).trimmed();
                // Repeated keys are counted only in a section that counts, since a repeated
                // section is ignored anyway.
                if (ini.m_sections[size_t(section)].counts) {
                    for (const Line &earlier : ini.m_lines)
                        if (earlier.kind == Line::Entry && earlier.section == section && sameName(earlier.name, line.name)) {
                            ++duplicateKeys;
                            break;
                        }
                }
            }
        }
        ini.m_lines.push_back(std::move(line));
    }
    if (unreadable) {
        ini.addProblem(QStringLiteral("%1 line(s) with NUL bytes or invalid UTF-8 were skipped").arg(unreadable));
        ini.m_writable = false;
    }
    if (longLines) {
        ini.addProblem(QStringLiteral("%1 line(s) longer than %2 bytes were skipped").arg(longLines).arg(kMaxLineBytes));
        ini.m_writable = false;
    }
    // Doubles are read by the profile rules (the first counts); the file stays writable, as
    // every line is kept.
    if (duplicateSections)
        ini.addProblem(QStringLiteral("%1 section(s) appear twice; the first one counts").arg(duplicateSections));
    if (duplicateKeys)
        ini.addProblem(QStringLiteral("%1 key(s) appear twice in a section; the first one counts").arg(duplicateKeys));
    return ini;
}

bool IniFile::load(const QString &path, QString *error)
{
    *this = IniFile();
    const QFileInfo info(path);
    // A dangling link is not treated as missing; it goes on to be opened.
    if (!info.exists() && !info.isSymLink())
        return true;
    // One byte beyond the bound: a longer file is read in part, not refused.
    QFile file;
    qint64 size = 0;
    QString readError;
    QByteArray bytes;
    if (openRegularFile(path, std::numeric_limits<qint64>::max(), &file, &size, &readError)) {
        // kMaxFileBytes + 1 bytes let parse see that the file is longer and flag it.
        bytes = file.read(kMaxFileBytes + 1);
        if (file.error() != QFile::NoError)
            readError = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    }
    // On a read failure the object stays empty and not writable, so save cannot overwrite the file
    // with nothing.
    if (!readError.isEmpty()) {
        m_writable = false;
        if (error)
            *error = readError;
        return false;
    }
    *this = parse(bytes);
    // Prefixes the path, as in "a.ini: 2 section(s) appear twice; the first one counts".
    if (!m_problem.isEmpty())
        m_problem = QStringLiteral("%1: %2").arg(path, m_problem);
    return true;
}

int IniFile::findSection(const QString &name) const
{
    // Only counting sections are searched, so the first header of a name wins.
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].counts && sameName(m_sections[i].name, name))
            return int(i);
    return -1;
}

int IniFile::findEntry(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    if (s < 0)
        return -1;
    // The first matching entry in file order is returned, which makes the first of repeated keys
    // the one that counts.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Entry && m_lines[i].section == s && sameName(m_lines[i].name, key))
            return int(i);
    return -1;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    // A key repeated in any case is listed once, with the spelling and position of its first
    // appearance.
    for (const Line &line : m_lines)
        if (line.kind == Line::Entry && line.section == s
            && std::none_of(out.cbegin(), out.cend(), [&](const QString &k) { return sameName(k, line.name); }))
            out << line.name;
    return out;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    // Trimmed as parse trimmed the names it read.
    const int i = findEntry(section, key.trimmed());
    if (i < 0)
        return std::nullopt;
    return m_lines[size_t(i)].value;
}

QString IniFile::keyProblem(const QString &key)
{
    const QString k = key.trimmed();
    if (k.isEmpty())
        return QStringLiteral("the name is empty");
    if (k.contains(QLatin1Char('=')))
        return QStringLiteral("the name holds \"=\"");
    // These characters would split the line or break the file's text when written.
    if (k.contains(QLatin1Char('\n')) || k.contains(QLatin1Char('\r')) || k.contains(QChar(0)))
        return QStringLiteral("the name holds a line break");
    // A name starting with "[" would be read back as a header, one starting with ";" as a comment.
    if (k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        return QStringLiteral("the name starts with \"[\" or \";\"");
    return QString();
}

QByteArray IniFile::lineEnding() const
{
    // The first line that has an ending decides, so CRLF there means CRLF for new lines; an empty
    // file, or one line without an ending, gets "\n".
    for (const Line &line : m_lines)
        if (line.raw.endsWith('\n'))
            return line.raw.endsWith("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    return QByteArrayLiteral("\n");
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString k = key.trimmed();
    const QString v = value.trimmed();
    // A section name holding "]" or "\n" could not be written as a single header line.
    if (!keyProblem(k).isEmpty() || v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))
        || v.contains(QChar(0)) || section.contains(QLatin1Char(']')) || section.contains(QLatin1Char('\n')))
        return false;
    const QByteArray eol = lineEnding();
    if (const int i = findEntry(section, k); i >= 0) {
        Line &line = m_lines[size_t(i)];
        // The key keeps its spelling, the line its ending.
        const QByteArray ending = line.raw.mid(withoutEnding(line.raw).size());
        // The line is rebuilt as name=value, so spacing around "=" is not kept; "Size = 12\r\n"
        // set to "14" becomes "Size=14\r\n".
        line.raw = line.name.toUtf8() + '=' + v.toUtf8() + ending;
        line.value = v;
        return true;
    }
    Line entry;
    entry.kind = Line::Entry;
    entry.name = k;
    entry.value = v;
    entry.raw = k.toUtf8() + '=' + v.toUtf8() + eol;
    int s = findSection(section);
    size_t at = m_lines.size();
    // A missing section is appended as a new header at the end of the file.
    if (s < 0) {
        Line header;
        header.kind = Line::Header;
        header.name = section;
        header.raw = '[' + section.toUtf8() + ']' + eol;
        m_sections.push_back({section, true});
        s = int(m_sections.size()) - 1;
        header.section = s;
        // A last line without an ending gets one first, so the header starts on its own line.
        if (!m_lines.empty() && !m_lines.back().raw.endsWith('\n'))
            m_lines.back().raw += eol;
        m_lines.push_back(std::move(header));
        at = m_lines.size();
    } else {
        // After the section's last entry (or its header), before its trailing blank lines
        // and comments, where an editor would put it.
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].section == s && (m_lines[i].kind == Line::Entry || m_lines[i].kind == Line::Header))
                at = i + 1;
    }
    entry.section = s;
    // Covers inserting after a line that ends the file without a newline.
    if (at > 0 && !m_lines[at - 1].raw.endsWith('\n'))
        m_lines[at - 1].raw += eol;
    m_lines.insert(m_lines.begin() + qsizetype(at), std::move(entry));
    return true;
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    const int i = findEntry(section, key.trimmed());
    if (i < 0)
        return false;
    // Only the first matching line goes; a later repeat of that key in the section then becomes
    // the one found.
    m_lines.erase(m_lines.begin() + i);
    return true;
}

QByteArray IniFile::bytes() const
{
    QByteArray out;
    // Joining the raw lines reproduces the parsed input exactly until it is edited.
    for (const Line &line : m_lines)
        out += line.raw;
    return out;
}

bool IniFile::save(const QString &path, QString *error) const
{
    // Refusing keeps the lines that were cut or skipped from being lost on disk.
    if (!m_writable) {
        if (error)
            *error = QStringLiteral("%1 was not read completely and is left as it is").arg(path);
        return false;
    }
    return writeFileAtomically(path, bytes(), error);
}

} // namespace ov::platform
