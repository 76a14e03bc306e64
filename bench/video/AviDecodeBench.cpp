// Decodes every frame of an AVI file to RGB32 in memory through our reader, as the viewer
// does, and prints the wall time (avi-read.sh compares it with ffmpeg on the same file).
#include "video/AviReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_avi_decode FILE.avi\n");
        return 2;
    }
    QElapsedTimer t;
    t.start();
    QString error;
    auto reader = ov::video::AviReader::open(QString::fromLocal8Bit(argv[1]), &error);
    if (!reader) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    quint64 sum = 0;
    for (int k = 0; k < reader->frameCount(); ++k) {
        const QImage frame = reader->frame(k, &error);
        if (frame.isNull()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        sum += frame.constScanLine(frame.height() / 2)[k % frame.width()];
    }
    std::printf("%d frames of %d x %d decoded in %.2f s (%llu)\n", reader->frameCount(), reader->frameSize().width(),
                reader->frameSize().height(), t.elapsed() / 1000.0, static_cast<unsigned long long>(sum));
    return 0;
}
