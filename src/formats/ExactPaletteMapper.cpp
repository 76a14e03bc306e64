#include "ExactPaletteMapper.h"

#include "PixelFormat.h"

#include <algorithm>
#include <climits>

namespace ov::formats {

namespace {

constexpr int kWr = 3, kWg = 4, kWb = 2;

// The distance along one axis from v to the interval [lo, hi], and the farthest one.
int nearAxis(int v, int lo, int hi)
{
    return v < lo ? lo - v : v > hi ? v - hi : 0;
}
int farAxis(int v, int lo, int hi)
{
    return std::max(std::abs(v - lo), std::abs(v - hi));
}

} // namespace

ExactPaletteMapper::ExactPaletteMapper(const QList<QRgb> &palette) : m_palette(palette)
{
    const int n = int(palette.size());
    m_r.resize(n);
    m_g.resize(n);
    m_b.resize(n);
    for (int i = 0; i < n; ++i) {
        m_r[i] = qRed(palette[i]);
        m_g[i] = qGreen(palette[i]);
        m_b[i] = qBlue(palette[i]);
    }
    m_cellStart.resize(32768 + 1);
    std::vector<int> nearD(n);
    for (int cell = 0; cell < 32768; ++cell) {
        m_cellStart[cell] = quint32(m_candidates.size());
        const int r0 = ((cell >> 10) & 31) * 8, g0 = ((cell >> 5) & 31) * 8, b0 = (cell & 31) * 8;
        // An entry can be nearest somewhere in the cell only when its least distance to the
        // cell is at most the greatest distance of the entry that is best in the worst case.
        int bound = INT_MAX;
        for (int i = 0; i < n; ++i) {
            const int nr = nearAxis(m_r[i], r0, r0 + 7), ng = nearAxis(m_g[i], g0, g0 + 7), nb = nearAxis(m_b[i], b0, b0 + 7);
            nearD[i] = kWr * nr * nr + kWg * ng * ng + kWb * nb * nb;
            const int fr = farAxis(m_r[i], r0, r0 + 7), fg = farAxis(m_g[i], g0, g0 + 7), fb = farAxis(m_b[i], b0, b0 + 7);
            bound = std::min(bound, kWr * fr * fr + kWg * fg * fg + kWb * fb * fb);
        }
        for (int i = 0; i < n; ++i)
            if (nearD[i] <= bound)
                m_candidates.push_back(quint8(i));
    }
    m_cellStart[32768] = quint32(m_candidates.size());
}

const ExactPaletteMapper &ExactPaletteMapper::halftone()
{
    static const ExactPaletteMapper mapper(halftonePalette());
    return mapper;
}

int ExactPaletteMapper::nearest(int r, int g, int b) const
{
    const int cell = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    int best = 0, bestD = INT_MAX;
    for (quint32 k = m_cellStart[cell], end = m_cellStart[cell + 1]; k < end; ++k) {
        const int i = m_candidates[k];
        const int dr = r - m_r[i], dg = g - m_g[i], db = b - m_b[i];
        const int d = kWr * dr * dr + kWg * dg * dg + kWb * db * db;
        if (d < bestD || (d == bestD && i < best)) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

void ExactPaletteMapper::mapRow(const QRgb *in, uchar *out, int width, Cache &cache) const
{
    for (int x = 0; x < width; ++x) {
        const quint32 rgb = in[x] & 0xffffffu;
        const quint32 slot = (rgb ^ (rgb >> 12) ^ (rgb >> 20)) & 4095u;
        if (cache.keys[slot] != rgb) {
            cache.keys[slot] = rgb;
            cache.values[slot] = quint8(nearest(int(rgb >> 16), int((rgb >> 8) & 0xff), int(rgb & 0xff)));
        }
        out[x] = cache.values[slot];
    }
}

} // namespace ov::formats
