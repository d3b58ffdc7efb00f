#ifndef DAMAGEDFILECOPY_H
#define DAMAGEDFILECOPY_H

#include <QString>
#include <QtGlobal>

// Keeps the bytes of a file the program could not read as it was written
// (a damaged material library, damaged user settings) beside it, before
// anything replaces it, so that what it held can still be recovered by
// hand.
//
// The copy is "<path>.bak", or the first of "<path>.bak2", "<path>.bak3"
// and on that is free: a copy never replaces a file or a link. A file (not
// a link) that holds the same bytes already is the copy, so a file still
// damaged at the next start is kept once, while a file damaged otherwise
// later gets a copy of its own. The copy is made through the atomic save (whole or not
// at all), reading and writing a piece at a time, so a large file is never
// held in memory.
//
// Never instantiated. Any thread may call it, for a file no other thread
// writes meanwhile.
class DamagedFileCopy
{
public:
    DamagedFileCopy() = delete;

    // Where the file's bytes are kept: a new copy, or one made before that
    // holds them. Empty when the file cannot be read (only a regular file
    // of at most maxBytes is: one that is no regular file has no bytes to
    // keep, and the caller says why the file did not read) or when no copy
    // can be written, `failure` then getting the system's reason for the
    // write where it gave one.
    static QString keep(const QString &path, qint64 maxBytes, QString *failure = nullptr);
};

#endif // DAMAGEDFILECOPY_H
