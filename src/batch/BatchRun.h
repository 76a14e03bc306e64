#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace ov::batch {

// One file of a run: what is made from the source and where it goes.
struct BatchJob
{
    enum class Kind { Convert, JpegThumbnail, BitmapThumbnail, CopyOnly, Refused };
    Kind kind = Kind::Convert;
    QString source;
    QString destination;      // empty for CopyOnly
    QString sourceExt;        // Convert: with dot
    QString destExt;          // Convert: with dot
    int width = 0;            // thumbnails: the box
    int height = 0;
    QRgb fill = 0xffffffff;
    QString copyTo;           // gallery: the picture's copy beside its thumbnail (empty: none)
    QString refusal;          // Refused: why
};

struct JobOutcome
{
    enum class State { NotRun, Done, Failed };
    State state = State::NotRun;
    QString error;
    bool ok() const { return state == State::Done; }
};

// What to do with targets that exist before the run.
enum class ExistingTargets { Replace, Skip };

// Runs the jobs on worker threads, two files at a time, and records one outcome per job in
// list order whatever order they finish in. Every output is made in memory and renamed into
// place; the folders written to are synced once at the end. A target that is its own source,
// or that an earlier job of the list writes, is refused before anything runs; the sources are
// only read.
class BatchRun
{
public:
    explicit BatchRun(std::vector<BatchJob> jobs);

    const std::vector<BatchJob> &jobs() const { return m_jobs; }
    // Targets (results and copies) of runnable jobs that exist already.
    int existingTargets() const;
    void setExistingTargets(ExistingTargets rule) { m_rule = rule; }
    void setWorkers(int count) { m_workers = count < 1 ? 1 : count; }
    // A flag another party raises to cancel (the command line's Ctrl+C).
    void setCancelFlag(const std::atomic<bool> *flag) { m_externalCancel = flag; }

    // Blocks until every started job has finished. finished(index) is called on a worker
    // thread, one call at a time, as each job ends.
    void run(const std::function<void(int)> &finished = {});
    // Files under way finish; no new one starts. Callable from any thread.
    void cancel() { m_cancel = true; }
    bool cancelled() const;

    // Valid after run() (read them from the thread that called run, or after finished()).
    const std::vector<JobOutcome> &outcomes() const { return m_outcomes; }
    int failures() const;

private:
    void prepare();
    JobOutcome runJob(const BatchJob &job) const;
    bool stopRequested() const;

    std::vector<BatchJob> m_jobs;
    std::vector<JobOutcome> m_outcomes;
    ExistingTargets m_rule = ExistingTargets::Skip;
    int m_workers = 2;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_stopped{false};
    const std::atomic<bool> *m_externalCancel = nullptr;
};

} // namespace ov::batch
