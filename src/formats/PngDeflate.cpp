#include "PngDeflate.h"

#include "DeflateJoin.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QThread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace ov::formats {

namespace {

using uchar = unsigned char;

// Levels measured on desktop captures and photo-like pictures (bench/formats): level 6 makes
// screen pictures smaller than the usual tools' files at a fraction of their time; photo rows
// gain little past level 2 and cost three times as much at level 6.
constexpr int kScreenLevel = 6;
constexpr int kPhotoLevel = 2;

// Pictures below this many filtered bytes are compressed in one band; larger ones in bands
// of about kBandBytes on the free cores.
constexpr std::size_t kMinBandedBytes = std::size_t(4) << 20;
constexpr std::size_t kBandBytes = std::size_t(2) << 20;

// PNG encodes running at once in this process: bands only use the cores the others leave.
std::atomic<int> g_running{0};

libdeflate_compressor *compressorFor(int level)
{
    struct Cache
    {
        std::array<libdeflate_compressor *, 13> byLevel{};
        ~Cache()
        {
            for (libdeflate_compressor *c : byLevel)
                if (c)
                    libdeflate_free_compressor(c);
        }
    };
    thread_local Cache cache;
    libdeflate_compressor *&c = cache.byLevel[std::size_t(std::clamp(level, 1, 12))];
    if (!c)
        c = libdeflate_alloc_compressor(std::clamp(level, 1, 12));
    return c;
}

// The sum of the bytes' magnitudes as signed values: the usual measure of how well a
// filtered row will compress. With SSE2, 16 bytes at a time: x ^ 0x80 is x + 128 as an
// unsigned byte, and its distance from 128 is |x|.
std::uint64_t signedSum(const uchar *d, std::size_t n)
{
    std::uint64_t sum = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi8(char(0x80));
    __m128i acc = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_xor_si128(v, bias), bias));
    }
    sum = std::uint64_t(_mm_cvtsi128_si64(acc)) + std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
#endif
    for (; i < n; ++i)
        sum += std::uint64_t(std::abs(int(static_cast<signed char>(d[i]))));
    return sum;
}

void filterSub(const uchar *cur, std::size_t n, int bpp, uchar *out)
{
    const std::size_t b = std::min<std::size_t>(std::size_t(bpp), n);
    std::memcpy(out, cur, b);
    for (std::size_t i = b; i < n; ++i)
        out[i] = uchar(cur[i] - cur[i - std::size_t(bpp)]);
}

void filterUp(const uchar *cur, const uchar *prev, std::size_t n, uchar *out)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = uchar(cur[i] - prev[i]);
}

void filterAverage(const uchar *cur, const uchar *prev, std::size_t n, int bpp, uchar *out)
{
    const std::size_t b = std::min<std::size_t>(std::size_t(bpp), n);
    for (std::size_t i = 0; i < b; ++i)
        out[i] = uchar(cur[i] - (prev[i] >> 1));
    for (std::size_t i = b; i < n; ++i)
        out[i] = uchar(cur[i] - ((unsigned(cur[i - std::size_t(bpp)]) + prev[i]) >> 1));
}

void filterPaeth(const uchar *cur, const uchar *prev, std::size_t n, int bpp, uchar *out)
{
    const std::size_t b = std::min<std::size_t>(std::size_t(bpp), n);
    for (std::size_t i = 0; i < b; ++i)
        out[i] = uchar(cur[i] - prev[i]);
    // 16-bit lanes: every term fits, and the compiler packs twice as many into a vector.
    for (std::size_t i = b; i < n; ++i) {
        const std::int16_t a = cur[i - std::size_t(bpp)], up = prev[i], c = prev[i - std::size_t(bpp)];
        const std::int16_t pa = std::int16_t(std::abs(up - c)), pb = std::int16_t(std::abs(a - c));
        const std::int16_t pc = std::int16_t(std::abs(a + up - 2 * c));
        const std::int16_t predictor = (pa <= pb && pa <= pc) ? a : pb <= pc ? up : c;
        out[i] = uchar(cur[i] - predictor);
    }
}

