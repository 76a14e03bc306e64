#include "explorer/ThumbnailLoader.h"

#include "formats/BmpCodec.h"
#include "formats/Conversion.h"
#include "formats/IcoCodec.h"
#include "platform/RegularFile.h"
#include "formats/PixelFormat.h"

#include <QFile>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstring>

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

// Three bytes a pixel to four, in one pass.
QImage expandTo32(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const bool bgr = image.format() == QImage::Format_BGR888;
    const int r = bgr ? 2 : 0, b = bgr ? 0 : 2;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *s = image.constScanLine(y);
        auto *d = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x, s += 3)
            d[x] = 0xff000000u | uint(s[r]) << 16 | uint(s[1]) << 8 | uint(s[b]);
    }
    return out;
}

// Half the size in both directions, every output pixel the mean of its 2 x 2 source pixels
// (an exact area average); 24-bit rows are read as they are, so no full-size conversion is
// needed first. Odd last rows and columns are left out, as a box of them would be partial.
QImage halveTo32(const QImage &image)
{
    const int w = image.width() / 2, h = image.height() / 2;
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const QImage::Format f = image.format();
    const int step = (f == QImage::Format_BGR888 || f == QImage::Format_RGB888) ? 3 : 4;
    // Byte offsets of red, green and blue within a pixel.
    int r = 2, g = 1, b = 0; // RGB32 and BGR888 in memory: blue, green, red (little endian)
    if (f == QImage::Format_RGB888) {
        r = 0;
        b = 2;
    }
    for (int y = 0; y < h; ++y) {
        const uchar *a = image.constScanLine(2 * y), *c = image.constScanLine(2 * y + 1);
        auto *d = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x, a += 2 * step, c += 2 * step) {
            const uint red = (uint(a[r]) + a[r + step] + c[r] + c[r + step] + 2) >> 2;
            const uint green = (uint(a[g]) + a[g + step] + c[g] + c[g + step] + 2) >> 2;
            const uint blue = (uint(a[b]) + a[b + step] + c[b] + c[b + step] + 2) >> 2;
            d[x] = 0xff000000u | red << 16 | green << 8 | blue;
        }
    }
    return out;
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

quint64 ThumbnailLoader::start(const QStringList &paths, const std::vector<int> &first, int iconSize)
{
    quint64 batch;
    {
        std::lock_guard lock(m_mutex);
        batch = ++m_batch;
        m_iconSize = iconSize;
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
        int iconSize;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            row = m_queue.front();
            m_queue.pop_front();
            path = m_paths.value(row);
            batch = m_batch.load();
            iconSize = m_iconSize;
            ++m_running;
        }
        const QImage cell = path.isEmpty() ? QImage() : iconSize > 0 ? makeIcon(path, iconSize) : makeCell(path);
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

QImage ThumbnailLoader::makeIcon(const QString &path, int size)
{
    QByteArray data;
    QString error;
    QImage icon;
    // Icon files are small; a large one is no icon worth reading for a list.
    if (!ov::platform::readRegularFile(path, 4 << 20, &data, &error) || !ov::formats::decodeIco(data, &icon, &error)
        || icon.isNull())
        return QImage();
    if (icon.width() > size || icon.height() > size)
        icon = icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return icon;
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
    // Smooth scaling down averages every source pixel of a target pixel's area. Qt's area
    // scaler works on 32-bit pixels: three-byte rows would be converted inside it at three
    // times the cost of converting them first.
    // Halving first while the picture is at least twice the box keeps the averaging exact
    // and leaves the general scaler a quarter of the pixels.
    auto halvable = [&r](const QImage &p) {
        const QImage::Format f = p.format();
        return (f == QImage::Format_BGR888 || f == QImage::Format_RGB888 || f == QImage::Format_RGB32)
               && p.width() >= 2 * r.width() && p.height() >= 2 * r.height();
    };
    while (halvable(picture))
        picture = halveTo32(picture);
    if (picture.format() == QImage::Format_BGR888 || picture.format() == QImage::Format_RGB888)
        picture = expandTo32(picture); // the common 24-bit bitmap, faster than the general conversion
    else if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32
             && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QImage scaled = picture.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32); // onto white: no transparency left
    for (int y = 0; y < scaled.height(); ++y)
        std::memcpy(cell.scanLine(r.top() + y) + r.left() * 4, scaled.constScanLine(y), size_t(scaled.width()) * 4);
    return cell;
}

} // namespace ov::explorer
