#include "explorer/ThumbnailLoader.h"

#include "formats/BmpCodec.h"
#include "formats/Conversion.h"
#include "formats/PixelFormat.h"

#include <QFile>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace ov::explorer {

namespace {

// Width and height from a BMP header, before anything is decoded.
bool bmpHeaderSize(const QString &path, qint64 *width, qint64 *height)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(26);
    if (h.size() < 26 || h[0] != 'B' || h[1] != 'M')
        return false;
    auto u32 = [&h](int at) {
        return quint32(quint8(h[at])) | quint32(quint8(h[at + 1])) << 8 | quint32(quint8(h[at + 2])) << 16
               | quint32(quint8(h[at + 3])) << 24;
    };
    const quint32 headerSize = u32(14);
    if (headerSize == 12) { // the old core header: 16-bit sizes
        *width = quint16(quint8(h[18]) | quint8(h[19]) << 8);
        *height = quint16(quint8(h[20]) | quint8(h[21]) << 8);
    } else {
        *width = qint32(u32(18));
        *height = qAbs(qint64(qint32(u32(22))));
    }
    return *width > 0 && *height > 0;
}

} // namespace

ThumbnailLoader::ThumbnailLoader(int threads, QObject *parent) : QObject(parent)
{
    if (threads <= 0)
        threads = std::clamp(QThread::idealThreadCount(), 1, 4);
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
        ++m_batch;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

quint64 ThumbnailLoader::start(const QStringList &paths, const std::vector<int> &first)
{
    quint64 batch;
    {
        std::lock_guard lock(m_mutex);
        batch = ++m_batch;
        m_paths = paths;
        m_taken.assign(size_t(paths.size()), 0);
        m_queue.clear();
        for (int row : first)
            if (row >= 0 && row < paths.size() && !m_taken[size_t(row)]) {
                m_taken[size_t(row)] = 1;
                m_queue.push_back(row);
            }
        for (int row = 0; row < paths.size(); ++row)
            if (!m_taken[size_t(row)])
                m_queue.push_back(row);
    }
    m_wake.notify_all();
    return batch;
}

void ThumbnailLoader::prioritize(const std::vector<int> &rows)
{
    std::lock_guard lock(m_mutex);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const auto at = std::find(m_queue.begin(), m_queue.end(), *it);
        if (at == m_queue.end())
            continue; // done or being made
        m_queue.erase(at);
        m_queue.push_front(*it);
    }
}

void ThumbnailLoader::cancel()
{
    std::lock_guard lock(m_mutex);
    ++m_batch;
    m_queue.clear();
}

bool ThumbnailLoader::busy() const
{
    std::lock_guard lock(m_mutex);
    return !m_queue.empty() || m_running > 0;
}

void ThumbnailLoader::work()
{
    for (;;) {
        int row;
        QString path;
        quint64 batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            row = m_queue.front();
            m_queue.pop_front();
            path = m_paths.value(row);
            batch = m_batch.load();
            ++m_running;
        }
        const QImage cell = makeCell(path);
        bool last = false;
        {
            std::lock_guard lock(m_mutex);
            --m_running;
            last = m_queue.empty() && m_running == 0 && batch == m_batch.load();
        }
        // A cell of a cancelled batch is dropped here and again by the receiver.
        if (batch == m_batch.load() && !cell.isNull())
            emit thumbnailReady(batch, row, cell);
        if (last)
            emit batchFinished(batch);
    }
}

QImage ThumbnailLoader::makeCell(const QString &path)
{
    qint64 w = 0, h = 0;
    if (!bmpHeaderSize(path, &w, &h) || w * h > kMaxPixels)
        return QImage();
    QImage picture;
    ov::formats::PixelFormat format;
    QString error;
    if (!ov::formats::readBmpFile(path, &picture, &format, &error) || picture.isNull())
        return QImage();
    QImage cell(kCell, kCell, QImage::Format_RGB32);
    cell.fill(Qt::white);
    const QRect r = ov::formats::thumbnailRect(picture.width(), picture.height(), kCell, kCell);
    if (r.width() <= 0 || r.height() <= 0)
        return cell;
    // Smooth scaling down averages every source pixel of a target pixel's area.
    const QImage scaled = picture.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&cell);
    p.drawImage(r.topLeft(), scaled);
    return cell;
}

} // namespace ov::explorer
