/*
 * Parses the language script. Bytes are decoded from code page 1252 and split into lines. Each
 * trimmed line is a section header, a ';' comment or a name=value entry filed under the current
 * section; other lines are skipped. Sections are keyed by their ASCII-lowercased name and keep
 * entries in file order, and the raw lines are kept for hasLine. load caps the file size and gives
 * the shared empty script on any failure.
 */
#include "LanguageScript.h"

#include "Cp1252.h"

#include <QFile>

namespace ov::i18n {

QString asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Only A to Z move, by 32 code points to a to z; every other character keeps its case.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

QString LanguageScript::trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character at or below the space, control characters included, counts as blank.
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

bool LanguageScript::splitEntry(const QString &line, ScriptEntry &entry)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    entry.name = trimmed(line.left(eq));
    QString value = trimmed(line.mid(eq + 1));
    // Only a value quoted at both ends loses its quotes: 'Open' gives Open, while 'Open and a lone
    // ' stay as written.
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        value = value.mid(1, value.size() - 2);
    // Line breaks inside a value are Linux ones: labels and message boxes show them as they are.
    value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    entry.value = std::move(value);
    // For "Form1.Caption" the path is form1 and caption.
    entry.lowerPath = asciiLower(entry.name).split(u'.');
    return true;
}

LanguageScript::LanguageScript(QStringList lines)
    : m_lines(std::move(lines))
{
    // Entries before any header go to the section with the empty name.
    ScriptSection *current = &m_sections[QString()];
    for (const QString &raw : std::as_const(m_lines)) {
        const QString line = trimmed(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without ']' maps to the empty-name section, joining the entries before any
            // header.
            const QString name = close < 0 ? QString() : line.mid(1, close - 1);
            // A repeated header returns to the same section, so its entries are appended there.
            current = &m_sections[asciiLower(name)];
            continue;
        }
        if (line.startsWith(u';'))
            continue;
        ScriptEntry entry;
        if (!splitEntry(line, entry))
            continue;
        // Later entries with the same exact-case name stay in entries, but the index keeps
        // pointing at the first one.
        if (!current->firstIndexOfName.contains(entry.name))
            current->firstIndexOfName.insert(entry.name, qsizetype(current->entries.size()));
        current->entries.push_back(std::move(entry));
    }
}

std::shared_ptr<const LanguageScript> LanguageScript::empty()
{
    static const auto instance = std::shared_ptr<const LanguageScript>(new LanguageScript({}));
    return instance;
}

std::shared_ptr<const LanguageScript> LanguageScript::fromLines(const QStringList &lines)
{
    return std::shared_ptr<const LanguageScript>(new LanguageScript(lines));
}

std::shared_ptr<const LanguageScript> LanguageScript::fromBytes(const QByteArray &bytes)
{
    // CR LF, CR or LF end a line.
    QStringList lines;
    const QString text = decodeCp1252(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // A CR LF pair ends one line: "a\r\nb" gives a and b, not a, an empty line and b.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is kept; text ending in a line break adds no empty line.
    if (start < text.size())
        lines.append(text.mid(start));
    return fromLines(lines);
}

std::shared_ptr<const LanguageScript> LanguageScript::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return empty();
    // A language script is a few hundred kilobytes; anything far larger is not one.
    constexpr qint64 kMaxSize = 16 * 1024 * 1024;
    // The size is checked before reading, so an oversized file is never read into memory.
    if (file.size() > kMaxSize)
        return empty();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return empty();
    return fromBytes(bytes);
}

const ScriptSection *LanguageScript::section(const QString &lowerName) const
{
    const auto it = m_sections.constFind(lowerName);
    return it == m_sections.cend() ? nullptr : &it.value();
}

bool LanguageScript::hasLine(const QString &text) const
{
    for (const QString &line : m_lines) {
        // Comparing sizes first skips lowercasing lines that cannot match.
        if (line.size() == text.size() && asciiLower(line) == asciiLower(text))
            return true;
    }
    return false;
}

} // namespace ov::i18n
