/*
 * Little-endian helpers for binary formats. le16, le32 and les32 assemble integers from raw bytes.
 * ByteView pairs a pointer with a length, so a reader checks a range with has() before calling
 * u16, u32 or s32, which do no checks of their own. put16 and put32 append to an output array,
 * while set16 and set32 overwrite bytes that are already inside it.
 */
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace ov::formats {

// Little-endian reads from a byte array with bounds checks by the caller.
inline std::uint16_t le16(const uchar *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t le32(const uchar *p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
         | (std::uint32_t(p[3]) << 24);
}
// Reads the same 32 bits as two's complement, so the bytes FF FF FF FF give -1.
inline std::int32_t les32(const uchar *p) { return std::int32_t(le32(p)); }

// A bounded view on a file's bytes.
struct ByteView
{
    const uchar *data = nullptr;
    std::int64_t size = 0;

    explicit ByteView(const QByteArray &a)
        : data(reinterpret_cast<const uchar *>(a.constData())), size(a.size()) {}
    ByteView(const uchar *d, std::int64_t s) : data(d), size(s) {}
    bool has(std::int64_t offset, std::int64_t length) const
    {
        // Compares length with size - offset instead of adding offset + length, so a huge length
        // cannot overflow. For example, with size 10 and offset 8, a length of 2 passes and a
        // length of 3 fails.
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    }
    std::uint16_t u16(std::int64_t o) const { return le16(data + o); }
    std::uint32_t u32(std::int64_t o) const { return le32(data + o); }
    std::int32_t s32(std::int64_t o) const { return les32(data + o); }
};

// Little-endian appends.
inline void put16(QByteArray &b, std::uint32_t v)
{
    char c[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    b.append(c, 2);
}
inline void put32(QByteArray &b, std::uint32_t v)
{
    char c[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    b.append(c, 4);
}
// The array is not grown here, so at + 4 must not exceed b.size(); set16 needs two bytes in the
// same way.
inline void set32(QByteArray &b, qsizetype at, std::uint32_t v)
{
    char *p = b.data() + at;
    p[0] = char(v & 0xff);
    p[1] = char((v >> 8) & 0xff);
    p[2] = char((v >> 16) & 0xff);
    p[3] = char((v >> 24) & 0xff);
}
inline void set16(QByteArray &b, qsizetype at, std::uint32_t v)
{
    char *p = b.data() + at;
    p[0] = char(v & 0xff);
    p[1] = char((v >> 8) & 0xff);
}

} // namespace ov::formats
