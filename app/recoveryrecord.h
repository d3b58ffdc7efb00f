#ifndef RECOVERYRECORD_H
#define RECOVERYRECORD_H

#include <QByteArray>
#include <QList>
#include <QString>

// The record of the recovery copies a stop writes (recoverycopies.h), from
// which the next start finds and names them. A session manager that sends
// a stop signal kills the program when it takes too long, at any point of
// a copy: so each copy is entered before a byte of it is written, with the
// hidden temporary file its bytes go into (saveAtomically), which takes
// the copy's name only once it is whole. The entry tells that file from
// any other by its identity (device and inode, which the rename to the
// copy's name keeps) and tells a whole copy from a cut one by the size and
// the digest of the bytes.
//
// The file is a JSON array of entries, read once when the object is made
// and written whole through the atomic save on every change; a file that
// cannot be read or does not hold a record reads as an empty record. The
// object owns nothing else. GUI thread only.
class RecoveryRecord
{
public:
    struct Entry
    {
        // The name the copy is to take, and the document's name its copies
        // are named after (RecoveryCopies::copyPath).
        QString copy;
        QString name;
        // The file the bytes are written into; empty when the system did
        // not tell it.
        QString temporary;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        QByteArray digest;

        // The entry of a copy whose temporary file is open as `descriptor`,
        // before `bytes` are written into it.
        static Entry beforeWriting(const QString &copy, const QString &name, int descriptor,
                                   const QByteArray &bytes);
        // The path names this entry's file (a link is never followed),
        // whole or not.
        bool isItsFileAt(const QString &path) const;
        // The path names a regular file (a link is never followed) that
        // holds exactly the entry's bytes.
        bool holdsTheBytesAt(const QString &path) const;
    };

    explicit RecoveryRecord(const QString &fileName);

    const QList<Entry> &entries() const { return m_entries; }

    // Each change is written at once; false, with the record in memory
    // changed all the same, when the file could not be written (its folder
    // is made when missing).
    bool append(const Entry &entry);
    bool replace(int index, const Entry &entry);
    bool removeAt(int index);
    // Removes the file; the record is empty afterwards.
    void clear();
    // Why the last change could not be written; empty when it was.
    QString failure() const { return m_failure; }

private:
    bool write();

    QString m_fileName;
    QList<Entry> m_entries;
    QString m_failure;
};

#endif // RECOVERYRECORD_H
