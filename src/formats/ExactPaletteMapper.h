#pragma once

#include <QList>
#include <QRgb>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <vector>

namespace ov::formats {

// The nearest entry of a palette for every colour, exactly (weighted distance 3:4:2 for red,
// green, blue; the lowest index on a tie), so a colour of the palette maps to itself. A
// table over 5-bit colour cells holds, per cell, only the entries that can be nearest to
// some colour in it; a pixel compares those few.
class ExactPaletteMapper
{
public:
    explicit ExactPaletteMapper(const QList<QRgb> &palette);

    // The shared mapper of the halftone palette, built on first use.
    static const ExactPaletteMapper &halftone();

    int nearest(int r, int g, int b) const;

    // A small memory of colours seen, for pictures with few colours (screens): one per thread.
    struct Cache
    {
        Cache() { keys.fill(0xffffffffu); }
        std::array<quint32, 4096> keys;
        std::array<quint8, 4096> values{};
    };
    // Maps a row of 32-bit pixels (alpha ignored) to indices.
    void mapRow(const QRgb *in, uchar *out, int width, Cache &cache) const;

    const QList<QRgb> &palette() const { return m_palette; }

private:
    QList<QRgb> m_palette;
    std::vector<int> m_r, m_g, m_b;
    std::vector<quint32> m_cellStart; // 32768 + 1 offsets into m_candidates
    std::vector<quint8> m_candidates;
};

} // namespace ov::formats