// Bytes that differ from both their left neighbour and the byte above: text, edges and
// photos have many; flat areas, gradients along one axis and repeated rows have few.
std::size_t busyBytes(const uchar *cur, const uchar *prev, std::size_t n, int bpp)
{
    std::size_t count = 0, i = std::size_t(bpp);
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
    __m128i acc = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cur + i));
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cur + i - std::size_t(bpp)));
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i *>(prev + i));
        const __m128i same = _mm_or_si128(_mm_cmpeq_epi8(here, left), _mm_cmpeq_epi8(here, up));
        acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_andnot_si128(same, one), zero));
    }
    count = std::size_t(_mm_cvtsi128_si64(acc)) + std::size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
#endif
    for (; i < n; ++i)
        count += unsigned(cur[i] != cur[i - std::size_t(bpp)]) & unsigned(cur[i] != prev[i]);
    return count;
}

// Screen rows compress best unfiltered: antialiased text and icons repeat exactly there,
// while differences scatter them. Rows with many busy bytes take the usual smallest-sum
// choice, which suits photos.
bool rowIsBusy(const uchar *cur, const uchar *prev, std::size_t n, int bpp)
{
    return busyBytes(cur, prev, n, bpp) * 4 >= n;
}

// Writes the filter byte and the filtered row to `out`; `scratch` holds 4 rows.
void filterRow(PngFilter filter, const uchar *cur, const uchar *prev, std::size_t n, int bpp, uchar *scratch, uchar *out)
{
    switch (filter) {
    case PngFilter::Sub:
        out[0] = 1;
        filterSub(cur, n, bpp, out + 1);
        return;
    case PngFilter::Up:
        out[0] = 2;
        filterUp(cur, prev, n, out + 1);
        return;
    case PngFilter::Average:
        out[0] = 3;
        filterAverage(cur, prev, n, bpp, out + 1);
        return;
    case PngFilter::Paeth:
        out[0] = 4;
        filterPaeth(cur, prev, n, bpp, out + 1);
        return;
    case PngFilter::Smallest: {
        uchar *candidates[4] = {scratch, scratch + n, scratch + 2 * n, scratch + 3 * n};
        filterSub(cur, n, bpp, candidates[0]);
        filterUp(cur, prev, n, candidates[1]);
        filterAverage(cur, prev, n, bpp, candidates[2]);
        filterPaeth(cur, prev, n, bpp, candidates[3]);
        const uchar *best = cur;
        int bestType = 0;
        std::uint64_t bestSum = signedSum(cur, n);
        for (int f = 0; f < 4; ++f) {
            const std::uint64_t sum = signedSum(candidates[f], n);
            if (sum < bestSum) {
                bestSum = sum;
                best = candidates[f];
                bestType = f + 1;
            }
        }
        out[0] = uchar(bestType);
        std::memcpy(out + 1, best, n);
        return;
    }
    default:
        out[0] = 0;
        std::memcpy(out + 1, cur, n);
        return;
    }
}

// Room before a band's stream for the zlib header and after it for the Adler-32 check or the
// empty stored block that lets it continue.
constexpr std::size_t kRoomBefore = 2, kRoomAfter = 8;

struct Band
{
    int first = 0, last = 0;
    std::unique_ptr<uchar[]> packed; // kRoomBefore bytes, the stream, kRoomAfter bytes
    std::size_t packedSize = 0;      // of the stream
    std::uint32_t adler = 1;
    std::size_t rawBytes = 0;
    int level = kScreenLevel;
    bool ok = false;
};

