// Rows that are still arriving, as a screen read into a few reused buffers: the PNG writer
// compresses the first bands while later rows come, must never read a row before it is there
// or after it said it was done with it, and a row that never comes fails the save and leaves
// no file.
#include "FormatsTestSupport.h"

#include "formats/FormatTable.h"
#include "formats/PngCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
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

// The real rows copied by a second thread, a band at a time, into a ring of a few band-sized
// buffers: a band's buffer is taken over only after the reader is done with the band before,
// and a buffer the reader is done with is overwritten with garbage at once, so a late read
// shows in the picture. Rows from `failFrom` on never come.
class ArrivingRows
{
public:
    ArrivingRows(const QImage &real, int bandRows, int buffers, int failFrom = INT_MAX)
        : m_real(real), m_bandRows(bandRows), m_slots(buffers), m_failFrom(failFrom),
          m_ring(std::size_t(bandRows) * std::size_t(buffers) * std::size_t(real.bytesPerLine()), 0)
    {
        m_producer = std::thread([this] { produce(); });
    }
    ~ArrivingRows()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            m_changed.notify_all();
        }
        m_producer.join();
    }

    Rgb32RowStream stream(int rowsHeld)
    {
        Rgb32RowStream s;
        s.width = m_real.width();
        s.height = m_real.height();
        s.rowsHeld = rowsHeld;
        s.waitForRow = [this](int y) -> const unsigned char * {
            std::unique_lock lock(m_mutex);
            if (y < 0 || y >= m_real.height() || y >= m_failFrom)
                return nullptr;
            m_changed.wait(lock, [&] { return m_arrivedBands > y / m_bandRows; });
            return rowAt(y);
        };
        s.doneBefore = [this](int y) {
            std::lock_guard lock(m_mutex);
            for (; m_releasedBands < std::min(y / m_bandRows, m_arrivedBands); ++m_releasedBands)
                std::memset(rowAt(m_releasedBands * m_bandRows), 0xA5, bandBytes());
            m_changed.notify_all();
        };
        return s;
    }

private:
    std::size_t bandBytes() const { return std::size_t(m_bandRows) * std::size_t(m_real.bytesPerLine()); }
    unsigned char *rowAt(int y)
    {
        return m_ring.data() + std::size_t((y / m_bandRows) % m_slots) * bandBytes()
               + std::size_t(y % m_bandRows) * std::size_t(m_real.bytesPerLine());
    }

    void produce()
    {
        const int bands = (m_real.height() + m_bandRows - 1) / m_bandRows;
        for (int k = 0; k < bands && k * m_bandRows < m_failFrom; ++k) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopped || k < m_releasedBands + m_slots; });
            if (m_stopped)
                return;
            for (int y = k * m_bandRows; y < std::min((k + 1) * m_bandRows, m_real.height()); ++y)
                std::memcpy(rowAt(y), m_real.constScanLine(y), std::size_t(m_real.bytesPerLine()));
            ++m_arrivedBands;
            m_changed.notify_all();
        }
    }

    QImage m_real;
    int m_bandRows, m_slots, m_failFrom;
    std::vector<unsigned char> m_ring;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrivedBands = 0, m_releasedBands = 0;
    bool m_stopped = false;
    std::thread m_producer;
};

TEST(ArrivingRows, ThePngWriterReadsEachRowOnlyWhileItIsThere)
{
    // Large enough for bands on every core; buffers of a few rows up to several bands.
    const QImage real = busyPicture(1500, 1400);
    struct Case
    {
        int bandRows, buffers, rowsHeld;
    } cases[] = {{37, 8, 200}, {1, 6, 4}, {100, 3, 100}, {1400, 1, 0}};
    for (const Case &c : cases) {
        ArrivingRows arriving(real, c.bandRows, c.buffers);
        QByteArray data;
        const PngByteSink append = [&data](const char *bytes, std::size_t size) {
            data.append(bytes, qsizetype(size));
            return true;
        };
        QString error;
        ASSERT_TRUE(encodePngRowsTo(arriving.stream(c.rowsHeld), append, &error)) << error.toStdString();
        QImage back;
        ASSERT_TRUE(decodePng(data, &back, &error)) << error.toStdString();
        EXPECT_EQ(rgbBytes(back), rgbBytes(real)) << "bands of " << c.bandRows << " rows, " << c.buffers << " buffers";
    }
}

TEST(ArrivingRows, AMissingRowFailsTheSaveAndKeepsTheFileThere)
{
    QTemporaryDir dir;
    const QImage real = busyPicture(900, 700);
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(writeAll(path, "the user's file"));
    ArrivingRows arriving(real, 50, 4, 400);
    QString error;
    EXPECT_FALSE(savePngRows(arriving.stream(150), path, &error));
    EXPECT_TRUE(error.contains(QLatin1String("could not be read"))) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("the user's file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shot.png"});
}

} // namespace
