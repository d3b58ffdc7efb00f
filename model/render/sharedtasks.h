#ifndef SHAREDTASKS_H
#define SHAREDTASKS_H

#include <functional>

class QThreadPool;

// Runs a number of tasks at once on the worker threads of a pool and on the
// calling thread, and returns when every one has ended: the bands of one
// paint, say.
//
// The calling thread takes tasks too, until none is left to take, and then
// waits only for the tasks that workers have taken and are running: a call
// from a worker of the same pool, or while the pool is busy, cannot wait on
// tasks that no thread will start. Each pool has a queue of its own: a
// worker of one pool never runs the tasks handed to another.
//
// A task that throws ends no thread: the tasks not started yet are dropped,
// those running are waited for, and then the first exception thrown is
// thrown again to the caller. The tasks may thus refer to the caller's
// stack whatever happens: none runs once run() has returned or thrown.
//
// Every hand-over between threads (the tasks out, the end of each back)
// goes through a lock of the standard library: whatever a task reads was
// written before run() was called, and whatever it writes is seen by the
// caller after run() returns, in a way a race detector follows as well.
// The pool's own queue carries no data: its jobs only take tasks from here.
class SharedTasks
{
public:
    // task(0) ... task(count - 1), each once at most (all of them unless
    // one throws), in no particular order and on no particular thread; one
    // thread per task at most. Nothing for a count of 0 or less. The pool
    // must outlive the call.
    static void run(QThreadPool *pool, int count, const std::function<void(int)> &task);

    // How many threads a run on the pool may keep busy at once: the pool's
    // limit, but no more than the processors this process may run on (its
    // affinity, which a launcher such as taskset narrows), and at least 1.
    static int threadsFor(const QThreadPool *pool);
    // The processors this process may run on; at least 1.
    static int usableProcessors();
};

#endif // SHAREDTASKS_H
