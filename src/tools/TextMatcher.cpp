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

// Eight bytes at a time: a byte becomes upper case when it lies in 'a'..'z' (high bit clear);
// the additions stay inside each byte, so no carry crosses into the next.
void foldBytes(char *data, std::size_t size)
{
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        const std::uint64_t low = w & kLow7;
        const std::uint64_t fromA = low + 0x1f1f1f1f1f1f1f1fULL; // high bit: byte >= 'a'
        const std::uint64_t pastZ = low + 0x0505050505050505ULL; // high bit: byte > 'z'
        const std::uint64_t lower = (fromA ^ pastZ) & ~w & kHigh;
        w -= lower >> 2; // 0x80 >> 2 = 0x20, the case distance
        std::memcpy(data + i, &w, 8);
    }
    for (; i < size; ++i)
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
    if (to <= m_counted)
        return;
    // Most text has no CR at all: then the lines are the LFs, counted many bytes at a time.
    if (!std::memchr(b + m_counted, '\r', to - m_counted)) {
        m_line += std::count(b + m_counted, b + to, '\n');
        m_counted = to;
        return;
    }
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
