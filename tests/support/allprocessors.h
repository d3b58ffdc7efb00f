#ifndef ALLPROCESSORS_H
#define ALLPROCESSORS_H

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sched.h>

// Widens the calling thread to every processor the system lets it run on,
// for as long as the object lives, undoing what a launcher such as
// `taskset -c` narrowed, for a test of what happens with several: the
// processors allowed before come back when it goes, whatever the test did
// meanwhile. Only this thread is widened; the threads it starts meanwhile
// inherit its processors, those running already keep theirs.
//
// count() is how many the thread may run on meanwhile. Where the system
// itself holds the process to fewer (a machine of one processor, a
// container's cpuset) it stays so: a test that needs several skips then.
class AllProcessors
{
public:
    AllProcessors()
    {
        CPU_ZERO(&m_before);
        if (sched_getaffinity(0, sizeof m_before, &m_before) != 0)
            return;
        m_read = true;
        // Every processor there may be: the system keeps those it allows.
        cpu_set_t every;
        CPU_ZERO(&every);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            CPU_SET(cpu, &every);
        sched_setaffinity(0, sizeof every, &every);
    }
    ~AllProcessors()
    {
        if (m_read)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    AllProcessors(const AllProcessors &) = delete;
    AllProcessors &operator=(const AllProcessors &) = delete;

    int count() const
    {
        cpu_set_t now;
        CPU_ZERO(&now);
        return sched_getaffinity(0, sizeof now, &now) == 0 ? CPU_COUNT(&now) : 1;
    }

private:
    cpu_set_t m_before;
    bool m_read = false;
};
#endif

#endif // ALLPROCESSORS_H
