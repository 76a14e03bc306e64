/*
 * Runs each search on a thread made per start and hands records to the interface thread in batches
 * through queued calls. A semaphore limits the batches on the way: the worker takes a slot before
 * posting and the interface thread gives it back on delivery.
 */
#include "tools/TextSearchWorker.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

namespace ov::tools {

TextSearchWorker::TextSearchWorker(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ov::tools::TextSearchRecord>();
    qRegisterMetaType<QList<ov::tools::TextSearchRecord>>();
}

TextSearchWorker::~TextSearchWorker()
{
    requestStop();
    wait();
}

bool TextSearchWorker::start(const TextSearchRequest &request)
{
    if (m_running)
        return false;
    // The previous search's thread may still be ending after it reported finished, so it is joined
    // and freed before a new one is made.
    wait();
    m_stop = false;
    m_running = true;
    m_thread = QThread::create([this, request] {
        QList<TextSearchRecord> batch;
        QElapsedTimer sinceSent;
        sinceSent.start();
        const bool placeRead = runTextSearch(
            request,
            [&](const TextSearchRecord &r) {
                batch.append(r);
                // The time is checked only when a record arrives; with 2500 fast hits the batches
                // are 1000, 1000 and then 500 sent after the search returns.
                if (batch.size() >= kBatchRecords || sinceSent.elapsed() >= kBatchMilliseconds) {
                    post(std::move(batch));
                    batch = {};
                    sinceSent.restart();
                }
            },
            &m_stop);
        if (!batch.isEmpty())
            post(std::move(batch));
        const bool stopped = m_stop.load();
        // Queued after every batch, so finished reaches the interface after the last records.
        QMetaObject::invokeMethod(
            this,
            [this, stopped, placeRead] {
                m_running = false;
                emit finished(stopped, placeRead);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void TextSearchWorker::post(QList<TextSearchRecord> batch)
{
    // Wait for a free slot; a stop request ends the wait (the batch is then dropped).
    while (!m_slots.tryAcquire(1, 20))
        if (m_stop.load())
            return;
    QMetaObject::invokeMethod(
        this,
        [this, batch = std::move(batch)] {
            // The slot is given back when the batch arrives, letting a waiting post go on.
            m_slots.release();
            emit recordsFound(batch);
        },
        Qt::QueuedConnection);
}

void TextSearchWorker::requestStop()
{
    m_stop = true;
}

void TextSearchWorker::wait()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

} // namespace ov::tools
