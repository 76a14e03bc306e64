/*
 * Plans and carries out a list of file jobs (conversions, thumbnails, plain copies) on a small
 * pool of threads. The constructor's prepare pass refuses jobs whose source is missing, whose
 * target is the source itself, or whose target an earlier job already writes. Refused jobs stay in
 * the list and fail with their reason when run, so indices match the caller's list. The caller may
 * count existing targets and set the replace rule before run. Run hands out indices through an
 * atomic counter, stores one outcome per index, reports each finished index, and at the end syncs
 * each folder that a successful job wrote to.
 */
#include "batch/BatchRun.h"

#include "formats/Conversion.h"
#include "formats/FormatTable.h"
#include "platform/AtomicFile.h"
#include "platform/MemoryTuning.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <set>
#include <thread>

namespace ov::batch {

namespace {

QString key(const QString &path)
{
    // The absolute, cleaned path lets a relative and an absolute spelling of one file compare
    // equal, for example "a/./b.png" and "a/b.png" from the same working folder.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Two names for one file: the same spelling, or (when both exist) the same file on disk.
bool sameTarget(const QString &a, const QString &b)
{
    return key(a) == key(b) || platform::sameFileOnDisk(a, b);
}

} // namespace

BatchRun::BatchRun(std::vector<BatchJob> jobs) : m_jobs(std::move(jobs))
{
    prepare();
}

void BatchRun::prepare()
{
    std::set<QString> written;
    for (BatchJob &job : m_jobs) {
        // Jobs that the caller has already refused keep their own reason.
        if (job.kind == BatchJob::Kind::Refused)
            continue;
        const QString name = QFileInfo(job.source).fileName();
        if (!QFileInfo(job.source).isFile()) {
            job.kind = BatchJob::Kind::Refused;
            job.refusal = QStringLiteral("%1: no such file").arg(job.source);
            continue;
        }
        // Only the destination is refused when it names the source; a copyTo naming the source is
        // dropped a few lines below instead.
        if (!job.destination.isEmpty() && sameTarget(job.source, job.destination)) {
            job.kind = BatchJob::Kind::Refused;
            job.refusal = QStringLiteral("%1: the target is the source file itself").arg(name);
            continue;
        }
        // A copy onto the picture itself is simply not needed.
        if (!job.copyTo.isEmpty() && sameTarget(job.source, job.copyTo))
            job.copyTo.clear();
        // The destination is claimed before copyTo, so the first job that names a path wins and
        // any later job naming it, as destination or copy, is refused.
        const QString targets[] = {job.destination, job.copyTo};
        for (const QString &t : targets) {
            if (t.isEmpty() || job.kind == BatchJob::Kind::Refused)
                continue;
            // insert returns false in second when the key is already in the set, meaning an
            // earlier job writes that path.
            if (!written.insert(key(t)).second) {
                job.kind = BatchJob::Kind::Refused;
                job.refusal = QStringLiteral("%1: %2 is written by an earlier file of this run").arg(name, t);
            }
        }
    }
}

int BatchRun::existingTargets() const
{
    int n = 0;
    for (const BatchJob &job : m_jobs) {
        if (job.kind == BatchJob::Kind::Refused)
            continue;
        // Refused jobs are not counted, because they never write.
        if (!job.destination.isEmpty() && QFileInfo::exists(job.destination))
            ++n;
        if (!job.copyTo.isEmpty() && QFileInfo::exists(job.copyTo))
            ++n;
    }
    return n;
}

bool BatchRun::stopRequested() const
{
    // A stop comes from this run's own flag or from a shared external flag, whichever is set.
    return m_cancel.load() || (m_externalCancel && m_externalCancel->load());
}

bool BatchRun::cancelled() const
{
    return m_stopped.load();
}

int BatchRun::failures() const
{
    int n = 0;
    for (const JobOutcome &o : m_outcomes)
        n += o.state == JobOutcome::State::Failed;
    return n;
}

JobOutcome BatchRun::runJob(const BatchJob &job) const
{
    JobOutcome outcome;
    // The outcome starts as Failed, so every early return below reports a failure.
    outcome.state = JobOutcome::State::Failed;
    const bool replace = m_rule == ExistingTargets::Replace;
    QByteArray data;
    QString error;
    bool made = true;
    switch (job.kind) {
    case BatchJob::Kind::Refused:
        outcome.error = job.refusal;
        // A refused job fails with its reason and never touches the disk.
        return outcome;
    case BatchJob::Kind::Convert: {
        const formats::ConvertResult r = formats::convertFileData(job.source, job.sourceExt, job.destExt, &data);
        made = r.ok();
        error = r.error;
        break;
    }
    case BatchJob::Kind::JpegThumbnail:
    case BatchJob::Kind::BitmapThumbnail: {
        QByteArray in;
        made = formats::readFileBytes(job.source, &in, &error);
        if (made)
            made = job.kind == BatchJob::Kind::JpegThumbnail
                       ? formats::MakeJpegThumbnailData(in, &data, job.width, job.fill, job.height, &error)
                       : formats::MakeBitmapThumbnailData(in, &data, job.width, job.fill, job.height, &error);
        if (!made)
            error = QStringLiteral("%1: %2").arg(QFileInfo(job.source).fileName(), error);
        break;
    }
    case BatchJob::Kind::CopyOnly:
        break;
    }
    if (!made) {
        // When the converter gives no text, a generic message that names the source is used.
        outcome.error = error.isEmpty() ? QStringLiteral("%1: conversion failed").arg(job.source) : error;
        return outcome;
    }
    if (!job.destination.isEmpty() && !platform::writeFileRenamed(job.destination, data, replace, &outcome.error))
        return outcome;
    if (!job.copyTo.isEmpty()) {
        QByteArray picture;
        // The copy reads the source again from disk, with a limit of 2^31 bytes.
        if (!platform::readRegularFile(job.source, qint64(1) << 31, &picture, &outcome.error)
            || !platform::writeFileRenamed(job.copyTo, picture, replace, &outcome.error))
            return outcome;
    }
    outcome.state = JobOutcome::State::Done;
    return outcome;
}

void BatchRun::run(const std::function<void(int)> &finished)
{
    m_outcomes.assign(m_jobs.size(), JobOutcome());
    platform::reuseLargeBuffers();
    std::atomic<std::size_t> next{0};
    std::mutex reportLock;
    auto worker = [&] {
        for (;;) {
            // The flag is checked before each index is taken, so a cancel never interrupts a job
            // already underway; m_stopped is set only if some worker sees the stop.
            if (stopRequested()) {
                m_stopped = true;
                return;
            }
            // fetch_add gives each index to exactly one worker, even with several threads.
            const std::size_t i = next.fetch_add(1);
            if (i >= m_jobs.size())
                return;
            JobOutcome outcome = runJob(m_jobs[i]);
            // The lock serialises the writes to m_outcomes and the finished callback, so the
            // callback is never entered from two threads at once.
            std::lock_guard lock(reportLock);
            m_outcomes[i] = std::move(outcome);
            if (finished)
                finished(int(i));
        }
    };
    // Threads are capped by the job count; with 4 workers and 2 jobs there are 2 threads, one from
    // the pool plus the calling thread.
    const int threads = std::min<int>(m_workers, int(m_jobs.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    // The calling thread works as well, so with zero jobs it only takes one index that is out of
    // range and returns.
    worker();
    for (std::thread &t : pool)
        t.join();
    // One sync of every folder written to, instead of one per file.
    std::set<QString> folders;
    for (std::size_t i = 0; i < m_jobs.size(); ++i) {
        // Only jobs that succeeded add their folders; the set collapses repeats, so ten files in
        // one folder lead to one sync.
        if (!m_outcomes[i].ok())
            continue;
        if (!m_jobs[i].destination.isEmpty())
            folders.insert(QFileInfo(m_jobs[i].destination).absolutePath());
        if (!m_jobs[i].copyTo.isEmpty())
            folders.insert(QFileInfo(m_jobs[i].copyTo).absolutePath());
    }
    for (const QString &f : folders)
        platform::syncFolderEntries(f);
    platform::releaseFreeMemory();
}

} // namespace ov::batch
