// Playing Windows metafiles whose records make and delete tens of thousands of objects,
// against a plain drawing metafile of the same size, in the same run. Target: a hostile
// file plays within 50 ms per MB; the ratio to the plain file shows what the object table
// costs on top of ordinary records.
#include "formats/ByteIo.h"
#include "formats/MetafileCodec.h"

#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

using namespace ov::formats;

namespace {

constexpr qsizetype kTargetBytes = 1 << 20;

// A plain WMF of about kTargetBytes whose records come from `fill` (called until it is large
// enough), on a 200 x 200 window.
QByteArray wmfOf(const std::function<void(QByteArray &records, int step)> &fill)
{
    QByteArray records;
    auto rec = [&](int fn, std::initializer_list<int> words) {
        put32(records, std::uint32_t(3 + words.size()));
        put16(records, std::uint32_t(fn));
        for (int w : words)
            put16(records, std::uint32_t(w));
    };
    rec(0x020B, {0, 0});
    rec(0x020C, {200, 200});
    for (int step = 0; records.size() < kTargetBytes; ++step)
        fill(records, step);
    rec(0x0000, {});
    QByteArray wmf;
    put16(wmf, 1);
    put16(wmf, 9);
    put16(wmf, 0x0300);
    put32(wmf, std::uint32_t((18 + records.size()) / 2));
    put16(wmf, 65535);
    put32(wmf, 10);
    put16(wmf, 0);
    return wmf + records;
}

void record(QByteArray &records, int fn, std::initializer_list<int> words)
{
    put32(records, std::uint32_t(3 + words.size()));
    put16(records, std::uint32_t(fn));
    for (int w : words)
        put16(records, std::uint32_t(w));
}

// Ordinary drawing: colours, pens and brushes made, used and deleted, lines and rectangles.
QByteArray plainDrawing()
{
    return wmfOf([](QByteArray &r, int step) {
        const int x = step % 190, y = (step * 7) % 190;
        record(r, 0x02FA, {0, 1, 0, step & 0xff, 0});   // pen
        record(r, 0x012D, {0});
        record(r, 0x0214, {y, x});                      // MoveTo
        record(r, 0x0213, {(y + 9) % 200, (x + 9) % 200}); // LineTo
        record(r, 0x0209, {step & 0xffff, 0});          // text colour
        record(r, 0x01F0, {0});
    });
}

// The object table filled to the top, then the highest index freed and taken again
// for the rest of the file: every new object looks for the lowest free index.
QByteArray fullTableChurn()
{
    return wmfOf([](QByteArray &r, int step) {
        if (step < 65535) {
            record(r, 0x00F7, {}); // an object with no parameters
        } else {
            record(r, 0x01F0, {65534});
            record(r, 0x00F7, {});
        }
    });
}

// Objects made and deleted in a scattered order, so free indices open all over the table.
QByteArray scatteredFrees()
{
    return wmfOf([](QByteArray &r, int step) {
        if (step < 40000) {
            record(r, 0x00F7, {});
        } else {
            record(r, 0x01F0, {int((std::uint32_t(step) * 2654435761u) % 40000u)});
            record(r, 0x00F7, {});
        }
    });
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of this thread: the machine is shared, and waiting for a core is not ours.
double playMs(const QByteArray &wmf)
{
    QImage out;
    QString error;
    const double start = threadCpuMs();
    renderMetafile(wmf, &out, &error);
    benchmark::DoNotOptimize(out.constBits());
    return threadCpuMs() - start;
}

// One input per argument: 0 full-table churn, 1 scattered frees. Each iteration plays the
// plain file and the hostile one; the counters are per MB of file.
void BM_HostileWmfAgainstPlain(benchmark::State &state)
{
    static const QByteArray plain = plainDrawing();
    const QByteArray hostile = state.range(0) == 0 ? fullTableChurn() : scatteredFrees();
    double plainMs = 0, hostileMs = 0;
    for (auto _ : state) {
        plainMs += playMs(plain);
        hostileMs += playMs(hostile);
    }
    const double n = double(state.iterations());
    const double hostileMsPerMb = hostileMs / n / (double(hostile.size()) / (1 << 20));
    const double plainMsPerMb = plainMs / n / (double(plain.size()) / (1 << 20));
    state.counters["hostile_ms_per_MB"] = hostileMsPerMb;
    state.counters["plain_ms_per_MB"] = plainMsPerMb;
    state.counters["ratio"] = hostileMsPerMb / plainMsPerMb;
    state.SetLabel(state.range(0) == 0 ? "full-table churn (target <= 50 ms/MB)"
                                       : "scattered frees (target <= 50 ms/MB)");
}
BENCHMARK(BM_HostileWmfAgainstPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
