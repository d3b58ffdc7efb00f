/*
 * Keeps the record of recovery copies as a JSON array on disk: the constructor reads it once, each
 * change edits the in-memory list and rewrites the whole file through writeWholeFile, and an
 * emptied record removes its file. An entry marks its temporary file by the path the system
 * reports for the open descriptor and by device and inode from fstat, and marks its bytes by their
 * size and SHA-1. Both checks use lstat, so a link at the path never passes.
 */
#include "app/recoveryrecord.h"

#include "model/files/filehelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond the entries of any number of stops.
const qint64 maximumRecordBytes = 16 << 20;

// Tells cut or damaged bytes, and is quick: a stop runs against a session
// manager's time-out. Nothing to guard against forgery: whoever may write
// these folders may write the copies themselves.
QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// The file an open descriptor writes, as the system names it; empty when it
// does not tell.
QString pathOfDescriptor(int descriptor)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    // readlink adds no terminating zero, so the length is used. A length that fills the buffer may
    // be cut, and a target that is not an absolute path names no file; both give an empty path.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target || target[0] != '/')
        return QString();
    return QFile::decodeName(QByteArray(target, int(length)));
}

// 64-bit numbers as text: a JSON number holds 53 bits.
QString numberText(quint64 number)
{
    return QString::number(number);
}

quint64 textNumber(const QJsonValue &value)
{
    // A missing or non-text value reads as 0, because toString gives an empty text and toULongLong
    // of an empty text gives 0.
    return value.toString().toULongLong();
}

QJsonObject objectOf(const RecoveryRecord::Entry &entry)
{
    return QJsonObject{{QStringLiteral("copy"), entry.copy},
                       {QStringLiteral("name"), entry.name},
                       {QStringLiteral("temporary"), entry.temporary},
                       {QStringLiteral("device"), numberText(entry.device)},
                       {QStringLiteral("inode"), numberText(entry.inode)},
                       {QStringLiteral("size"), numberText(quint64(entry.size))},
                       {QStringLiteral("sha1"), QString::fromLatin1(entry.digest.toHex())}};
}

RecoveryRecord::Entry entryOf(const QJsonObject &object)
{
    RecoveryRecord::Entry entry;
    entry.copy = object.value(QStringLiteral("copy")).toString();
    entry.name = object.value(QStringLiteral("name")).toString();
    entry.temporary = object.value(QStringLiteral("temporary")).toString();
    entry.device = textNumber(object.value(QStringLiteral("device")));
    entry.inode = textNumber(object.value(QStringLiteral("inode")));
    entry.size = qint64(textNumber(object.value(QStringLiteral("size"))));
    entry.digest = QByteArray::fromHex(object.value(QStringLiteral("sha1")).toString().toLatin1());
    return entry;
}

} // namespace

RecoveryRecord::Entry RecoveryRecord::Entry::beforeWriting(const QString &copy, const QString &name, int descriptor,
                                                           const QByteArray &bytes)
{
    Entry entry;
    entry.copy = copy;
    entry.name = name;
    entry.temporary = pathOfDescriptor(descriptor);
    struct stat status;
    // When fstat fails, device and inode stay 0.
    if (::fstat(descriptor, &status) == 0) {
        entry.device = quint64(status.st_dev);
        entry.inode = quint64(status.st_ino);
    }
    // The size and digest are those of the bytes about to be written. A whole file matches them,
    // and a cut one fails at least the size check.
    entry.size = bytes.size();
    entry.digest = digestOf(bytes);
    return entry;
}

bool RecoveryRecord::Entry::isItsFileAt(const QString &path) const
{
    struct stat status;
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && quint64(status.st_dev) == device && quint64(status.st_ino) == inode;
}

bool RecoveryRecord::Entry::holdsTheBytesAt(const QString &path) const
{
    struct stat status;
    // The size is compared before anything is read, so a cut file is rejected without reading it.
    // The read is then bounded by that size.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || qint64(status.st_size) != size)
        return false;
    QByteArray bytes;
    return readRegularFile(path, size, &bytes) && bytes.size() == size && digestOf(bytes) == digest;
}

RecoveryRecord::RecoveryRecord(const QString &fileName)
    : m_fileName(fileName)
{
    QByteArray text;
    // When readRegularFile refuses the file, the record starts empty. Text that is not a JSON
    // array parses to an empty array, and elements that are not objects are skipped.
    if (!readRegularFile(fileName, maximumRecordBytes, &text))
        return;
    for (const QJsonValue &value : QJsonDocument::fromJson(text).array()) {
        if (value.isObject())
            m_entries.append(entryOf(value.toObject()));
    }
}

bool RecoveryRecord::append(const Entry &entry)
{
    m_entries.append(entry);
    return write();
}

bool RecoveryRecord::replace(int index, const Entry &entry)
{
    // index must lie within entries().
    m_entries[index] = entry;
    return write();
}

bool RecoveryRecord::removeAt(int index)
{
    m_entries.removeAt(index);
    return write();
}

void RecoveryRecord::clear()
{
    m_entries.clear();
    // Unlike write(), this reports no failure and leaves failure() as it was.
    QFile::remove(m_fileName);
}

bool RecoveryRecord::write()
{
    m_failure.clear();
    if (m_entries.isEmpty())
        return QFile::remove(m_fileName) || !QFileInfo::exists(m_fileName);
    QJsonArray array;
    for (const Entry &entry : qAsConst(m_entries))
        array.append(objectOf(entry));
    if (!QDir().mkpath(QFileInfo(m_fileName).path())) {
        m_failure = QStringLiteral("its folder cannot be made");
        return false;
    }
    if (writeWholeFile(m_fileName, QJsonDocument(array).toJson(QJsonDocument::Compact), &m_failure))
        return true;
    // writeWholeFile may fail without giving a reason, so a fallback keeps failure() non-empty
    // whenever write() returns false.
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("refused");
    return false;
}
