#ifndef SUPPORT_PEAKMEMORY_H
#define SUPPORT_PEAKMEMORY_H

// How far the process's resident memory rose above where it stood at a
// start, at its highest: the kernel's high-water mark (VmHWM), set back to
// the memory resident at the start (/proc/self/clear_refs), less that
// memory. Counts every allocation, the sanitizers' too, and any buffer that
// was freed again before the end.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

class PeakMemory
{
public:
    // False when the mark cannot be set back: nothing can be measured then.
    bool start()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            return false;
        clear.close();
        m_start = statusKiB("VmRSS:");
        return m_start > 0;
    }

    // In bytes.
    qint64 growth() const { return (statusKiB("VmHWM:") - m_start) * 1024; }

private:
    static qint64 statusKiB(const QByteArray &field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    qint64 m_start = 0;
};

#endif // SUPPORT_PEAKMEMORY_H
