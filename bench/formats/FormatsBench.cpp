// Codec speed: JPEG encoding rate at quality 90 (compared with tjbench by run-format-bench.sh)
// and the PNG compression choices measured on a desktop screenshot.
#include "BenchPictures.h"

#include "formats/JpegCodec.h"
#include "formats/PngCodec.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <png.h>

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

// PNG: zlib level x filter set; the size is reported as a counter.
void pngBench(benchmark::State &state, const QImage &image)
{
    PngEncodeOptions o;
    o.level = int(state.range(0));
    o.filters = int(state.range(1));
    QByteArray out;
    QString error;
    for (auto _ : state) {
        encodePng(image, &out, &error, 0, o);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["KB"] = double(out.size()) / 1024.0;
}

void BM_PngScreenshot(benchmark::State &state) { pngBench(state, desktop()); }
BENCHMARK(BM_PngScreenshot)
    ->ArgsProduct({{1, 2, 3, 4, 6, 9},
                   {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_UP | PNG_FILTER_SUB,
                    PNG_FILTER_UP | PNG_FILTER_PAETH, PNG_ALL_FILTERS}})
    ->Unit(benchmark::kMillisecond);

void BM_PngPhoto(benchmark::State &state) { pngBench(state, photo()); }
BENCHMARK(BM_PngPhoto)
    ->ArgsProduct({{1, 2, 6}, {PNG_FILTER_SUB, PNG_FILTER_UP | PNG_FILTER_PAETH, PNG_ALL_FILTERS}})
    ->Unit(benchmark::kMillisecond);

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
