/*
 * Checks that the exact palette mapper finds the nearest halftone palette entry by comparing it
 * with a brute-force search. It covers single colours and whole rows that go through a shared
 * cache. A further test checks that quantizing to the palette maps every palette colour back to
 * itself.
 */
#include "formats/ExactPaletteMapper.h"
#include "formats/PixelFormat.h"

#include <gtest/gtest.h>

#include <climits>

using namespace ov::formats;

namespace {

// Weighted squared distance with green 4, red 3 and blue 2; strict "<" keeps the lowest index on
// ties.
int bruteNearest(const QList<QRgb> &palette, int r, int g, int b)
{
    int best = 0, bestD = INT_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = r - qRed(palette[i]), dg = g - qGreen(palette[i]), db = b - qBlue(palette[i]);
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

} // namespace

TEST(ExactPaletteMapper, EveryColourGetsTheNearestEntryAndTableColoursStayThemselves)
{
    const ExactPaletteMapper &m = ExactPaletteMapper::halftone();
    const QList<QRgb> &palette = halftonePalette();
    // Alpha is masked off because only the RGB part of an entry must come back.
    for (const QRgb c : palette)
        EXPECT_EQ(palette[m.nearest(qRed(c), qGreen(c), qBlue(c))] & 0xffffff, c & 0xffffff);
    // The greys a 5-bit cell table got wrong, and a lattice over the whole cube.
    for (int v : {192, 153, 128, 127, 0, 255})
        EXPECT_EQ(m.nearest(v, v, v), bruteNearest(palette, v, v, v)) << v;
    // Lattice with steps 5, 6 and 7 and offsets 0, 1 and 2 gives 52 x 43 x 37 = 82732 colours,
    // none of which may differ from the brute force.
    int wrong = 0;
    for (int r = 0; r < 256; r += 5)
        for (int g = 1; g < 256; g += 6)
            for (int b = 2; b < 256; b += 7)
                wrong += m.nearest(r, g, b) != bruteNearest(palette, r, g, b);
    EXPECT_EQ(wrong, 0);

    // Rows through the colour memory give the same answers, also when slots collide.
    std::vector<QRgb> row;
    // Multiplying the index by 37, 91 and 13 spreads 20000 colours so that many fall into the same
    // cache slots.
    for (int i = 0; i < 20000; ++i)
        row.push_back(qRgb(i * 37 % 256, i * 91 % 256, i * 13 % 256));
    std::vector<uchar> out(row.size());
    ExactPaletteMapper::Cache cache;
    m.mapRow(row.data(), out.data(), int(row.size()), cache);
    // The second pass runs against a cache already filled by the first and must give the same
    // answers as nearest.
    m.mapRow(row.data(), out.data(), int(row.size()), cache);
    for (size_t i = 0; i < row.size(); ++i)
        ASSERT_EQ(out[i], m.nearest(qRed(row[i]), qGreen(row[i]), qBlue(row[i]))) << i;
}

TEST(ExactPaletteMapper, EightBitSavingKeepsTheTableColours)
{
    const QList<QRgb> &palette = halftonePalette();
    // One pixel per palette entry in a single row.
    QImage image(int(palette.size()), 1, QImage::Format_RGB32);
    for (int i = 0; i < palette.size(); ++i)
        image.setPixel(i, 0, palette[i] | 0xff000000u);
    const QImage indexed = quantizeToPalette(image, palette, Dithering::Nearest);
    for (int i = 0; i < palette.size(); ++i)
        EXPECT_EQ(indexed.pixel(i, 0) & 0xffffff, palette[i] & 0xffffff) << i;
}