// Filters and compresses one band of rows into its own raw deflate stream. `filtered` has
// room for the band's filtered rows; a worker keeps it for all its bands.
void compressBand(const PngRowSource &source, const PngDeflateSettings &settings, PngFilter filter, bool lastBand,
                   uchar *filtered, Band &band, const std::function<void()> &doneReading)
{
    // Called once the rows are in `filtered`, or when the band gives up.
    struct DoneReading
    {
        const std::function<void()> &call;
        bool called = false;
        void operator()()
        {
            if (!called)
                call();
            called = true;
        }
        ~DoneReading() { (*this)(); }
    } readingDone{doneReading};
    const std::size_t n = source.rowBytes, stride = n + 1;
    const int rows = band.last - band.first;
    band.rawBytes = stride * std::size_t(rows);
    // Each row is read straight into its place and stays there when it goes unfiltered; a row
    // that is filtered is kept apart first, as the row above of the next one. Rows before the
    // first are zero in the PNG filters; a band further down starts from the row above it.
    std::vector<uchar> zeros(n, 0), kept(2 * n), scratch(filter == PngFilter::None ? 0 : 4 * n);
    const uchar *previous = zeros.data();
    // Rows still arriving are waited for one by one: the first are filtered while the
    // later ones come in.
    const auto arrived = [&source](int y) { return !source.waitForRow || source.waitForRow(y); };
    if (band.first > 0) {
        if (!arrived(band.first - 1))
            return;
        source.row(band.first - 1, kept.data());
        previous = kept.data();
    }
    int busyRows = 0, slot = 1;
    for (int y = band.first; y < band.last; ++y) {
        uchar *out = filtered + stride * std::size_t(y - band.first);
        if (!arrived(y))
            return;
        source.row(y, out + 1);
        PngFilter rowFilter = filter;
        if (filter == PngFilter::FlatOrSmallest) {
            const bool busy = rowIsBusy(out + 1, previous, n, source.pixelBytes);
            busyRows += busy;
            rowFilter = busy ? PngFilter::Smallest : PngFilter::None;
        }
        if (rowFilter == PngFilter::None) {
            out[0] = 0;
            previous = out + 1;
            continue;
        }
        uchar *raw = kept.data() + n * std::size_t(slot);
        slot ^= 1;
        std::memcpy(raw, out + 1, n);
        filterRow(rowFilter, raw, previous, n, source.pixelBytes, scratch.data(), out);
        previous = raw;
    }
    readingDone();
    band.level = settings.level > 0 ? std::clamp(settings.level, 1, 12) : busyRows * 2 > rows ? kPhotoLevel : kScreenLevel;
    libdeflate_compressor *compressor = compressorFor(band.level);
    if (!compressor)
        return;
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor, band.rawBytes);
    band.packed.reset(new (std::nothrow) uchar[kRoomBefore + bound + kRoomAfter]);
    if (!band.packed)
        return;
    uchar *stream = band.packed.get() + kRoomBefore;
    band.packedSize = libdeflate_deflate_compress(compressor, filtered, band.rawBytes, stream, bound);
    band.adler = libdeflate_adler32(1, filtered, band.rawBytes);
    if (band.packedSize != 0 && !lastBand)
        band.packedSize = continueDeflateStream(stream, band.packedSize);
    band.ok = band.packedSize != 0;
}

struct Plan
{
    int bands = 1;
    int workers = 1;
};

// Large pictures are cut into more bands than there are workers, so that a worker that
// drew flat rows takes on more of them while another compresses busy ones.
Plan planFor(const PngDeflateSettings &settings, std::size_t rawBytes, int height, int rowsHeld)
{
    const int cores = std::clamp(QThread::idealThreadCount(), 1, 4);
    const int freeCores = std::max(1, cores / std::max(1, g_running.load()));
    Plan plan;
    if (settings.bands > 0) {
        plan.bands = std::clamp(settings.bands, 1, std::max(1, height));
    } else if (rawBytes >= kMinBandedBytes && freeCores > 1) {
        const int bySize = int(std::min<std::size_t>(rawBytes / kBandBytes, 64));
        const int most = std::max(1, height / 16); // a band of a few rows gains nothing
        plan.bands = std::clamp(bySize, std::min(freeCores, most), most);
    }
    // A band and the row above it must fit into the rows the source holds at once.
    if (rowsHeld > 1)
        plan.bands = std::max(plan.bands, (height + rowsHeld - 2) / (rowsHeld - 1));
    plan.workers = std::clamp(freeCores, 1, plan.bands);
    return plan;
}

} // namespace

