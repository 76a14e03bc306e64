// One thumbnail against its floor: a 2000 x 1500 photo-like JPEG made into a 120 x 150
// thumbnail, beside decoding the same file at 1/8 alone (which no JPEG thumbnail can beat);
// and a 2000 x 1500 bitmap thumbnail beside reading the bitmap alone.
#include "BenchPictures.h"

#include "formats/BmpCodec.h"
#include "formats/Conversion.h"
#include "formats/JpegCodec.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace ov::formats;

namespace {

const QByteArray &photoJpeg()
{
    static const QByteArray data = [] {
        QByteArray out;
        encodeJpeg(bench::photoLikePicture(2000, 1500, 3), {}, &out, nullptr);
        return out;
    }();
    return data;
}

const QByteArray &photoBmp()
{
    static const QByteArray data = encodeBmp(bench::photoLikePicture(2000, 1500, 5), PixelFormat::Bit24);
    return data;
}

void BM_JpegThumbnail(benchmark::State &state)
{
    QByteArray out;
    for (auto _ : state) {
        MakeJpegThumbnailData(photoJpeg(), &out, 120, 0xffffffff, 150, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegThumbnail)->Unit(benchmark::kMillisecond);

void BM_JpegDecodeEighth(benchmark::State &state)
{
    QImage image;
    for (auto _ : state) {
        decodeJpeg(photoJpeg(), 8, &image, nullptr, nullptr);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_JpegDecodeEighth)->Unit(benchmark::kMillisecond);

void BM_BitmapThumbnail(benchmark::State &state)
{
    QByteArray out;
    for (auto _ : state) {
        MakeBitmapThumbnailData(photoBmp(), &out, 120, 0xffffffff, 150, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BitmapThumbnail)->Unit(benchmark::kMillisecond);

void BM_BitmapDecode(benchmark::State &state)
{
    QImage image;
    PixelFormat format;
    for (auto _ : state) {
        decodeBmp(photoBmp(), &image, &format, nullptr);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_BitmapDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The pictures are made before any timing starts.
    photoJpeg();
    photoBmp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
