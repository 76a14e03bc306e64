#pragma once

#include <cstddef>

namespace ov::formats {

// Raw deflate streams compressed apart are joined into one by turning every one but the last
// into a stream that continues: the final-block bit of its last block is cleared and an empty
// stored block (as a zlib sync flush writes it) brings it to a byte boundary, where the next
// stream's first block follows.
//
// Whole-buffer compressors write no such flush themselves, so the last block's header is
// found by walking the stream block by block. The walk decodes the Huffman symbols only and
// writes nothing, several times faster than inflating the data.

// Makes the complete raw deflate stream `stream[0, size)` one that continues. `stream` must
// have room for 5 bytes past `size`. Returns the new size, or 0 when the bytes are not exactly
// one complete deflate stream.
std::size_t continueDeflateStream(unsigned char *stream, std::size_t size);

} // namespace ov::formats
