#pragma once

#include "tools/TextSearch.h"

#include <QList>
#include <QObject>
#include <QSemaphore>

#include <atomic>
#include <memory>

class QThread;

namespace ov::tools {

// Runs one text search on its own thread with its own copy of the request. Records reach
// the interface thread as queued calls that carry values, in batches (every 50 ms or 1000
// records); at most a few batches are under way, so a lagging interface pauses the worker
// instead of piling up memory. Destroying the worker stops and joins its thread; batches
// still queued then are dropped.
class TextSearchWorker : public QObject
{
    Q_OBJECT
public:
    explicit TextSearchWorker(QObject *parent = nullptr);
    ~TextSearchWorker() override;

    // False while a search runs.
    bool start(const TextSearchRequest &request);
    // Asks the search to end; it checks between blocks and entries.
    void requestStop();
    bool isRunning() const { return m_running; }
    // Blocks until the thread has ended (tests, program end).
    void wait();

    static constexpr int kBatchRecords = 1000;
    static constexpr int kBatchMilliseconds = 50;
    static constexpr int kBatchesUnderWay = 4;

signals:
    void recordsFound(const QList<ov::tools::TextSearchRecord> &batch);
    // After the last batch; placeRead is false when the place itself could not be read.
    void finished(bool stopped, bool placeRead);

private:
    void post(QList<TextSearchRecord> batch);

    QThread *m_thread = nullptr;
    std::atomic_bool m_stop{false};
    bool m_running = false;
    QSemaphore m_slots{kBatchesUnderWay};
};

} // namespace ov::tools
