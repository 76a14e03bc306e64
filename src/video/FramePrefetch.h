#pragma once

#include <QImage>
#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace ov::video {

class AviReader;

// Frames decoded ahead of the player on a worker with its own reader of the file: the
// player asks for the frames it will show next and takes them ready when their time comes.
class FramePrefetch
{
public:
    // Null when the file does not open (the player then decodes on the spot).
    static std::unique_ptr<FramePrefetch> open(const QString &path);
    ~FramePrefetch();
    FramePrefetch(const FramePrefetch &) = delete;
    FramePrefetch &operator=(const FramePrefetch &) = delete;

    // Frames from..from+count-1 (wrapping at the end) are wanted next; older ones are dropped.
    void want(int from, int count);
    // The frame when it is ready; a null picture otherwise.
    QImage take(int k);

private:
    explicit FramePrefetch(std::unique_ptr<AviReader> reader);
    void run();

    std::unique_ptr<AviReader> m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int, QImage> m_ready;
    int m_from = 0, m_count = 0;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace ov::video
