#include "model/files/damagedfilecopy.h"

#include "model/files/filehelpers.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

// Copies are looked for this far; past it, none is made.
const int MaxCopies = 999;

QString copyName(const QString &path, int n)
{
    return path + QStringLiteral(".bak") + (n > 1 ? QString::number(n) : QString());
}

// A name a copy must not take: a file, or a link (never followed).
bool isTaken(const QString &name)
{
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

// What tells two files' bytes apart; empty when the file does not read.
QByteArray digestOf(const QString &path, qint64 maxBytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool read = streamRegularFile(path, maxBytes, [&hash](QIODevice *device) { return hash.addData(device); });
    return read ? hash.result() : QByteArray();
}

// The file's bytes as a new file of the name, which must be free; whole or
// not at all.
bool copyAs(const QString &path, qint64 maxBytes, const QString &name, QString *failure)
{
    const auto copy = [&path, maxBytes](QIODevice *target) {
        return streamRegularFile(path, maxBytes, [target](QIODevice *source) {
            QByteArray piece;
            while (!(piece = source->read(1 << 16)).isEmpty()) {
                if (target->write(piece) != piece.size())
                    return false;
            }
            return true;
        });
    };
    return saveAtomically(name, copy, QIODevice::WriteOnly | QIODevice::NewOnly, nullptr, failure);
}

} // namespace

QString DamagedFileCopy::keep(const QString &path, qint64 maxBytes, QString *failure)
{
    const QByteArray digest = digestOf(path, maxBytes);
    if (digest.isEmpty())
        return QString();
    for (int n = 1; n <= MaxCopies; ++n) {
        const QString name = copyName(path, n);
        if (!isTaken(name)) {
            if (copyAs(path, maxBytes, name, failure))
                return name;
            // Not for want of the name: no copy can be written there.
            if (!isTaken(name))
                return QString();
        }
        // A link is never taken for the copy: what it points at may change
        // or go.
        if (!QFileInfo(name).isSymLink() && digestOf(name, maxBytes) == digest)
            return name;
    }
    return QString();
}
