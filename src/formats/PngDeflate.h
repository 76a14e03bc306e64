#pragma once


#include <cstddef>
#include <functional>

namespace ov::formats {

// Row filters of the PNG format, and the two ways of choosing one per row.
enum class PngFilter {
    Auto,    // palette rows: None; colour rows: FlatOrSmallest
    None,
    Sub,
    Up,
    Average,
    Paeth,
    Smallest,      // every row: the filter whose bytes add up to the least (signed)
    FlatOrSmallest // None where the row is mostly flat or repeats the row above, else Smallest
};

struct PngDeflateSettings
{
    int level = -1;                  // libdeflate level 1..12; -1: chosen from the filtered rows
    PngFilter filter = PngFilter::Auto;
    int bands = 0;                   // bands of rows compressed apart; 0: by free cores and size
};

// The picture's rows in the file's sample layout (RGB, RGBA or packed palette indices).
struct PngRowSource
{
    int height = 0;
    std::size_t rowBytes = 0;  // bytes per row without the filter byte
    int pixelBytes = 1;        // distance of the Sub, Average and Paeth filters
    std::function<void(int y, unsigned char *out)> row;
    // For a picture that is still arriving: row y is read only once this has said yes to it;
    // a no fails the encoding. Empty when every row is there.
    std::function<bool(int y)> waitForRow;
    // Told, as bands have read their rows, that the rows above y will not be read again.
    std::function<void(int y)> doneBefore;
    // At most this many consecutive rows can be waited for at once (0: any number): no band
    // is taller than this less one, the row above it.
    int rowsHeld = 0;
};

// Takes the zlib stream piece by piece, in order; false stops the compression.
using ZlibPieceSink = std::function<bool(const unsigned char *data, std::size_t size)>;

// The zlib stream that the IDAT chunks carry: the rows filtered and compressed with
// libdeflate. Large pictures are cut into bands of rows that the free cores compress, taking
// the next band as they finish one; the bands' streams are joined into one. Each band goes to
// `sink` as soon as the bands before it have gone (the first piece starts with the zlib
// header, the last ends with the Adler-32 check), from the compressing threads one at a time,
// so the file can be written while the rest is compressed.
// False when memory runs out, a row does not arrive or the sink refuses a piece.
bool compressPngRows(const PngRowSource &source, const PngDeflateSettings &settings, const ZlibPieceSink &sink);

} // namespace ov::formats
