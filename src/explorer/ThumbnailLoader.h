#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ov::explorer {

// Makes the file explorer's 140 x 140 thumbnail cells on worker threads, so a listing shows
// its names at once and the pictures as they come. Rows asked for first (the visible ones)
// are made first; a new batch cancels the old one, whose cells are never delivered.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCell = 140;
    // Pictures larger than this are left with their type picture: a thumbnail must not cost
    // hundreds of megabytes.
    static constexpr qint64 kMaxPixels = 40'000'000;

    explicit ThumbnailLoader(int threads = 0, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // Starts a batch for these files (row = index in paths); the rows in first go first.
    // iconSize 0 makes thumbnail cells of bitmaps; 16 or 32 makes the pictures of icon files
    // (".ico") at that size, for the report and icon views.
    quint64 start(const QStringList &paths, const std::vector<int> &first = {}, int iconSize = 0);
    // Moves rows to the front of the running batch (the ones scrolled into view).
    void prioritize(const std::vector<int> &rows);
    void cancel();
    quint64 batch() const { return m_batch.load(); }
    bool busy() const;

    // A white cell with the picture fitted in, centred, by area averaging; null when the file
    // is no readable bitmap or too large.
    static QImage makeCell(const QString &path);
    // An icon file's largest picture fitted into size x size; null when it cannot be read.
    static QImage makeIcon(const QString &path, int size);

signals:
    void thumbnailReady(quint64 batch, int row, const QImage &cell);
    void batchFinished(quint64 batch);

private:
    void work();

    std::vector<std::thread> m_threads;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<int> m_queue;
    QStringList m_paths;
    std::vector<char> m_taken;
    int m_running = 0;
    int m_iconSize = 0;
    std::atomic<quint64> m_batch{0};
    bool m_stop = false;
};

} // namespace ov::explorer
