// Writes N desktop-like 1920 x 1080 24-bit frame files (00000000.bmp ...) as a recording
// would leave them: three kinds of desktop, each frame with a window moved a little and its
// own number drawn, so no two frames are alike.
#include "BenchPictures.h"

#include "formats/BmpCodec.h"
#include "formats/FormatTable.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_avi_frames DIR N\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    const int n = QByteArray(argv[2]).toInt();
    namespace bench = ov::formats::bench;
    const QImage kinds[] = {bench::desktopScreenshot(1920, 1080), bench::textDesktop(1920, 1080),
                            bench::photoWindowDesktop(1920, 1080)};
    const QImage window = kinds[1].copy(200, 150, 640, 400);
    QString error;
    for (int k = 0; k < n; ++k) {
        QImage frame = kinds[(k / 100) % 3].convertToFormat(QImage::Format_RGB32);
        QPainter p(&frame);
        p.drawImage(100 + (k * 7) % 1100, 80 + (k * 3) % 600, window);
        p.setPen(Qt::black);
        p.drawText(20, 1060, QStringLiteral("frame %1").arg(k));
        p.end();
        const QString name = dir.filePath(QStringLiteral("%1.bmp").arg(k, 8, 10, QLatin1Char('0')));
        if (!ov::formats::writeFileBytes(name, ov::formats::encodeBmp(frame, ov::formats::PixelFormat::Bit24), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
