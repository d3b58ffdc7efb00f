#ifndef SUPPORT_PATHKINDS_H
#define SUPPORT_PATHKINDS_H

// What a path is (a link not followed), and a path made of a kind a test
// names, for the tests of what the programs write and lock: regular
// files, links, FIFOs and device nodes, which nothing may replace, write
// into or wait on.
//
// Device nodes are made in the test's scratch folder with the numbers of
// the null device (nothing is lost should a fault write into one), which
// needs root: needsRoot() tells the rows to skip without it.

#include "support/fifowatch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// "file", "link", "fifo", "device <major>,<minor>", "socket", "folder",
// "other", or "" for nothing; a regular file's permissions follow ("file
// 444"), so that a kind that survives has kept them too.
inline QString kindAt(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    if (S_ISREG(status.st_mode))
        return QStringLiteral("file %1").arg(status.st_mode & 07777, 3, 8, QLatin1Char('0'));
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("fifo");
    if (S_ISCHR(status.st_mode))
        return QStringLiteral("device %1,%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("socket");
    return S_ISDIR(status.st_mode) ? QStringLiteral("folder") : QStringLiteral("other");
}

// Makes at a path what a kind names: "nothing", "file" (the bytes
// "theirs", mode 0644), "read-only file" (mode 0444), "fifo" (watched),
// "device", "zero" (a link to /dev/zero, for what is only ever read) or
// "link to <kind>", a link to "<path>-target" made of that kind, links to
// links included. Checks afterwards that the node at the end of the links
// is what it was, and that no one waited on a FIFO.
class MadePath
{
public:
    MadePath(const QString &path, const QString &kind)
        : m_end(path)
    {
        QString rest = kind;
        QString at = path;
        bool made = true;
        while (made && rest.startsWith(QLatin1String("link to "))) {
            rest = rest.mid(8);
            const QString target = at + QStringLiteral("-target");
            made = QFile::link(QFileInfo(target).fileName(), at);
            at = target;
        }
        m_end = at;
        m_made = made && makeNode(at, rest);
        m_before = kindAt(m_end);
    }

    static bool needsRoot(const QString &kind) { return kind.endsWith(QLatin1String("device")); }

    bool isMade() const { return m_made; }
    // Where the links end: the node, or the file a save writes.
    QString end() const { return m_end; }
    // The kind as it was made.
    QString before() const { return m_before; }
    bool survived() const { return kindAt(m_end) == m_before; }
    bool waitedOn() const { return m_fifo && m_fifo->releasedAReader(); }

private:
    bool makeNode(const QString &path, const QString &kind)
    {
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("nothing"))
            return true;
        if (kind == QLatin1String("file") || kind == QLatin1String("read-only file")) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("theirs") == 6 && file.flush()
                && ::chmod(name.constData(), kind == QLatin1String("file") ? 0644 : 0444) == 0;
        }
        if (kind == QLatin1String("fifo")) {
            m_fifo = std::make_unique<FifoWatch>(path);
            return m_fifo->isMade();
        }
        if (kind == QLatin1String("device"))
            return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        // The link itself is the end here: /dev/zero is not the test's.
        if (kind == QLatin1String("zero"))
            return QFile::link(QStringLiteral("/dev/zero"), path);
        return false;
    }

    QString m_end;
    QString m_before;
    bool m_made = false;
    std::unique_ptr<FifoWatch> m_fifo;
};

#endif // SUPPORT_PATHKINDS_H
