#ifndef POOLBLOCKER_H
#define POOLBLOCKER_H

// Keeps every thread of a thread pool busy until released, so that what is
// handed to the pool meanwhile waits in its queue: a test sees work begun
// and not yet done, however fast the machine, and lets it run when it
// chooses. Work run through SharedTasks is not held up: its caller runs
// the tasks itself.

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

class PoolBlocker
{
public:
    explicit PoolBlocker(QThreadPool *pool)
        : m_threads(pool->maxThreadCount()),
          m_release(std::make_shared<QSemaphore>())
    {
        auto started = std::make_shared<QSemaphore>();
        for (int i = 0; i < m_threads; ++i) {
            pool->start([started, release = m_release]() {
                started->release();
                release->acquire();
            });
        }
        started->acquire(m_threads);
    }
    ~PoolBlocker() { release(); }
    PoolBlocker(const PoolBlocker &) = delete;
    PoolBlocker &operator=(const PoolBlocker &) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_release->release(m_threads);
    }

private:
    const int m_threads;
    // Shared with the blocking tasks, which may still be waking up in it
    // when this object goes.
    std::shared_ptr<QSemaphore> m_release;
    bool m_released = false;
};

#endif // POOLBLOCKER_H
