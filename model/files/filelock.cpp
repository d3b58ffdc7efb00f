#include "model/files/filelock.h"

#include "model/files/filehelpers.h"

#include <QLockFile>
#include <QSysInfo>

#include <cerrno>

#include <signal.h>

FileLock::FileLock(const QString &path)
    : m_path(path)
{
}

// QLockFile lets its lock go as it ends.
FileLock::~FileLock() = default;

FileLock::Outcome FileLock::tryLock()
{
    if (isLocked())
        return Outcome::Locked;
    m_holder = 0;
    m_failure.clear();
    if (!isNothingOrRegularFile(m_path, maximumBytes, &m_failure))
        return Outcome::Failed;
    auto lock = std::make_unique<QLockFile>(m_path);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return Outcome::Locked;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        QString host;
        QString program;
        if (!lock->getLockInfo(&m_holder, &host, &program))
            m_holder = 0;
        if (!isLeftByTheDead(m_holder, host))
            return Outcome::Held;
        // QLockFile could not remove it (a read-only folder): no one holds
        // it, and no one can take it.
        m_holder = 0;
    }
    m_failure = reasonNoLockIsMade();
    return Outcome::Failed;
}

bool FileLock::isLeftByTheDead(qint64 holder, const QString &host)
{
    return holder > 0 && (host.isEmpty() || host == QSysInfo::machineHostName()) && ::kill(pid_t(holder), 0) != 0
        && errno == ESRCH;
}

bool FileLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

void FileLock::unlock()
{
    m_lock.reset();
}

// QLockFile keeps no reason. A file is made beside the lock's name and
// written as QLockFile makes its own, and what the system refused is the
// reason; the writer gives up after its write, so that nothing takes the
// name and nothing is left.
QString FileLock::reasonNoLockIsMade() const
{
    QString reason;
    saveAtomically(
        m_path,
        [](QIODevice *device) {
            device->write(QByteArray(64, '\n'));
            return false;
        },
        QIODevice::WriteOnly | QIODevice::NewOnly, nullptr, &reason);
    return reason.isEmpty() ? tr("the lock file cannot be made") : reason;
}
