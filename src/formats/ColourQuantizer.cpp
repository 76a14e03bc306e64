/*
 * Builds an adaptive palette for a picture and maps pictures onto a palette. histogram turns
 * opaque pixels into weighted colour points. adaptivePalette keeps splitting the box of points
 * with the largest squared error until it has maxColours boxes, then takes each box's weighted
 * mean and passes the result through refine for k-means rounds. split sorts points in place, so
 * every Box is an index range into one shared vector. mapToPaletteExactly looks up each pixel with
 * NearestSearch, either through a cache per colour or with Floyd-Steinberg error diffusion.
 */
#include "ColourQuantizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <queue>
#include <unordered_map>
#include <vector>

namespace ov::formats {

namespace {

// A colour of the histogram with the number of pixels it stands for.
struct Point
{
    // Channels run from 0 to 255; an exact colour holds whole numbers, while a cell holds the mean
    // of its pixels.
    std::array<float, 3> c;
    // Count of pixels, kept as a double because split and refine multiply it with channel values.
    double weight;
};

// Exact colours are counted up to this many; a richer picture is counted in cells of
// 6 bits per channel holding the mean of their pixels.
constexpr std::size_t kMaxExactColours = 1u << 17;

QImage asRgb32(const QImage &image)
{
    // Already 32-bit RGB, so it is returned as it is; QImage shares its pixels instead of copying
    // them here.
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

std::vector<Point> histogram(const QImage &image)
{
    const QImage rgb = asRgb32(image);
    const bool alpha = rgb.hasAlphaChannel();
    std::vector<Point> points;
    std::unordered_map<quint32, double> exact;
    exact.reserve(4096);
    bool tooMany = false;
    for (int y = 0; y < rgb.height() && !tooMany; ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        QRgb last = 0;
        double *lastCount = nullptr;
        for (int x = 0; x < rgb.width(); ++x) {
            // Pixels with alpha below 128 are left out, so they do not pull the palette towards
            // their hidden colour.
            if (alpha && qAlpha(s[x]) < 128)
                continue;
            // Masks off alpha, so one colour at different opacities counts as one point.
            const QRgb c = s[x] & 0xffffffu;
            // Keeps a pointer to the last colour's counter so that runs of equal pixels skip the
            // hash lookup; unordered_map keeps references to its elements valid when it rehashes.
            if (!lastCount || c != last) {
                lastCount = &exact[c];
                last = c;
                // The check runs after insertion, so the map holds kMaxExactColours + 1 entries
                // when it gives up, and every exact count is then dropped in favour of the cell
                // pass.
                if (exact.size() > kMaxExactColours) {
                    tooMany = true;
                    break;
                }
            }
            *lastCount += 1;
        }
    }
    if (!tooMany) {
        points.reserve(exact.size());
        for (const auto &[c, n] : exact)
            points.push_back({{float(qRed(c)), float(qGreen(c)), float(qBlue(c))}, n});
        // The map's order depends on the library: sort so the result is the same everywhere.
        std::sort(points.begin(), points.end(), [](const Point &a, const Point &b) { return a.c < b.c; });
        return points;
    }
    // Uses 2^18 cells, with the top 6 bits of each channel in the index. Each cell sums r, g and b
    // and counts its pixels. For example, r=200, g=13, b=255 gives (50<<12)|(3<<6)|63 = 205055.
    std::vector<std::array<double, 4>> cells(1u << 18, {0, 0, 0, 0});
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (alpha && qAlpha(s[x]) < 128)
                continue;
            const int r = qRed(s[x]), g = qGreen(s[x]), b = qBlue(s[x]);
            auto &cell = cells[std::size_t(((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2))];
            cell[0] += r;
            cell[1] += g;
            cell[2] += b;
            cell[3] += 1;
        }
    }
    // Cells are read in index order, so this list comes out in a fixed order without sorting.
    for (const auto &cell : cells)
        if (cell[3] > 0)
            points.push_back({{float(cell[0] / cell[3]), float(cell[1] / cell[3]), float(cell[2] / cell[3])}, cell[3]});
    return points;
}

// A run of points that becomes one palette colour.
struct Box
{
    std::size_t begin, end;
    double error; // weighted squared distance of the points from their mean
};

// A range with no weight gives (0, 0, 0).
std::array<double, 3> meanOf(const std::vector<Point> &p, std::size_t begin, std::size_t end)
{
    std::array<double, 3> sum{0, 0, 0};
    double weight = 0;
    for (std::size_t i = begin; i < end; ++i) {
        for (int k = 0; k < 3; ++k)
            sum[k] += p[i].c[k] * p[i].weight;
        weight += p[i].weight;
    }
    for (double &v : sum)
        v = weight > 0 ? v / weight : 0;
    return sum;
}

double errorOf(const std::vector<Point> &p, std::size_t begin, std::size_t end)
{
    const auto mean = meanOf(p, begin, end);
    double e = 0;
    for (std::size_t i = begin; i < end; ++i)
        for (int k = 0; k < 3; ++k)
            e += p[i].weight * (p[i].c[k] - mean[k]) * (p[i].c[k] - mean[k]);
    return e;
}

// Splits a box along its widest-spread channel where the two halves' summed error is least.
std::pair<Box, Box> split(std::vector<Point> &p, const Box &box)
{
    const auto mean = meanOf(p, box.begin, box.end);
    std::array<double, 3> spread{0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i)
        for (int k = 0; k < 3; ++k)
            spread[k] += p[i].weight * (p[i].c[k] - mean[k]) * (p[i].c[k] - mean[k]);
    // Picks the channel with the largest weighted spread; on a tie, max_element returns the first,
    // so the lowest channel wins.
    const int axis = int(std::max_element(spread.begin(), spread.end()) - spread.begin());
    // Reorders only [begin, end), so the ranges held by other boxes still name the same points.
    std::sort(p.begin() + std::ptrdiff_t(box.begin), p.begin() + std::ptrdiff_t(box.end),
              [axis](const Point &a, const Point &b) { return a.c[axis] < b.c[axis]; });
    // Error of a set = sum w*|x|^2 - |sum w*x|^2 / sum w; prefix sums give every cut at once.
    double totalW = 0, totalSq = 0;
    std::array<double, 3> total{0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
        totalW += p[i].weight;
        for (int k = 0; k < 3; ++k) {
            total[k] += p[i].weight * p[i].c[k];
            totalSq += p[i].weight * p[i].c[k] * p[i].c[k];
        }
    }
    double w = 0, sq = 0, best = -1;
    std::array<double, 3> s{0, 0, 0};
    std::size_t cut = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        w += p[i].weight;
        for (int k = 0; k < 3; ++k) {
            s[k] += p[i].weight * p[i].c[k];
            sq += p[i].weight * p[i].c[k] * p[i].c[k];
        }
        // A cut is only tried between different values on the axis. With keys 10, 10, 20, only the
        // cut before 20 is weighed, so equal values stay in one box.
        if (p[i].c[axis] == p[i + 1].c[axis])
            continue;
        // Worked check: two points of weight 1 at 0 and 10 on one channel give sq=100, s=10, w=2,
        // so 100 - 100/2 = 50, which equals 5² + 5².
        const double left = sq - (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / w;
        const double rw = totalW - w;
        const std::array<double, 3> r{total[0] - s[0], total[1] - s[1], total[2] - s[2]};
        const double right = (totalSq - sq) - (r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) / rw;
        // Strict less-than keeps the earliest cut when two cuts tie.
        if (best < 0 || left + right < best) {
            best = left + right;
            cut = i + 1;
        }
    }
    // errorOf recomputes each half's error directly; the queue in adaptivePalette ranks boxes by
    // it.
    return {Box{box.begin, cut, errorOf(p, box.begin, cut)}, Box{cut, box.end, errorOf(p, cut, box.end)}};
}

// Nearest palette colour by squared RGB distance: entries sorted along one channel, searched
// outwards from the closest value until that channel alone is farther than the best found.
class NearestSearch
{
public:
    explicit NearestSearch(const std::vector<std::array<float, 3>> &palette) : m_palette(palette)
    {
        // Finds the channel with the widest range; the entries are sorted along it.
        std::array<float, 3> lo{255, 255, 255}, hi{0, 0, 0};
        for (const auto &c : palette)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
        m_axis = 0;
        for (int k = 1; k < 3; ++k)
            if (hi[k] - lo[k] > hi[m_axis] - lo[m_axis])
                m_axis = k;
        m_order.resize(palette.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        // stable_sort leaves entries with equal keys in palette-index order.
        std::stable_sort(m_order.begin(), m_order.end(),
                         [this](int a, int b) { return m_palette[a][m_axis] < m_palette[b][m_axis]; });
        m_keys.reserve(m_order.size());
        for (int i : m_order)
            m_keys.push_back(m_palette[i][m_axis]);
    }

    int find(const std::array<float, 3> &c) const
    {
        const std::ptrdiff_t n = std::ptrdiff_t(m_order.size());
        // up is the first entry whose key is at least the pixel's value on the axis; down is the
        // entry just below it.
        std::ptrdiff_t up = std::lower_bound(m_keys.begin(), m_keys.end(), c[m_axis]) - m_keys.begin();
        std::ptrdiff_t down = up - 1;
        // The first guess is the entry at up, clamped to the last entry, so bestDist holds a real
        // distance before the walk starts.
        int best = m_order.empty() ? 0 : m_order[std::size_t(std::min(up, n - 1))];
        float bestDist = distance(c, best);
        while (up < n || down >= 0) {
            if (up < n) {
                const float d = m_keys[std::size_t(up)] - c[m_axis];
                // Keys only move further away on this side, so every later entry is at least d²
                // off. For example, with the pixel at 100, bestDist 25 and the next key 106, 36 >=
                // 25 ends this side.
                if (d * d >= bestDist)
                    up = n;
                else
                    consider(c, m_order[std::size_t(up++)], &best, &bestDist);
            }
            if (down >= 0) {
                const float d = c[m_axis] - m_keys[std::size_t(down)];
                if (d * d >= bestDist)
                    down = -1;
                else
                    consider(c, m_order[std::size_t(down--)], &best, &bestDist);
            }
        }
        return best;
    }

private:
    float distance(const std::array<float, 3> &c, int i) const
    {
        const auto &p = m_palette[std::size_t(i)];
        return (c[0] - p[0]) * (c[0] - p[0]) + (c[1] - p[1]) * (c[1] - p[1]) + (c[2] - p[2]) * (c[2] - p[2]);
    }
    void consider(const std::array<float, 3> &c, int i, int *best, float *bestDist) const
    {
        const float d = distance(c, i);
        // On equal distances the lower palette index wins, so the result does not depend on the
        // walk order.
        if (d < *bestDist || (d == *bestDist && i < *best)) {
            *bestDist = d;
            *best = i;
        }
    }

    std::vector<std::array<float, 3>> m_palette;
    int m_axis = 0;
    std::vector<int> m_order;
    std::vector<float> m_keys;
};

// Moves each colour to the mean of the points nearest to it until that hardly helps.
void refine(const std::vector<Point> &points, std::vector<std::array<float, 3>> *palette)
{
    constexpr int kRounds = 12;
    double lastError = -1;
    for (int round = 0; round < kRounds; ++round) {
        // Rebuilt each round because the previous round moved the colours.
        const NearestSearch search(*palette);
        std::vector<std::array<double, 4>> sums(palette->size(), {0, 0, 0, 0});
        double error = 0;
        for (const Point &p : points) {
            const int i = search.find(p.c);
            const auto &q = (*palette)[std::size_t(i)];
            for (int k = 0; k < 3; ++k) {
                sums[std::size_t(i)][k] += p.weight * p.c[k];
                error += p.weight * (p.c[k] - q[k]) * (p.c[k] - q[k]);
            }
            sums[std::size_t(i)][3] += p.weight;
        }
        // Stops once a round lowers the error by less than 0.5%. This round's means are then not
        // applied, so the palette keeps the previous round's positions.
        if (lastError >= 0 && error >= lastError * 0.995)
            break;
        lastError = error;
        for (std::size_t i = 0; i < palette->size(); ++i)
            if (sums[i][3] > 0)
                for (int k = 0; k < 3; ++k)
                    (*palette)[i][k] = float(sums[i][k] / sums[i][3]);
    }
}

std::vector<std::array<float, 3>> toFloats(const QList<QRgb> &palette)
{
    std::vector<std::array<float, 3>> out;
    out.reserve(std::size_t(palette.size()));
    for (QRgb c : palette)
        out.push_back({float(qRed(c)), float(qGreen(c)), float(qBlue(c))});
    return out;
}

} // namespace

QList<QRgb> adaptivePalette(const QImage &image, int maxColours)
{
    if (image.isNull() || maxColours <= 0)
        return {};
    std::vector<Point> points = histogram(image);
    QList<QRgb> out;
    // Every pixel was transparent (alpha below 128), so there is no palette.
    if (points.empty())
        return out;
    // There are few enough colours to use them as they are, rounded. std::unique removes only
    // neighbouring duplicates, such as two cell means that round to the same colour.
    if (points.size() <= std::size_t(maxColours)) {
        for (const Point &p : points)
            out << qRgb(int(std::lround(p.c[0])), int(std::lround(p.c[1])), int(std::lround(p.c[2])));
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // The priority queue puts the box with the largest error on top.
    auto larger = [](const Box &a, const Box &b) { return a.error < b.error; };
    std::priority_queue<Box, std::vector<Box>, decltype(larger)> queue(larger);
    std::vector<Box> done;
    queue.push(Box{0, points.size(), errorOf(points, 0, points.size())});
    // Boxes that cannot be split (a single point or zero error) go to done but still count towards
    // maxColours.
    while (!queue.empty() && queue.size() + done.size() < std::size_t(maxColours)) {
        const Box box = queue.top();
        queue.pop();
        if (box.end - box.begin < 2 || box.error <= 0) {
            done.push_back(box);
            continue;
        }
        const auto [a, b] = split(points, box);
        queue.push(a);
        queue.push(b);
    }
    for (; !queue.empty(); queue.pop())
        done.push_back(queue.top());
    // Sorting by begin fixes the palette order to the order of the points after splitting.
    std::sort(done.begin(), done.end(), [](const Box &a, const Box &b) { return a.begin < b.begin; });
    std::vector<std::array<float, 3>> palette;
    for (const Box &box : done) {
        const auto m = meanOf(points, box.begin, box.end);
        palette.push_back({float(m[0]), float(m[1]), float(m[2])});
    }
    refine(points, &palette);
    for (const auto &c : palette)
        out << qRgb(std::clamp(int(std::lround(c[0])), 0, 255), std::clamp(int(std::lround(c[1])), 0, 255),
                    std::clamp(int(std::lround(c[2])), 0, 255));
    return out;
}

QImage mapToPaletteExactly(const QImage &image, const QList<QRgb> &palette, Dithering dithering)
{
    if (image.isNull() || palette.isEmpty())
        return {};
    // A picture with alpha goes through flattenToRgb32 first; one without alpha is only converted
    // to 32-bit RGB.
    const QImage src = image.hasAlphaChannel() ? flattenToRgb32(image) : asRgb32(image);
    const int w = src.width(), h = src.height();
    QImage out(w, h, QImage::Format_Indexed8);
    // A null QImage here means the buffer could not be made, and it is returned as it is.
    if (out.isNull())
        return out;
    out.setColorTable(palette);
    const NearestSearch search(toFloats(palette));
    auto at = [&](int r, int g, int b) { return search.find({float(r), float(g), float(b)}); };
    if (dithering == Dithering::Nearest) {
        // Caches the index for each distinct colour, and the last-colour check lets runs of equal
        // pixels skip even the cache.
        std::unordered_map<quint32, uchar> cache;
        for (int y = 0; y < h; ++y) {
            const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            uchar *d = out.scanLine(y);
            QRgb last = 0;
            int lastIndex = -1;
            for (int x = 0; x < w; ++x) {
                const QRgb c = s[x] & 0xffffffu;
                if (lastIndex < 0 || c != last) {
                    auto it = cache.find(c);
                    if (it == cache.end())
                        it = cache.emplace(c, uchar(at(qRed(c), qGreen(c), qBlue(c)))).first;
                    last = c;
                    lastIndex = it->second;
                }
                d[x] = uchar(lastIndex);
            }
        }
        return out;
    }
    // Floyd-Steinberg: errors in sixteenths are carried in two rows of (w + 2) * 3 ints.
    std::vector<int> cur(std::size_t(w + 2) * 3, 0), next(std::size_t(w + 2) * 3, 0);
    for (int y = 0; y < h; ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        uchar *d = out.scanLine(y);
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < w; ++x) {
            const int *e = &cur[std::size_t(x + 1) * 3];
            // Integer division truncates toward zero, so an error sum of -20 adds -1 and 20 adds
            // 1.
            const int r = std::clamp(qRed(s[x]) + e[0] / 16, 0, 255);
            const int g = std::clamp(qGreen(s[x]) + e[1] / 16, 0, 255);
            const int b = std::clamp(qBlue(s[x]) + e[2] / 16, 0, 255);
            const int i = at(r, g, b);
            d[x] = uchar(i);
            // The error is taken from the clamped value, so an overshoot that was clamped away is
            // not carried on.
            const int err[3] = {r - qRed(palette[i]), g - qGreen(palette[i]), b - qBlue(palette[i])};
            for (int k = 0; k < 3; ++k) {
                // The weights 7 (right), 3 (below left), 5 (below) and 1 (below right) add up to
                // 16.
                cur[std::size_t(x + 2) * 3 + k] += err[k] * 7;
                next[std::size_t(x) * 3 + k] += err[k] * 3;
                next[std::size_t(x + 1) * 3 + k] += err[k] * 5;
                next[std::size_t(x + 2) * 3 + k] += err[k];
            }
        }
        // After the swap, cur holds the row just gathered, and the old buffer is cleared at the
        // top of the next row.
        std::swap(cur, next);
    }
    return out;
}

} // namespace ov::formats
