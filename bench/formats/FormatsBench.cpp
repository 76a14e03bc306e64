// Codec speed: JPEG encoding rate at quality 90 (compared with tjbench by run-format-bench.sh)
// and the PNG compression choices measured on three desktop pictures and a photo.
#include "BenchPictures.h"

#include "formats/DeflateJoin.h"
#include "formats/JpegCodec.h"
#include "formats/PngCodec.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <vector>

#include <sys/resource.h>

using namespace ov::formats;

namespace {

const QImage &desktop()
{
    static const QImage image = bench::desktopScreenshot();
    return image;
}

const QImage &photo()
{
    static const QImage image = bench::photoLikePicture(2000, 1500, 7);
    return image;
}

void BM_JpegEncodeQuality90(benchmark::State &state)
{
    const QImage &image = photo();
    QByteArray out;
    QString error;
    for (auto _ : state) {
        encodeJpeg(image, {}, &out, &error);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["Mpixels/s"] = benchmark::Counter(double(image.width()) * image.height() / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JpegEncodeQuality90)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_JpegDecode(benchmark::State &state)
{
    QByteArray data;
    QString error;
    encodeJpeg(photo(), {}, &data, &error);
    QImage out;
    for (auto _ : state)
        decodeJpeg(data, 1, &out, nullptr, &error);
    state.counters["Mpixels/s"] = benchmark::Counter(3.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// PNG: libdeflate level x row filter x bands; the size is reported as a counter.
void pngBench(benchmark::State &state, const QImage &image)
{
    PngEncodeOptions o;
    o.level = int(state.range(0));
    o.filter = PngFilter(state.range(1));
    o.bands = int(state.range(2));
    QByteArray out;
    QString error;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        encodePng(image, &out, &error, 0, o);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["KB"] = double(out.size()) / 1024.0;
    // The CPU time of every thread: on a busy machine the time until done says little about
    // the work that bands add.
    state.counters["all_cpu_ms"] = benchmark::Counter(1000.0 * (processCpuSeconds() - cpuBefore),
                                                      benchmark::Counter::kAvgIterations);
}

const QImage &textDesktop()
{
    static const QImage image = bench::textDesktop();
    return image;
}

const QImage &photoWindowDesktop()
{
    static const QImage image = bench::photoWindowDesktop();
    return image;
}

constexpr int kFilters[] = {int(PngFilter::None), int(PngFilter::Up), int(PngFilter::Paeth), int(PngFilter::Smallest),
                            int(PngFilter::FlatOrSmallest)};

// Levels and filters in one band, then the default (level and filter chosen from the rows)
// in one band, in two and four, and in as many as the writer cuts on the free cores.
void screenArgs(benchmark::internal::Benchmark *b)
{
    for (int level : {1, 2, 4, 6, 9})
        for (int filter : kFilters)
            b->Args({level, filter, 1});
    for (int bands : {1, 2, 4, 0})
        b->Args({-1, int(PngFilter::Auto), bands});
}

void BM_PngScreenshot(benchmark::State &state) { pngBench(state, desktop()); }
BENCHMARK(BM_PngScreenshot)->Apply(screenArgs)->Unit(benchmark::kMillisecond);
void BM_PngTextDesktop(benchmark::State &state) { pngBench(state, textDesktop()); }
BENCHMARK(BM_PngTextDesktop)->Apply(screenArgs)->Unit(benchmark::kMillisecond);
void BM_PngPhotoWindowDesktop(benchmark::State &state) { pngBench(state, photoWindowDesktop()); }
BENCHMARK(BM_PngPhotoWindowDesktop)->Apply(screenArgs)->Unit(benchmark::kMillisecond);

void BM_PngPhoto(benchmark::State &state) { pngBench(state, photo()); }
BENCHMARK(BM_PngPhoto)
    ->ArgsProduct({{1, 2, 4, 6}, {int(PngFilter::Up), int(PngFilter::Paeth), int(PngFilter::Smallest)}, {1}})
    ->Args({-1, int(PngFilter::Auto), 1})
    ->Args({-1, int(PngFilter::Auto), 2})
    ->Args({-1, int(PngFilter::Auto), 0})
    ->Unit(benchmark::kMillisecond);

// The walk that lets a band's stream continue into the next: MB of compressed stream per second,
// on the RGB rows of a screen and a photo window compressed at the writer's two levels.
void BM_DeflateJoinWalk(benchmark::State &state)
{
    const QImage rgb = (state.range(0) == 0 ? desktop() : photoWindowDesktop()).convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> rows;
    for (int y = 0; y < rgb.height(); ++y)
        rows.insert(rows.end(), rgb.constScanLine(y), rgb.constScanLine(y) + std::size_t(rgb.width()) * 3);
    libdeflate_compressor *c = libdeflate_alloc_compressor(int(state.range(1)));
    std::vector<unsigned char> packed(libdeflate_deflate_compress_bound(c, rows.size()) + 8);
    const std::size_t size = libdeflate_deflate_compress(c, rows.data(), rows.size(), packed.data(), packed.size() - 8);
    libdeflate_free_compressor(c);
    std::vector<unsigned char> work(packed.size());
    for (auto _ : state) {
        std::copy(packed.begin(), packed.begin() + std::ptrdiff_t(size) + 5, work.begin());
        benchmark::DoNotOptimize(continueDeflateStream(work.data(), size));
    }
    state.counters["MB/s"] = benchmark::Counter(double(size) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DeflateJoinWalk)->ArgsProduct({{0, 1}, {2, 6}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
