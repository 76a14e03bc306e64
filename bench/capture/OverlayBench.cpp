// The overlay's first paint of a 3840 x 2160 snapshot (the whole window painted into a
// picture of screen size), against the baseline of copying the same picture once.
#include "capture/ScanForm.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Each pixel is worked out from its position, so the picture has no flat areas; for example, pixel
// (300, 2) gets red 44, green 2 and blue (300 ^ 2) & 0xff = 46.
QImage snapshot()
{
    QImage img(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    return img;
}

} // namespace

static void BM_OverlayFirstPaint(benchmark::State &state)
{
    const QImage shot = snapshot();
    ov::capture::TScanForm form;
    ov::capture::OverlaySettings settings;
    // The open rectangle covers the whole snapshot, so every render paints the full screen-size
    // picture.
    form.open(shot, QRect(0, 0, 3840, 2160), settings);
    QImage target(3840, 2160, QImage::Format_RGB32);
    for (auto _ : state) {
        // Each render reuses the same target, so no allocation is timed.
        form.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    form.hide();
}
BENCHMARK(BM_OverlayFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_BaselineCopySnapshot(benchmark::State &state)
{
    const QImage shot = snapshot();
    for (auto _ : state) {
        // copy() forces a deep copy; a plain assignment would only share the image data.
        QImage copy = shot.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_BaselineCopySnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The offscreen platform is used only when none is set, so the benchmark can still run on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
