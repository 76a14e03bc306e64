/*
 * Decodes frames ahead of the player on a worker thread that owns its own AviReader. The player
 * calls want to set a window of frames, which wraps at the end, and take to collect decoded
 * frames. m_ready, m_from, m_count and m_stop are shared under m_mutex. m_changed wakes the worker
 * when the window changes or the object is destroyed.
 */
#include "video/FramePrefetch.h"

#include "video/AviReader.h"

namespace ov::video {

std::unique_ptr<FramePrefetch> FramePrefetch::open(const QString &path)
{
    QString error;
    // The reader's message is dropped: null alone tells the caller to decode on the spot.
    std::unique_ptr<AviReader> reader = AviReader::open(path, &error);
    if (!reader)
        return nullptr;
    return std::unique_ptr<FramePrefetch>(new FramePrefetch(std::move(reader)));
}

FramePrefetch::FramePrefetch(std::unique_ptr<AviReader> reader) : m_reader(std::move(reader))
{
    // The worker starts only once m_reader is set. m_thread is declared last, so every other
    // member exists before run begins.
    m_thread = std::thread([this] { run(); });
}

FramePrefetch::~FramePrefetch()
{
    {
        std::lock_guard lock(m_mutex);
        // The stop flag is set under the lock before notifying, so the waiting worker cannot miss
        // it. The join finishes before any member is destroyed.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void FramePrefetch::want(int from, int count)
{
    const int n = m_reader->frameCount();
    {
        std::lock_guard lock(m_mutex);
        m_from = from;
        m_count = count;
        // Frames no longer ahead are dropped.
        for (auto it = m_ready.begin(); it != m_ready.end();) {
            // This is the distance ahead of from, with wrapping. For example, with 100 frames,
            // from 98 and count 5, frame 1 is 3 ahead and stays, while frame 97 is 99 ahead and is
            // dropped.
            const int ahead = (it->first - from + n) % n;
            it = ahead < count ? std::next(it) : m_ready.erase(it);
        }
    }
    m_changed.notify_all();
}

QImage FramePrefetch::take(int k)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_ready.find(k);
    return it == m_ready.end() ? QImage() : it->second;
}

void FramePrefetch::run()
{
    const int n = m_reader->frameCount();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        int next = -1;
        // Picks the first frame of the window, in showing order, that is not yet decoded.
        for (int i = 0; i < m_count && next < 0; ++i) {
            const int k = (m_from + i) % n;
            if (!m_ready.count(k))
                next = k;
        }
        if (next < 0) {
            m_changed.wait(lock);
            continue;
        }
        // Decoding runs unlocked so that want and take do not wait for it. The result is stored
        // even if the window moved in the meantime.
        lock.unlock();
        QString error;
        QImage frame = m_reader->frame(next, &error);
        lock.lock();
        if (frame.isNull())
            frame = QImage(1, 1, QImage::Format_RGB32); // a frame that does not decode is not asked again
        m_ready[next] = frame;
    }
}

} // namespace ov::video
