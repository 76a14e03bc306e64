// A step through a folder of photo-like 2000 x 1500 pictures at one step per 200 ms: the
// time from pressing ">>>" to having the next picture ready, beside decoding one such file
// from disk on the spot (the floor without reading ahead). JPEG and BMP folders.
#include "BenchPictures.h"

#include "explorer/PictureCache.h"
#include "formats/FormatTable.h"
#include "formats/Graphic.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace ov::formats;

namespace {

struct Folder
{
    QTemporaryDir dir;
    QStringList paths;
};

const Folder &folder(int formatIndex)
{
    static Folder folders[2];
    Folder &f = folders[formatIndex == FmtJpg ? 0 : 1];
    if (f.paths.isEmpty()) {
        for (int i = 0; i < 8; ++i) {
            Bitmap picture(bench::photoLikePicture(2000, 1500, unsigned(i + 1)));
            const QString path = f.dir.filePath(QStringLiteral("p%1%2").arg(i).arg(FormatExtension(formatIndex)));
            saveGraphic(picture, path, formatIndex, {}, nullptr);
            f.paths << path;
        }
    }
    return f;
}

void BM_DecodeOnTheSpot(benchmark::State &state)
{
    const Folder &f = folder(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        QString error;
        auto g = readGraphicFile(f.paths[i++ % f.paths.size()], &error);
        benchmark::DoNotOptimize(g.get());
    }
}
BENCHMARK(BM_DecodeOnTheSpot)->Arg(FmtJpg)->Arg(FmtBmp)->Unit(benchmark::kMillisecond);

void BM_StepWithReadAhead(benchmark::State &state)
{
    const Folder &f = folder(int(state.range(0)));
    ov::explorer::PictureCache cache;
    int i = 0;
    cache.prefetch(f.paths[0]);
    for (auto _ : state) {
        state.PauseTiming();
        // The picture on screen while the user looks at it; its neighbour decodes meanwhile.
        const QString next = f.paths[(i + 1) % f.paths.size()];
        cache.prefetch(next);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cache.keepOnly({next});
        state.ResumeTiming();
        auto load = cache.take(next);
        benchmark::DoNotOptimize(load.graphic.get());
        ++i;
    }
}
BENCHMARK(BM_StepWithReadAhead)->Arg(FmtJpg)->Arg(FmtBmp)->Unit(benchmark::kMillisecond)->Iterations(20);

// The outside baseline: the libjpeg tool decoding one of the same files, as a process.
void BM_BaselineDjpeg(benchmark::State &state)
{
    const Folder &f = folder(FmtJpg);
    int i = 0;
    for (auto _ : state) {
        QProcess djpeg;
        djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-outfile"), QStringLiteral("/dev/null"),
                                              f.paths[i++ % f.paths.size()]});
        djpeg.waitForFinished(-1);
    }
}
BENCHMARK(BM_BaselineDjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
