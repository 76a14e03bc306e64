// Joining raw deflate streams that were compressed apart: every stream but the last is made
// one that continues, and zlib must inflate the joined bytes to the pieces' data in order.
// The pieces cover each kind of block (stored, fixed and dynamic codes, codes longer than the
// first look-up), every compression level class, and empty and one-byte pieces.
#include "formats/DeflateJoin.h"

#include <libdeflate.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace ov::formats;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    for (unsigned char &b : out)
        b = static_cast<unsigned char>(rng());
    return out;
}

// Byte values of geometric frequency: the rare ones get Huffman codes of up to 15 bits.
Bytes skewedBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    for (unsigned char &b : out) {
        const std::uint32_t r = rng() | 0x80000000u;
        b = static_cast<unsigned char>(__builtin_ctz(r) * 7 + (rng() & 1));
    }
    return out;
}

// Text-like rows with repeats near and far: long matches and every distance class.
Bytes textLike(std::size_t n)
{
    static const std::string words[] = {"pixel ", "row ", "filter ", "window ", "capture ", "\n", "zlib ", "band "};
    Bytes out;
    std::mt19937 rng(5);
    while (out.size() < n) {
        const std::string &w = words[rng() % 8];
        out.insert(out.end(), w.begin(), w.end());
        if (rng() % 50 == 0 && out.size() > 40000) { // a far repeat
            const std::size_t from = out.size() - 30000 - rng() % 2000;
            for (std::size_t i = 0; i < 300; ++i)
                out.push_back(out[from + i]);
        }
    }
    out.resize(n);
    return out;
}

Bytes compress(const Bytes &data, int level)
{
    libdeflate_compressor *c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(c, data.size()) + 5);
    const std::size_t size = libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size() - 5);
    libdeflate_free_compressor(c);
    out.resize(size);
    return out;
}

Bytes inflateRaw(const Bytes &stream, std::size_t expected, int *result)
{
    Bytes out(expected + 64);
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<unsigned char *>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    *result = inflate(&z, Z_FINISH);
    if (*result == Z_STREAM_END && z.avail_in != 0)
        *result = Z_DATA_ERROR; // bytes left after the final block
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

struct JoinCase
{
    const char *name;
    std::vector<Bytes> pieces;
};

std::vector<JoinCase> joinCases()
{
    return {
        {"text in three pieces", {textLike(700000), textLike(120000), textLike(400000)}},
        {"random data (stored blocks)", {randomBytes(300000, 1), randomBytes(70000, 2)}},
        {"long codes", {skewedBytes(500000, 3), skewedBytes(200000, 4), skewedBytes(9000, 5)}},
        {"short pieces (fixed codes)", {Bytes{'a'}, Bytes{'b', 'c', 'd'}, textLike(40), Bytes{'z'}}},
        {"empty pieces", {Bytes{}, textLike(5000), Bytes{}, Bytes{}}},
        {"runs", {Bytes(1 << 20, 0), Bytes(100000, 0xff), Bytes(3, 7)}},
    };
}

TEST(DeflateJoin, JoinedStreamsInflateToThePiecesInOrder)
{
    for (const JoinCase &c : joinCases()) {
        for (const int level : {0, 1, 2, 6, 9, 12}) {
            const std::string what = std::string(c.name) + " level " + std::to_string(level);
            Bytes joined, expected;
            for (std::size_t i = 0; i < c.pieces.size(); ++i) {
                Bytes stream = compress(c.pieces[i], level);
                ASSERT_FALSE(stream.empty()) << what;
                if (i + 1 < c.pieces.size()) {
                    const std::size_t size = stream.size();
                    stream.resize(size + 5);
                    const std::size_t continued = continueDeflateStream(stream.data(), size);
                    ASSERT_NE(continued, 0u) << what << " piece " << i;
                    stream.resize(continued);
                }
                joined.insert(joined.end(), stream.begin(), stream.end());
                expected.insert(expected.end(), c.pieces[i].begin(), c.pieces[i].end());
            }
            int result = 0;
            const Bytes back = inflateRaw(joined, expected.size(), &result);
            EXPECT_EQ(result, Z_STREAM_END) << what;
            EXPECT_TRUE(back == expected) << what;
        }
    }
}

// Bytes that are not exactly one complete stream are refused and left for the caller to
// report; the walk never reads or writes outside them.
TEST(DeflateJoin, RefusesCutDamagedAndTrailingBytes)
{
    const Bytes whole = compress(textLike(200000), 6);
    ASSERT_GT(whole.size(), 100u);
    struct Case
    {
        const char *name;
        Bytes bytes;
    };
    Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
    Bytes trailing = whole;
    trailing.push_back(0);
    Bytes badType = whole;
    badType[0] |= 0x06; // block type 3 does not exist
    Bytes badStored{0x00, 0x05, 0x00, 0x05, 0x00, 'a'}; // LEN and NLEN disagree
    Bytes shortStored{0x01, 0x05, 0x00, 0xfa, 0xff, 'a', 'b'}; // LEN runs past the end
    const Case cases[] = {{"cut in half", cut},      {"a byte too many", trailing}, {"block type 3", badType},
                          {"stored length check", badStored}, {"stored data cut", shortStored}, {"empty", Bytes{}}};
    for (const Case &c : cases) {
        Bytes room = c.bytes;
        room.resize(c.bytes.size() + 5, 0xee);
        EXPECT_EQ(continueDeflateStream(room.data(), c.bytes.size()), 0u) << c.name;
    }
}

} // namespace
