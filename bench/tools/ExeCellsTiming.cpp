// Opens an executable, lists its icon groups and decodes the 32 x 32 cell of each, as the
// extraction dialog does when a file is opened; prints the median wall time of RUNS runs
// in milliseconds.   exe_cells_timing FILE [RUNS]
#include "tools/ExeResources.h"
#include "tools/ResourceFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: exe_cells_timing FILE [RUNS]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::vector<double> times;
    int cells = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        ov::tools::ExeResources resources;
        QString error;
        if (!resources.open(file, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        cells = 0;
        for (const auto &item : ov::tools::extractItems(resources, ov::tools::ExtractKind::Icons)) {
            QImage cell;
            cells += ov::tools::decodeItemPicture(resources, ov::tools::ExtractKind::Icons, item, 32, &cell, &error) ? 1 : 0;
        }
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.3f ms median for %d cells\n", times[times.size() / 2], cells);
    return 0;
}
