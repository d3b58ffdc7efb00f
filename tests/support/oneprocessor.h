#ifndef ONEPROCESSOR_H
#define ONEPROCESSOR_H

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sched.h>

// Narrows the calling thread to the first processor it may run on, as
// `taskset -c` narrows a process, for as long as the object lives; the
// processors allowed before come back when it goes, whatever the test did
// meanwhile. isNarrowed() is false when the processors could not be read
// or set, and the thread then stays as it was.
class OneProcessor
{
public:
    OneProcessor()
    {
        CPU_ZERO(&m_all);
        if (sched_getaffinity(0, sizeof m_all, &m_all) != 0 || CPU_COUNT(&m_all) == 0)
            return;
        int first = 0;
        while (!CPU_ISSET(first, &m_all))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        m_narrowed = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneProcessor()
    {
        if (m_narrowed)
            sched_setaffinity(0, sizeof m_all, &m_all);
    }
    OneProcessor(const OneProcessor &) = delete;
    OneProcessor &operator=(const OneProcessor &) = delete;

    bool isNarrowed() const { return m_narrowed; }
    // How many processors the thread could run on before.
    int allowedBefore() const { return CPU_COUNT(&m_all); }

private:
    cpu_set_t m_all;
    bool m_narrowed = false;
};
#endif

#endif // ONEPROCESSOR_H
