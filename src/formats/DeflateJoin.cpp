#include "DeflateJoin.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ov::formats {

namespace {

using uchar = unsigned char;

// Reads the stream's bits low bit first, as deflate packs them, from a 64-bit buffer that
// is refilled eight bytes at a time. Past the end it reads zeros and reports the overrun, so
// a walk over damaged data stops instead of running away.
class BitReader
{
public:
    BitReader(const uchar *data, std::size_t size) : m_data(data), m_size(size) {}

    // Makes at least 56 bits available: enough for a length, a distance and their extra bits,
    // or for three literals. False once the bits taken run past the end of the data; within
    // the data's last eight bytes only, so the fast path checks nothing.
    bool refill()
    {
        if (m_next + 8 <= m_size) {
            std::uint64_t v;
            std::memcpy(&v, m_data + m_next, 8);
            if constexpr (std::endian::native == std::endian::big)
                v = __builtin_bswap64(v);
            m_buffer |= v << m_count;
            m_next += (63 - m_count) >> 3;
            m_count |= 56;
            return true;
        }
        while (m_count <= 56) {
            m_buffer |= std::uint64_t(m_next < m_size ? m_data[m_next] : 0) << m_count;
            ++m_next;
            m_count += 8;
        }
        return !overrun();
    }
    unsigned available() const { return m_count; }
    // The next n bits (n <= 32); at least n bits must be in the buffer.
    std::uint32_t peek(unsigned n) const { return std::uint32_t(m_buffer & ((std::uint64_t(1) << n) - 1)); }
    void skip(unsigned n)
    {
        m_buffer >>= n;
        m_count -= n;
    }
    std::uint32_t take(unsigned n)
    {
        (void)refill(); // an overrun shows in position()
        const std::uint32_t v = peek(n);
        skip(n);
        return v;
    }
    std::size_t position() const { return 8 * m_next - m_count; }
    // Jumps to a bit position at or past the current one.
    void seek(std::size_t bit)
    {
        m_next = bit >> 3;
        m_buffer = 0;
        m_count = 0;
        (void)refill();
        skip(unsigned(bit & 7));
    }
    bool overrun() const { return position() > 8 * m_size; }

private:
    const uchar *m_data;
    std::size_t m_size;
    std::size_t m_next = 0; // the next byte to load; may run past the end, where zeros are read
    std::uint64_t m_buffer = 0;
    unsigned m_count = 0;
};

// A canonical Huffman code decoded with a look-up in a table indexed by the next stream bits,
// at most 11 (codes sit bit-reversed there, as deflate packs them high bit first), followed for
// the rare longer codes by a look-up in a small second table. Entries hold symbol << 16 | code
// length; a second-level link holds offset << 16 | 0x8000 | its index bits; 0 marks bits that
// start no code.
class HuffmanTable
{
public:
    static constexpr unsigned kFirstBits = 11;

    // False when the lengths over-subscribe the code. An incomplete code is accepted (deflate
    // allows a lone distance code); its unused bit patterns decode as errors.
    bool build(const uchar *lengths, int count)
    {
        int perLength[16] = {};
        int longest = 0;
        for (int i = 0; i < count; ++i) {
            ++perLength[lengths[i]];
            longest = lengths[i] > longest ? lengths[i] : longest;
        }
        perLength[0] = 0;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = 2 * left - perLength[len];
            if (left < 0)
                return false;
        }
        int next[16] = {};
        for (int len = 1, code = 0; len < 16; ++len) {
            code = (code + perLength[len - 1]) << 1;
            next[len] = code;
        }
        // Only as many first-level entries as the longest code needs: a block's tables are
        // built anew for every block, and most codes are short.
        m_firstBits = longest > int(kFirstBits) ? kFirstBits : longest > 0 ? unsigned(longest) : 1;
        const unsigned firstSize = 1u << m_firstBits;
        std::fill_n(m_first.begin(), firstSize, 0);
        m_second.clear();
        const unsigned secondBits = longest > int(kFirstBits) ? unsigned(longest) - kFirstBits : 0;
        for (int symbol = 0; symbol < count; ++symbol) {
            const unsigned len = lengths[symbol];
            if (len == 0)
                continue;
            const unsigned code = unsigned(next[len]++);
            unsigned reversed = 0;
            for (unsigned b = 0; b < len; ++b)
                reversed |= ((code >> b) & 1u) << (len - 1 - b);
            const std::uint32_t entry = std::uint32_t(symbol) << 16 | len;
            if (len <= kFirstBits) {
                for (unsigned i = reversed; i < firstSize; i += 1u << len)
                    m_first[i] = entry;
                continue;
            }
            std::uint32_t &link = m_first[reversed & ((1u << kFirstBits) - 1)];
            if (!(link & 0x8000)) {
                link = std::uint32_t(m_second.size()) << 16 | 0x8000 | secondBits;
                m_second.resize(m_second.size() + (std::size_t(1) << secondBits), 0);
            }
            const unsigned rest = reversed >> kFirstBits, restBits = len - kFirstBits;
            for (unsigned i = rest; i < (1u << secondBits); i += 1u << restBits)
                m_second[(link >> 16) + i] = entry;
        }
        return true;
    }

