#include "model/render/sharedtasks.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {

// One call's tasks. next is read and written under the queues' lock,
// finished and failure under the batch's own.
struct Batch
{
    std::function<void(int)> task;
    int count = 0;
    int next = 0;
    int finished = 0;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable allFinished;
};

using Queue = std::deque<std::shared_ptr<Batch>>;

// Each pool's batches with tasks left to take, oldest first. A pool's queue
// goes when it is empty, so that a pool deleted after its last call leaves
// nothing behind for a new one at its address.
std::mutex queuesMutex;
std::map<const QThreadPool *, Queue> queues;

// Counts a task finished however it ends; the last one wakes the caller.
class FinishedTask
{
public:
    explicit FinishedTask(Batch &batch)
        : m_batch(batch)
    {
    }
    FinishedTask(const FinishedTask &) = delete;
    FinishedTask &operator=(const FinishedTask &) = delete;
    ~FinishedTask()
    {
        const std::lock_guard<std::mutex> lock(m_batch.mutex);
        if (++m_batch.finished == m_batch.count)
            m_batch.allFinished.notify_all();
    }

private:
    Batch &m_batch;
};

// Takes the next task of the pool's batch given, or of its oldest batch
// when none is given; false when there is none left.
bool takeTask(const QThreadPool *pool, const std::shared_ptr<Batch> &only, std::shared_ptr<Batch> *batch,
              int *index)
{
    const std::lock_guard<std::mutex> lock(queuesMutex);
    const auto found = queues.find(pool);
    if (found == queues.end())
        return false;
    Queue &queue = found->second;
    bool taken = false;
    while (!taken && !queue.empty()) {
        const auto at = only ? std::find(queue.begin(), queue.end(), only) : queue.begin();
        if (at == queue.end())
            break;
        const std::shared_ptr<Batch> candidate = *at;
        if (candidate->next < candidate->count) {
            *index = candidate->next++;
            *batch = candidate;
            taken = true;
        }
        if (candidate->next >= candidate->count)
            queue.erase(at);
    }
    if (queue.empty())
        queues.erase(found);
    return taken;
}

// After a task threw: the batch's tasks not taken yet are never started and
// count as finished; the first exception is kept for the caller.
void fail(const QThreadPool *pool, Batch &batch, std::exception_ptr error)
{
    int dropped = 0;
    {
        const std::lock_guard<std::mutex> lock(queuesMutex);
        dropped = batch.count - batch.next;
        batch.next = batch.count;
        const auto found = queues.find(pool);
        if (found != queues.end()) {
            Queue &queue = found->second;
            queue.erase(std::remove_if(queue.begin(), queue.end(),
                                       [&batch](const std::shared_ptr<Batch> &b) { return b.get() == &batch; }),
                        queue.end());
            if (queue.empty())
                queues.erase(found);
        }
    }
    const std::lock_guard<std::mutex> lock(batch.mutex);
    if (!batch.failure)
        batch.failure = std::move(error);
    // The failing task itself is counted by its own guard, after this.
    batch.finished += dropped;
}

void runTask(const QThreadPool *pool, const std::shared_ptr<Batch> &batch, int index)
{
    const FinishedTask finished(*batch);
    try {
        batch->task(index);
    } catch (...) {
        fail(pool, *batch, std::current_exception());
    }
}

// A job of the pool: it runs one task of the pool's oldest batch, or
// nothing when other threads have taken them all. The job carries nothing
// and is made and deleted inside Qt: the pool hands nothing over.
void runOldestTask(const QThreadPool *pool)
{
    std::shared_ptr<Batch> batch;
    int index = 0;
    if (takeTask(pool, nullptr, &batch, &index))
        runTask(pool, batch, index);
}

} // namespace

void SharedTasks::run(QThreadPool *pool, int count, const std::function<void(int)> &task)
{
    if (count <= 0)
        return;
    auto batch = std::make_shared<Batch>();
    batch->task = task;
    batch->count = count;
    {
        const std::lock_guard<std::mutex> lock(queuesMutex);
        queues[pool].push_back(batch);
    }
    for (int i = 1; i < count; ++i)
        pool->start([pool]() { runOldestTask(pool); });
    std::shared_ptr<Batch> taken;
    int index = 0;
    while (takeTask(pool, batch, &taken, &index))
        runTask(pool, taken, index);
    std::unique_lock<std::mutex> lock(batch->mutex);
    batch->allFinished.wait(lock, [&batch]() { return batch->finished == batch->count; });
    if (batch->failure)
        std::rethrow_exception(batch->failure);
}

int SharedTasks::threadsFor(const QThreadPool *pool)
{
    const int limit = pool ? pool->maxThreadCount() : 1;
    return std::max(1, std::min(limit, usableProcessors()));
}

int SharedTasks::usableProcessors()
{
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, QThread::idealThreadCount());
}
