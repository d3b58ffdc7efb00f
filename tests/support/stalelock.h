#ifndef SUPPORT_STALELOCK_H
#define SUPPORT_STALELOCK_H

// The text of a lock file that a process which has ended left: as QLockFile
// writes it at that path, but naming as its holder a process that has
// ended. The lock is taken and let go to learn the text, so nothing is left
// at the path; empty when the lock could not be taken.

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QStringList>

inline QByteArray staleLockText(const QString &path)
{
    QByteArray text;
    {
        QLockFile own(path);
        QFile written(path);
        if (!own.tryLock(0) || !written.open(QIODevice::ReadOnly))
            return QByteArray();
        text = written.readAll();
    }
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    if (!ended.waitForStarted())
        return QByteArray();
    const qint64 gone = ended.processId();
    if (!ended.waitForFinished() || text.indexOf('\n') < 0)
        return QByteArray();
    return QByteArray::number(gone) + text.mid(text.indexOf('\n'));
}

#endif // SUPPORT_STALELOCK_H