    // The next symbol, or -1 for bits that start no code; the buffer must hold 15 bits.
    int decode(BitReader &in) const
    {
        std::uint32_t entry = m_first[in.peek(m_firstBits)];
        if (entry & 0x8000)
            entry = m_second[(entry >> 16) + ((in.peek(15) >> kFirstBits) & ((1u << (entry & 15)) - 1))];
        if (!(entry & 15))
            return -1;
        in.skip(entry & 15);
        return int(entry >> 16);
    }

private:
    std::array<std::uint32_t, 1u << kFirstBits> m_first{};
    std::vector<std::uint32_t> m_second;
    unsigned m_firstBits = 1;
};

constexpr uchar kLengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uchar kDistanceExtraBits[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                          6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uchar kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Steps over a compressed block's symbols up to its end-of-block code. Photo rows are mostly
// literals: up to three are decoded from one refill of the bit buffer.
bool skipSymbols(BitReader &in, const HuffmanTable &literals, const HuffmanTable &distances)
{
    for (;;) {
        if (!in.refill())
            return false;
        int symbol = literals.decode(in);
        for (int more = 2; symbol >= 0 && symbol < 256 && more > 0; --more)
            symbol = literals.decode(in);
        if (symbol < 0 || symbol > 285)
            return false;
        if (symbol < 256)
            continue;
        if (symbol == 256)
            return true;
        // A length: its extra bits, a distance code and the distance's extra bits take up to
        // 5 + 15 + 13 bits.
        if (in.available() < 33 && !in.refill())
            return false;
        in.skip(kLengthExtraBits[symbol - 257]);
        const int distance = distances.decode(in);
        if (distance < 0 || distance >= 30)
            return false;
        in.skip(kDistanceExtraBits[distance]);
    }
}

// The code tables of a block with dynamic Huffman codes, read from its header.
bool readDynamicCodes(BitReader &in, HuffmanTable &literals, HuffmanTable &distances, HuffmanTable &lengthCode)
{
    const int literalCount = int(in.take(5)) + 257, distanceCount = int(in.take(5)) + 1;
    const int lengthCodeCount = int(in.take(4)) + 4;
    if (literalCount > 286 || distanceCount > 30)
        return false;
    uchar lengthCodeLengths[19] = {};
    for (int i = 0; i < lengthCodeCount; ++i)
        lengthCodeLengths[kCodeLengthOrder[i]] = uchar(in.take(3));
    if (!lengthCode.build(lengthCodeLengths, 19))
        return false;
    uchar lengths[286 + 30] = {};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        if (!in.refill())
            return false;
        const int symbol = lengthCode.decode(in);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[i++] = uchar(symbol);
            continue;
        }
        uchar value = 0;
        int repeat = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            repeat = 3 + int(in.take(2));
        } else if (symbol == 17) {
            repeat = 3 + int(in.take(3));
        } else {
            repeat = 11 + int(in.take(7));
        }
        if (repeat > total - i)
            return false;
        while (repeat-- > 0)
            lengths[i++] = value;
    }
    return lengths[256] != 0 && literals.build(lengths, literalCount) && distances.build(lengths + literalCount, distanceCount);
}

} // namespace

std::size_t continueDeflateStream(uchar *stream, std::size_t size)
{
    BitReader in(stream, size);
    HuffmanTable literals, distances, lengthCode, fixedLiterals, fixedDistances;
    bool haveFixed = false;
    std::size_t finalHeader = 0;
    for (;;) {
        const std::size_t header = in.position();
        const bool final = in.take(1) != 0;
        const std::uint32_t type = in.take(2);
        if (type == 0) {
            const std::size_t start = (in.position() + 7) & ~std::size_t(7);
            in.seek(start);
            const std::uint32_t length = in.take(16), check = in.take(16);
            if ((length ^ 0xffffu) != check)
                return 0;
            in.seek(start + 32 + 8 * std::size_t(length));
        } else if (type == 1) {
            if (!haveFixed) {
                uchar lengths[288];
                std::memset(lengths, 8, 144);
                std::memset(lengths + 144, 9, 112);
                std::memset(lengths + 256, 7, 24);
                std::memset(lengths + 280, 8, 8);
                uchar five[30];
                std::memset(five, 5, sizeof five);
                fixedLiterals.build(lengths, 288);
                fixedDistances.build(five, 30);
                haveFixed = true;
            }
            if (!skipSymbols(in, fixedLiterals, fixedDistances))
                return 0;
        } else if (type == 2) {
            if (!readDynamicCodes(in, literals, distances, lengthCode) || !skipSymbols(in, literals, distances))
                return 0;
        } else {
            return 0;
        }
        if (in.overrun())
            return 0;
        if (final) {
            finalHeader = header;
            break;
        }
    }
    const std::size_t end = in.position();
    if ((end + 7) / 8 != size)
        return 0;
    stream[finalHeader >> 3] = uchar(stream[finalHeader >> 3] & ~(1u << (finalHeader & 7)));
    // The empty stored block: three zero header bits right after the last block (its padding
    // bits cleared first), then LEN 0 and NLEN 0xffff from the next byte boundary.
    if (end & 7)
        stream[end >> 3] = uchar(stream[end >> 3] & ((1u << (end & 7)) - 1));
    const std::size_t lengthsAt = (end + 3 + 7) / 8;
    for (std::size_t i = size; i < lengthsAt; ++i)
        stream[i] = 0;
    const uchar lengths[4] = {0x00, 0x00, 0xff, 0xff};
    std::memcpy(stream + lengthsAt, lengths, 4);
    return lengthsAt + 4;
}

} // namespace ov::formats
