// The search by date over a folder of 10 000 entries, against `find DIR -maxdepth 1 -type f
// -newermt DAY ! -newermt NEXTDAY` on the same folder, in the same run. Two folders: one
// where a tenth of the entries are pictures (most are rejected by name, before any stat),
// one of pictures only (every entry needs its date). find runs as a process, as a user
// would run it; BM_BaselineFindStart shows what its start alone costs.
#include "explorer/DateSearch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Folders
{
    QTemporaryDir root;
    QString mixed, pictures;
    QDate today = QDate::currentDate();

    Folders()
    {
        mixed = root.filePath(QStringLiteral("mixed"));
        pictures = root.filePath(QStringLiteral("pictures"));
        QDir().mkpath(mixed);
        QDir().mkpath(pictures);
        const char *others[] = {".txt", ".dat", ".log", ".html", ".tmp", ".cfg", ".xml", ".md", ".csv"};
        const char *kinds[] = {".bmp", ".jpg", ".png", ".gif"};
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 10000; ++i) {
            // Every third file written today, the others on earlier days.
            const QDateTime written = i % 3 == 0 ? now : now.addDays(-1 - i % 40);
            const QString mixedName = QStringLiteral("f%1%2").arg(i).arg(QLatin1String(i % 10 == 0 ? kinds[i / 10 % 4] : others[i % 9]));
            write(mixed + QLatin1Char('/') + mixedName, written);
            write(pictures + QStringLiteral("/p%1%2").arg(i).arg(QLatin1String(kinds[i % 4])), written);
        }
    }

    static void write(const QString &path, const QDateTime &written)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.setFileTime(written, QFileDevice::FileModificationTime);
    }

    QString folder(int which) const { return which == 0 ? mixed : pictures; }
};

Folders &folders()
{
    static Folders f;
    return f;
}

} // namespace

static void BM_FindByDate(benchmark::State &state)
{
    ov::explorer::TFindOptions o;
    o.Date = folders().today;
    o.Folders = {folders().folder(int(state.range(0)))};
    o.Bmp = o.Jpg = o.Gif = o.Wmf = o.Emf = o.Ico = o.Ovg = o.Png = true;
    qsizetype found = 0;
    for (auto _ : state)
        found = ov::explorer::findByDate(o).size();
    state.SetLabel(std::to_string(found) + " found");
}
BENCHMARK(BM_FindByDate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_BaselineFind(benchmark::State &state)
{
    const QString day = folders().today.toString(Qt::ISODate);
    const QString next = folders().today.addDays(1).toString(Qt::ISODate);
    qsizetype found = 0;
    for (auto _ : state) {
        QProcess find;
        find.start(QStringLiteral("find"), {folders().folder(int(state.range(0))), QStringLiteral("-maxdepth"),
                                            QStringLiteral("1"), QStringLiteral("-type"), QStringLiteral("f"),
                                            QStringLiteral("-newermt"), day, QStringLiteral("!"),
                                            QStringLiteral("-newermt"), next});
        find.waitForFinished(-1);
        found = find.readAllStandardOutput().count('\n');
    }
    state.SetLabel(std::to_string(found) + " found");
}
BENCHMARK(BM_BaselineFind)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_BaselineFindStart(benchmark::State &state)
{
    QTemporaryDir empty;
    for (auto _ : state) {
        QProcess find;
        find.start(QStringLiteral("find"), {empty.path(), QStringLiteral("-maxdepth"), QStringLiteral("0")});
        find.waitForFinished(-1);
    }
}
BENCHMARK(BM_BaselineFindStart)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
