// bench_edit PICTURE [RUNS]: the median time of each pixel operation on PICTURE held as a
// 32-bit capture, one line per operation: "name milliseconds".
#include "document/PixelOperations.h"
#include "formats/Conversion.h"
#include "formats/FormatTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace ov::document;

int main(int argc, char **argv)
{
    // The program exits with 2 on wrong usage and with 1 when reading the picture or running an
    // operation fails.
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_edit PICTURE [RUNS]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    QString error;
    auto graphic = ov::formats::readGraphicFile(QString::fromLocal8Bit(argv[1]), &error);
    if (!graphic) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The picture is converted to 32 bits once, outside any timing, and every operation gets this
    // same input.
    const Bitmap capture(graphic->toImage(), ov::formats::PixelFormat::Bit32);
    // The run count is at least 1, since a zero or non-numeric argument gives 0 from atoi; without
    // the argument it is 10.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    // Integer halves; for example, a 1001 x 751 picture scales to 500 x 375.
    const int halfW = capture.width() / 2, halfH = capture.height() / 2;
    const std::pair<const char *, std::function<BitmapResult(const Bitmap &)>> ops[] = {
        {"mirror-h", [](const Bitmap &b) { return MirrorHorizontal(b); }},
        {"mirror-v", [](const Bitmap &b) { return MirrorVertical(b); }},
        {"rotate", [](const Bitmap &b) { return RotateRight(b); }},
        {"invert", [](const Bitmap &b) { return InvertColours(b); }},
        {"grey", [](const Bitmap &b) { return ToGreyscale(b); }},
        {"lighter", [](const Bitmap &b) { return ChangeBrightness(b, 15); }},
        {"contrast", [](const Bitmap &b) { return ChangeContrast(b, 55); }},
        {"scale-50", [=](const Bitmap &b) { return ScaleByValue(b, halfW, halfH); }},
        {"smooth", [](const Bitmap &b) { return SmoothStandard(b); }},
        {"smooth-100", [](const Bitmap &b) { return SmoothCustom(b, 100); }},
    };
    for (const auto &[name, op] : ops) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            BitmapResult r = op(capture);
            const auto t1 = std::chrono::steady_clock::now();
            // A failed result ends the whole program, so no times are printed for the operations
            // after it.
            if (!r) {
                std::fprintf(stderr, "%s failed\n", name);
                return 1;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        // This is only a partial sort around the middle; with an even run count it picks the upper
        // middle value, for example index 5 of 10.
        std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
        std::printf("%s %.2f\n", name, ms[ms.size() / 2]);
    }
    return 0;
}
