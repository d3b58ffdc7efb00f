#ifndef POOLBLOCKER_H
#define POOLBLOCKER_H

// Keeps every thread of a thread pool busy until released, so that what is
// handed to the pool meanwhile waits in its queue: a test sees work begun
// and not yet done, however fast the machine, and lets it run when it
// chooses. Work run through SharedTasks is not held up: its caller runs
// the tasks itself.
//
// The blocking tasks take their semaphores from a list under a lock of the
// standard library, not through the pool's queue, whose own locks a race
// detector does not see: what they share with the test is handed over in a
// way it follows.

#include <QSemaphore>
#include <QThreadPool>

#include <deque>
#include <memory>
#include <mutex>

class PoolBlocker
{
public:
    explicit PoolBlocker(QThreadPool *pool)
        : m_threads(pool->maxThreadCount()),
          m_semaphores(std::make_shared<Semaphores>())
    {
        {
            const std::lock_guard<std::mutex> lock(handedOverMutex());
            for (int i = 0; i < m_threads; ++i)
                handedOver().push_back(m_semaphores);
        }
        // One blocker is made at a time, and the tasks of each have taken
        // their semaphores before the next is made.
        for (int i = 0; i < m_threads; ++i) {
            pool->start([]() {
                std::shared_ptr<Semaphores> semaphores;
                {
                    const std::lock_guard<std::mutex> lock(handedOverMutex());
                    semaphores = handedOver().front();
                    handedOver().pop_front();
                }
                semaphores->started.release();
                semaphores->release.acquire();
            });
        }
        m_semaphores->started.acquire(m_threads);
    }
    ~PoolBlocker() { release(); }
    PoolBlocker(const PoolBlocker &) = delete;
    PoolBlocker &operator=(const PoolBlocker &) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_semaphores->release.release(m_threads);
    }

private:
    struct Semaphores
    {
        QSemaphore started;
        QSemaphore release;
    };
    static std::mutex &handedOverMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::deque<std::shared_ptr<Semaphores>> &handedOver()
    {
        static std::deque<std::shared_ptr<Semaphores>> semaphores;
        return semaphores;
    }

    const int m_threads;
    // Shared with the blocking tasks, which may still be waking up in them
    // when this object goes.
    std::shared_ptr<Semaphores> m_semaphores;
    bool m_released = false;
};

#endif // POOLBLOCKER_H
