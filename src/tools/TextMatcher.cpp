#include "tools/TextMatcher.h"

#include "i18n/Cp1252.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace ov::tools {

namespace {

inline char foldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

void foldBytes(char *data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        data[i] = foldAscii(data[i]);
}

} // namespace

TextMatcher::TextMatcher(const QByteArray &pattern, bool caseSensitive)
    : m_pattern(pattern), m_caseSensitive(caseSensitive)
{
    m_void = m_pattern.isEmpty() || m_pattern.contains('\n') || m_pattern.contains('\r');
    if (!m_caseSensitive)
        foldBytes(m_pattern.data(), static_cast<std::size_t>(m_pattern.size()));
}

void TextMatcher::reset()
{
    m_size = m_searchFrom = m_counted = 0;
    m_line = 1;
}

void TextMatcher::countLines(std::size_t to, bool atEnd)
{
    const char *b = m_buffer.data();
    for (std::size_t i = m_counted; i < to; ++i) {
        if (b[i] == '\n') {
            ++m_line;
        } else if (b[i] == '\r') {
            // CR LF counts once, at its LF; a lone CR ends the line itself.
            const bool lfFollows = i + 1 < m_size ? b[i + 1] == '\n' : false;
            if (!lfFollows && (i + 1 < m_size || atEnd))
                ++m_line;
        }
    }
    m_counted = std::max(m_counted, to);
}

void TextMatcher::scan(bool atEnd, const HitSink &hit)
{
    const std::size_t n = static_cast<std::size_t>(m_pattern.size());
    const char *b = m_buffer.data();
    while (m_searchFrom + n <= m_size) {
        const void *found = ::memmem(b + m_searchFrom, m_size - m_searchFrom, m_pattern.constData(), n);
        if (!found)
            break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char *>(found) - b);
        countLines(at, atEnd);
        hit(m_line);
        m_searchFrom = at + n;
    }
}

void TextMatcher::feed(const char *data, std::size_t size, const HitSink &hit)
{
    if (m_void || size == 0)
        return;
    const std::size_t n = static_cast<std::size_t>(m_pattern.size());
    if (m_buffer.size() < m_size + size)
        m_buffer.resize(m_size + size);
    std::memcpy(m_buffer.data() + m_size, data, size);
    if (!m_caseSensitive)
        foldBytes(m_buffer.data() + m_size, size);
    m_size += size;
    scan(false, hit);

    // Keep what a hit may still start in (the last n - 1 bytes) and one byte that tells
    // whether a CR at the edge is followed by its LF.
    std::size_t keepFrom = std::max(m_searchFrom, m_size > n - 1 ? m_size - (n - 1) : 0);
    keepFrom = std::min(keepFrom, m_size - 1);
    countLines(keepFrom, false);
    std::memmove(m_buffer.data(), m_buffer.data() + keepFrom, m_size - keepFrom);
    m_size -= keepFrom;
    m_searchFrom = m_searchFrom > keepFrom ? m_searchFrom - keepFrom : 0;
    m_counted = m_counted > keepFrom ? m_counted - keepFrom : 0;
}

void TextMatcher::finish(const HitSink &hit)
{
    if (!m_void)
        scan(true, hit);
    reset();
}

std::vector<QByteArray> searchPatterns(const QString &text)
{
    std::vector<QByteArray> patterns{text.toUtf8()};
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (!ascii) {
        const QByteArray cp = i18n::encodeCp1252(text);
        // Characters the code page lacks come out as '?': then the text cannot be there.
        if (i18n::decodeCp1252(cp) == text && cp != patterns.front())
            patterns.push_back(cp);
    }
    return patterns;
}

} // namespace ov::tools
