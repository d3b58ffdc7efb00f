#ifndef PNGFILE_H
#define PNGFILE_H

// Looks inside a PNG file's compressed picture data.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace pngfile {

// The class of deflate level that the picture data was compressed at, as
// the zlib header of the first IDAT chunk records it: 0 the fastest levels
// (0 and 1), 1 fast (2 to 5), 2 the default (6), 3 the slowest (7 to 9);
// -1 for a file that is no PNG or has no picture data.
inline int deflateLevelClass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return -1;
    int at = 8;
    while (at + 8 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IDAT")
            return at + 10 <= bytes.size() ? (quint8(bytes.at(at + 9)) >> 6) : -1;
        at += 12 + int(length);
    }
    return -1;
}

} // namespace pngfile

#endif // PNGFILE_H
