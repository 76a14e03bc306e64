// Pictures that are still arriving, as a screen grab in bands: the PNG writer compresses rows
// as they come and must never read one before it is there; the other writers wait for the
// whole picture; a row that never comes fails the save and leaves no file.
#include "FormatsTestSupport.h"

#include "formats/FormatTable.h"
#include "formats/Graphic.h"
#include "formats/PngCodec.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace ov::formats;
using namespace ov::formats::test;

namespace {

QImage busyPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 3) & 255, ((x ^ y) * 5) & 255));
    return image;
}

// A buffer of garbage that a second thread fills with the real rows, a band at a time.
// Rows are promised only up to `failFrom` (exclusive); a wait for a later one says no.
class ArrivingPicture
{
public:
    ArrivingPicture(const QImage &real, int bandRows, int failFrom)
        : m_real(real), m_image(real.size(), QImage::Format_RGB32), m_bandRows(bandRows), m_failFrom(failFrom)
    {
        m_image.fill(qRgb(0xAB, 0xCD, 0xEF));
        // Written through the buffer itself, as a grab is: copies of the picture share it.
        uchar *bits = m_image.bits();
        m_producer = std::thread([this, bits] {
            for (int y = 0; y < std::min(m_failFrom, m_real.height()); y += m_bandRows) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const int rows = std::min({m_bandRows, m_real.height() - y, m_failFrom - y});
                for (int r = 0; r < rows; ++r)
                    std::memcpy(bits + std::size_t(y + r) * std::size_t(m_image.bytesPerLine()), m_real.constScanLine(y + r),
                                std::size_t(m_real.bytesPerLine()));
                std::lock_guard lock(m_mutex);
                m_arrived = y + rows;
                m_changed.notify_all();
            }
        });
    }
    ~ArrivingPicture() { m_producer.join(); }

    std::function<bool(int)> waiter()
    {
        return [this](int y) {
            std::unique_lock lock(m_mutex);
            if (m_firstAsked < 0)
                m_firstAsked = y;
            if (y >= m_failFrom)
                return false;
            m_changed.wait(lock, [&] { return m_arrived > std::min(y, m_real.height() - 1); });
            return true;
        };
    }
    const QImage &image() const { return m_image; }
    int firstAsked() const { return m_firstAsked; }

private:
    QImage m_real, m_image;
    int m_bandRows, m_failFrom;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    int m_firstAsked = -1;
    std::thread m_producer;
};

TEST(ArrivingPicture, ThePngWriterReadsRowsOnlyOnceTheyHaveArrived)
{
    // Large enough for bands on every core; band sizes that do not divide the picture.
    const QImage real = busyPicture(1500, 1400);
    for (const int bandRows : {1, 37, 500}) {
        ArrivingPicture arriving(real, bandRows, INT_MAX);
        PngEncodeOptions options;
        options.waitForRow = arriving.waiter();
        QByteArray data;
        QString error;
        ASSERT_TRUE(encodePng(arriving.image(), &data, &error, 0, options)) << error.toStdString();
        QImage back;
        ASSERT_TRUE(decodePng(data, &back, &error)) << error.toStdString();
        EXPECT_EQ(rgbBytes(back), rgbBytes(real)) << "bands of " << bandRows << " rows";
    }
}

TEST(ArrivingPicture, AMissingRowFailsTheSaveAndWritesNothing)
{
    QTemporaryDir dir;
    const QImage real = busyPicture(900, 700);
    struct Case
    {
        int format;
        const char *name;
    } cases[] = {{FmtPng, "shot.png"}, {FmtBmp, "shot.bmp"}, {FmtJpg, "shot.jpg"}, {FmtGif, "shot.gif"}};
    for (const Case &c : cases) {
        ArrivingPicture arriving(real, 50, 400);
        SaveOptions options;
        options.waitForRow = arriving.waiter();
        Bitmap bitmap(arriving.image());
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QString error;
        EXPECT_FALSE(saveGraphic(bitmap, path, c.format, options, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.name;
    }
}

TEST(ArrivingPicture, OtherWritersWaitForTheWholePictureFirst)
{
    QTemporaryDir dir;
    const QImage real = busyPicture(640, 480);
    for (const int format : {int(FmtBmp), int(FmtTif), int(FmtIco), int(FmtGif)}) {
        ArrivingPicture arriving(real, 40, INT_MAX);
        SaveOptions options;
        options.waitForRow = arriving.waiter();
        options.bmpPixelFormat = PixelFormat::Bit32;
        Bitmap bitmap(arriving.image());
        const QString path = dir.filePath(QStringLiteral("shot") + FormatExtension(format));
        QString error;
        ASSERT_TRUE(saveGraphic(bitmap, path, format, options, &error)) << error.toStdString();
        EXPECT_EQ(arriving.firstAsked(), real.height() - 1) << FormatExtension(format).toStdString();
        if (format == FmtBmp) {
            const auto back = readGraphicFile(path, &error);
            ASSERT_TRUE(back) << error.toStdString();
            EXPECT_EQ(rgbBytes(back->toImage()), rgbBytes(real));
        }
    }
}

} // namespace
