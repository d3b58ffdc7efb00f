#ifndef SUPPORT_WARMPOOL_H
#define SUPPORT_WARMPOOL_H

// Runs a piece of work once on the calling thread and once on every thread
// a thread pool may run, and keeps those threads for as long as the object
// lives: a count of the heap before and after a later task on the pool
// then sees what the task left, not the caches a thread makes for itself
// the first time it draws (its fonts, its glyphs).
//
// The pool starts a thread only when none of its threads waits for work,
// and a thread that waits longer than the pool's expiry time ends, so that
// the next task may run on a new one, its caches empty, whenever the
// machine is busy enough to hold the pool's threads back. Here every thread
// the pool may have runs the work at the same moment (each waits for all
// the others before it starts), so the pool has all of them, and none
// expires until the object goes: the pool then never starts another.
//
// The pool must be idle meanwhile: nothing else may hand it work. Where it
// cannot start all its threads within a minute (another task holds some),
// none runs the work and isWarm() is false.

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class WarmPool
{
public:
    WarmPool(QThreadPool *pool, const std::function<void()> &work)
        : m_pool(pool),
          m_expiry(pool->expiryTimeout())
    {
        pool->setExpiryTimeout(-1);
        work();
        const int threads = pool->maxThreadCount();
        // Shared with the pool's tasks, which may still be returning from
        // it when this constructor has.
        auto meeting = std::make_shared<Meeting>();
        for (int i = 0; i < threads; ++i) {
            pool->start([meeting, threads, work]() {
                std::unique_lock<std::mutex> lock(meeting->mutex);
                ++meeting->arrived;
                meeting->changed.notify_all();
                meeting->changed.wait(lock, [&] { return meeting->arrived == threads || meeting->abandoned; });
                const bool run = !meeting->abandoned;
                lock.unlock();
                if (run)
                    work();
                lock.lock();
                ++meeting->done;
                meeting->changed.notify_all();
            });
        }
        std::unique_lock<std::mutex> lock(meeting->mutex);
        if (!meeting->changed.wait_for(lock, std::chrono::minutes(1), [&] { return meeting->arrived == threads; }))
            meeting->abandoned = true;
        meeting->changed.notify_all();
        m_warm = !meeting->abandoned;
        // Those that arrived run the work or give up; those still queued
        // behind a busy thread give up when they come.
        meeting->changed.wait(lock, [&] { return meeting->done == meeting->arrived; });
    }
    ~WarmPool() { m_pool->setExpiryTimeout(m_expiry); }
    WarmPool(const WarmPool &) = delete;
    WarmPool &operator=(const WarmPool &) = delete;

    bool isWarm() const { return m_warm; }

private:
    struct Meeting
    {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        int done = 0;
        bool abandoned = false;
    };

    QThreadPool *m_pool;
    int m_expiry;
    bool m_warm = false;
};

#endif // SUPPORT_WARMPOOL_H
