// A whole SaveOptions + LoadOptions round trip against the plain atomic write of a file of
// the same size (the baseline: what one save costs at least).
#include "app/options/Options.h"

#include "platform/AtomicFile.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ov::app;
using namespace ov::platform;

static void BM_SaveAndLoadOptions(benchmark::State &state)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    TOrvistoOptions options;
    int n = 0;
    for (auto _ : state) {
        options.ScanDelay = ++n; // a change, so every save really writes
        SaveOptions(reg, options);
        TOrvistoOptions back;
        Registry fresh(dir.path()); // another process's view: reads the file
        LoadOptions(fresh, back);
        benchmark::DoNotOptimize(back);
    }
    // Seconds per stored value (wall time, since the save waits for the disk).
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(optionValueNames().size()),
                                                     benchmark::Counter::kIsIterationInvariantRate
                                                         | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveAndLoadOptions)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_BaselineAtomicWriteAndRead(benchmark::State &state)
{
    QTemporaryDir dir;
    Registry reg(dir.path());
    SaveOptions(reg, TOrvistoOptions{});
    QFile f(reg.hiveFile(Hive::CurrentUser));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const QString path = dir.filePath(QStringLiteral("plain.reg"));
    for (auto _ : state) {
        writeFileAtomically(path, bytes);
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll());
    }
}
BENCHMARK(BM_BaselineAtomicWriteAndRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
