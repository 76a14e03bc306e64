// The explorer pair's listings against their baselines in the same run:
//  - "Autosave" in thumbnail mode: the names, the first twelve thumbnails and all of them,
//    against a single-thread QImageReader + QImage::scaled(SmoothTransformation) loop over the
//    same files, and the longest time the user-interface thread was busy at a stretch;
//  - an Extern folder in the report view against `ls -l` of it.
// Each on two inputs. Arguments (--benchmark_min_time ...) are ignored: one measured run after
// one warm-up, figures to stdout.
#include "app/options/Options.h"
#include "explorer/ExplorerCommands.h"
#include "explorer/ExplorerForms.h"
#include "explorer/ThumbnailLoader.h"
#include "platform/MountTable.h"

#include "FakeDialogService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

using namespace ov::explorer;

namespace {

class NoMounts : public ov::platform::IMountTable
{
public:
    std::vector<ov::platform::MountPoint> mounts() const override { return {}; }
};

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The baseline: read and scale each file in turn on one thread.
double readerLoop(const QStringList &files)
{
    QElapsedTimer t;
    t.start();
    for (const QString &f : files) {
        QImageReader reader(f);
        const QImage img = reader.read();
        const QImage small = img.scaled(140, 140, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (small.isNull())
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f));
    }
    return ms(t);
}

struct Pair
{
    QMainWindow window;
    ov::test::FakeDialogService dialogs;
    ov::app::TOrvistoOptions options;
    std::unique_ptr<ExplorerCommands> commands;

    Pair(const QString &autosave, const QString &home)
    {
        ExplorerCommands::Services s;
        s.dialogs = &dialogs;
        s.options = &options;
        s.mounts = std::make_shared<NoMounts>();
        s.iniPath = home + "/OV5.ini";
        s.autosaveFolder = autosave;
        s.home = home;
        s.today = [] { return QDate::currentDate(); };
        s.dock = [this](ov::app::TBaseDockForm *f) { window.addDockWidget(Qt::LeftDockWidgetArea, f); };
        commands = std::make_unique<ExplorerCommands>(s, &window);
        window.resize(900, 700);
        window.show();
        QApplication::processEvents();
    }
};

// Waits for the thumbnails; returns the time until the first `first` rows and all rows had
// their cells, and the longest stretch the event loop was busy.
struct ThumbTimes
{
    double names = 0, first = 0, all = 0, longestBusy = 0;
};

ThumbTimes thumbnailRun(Pair &pair, int count, int first)
{
    ThumbTimes out;
    pair.commands->navForm()->setView(TNavBDForm::View::Thumbnails);
    QElapsedTimer t;
    QEventLoop loop;
    std::vector<char> done(size_t(count), 0);
    int doneCount = 0, firstDone = 0;
    // Counted when the explorer has put the cells into its list.
    QStandardItemModel *model = pair.commands->navForm()->model();
    QMetaObject::Connection counting = QObject::connect(pair.commands.get(), &ExplorerCommands::thumbnailsShown, &loop, [&] {
        for (int row = 0; row < count; ++row) {
            if (done[size_t(row)] || !model->item(row)->data(TNavBDForm::kThumbnailRole).toBool())
                continue;
            done[size_t(row)] = 1;
            ++doneCount;
            if (row < first && ++firstDone == first)
                out.first = ms(t);
        }
        if (doneCount == count) {
            out.all = ms(t);
            loop.quit();
        }
    });
    // The longest stretch without a turn of the event loop, seen by a 1 ms timer.
    QTimer tick;
    QElapsedTimer sinceTick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        out.longestBusy = std::max(out.longestBusy, ms(sinceTick) - 1.0);
        sinceTick.restart();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    t.start();
    pair.commands->SelectInternNode(2); // lists the names, starts the thumbnails
    out.names = ms(t);
    out.longestBusy = out.names;
    sinceTick.start();
    tick.start();
    if (doneCount < count)
        loop.exec();
    QObject::disconnect(counting);
    return out;
}

void makeBitmaps(const QString &folder, int count, QSize size)
{
    QDir().mkpath(folder);
    QImage img(size, QImage::Format_RGB888);
    for (int i = 0; i < count; ++i) {
        for (int y = 0; y < size.height(); ++y) {
            uchar *line = img.scanLine(y);
            for (int x = 0; x < size.width() * 3; ++x)
                line[x] = uchar((x * 7 + y * 3 + i * 11) & 0xff);
        }
        img.save(QStringLiteral("%1/OV_Scan_%2.bmp").arg(folder).arg(i, 5, 10, QLatin1Char('0')), "BMP");
    }
}

