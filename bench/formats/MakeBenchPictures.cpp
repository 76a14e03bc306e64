// Writes the pictures the format benchmarks use:
//   make_bench_pictures DIR   ->  DIR/desktop.bmp, DIR/desktop-text.bmp, DIR/desktop-photo.bmp
//                                 (3840 x 2160, 24 bit: widgets, much text, flat areas with a photo),
//                                 DIR/photos/photo_NN.jpg (40 photo-like 2000 x 1500 JPEGs)
#include "BenchPictures.h"

#include "formats/BmpCodec.h"
#include "formats/FormatTable.h"
#include "formats/JpegCodec.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_bench_pictures DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.filePath("photos"));
    QString error;
    const std::pair<const char *, QImage> desktops[] = {
        {"desktop.bmp", ov::formats::bench::desktopScreenshot()},
        {"desktop-text.bmp", ov::formats::bench::textDesktop()},
        {"desktop-photo.bmp", ov::formats::bench::photoWindowDesktop()}};
    for (const auto &[name, picture] : desktops) {
        if (!ov::formats::writeFileBytes(dir.filePath(QString::fromLatin1(name)),
                                         ov::formats::encodeBmp(picture, ov::formats::PixelFormat::Bit24), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    for (int i = 0; i < 40; ++i) {
        QByteArray jpg;
        ov::formats::encodeJpeg(ov::formats::bench::photoLikePicture(2000, 1500, unsigned(i + 1)), {}, &jpg, &error);
        ov::formats::writeFileBytes(dir.filePath(QStringLiteral("photos/photo_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))), jpg, &error);
    }
    return 0;
}
