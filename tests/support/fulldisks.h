#ifndef SUPPORT_FULLDISKS_H
#define SUPPORT_FULLDISKS_H

// Full disks over folders, for the test and the programs it starts while
// the value lives: each folder covered gets a file system of one page
// (tmpfs), filled, so that a write into it fails for want of space as on a
// full disk, where a file size limit would fail it for its size. Or a disk
// of a size of its own, to be filled once the test has put its files on
// it, leaving room for a part of a write: the write then fails in its
// middle, as on a disk that fills up.
//
// The mounts are made in a mount namespace of the test's own thread,
// entered when the value is made, private so that none of it reaches the
// machine; programs started from that thread afterwards share it. Needs
// the right to make one (root): without it isActive() is false. The
// mounts go with the value; the namespace stays until the process ends.
// GUI thread only.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

class FullDisks
{
public:
    FullDisks()
        : m_active(enterOwnNamespace())
    {
    }
    ~FullDisks()
    {
        for (auto folder = m_covered.crbegin(); folder != m_covered.crend(); ++folder)
            ::umount2(QFile::encodeName(*folder).constData(), MNT_DETACH);
    }

    FullDisks(const FullDisks &) = delete;
    FullDisks &operator=(const FullDisks &) = delete;

    bool isActive() const { return m_active; }

    // Covers the folder (which must exist) with a full disk; what it held
    // is out of sight until the value goes. False when that failed.
    bool cover(const QString &folder)
    {
        if (!coverWithDisk(folder, pageBytes))
            return false;
        // One page: the file that takes it leaves no room for a byte more.
        QFile filler(folder + QStringLiteral("/filler"));
        return filler.open(QIODevice::WriteOnly) && filler.write(QByteArray(pageBytes, 'f')) == pageBytes
            && filler.flush() && filler.write("f", 1) >= 0 && !filler.flush();
    }

    // Covers the folder with an empty disk of `bytes`, in whole pages.
    bool coverWithDisk(const QString &folder, qint64 bytes)
    {
        const QByteArray path = QFile::encodeName(folder);
        const QByteArray size = "size=" + QByteArray::number((bytes + pageBytes - 1) / pageBytes * pageBytes);
        if (!m_active || ::mount("loomdraw-full", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, size.constData()) != 0)
            return false;
        m_covered.append(folder);
        return true;
    }

    // Fills the disk of the folder up to `room` bytes (whole pages) with the
    // file "filler". False when it had less room than that.
    static bool fill(const QString &folder, qint64 room)
    {
        struct statvfs disk;
        if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
            return false;
        const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
        const qint64 left = (room + pageBytes - 1) / pageBytes * pageBytes;
        QFile filler(folder + QStringLiteral("/filler"));
        return free >= left && filler.open(QIODevice::WriteOnly) && filler.resize(0)
            && filler.write(QByteArray(int(free - left), 'f')) == free - left && filler.flush();
    }

private:
    static bool enterOwnNamespace()
    {
        static const bool entered = ::unshare(CLONE_NEWNS) == 0
            && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return entered;
    }

    static constexpr qint64 pageBytes = 4096;

    bool m_active;
    QStringList m_covered;
};

#endif // SUPPORT_FULLDISKS_H
