#ifndef SUPPORT_FULLDISKS_H
#define SUPPORT_FULLDISKS_H

// Full disks over folders, for the test and the programs it starts while
// the value lives: each folder covered gets a file system of one page
// (tmpfs), filled, so that a write into it fails for want of space as on a
// full disk, where a file size limit would fail it for its size.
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
        const QByteArray path = QFile::encodeName(folder);
        if (!m_active || ::mount("loomdraw-full", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0)
            return false;
        m_covered.append(folder);
        // One page: the file that takes it leaves no room for a byte more.
        QFile filler(folder + QStringLiteral("/filler"));
        return filler.open(QIODevice::WriteOnly) && filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()
            && filler.write("f", 1) >= 0 && !filler.flush();
    }

private:
    static bool enterOwnNamespace()
    {
        static const bool entered = ::unshare(CLONE_NEWNS) == 0
            && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return entered;
    }

    bool m_active;
    QStringList m_covered;
};

#endif // SUPPORT_FULLDISKS_H
