#include "DesktopEntryText.h"

namespace ov::platform {

QString desktopEntryValue(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString execArgument(const QString &argument)
{
    QString out = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

QString execLine(const QString &program, const QString &rest)
{
    QString line = execArgument(program);
    if (!rest.isEmpty())
        line += QLatin1Char(' ') + rest;
    return desktopEntryValue(line);
}

namespace {

bool isGroupHeader(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

} // namespace

MimeAppsList::MimeAppsList(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    m_lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast(); // the final line break
}

QByteArray MimeAppsList::text() const
{
    if (m_lines.isEmpty())
        return {};
    return (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

void MimeAppsList::findGroup(const QString &group, int *begin, int *end) const
{
    *begin = -1;
    *end = -1;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].trimmed() == header) {
            *begin = i + 1;
            *end = i + 1;
            while (*end < m_lines.size() && !isGroupHeader(m_lines[*end]))
                ++*end;
            return;
        }
    }
}

int MimeAppsList::findKey(int begin, int end, const QString &key) const
{
    for (int i = begin; i < end; ++i) {
        const QString &line = m_lines[i];
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == key)
            return i;
    }
    return -1;
}

QStringList MimeAppsList::entries(const QString &group, const QString &mimeType) const
{
    int begin, end;
    findGroup(group, &begin, &end);
    if (begin < 0)
        return {};
    const int i = findKey(begin, end, mimeType);
    if (i < 0)
        return {};
    const QString value = m_lines[i].mid(m_lines[i].indexOf(QLatin1Char('=')) + 1).trimmed();
    QStringList out;
    for (const QString &part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    }
    return out;
}

void MimeAppsList::setEntries(const QString &group, const QString &mimeType, const QStringList &entries)
{
    const QString line = mimeType + QLatin1Char('=') + entries.join(QLatin1Char(';')) + QLatin1Char(';');
    int begin, end;
    findGroup(group, &begin, &end);
    if (begin < 0) {
        if (entries.isEmpty())
            return;
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + group + QLatin1Char(']') << line;
        return;
    }
    const int i = findKey(begin, end, mimeType);
    if (i >= 0) {
        if (!entries.isEmpty()) {
            m_lines[i] = line;
            return;
        }
        m_lines.removeAt(i);
        --end;
        // A group left without lines goes too, so adding and removing leaves the file as it was.
        for (int k = begin; k < end; ++k) {
            if (!m_lines[k].trimmed().isEmpty())
                return;
        }
        int from = begin - 1;
        if (from > 0 && m_lines[from - 1].trimmed().isEmpty() && end == m_lines.size())
            --from;
        m_lines.erase(m_lines.begin() + from, m_lines.begin() + end);
        return;
    }
    if (entries.isEmpty())
        return;
    // After the group's last non-empty line, so a blank line before the next group stays.
    int at = end;
    while (at > begin && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
}

} // namespace ov::platform
