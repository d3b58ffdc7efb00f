#ifndef FILELOCK_H
#define FILELOCK_H

#include <QCoreApplication>
#include <QString>

#include <memory>

class QLockFile;

// A lock file that one live process at a time holds: the single instance's
// lock in the runtime folder and the updater's in the program folder.
// QLockFile underneath, which takes over the lock of a holder that has
// died; never by age, so a live holder keeps it however long it runs.
//
// A lock file is only ever made by QLockFile, as a small regular file. To
// tell a dead holder from a live one QLockFile reads the file it finds,
// which would wait for good on a FIFO there and read a link to /dev/zero
// without end: the path is looked at first (a link is not followed) and
// anything but nothing or a small regular file is refused and left as it
// is. The look and the lock are two steps: a FIFO that another program of
// the same user puts there between them is not told.
//
// Owns the lock while it holds it, until unlock() or its end. Any thread,
// one at a time.
class FileLock
{
    Q_DECLARE_TR_FUNCTIONS(FileLock)

public:
    enum class Outcome {
        Locked, // this object holds it now
        Held,   // a live process holds it
        Failed, // it cannot be taken: failure() tells why (also a lock
                // left by a holder that has died, which cannot be removed)
    };

    // Far larger than any lock file QLockFile writes (a process id, a
    // program name and a host name, a line each).
    static constexpr qint64 maximumBytes = 64 * 1024;

    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    QString path() const { return m_path; }

    // Takes the lock at once if it can; never waits. Taken already, Locked.
    Outcome tryLock();
    bool isLocked() const;
    void unlock();

    // After Held: the holder's process id, 0 when its file does not tell.
    qint64 holder() const { return m_holder; }
    // After Failed: why, as words that follow the file's name: "it is not a
    // regular file", the system's reason ("No space left on device",
    // "Read-only file system", "Permission denied").
    QString failure() const { return m_failure; }

private:
    // Whether a lock file names a holder on this machine that has ended.
    static bool isLeftByTheDead(qint64 holder, const QString &host);
    QString reasonNoLockIsMade() const;

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    qint64 m_holder = 0;
    QString m_failure;
};

#endif // FILELOCK_H