void makeFiles(const QString &folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile f(QStringLiteral("%1/file_%2.dat").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
    }
}

double lsLong(const QString &folder)
{
    QElapsedTimer t;
    t.start();
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), folder});
    ls.waitForFinished(-1);
    return ms(t);
}

double externListing(Pair &pair, const QString &folder)
{
    QElapsedTimer t;
    t.start();
    pair.commands->NavigateToFolder(folder);
    QApplication::processEvents();
    return ms(t);
}

// The worker threads alone, without a window: every cell of the files.
double loaderOnly(const QStringList &files)
{
    ThumbnailLoader loader;
    QEventLoop loop;
    int n = 0;
    QObject::connect(&loader, &ThumbnailLoader::thumbnailReady, &loop, [&] {
        if (++n == files.size())
            loop.quit();
    });
    QElapsedTimer t;
    t.start();
    loader.start(files);
    loop.exec();
    return ms(t);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The machine is shared: baseline and ours alternate, five rounds, medians (and ranges).
    constexpr int kRounds = 5;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto range = [](const std::vector<double> &v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return QStringLiteral("%1-%2").arg(*lo, 0, 'f', 2).arg(*hi, 0, 'f', 2);
    };
    std::printf("Autosave in thumbnail mode (cores: %d), medians of %d rounds\n", QThread::idealThreadCount(), kRounds);
    std::printf("%-16s %8s %9s %7s %16s %8s %8s %16s %8s\n", "input", "names", "first12", "base12", "ratio (range)", "all",
                "baseAll", "ratio (range)", "busy");
    const std::pair<int, QSize> inputs[] = {{1000, QSize(320, 240)}, {200, QSize(800, 600)}};
    for (const auto &[count, size] : inputs) {
        const QString folder = dir.filePath(QStringLiteral("autosave-%1").arg(count));
        makeBitmaps(folder, count, size);
        QStringList files;
        for (const QString &n : QDir(folder).entryList({"*.bmp"}, QDir::Files, QDir::Name))
            files << folder + "/" + n;
        {
            Pair warm(folder, dir.path()); // caches, fonts, the first thread start
            thumbnailRun(warm, count, 12);
        }
        std::vector<double> names, first, base12, all, baseAll, r12, rAll, busy;
        for (int round = 0; round < kRounds; ++round) {
            Pair pair(folder, dir.path());
            base12.push_back(readerLoop(files.mid(0, 12)));
            baseAll.push_back(readerLoop(files));
            const ThumbTimes t = thumbnailRun(pair, count, 12);
            names.push_back(t.names);
            first.push_back(t.first);
            all.push_back(t.all);
            busy.push_back(t.longestBusy);
            r12.push_back(t.first / base12.back());
            rAll.push_back(t.all / baseAll.back());
        }
        std::printf("%4d x %4dx%-4d %8.1f %9.1f %7.1f %5.2f (%s) %8.1f %8.1f %5.2f (%s) %8.1f\n", count, size.width(),
                    size.height(), median(names), median(first), median(base12), median(r12), qPrintable(range(r12)),
                    median(all), median(baseAll), median(rAll), qPrintable(range(rAll)),
                    *std::max_element(busy.begin(), busy.end()));
        QElapsedTimer single;
        single.start();
        for (const QString &f : files)
            ThumbnailLoader::makeCell(f);
        const double oneThread = ms(single);
        std::printf("  (workers alone, no window: %.1f ms; the cells on one thread: %.1f ms)\n", loaderOnly(files), oneThread);
    }
    std::printf("\nExtern report listing\n%-12s %10s %10s %8s\n", "files", "ours ms", "ls -l ms", "ratio");
    for (int count : {10000, 2000}) {
        const QString folder = dir.filePath(QStringLiteral("extern-%1").arg(count));
        makeFiles(folder, count);
        Pair pair(dir.path(), dir.path());
        pair.commands->ShowExternPage(true);
        externListing(pair, folder); // warm
        lsLong(folder);
        std::vector<double> ours, ls, ratio;
        for (int round = 0; round < kRounds; ++round) {
            ls.push_back(lsLong(folder));
            ours.push_back(externListing(pair, folder));
            ratio.push_back(ours.back() / ls.back());
        }
        std::printf("%-12d %10.1f %10.1f %8.2f (%s)\n", count, median(ours), median(ls), median(ratio), qPrintable(range(ratio)));
    }
    return 0;
}
