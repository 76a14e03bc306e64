/*
 * Turns a dock panel's layout into a little-endian byte block and parses it back. decodeDockPanel
 * reads the fields in the order encodeDockPanel writes them, through Reader. Any value out of
 * range, any short read and any leftover byte all give nullopt.
 */
#include "app/workspace/DockLayoutStream.h"

#include <QtEndian>

namespace ov::app {

namespace {

constexpr char kMark[4] = {'O', 'V', 'D', 'L'};
constexpr quint16 kVersion = 1;
// Limits checked by decodeDockPanel: at most 16 windows, names of 1 to 128 bytes, and a width and
// heights from 0 to 32767.
constexpr int kMaxWindows = 16;
constexpr int kMaxNameBytes = 128;
constexpr int kMaxExtent = 32767;

class Reader
{
public:
    explicit Reader(const QByteArray &b) : m_bytes(b) {}
    bool take(int n, const char **out)
    {
        // Refuses a negative count or one larger than what is left, without moving the position,
        // so a truncated block fails instead of reading past the end.
        if (n < 0 || m_bytes.size() - m_pos < n)
            return false;
        *out = m_bytes.constData() + m_pos;
        m_pos += n;
        return true;
    }
    template <typename T>
    std::optional<T> number()
    {
        const char *p = nullptr;
        if (!take(sizeof(T), &p))
            return std::nullopt;
        return qFromLittleEndian<T>(p);
    }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    // Held by reference, so the Reader must not outlive the byte array it reads.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

template <typename T>
void put(QByteArray &out, T value)
{
    char buf[sizeof(T)];
    qToLittleEndian<T>(value, buf);
    out.append(buf, sizeof(T));
}

} // namespace

QByteArray encodeDockPanel(const DockPanelLayout &layout)
{
    QByteArray out;
    // Block layout: width, mark, version, count, then for each window a name length, the name, a
    // height and a visible byte. One window named Nav takes 4+4+2+2+2+3+4+1 = 22 bytes.
    put<qint32>(out, layout.width);
    out.append(kMark, 4);
    put<quint16>(out, kVersion);
    put<quint16>(out, static_cast<quint16>(layout.windows.size()));
    for (const DockedWindow &w : layout.windows) {
        // Names longer than 128 UTF-8 bytes are cut to the decoder's limit.
        const QByteArray name = w.className.toUtf8().left(kMaxNameBytes);
        put<quint16>(out, static_cast<quint16>(name.size()));
        out.append(name);
        put<qint32>(out, w.height);
        out.append(static_cast<char>(w.visible ? 1 : 0));
    }
    return out;
}

std::optional<DockPanelLayout> decodeDockPanel(const QByteArray &bytes)
{
    Reader r(bytes);
    DockPanelLayout layout;
    const auto width = r.number<qint32>();
    if (!width || *width < 0 || *width > kMaxExtent)
        return std::nullopt;
    layout.width = *width;
    const char *mark = nullptr;
    if (!r.take(4, &mark) || QByteArray(mark, 4) != QByteArray(kMark, 4))
        return std::nullopt;
    const auto version = r.number<quint16>();
    const auto count = r.number<quint16>();
    if (!version || *version != kVersion || !count || *count > kMaxWindows)
        return std::nullopt;
    for (int i = 0; i < *count; ++i) {
        const auto length = r.number<quint16>();
        const char *name = nullptr;
        if (!length || *length == 0 || *length > kMaxNameBytes || !r.take(*length, &name))
            return std::nullopt;
        const auto height = r.number<qint32>();
        const auto visible = r.number<quint8>();
        if (!height || *height < 0 || *height > kMaxExtent || !visible || *visible > 1)
            return std::nullopt;
        layout.windows.push_back({QString::fromUtf8(name, *length), *height, *visible == 1});
    }
    // Any trailing byte makes the whole block invalid.
    if (!r.atEnd())
        return std::nullopt;
    return layout;
}

} // namespace ov::app
