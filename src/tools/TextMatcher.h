#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>

namespace ov::tools {

// Finds a byte pattern in a stream fed block by block and tells the line of every hit.
// Lines end at LF, CR LF or a lone CR; hits never span a line end, never overlap, are found
// left to right, and a failed partial match never hides a hit that starts inside it. Without
// case sensitivity ASCII letters are folded, other bytes compared as they stand. The stream
// is never held whole: only the pattern's length less one byte is carried between blocks.
class TextMatcher
{
public:
    TextMatcher(const QByteArray &pattern, bool caseSensitive);

    // Called with the line (from 1) of each hit, in order.
    using HitSink = std::function<void(std::int64_t line)>;

    void feed(const char *data, std::size_t size, const HitSink &hit);
    void finish(const HitSink &hit);
    // Back to the start of a new stream.
    void reset();

    // The pattern can never match (empty, or holding a line end).
    bool isVoid() const { return m_void; }

private:
    void scan(bool atEnd, const HitSink &hit);
    void countLines(std::size_t to, bool atEnd);

    QByteArray m_pattern;
    bool m_caseSensitive;
    bool m_void = false;
    std::vector<char> m_buffer;
    std::size_t m_size = 0;         // bytes held in m_buffer
    std::size_t m_searchFrom = 0;   // where the next hit may start
    std::size_t m_counted = 0;      // line ends before this are counted
    std::int64_t m_line = 1;
};

// The byte forms a search text is looked for in: UTF-8 always; Windows-1252 as well when
// the text holds characters outside ASCII that the code page has.
std::vector<QByteArray> searchPatterns(const QString &text);

} // namespace ov::tools
