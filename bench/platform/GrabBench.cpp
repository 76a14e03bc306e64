// GrabDesktop against QScreen::grabWindow on the same screen, in one run. Started by
// grab.sh on a 3840 x 2160 Xvfb; any X display works.
#include "platform/ScreenGrabber.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>

#include <benchmark/benchmark.h>

// Skips with an error when no grabber can be made. Passing the pixel pointer to DoNotOptimize
// keeps each grab live, and the label records the grabbed screen size.
static void BM_GrabDesktop(benchmark::State &state)
{
    auto grabber = ov::platform::createScreenGrabber();
    if (!grabber) {
        state.SkipWithError("no X11 display");
        return;
    }
    for (auto _ : state) {
        QImage img = grabber->grabDesktop();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(grabber->screenRect().width()).arg(grabber->screenRect().height()).toStdString());
}
BENCHMARK(BM_GrabDesktop)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Baseline: grabWindow(0) grabs the whole screen through Qt's own path. Touching the cache key
// keeps each pixmap live.
static void BM_BaselineQScreenGrabWindow(benchmark::State &state)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    for (auto _ : state) {
        QPixmap pm = screen->grabWindow(0);
        benchmark::DoNotOptimize(pm.cacheKey());
    }
}
BENCHMARK(BM_BaselineQScreenGrabWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    // Forcing the xcb platform makes both benchmarks grab through X. The application must exist
    // before any benchmark runs.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
