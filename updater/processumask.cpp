#include "updater/processumask.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const mode_t mostPrivate = 077;

// The mask on the "Umask:" line, in octal; -1 without a line that reads.
int umaskFromStatus(const QString &statusPath)
{
    QFile status(statusPath);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("Umask:"))
            continue;
        bool ok = false;
        const int mask = line.mid(int(sizeof "Umask:") - 1).trimmed().toInt(&ok, 8);
        return ok && mask >= 0 && mask <= 0777 ? mask : -1;
    }
    return -1;
}

// The child does nothing but what is safe after a fork in a process with
// threads: it reads its mask and writes it into the pipe.
int umaskFromChild()
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const mode_t mask = ::umask(0);
        const ssize_t written = ::write(pipeEnds[1], &mask, sizeof mask);
        ::_exit(written == ssize_t(sizeof mask) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    mode_t mask = 0;
    ssize_t got = -1;
    if (child > 0) {
        got = ::read(pipeEnds[0], &mask, sizeof mask);
        while (got < 0 && errno == EINTR)
            got = ::read(pipeEnds[0], &mask, sizeof mask);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
            continue;
    }
    ::close(pipeEnds[0]);
    return got == ssize_t(sizeof mask) ? int(mask & 0777) : -1;
}

} // namespace

mode_t processUmask(const QString &statusPath)
{
    int mask = umaskFromStatus(statusPath);
    if (mask < 0)
        mask = umaskFromChild();
    return mask < 0 ? mostPrivate : mode_t(mask);
}