bool compressPngRows(const PngRowSource &source, const PngDeflateSettings &settings, const ZlibPieceSink &sink)
{
    if (source.height <= 0 || source.rowBytes == 0 || !source.row)
        return false;
    struct Running
    {
        Running() { ++g_running; }
        ~Running() { --g_running; }
    } running;
    PngFilter filter = settings.filter;
    if (filter == PngFilter::Auto)
        filter = source.pixelBytes >= 3 ? PngFilter::FlatOrSmallest : PngFilter::None;
    const std::size_t stride = source.rowBytes + 1;
    const Plan plan = planFor(settings, stride * std::size_t(source.height), source.height, source.rowsHeld);
    std::vector<Band> bands(static_cast<std::size_t>(plan.bands));
    for (int i = 0; i < plan.bands; ++i) {
        bands[std::size_t(i)].first = int(std::int64_t(source.height) * i / plan.bands);
        bands[std::size_t(i)].last = int(std::int64_t(source.height) * (i + 1) / plan.bands);
    }
    int tallest = 0;
    for (const Band &b : bands)
        tallest = std::max(tallest, b.last - b.first);

    // Bands leave in order, each as soon as it and all before it are done, and give back
    // their memory then.
    std::mutex sending;
    std::vector<char> done(bands.size(), 0);
    std::size_t nextToSend = 0;
    std::uint32_t adler = 1;
    std::atomic<bool> failed{false};
    const auto finished = [&](std::size_t i) {
        std::lock_guard lock(sending);
        done[i] = 1;
        for (; nextToSend < bands.size() && done[nextToSend] && !failed; ++nextToSend) {
            Band &b = bands[nextToSend];
            if (!b.ok) {
                failed = true;
                break;
            }
            uchar *from = b.packed.get() + kRoomBefore;
            std::size_t size = b.packedSize;
            adler = nextToSend == 0 ? b.adler
                                    : std::uint32_t(adler32_combine64(adler, b.adler, z_off64_t(b.rawBytes)));
            if (nextToSend == 0) {
                // zlib header: deflate with a 32 KB window, the level as a hint, the check bits.
                const unsigned hint = b.level < 2 ? 0 : b.level < 6 ? 1 : b.level == 6 ? 2 : 3;
                unsigned header = 0x7800 | (hint << 6);
                header |= (31 - header % 31) % 31;
                from -= 2;
                from[0] = uchar(header >> 8);
                from[1] = uchar(header & 0xff);
                size += 2;
            }
            if (nextToSend + 1 == bands.size()) {
                const uchar tail[4] = {uchar(adler >> 24), uchar(adler >> 16), uchar(adler >> 8), uchar(adler)};
                std::memcpy(from + size, tail, 4);
                size += 4;
            }
            if (!sink(from, size)) {
                failed = true;
                break;
            }
            b.packed.reset();
        }
    };
    // Rows go back to the source as the lowest band still reading is done with them; it keeps
    // the row above the lowest band.
    std::mutex reading;
    std::vector<char> read(bands.size(), 0);
    std::size_t lowestReading = 0;
    const auto doneReading = [&](std::size_t i) {
        if (!source.doneBefore)
            return;
        int before = 0;
        {
            std::lock_guard lock(reading);
            read[i] = 1;
            while (lowestReading < bands.size() && read[lowestReading])
                ++lowestReading;
            before = lowestReading < bands.size() ? bands[lowestReading].first - 1 : source.height;
        }
        source.doneBefore(before);
    };
    std::atomic<int> next{0};
    auto work = [&] {
        std::unique_ptr<uchar[]> filtered(new (std::nothrow) uchar[stride * std::size_t(tallest)]);
        for (int i = next++; i < plan.bands && !failed; i = next++) {
            // Without its buffer a worker's bands stay undone, and the picture fails.
            const std::function<void()> bandRead = [&doneReading, i] { doneReading(std::size_t(i)); };
            if (filtered)
                compressBand(source, settings, filter, i == plan.bands - 1, filtered.get(), bands[std::size_t(i)], bandRead);
            else
                bandRead();
            finished(std::size_t(i));
        }
    };
    {
        std::vector<std::thread> pool;
        for (int i = 1; i < plan.workers; ++i)
            pool.emplace_back(work);
        work();
        for (std::thread &t : pool)
            t.join();
    }
    return !failed && nextToSend == bands.size();
}

} // namespace ov::formats
