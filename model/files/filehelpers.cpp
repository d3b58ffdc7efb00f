#include "model/files/filehelpers.h"

#include "model/files/filestamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString joinFilePath(QString &path)
{
    if (path.isEmpty())
        return path;
    const QChar separator = QDir::separator();
    path.replace(QLatin1Char('\\'), separator);
    path.replace(QLatin1Char('/'), separator);
    if (!QFileInfo(path).isFile() && !path.endsWith(separator))
        path.append(separator);
    return path;
}

QString absoluteFileName(const QString &name)
{
    if (name.isEmpty())
        return QString();
    // QDir and QFileInfo call a ":" name absolute (a resource): it is
    // joined to the working folder as text.
    const bool absolute = QDir::isAbsolutePath(name) && !name.startsWith(QLatin1Char(':'));
    return QDir::cleanPath(absolute ? name : QDir::currentPath() + QLatin1Char('/') + name);
}

QString ensureDirectory(QString &path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    if (!info.isDir())
        path = info.dir().path();
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path))
        return QString();
    return path;
}

QString suffixOfNameFilter(const QString &filter)
{
    const int dot = filter.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    int end = dot + 1;
    while (end < filter.size() && filter.at(end).isLetterOrNumber())
        ++end;
    return filter.mid(dot + 1, end - dot - 1);
}

QString getSaveFileNameWithSuffix(QWidget *parent, const QString &caption,
                                  const QString &dir, const QString &filter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    return execSaveDialogWithSuffix(dialog);
}

QString execSaveDialogWithSuffix(QFileDialog &dialog)
{
    // The dialog appends the default suffix itself before it checks for an
    // existing file; appending it after the dialog has closed would replace
    // "name.png" without asking when the user typed "name".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffixOfNameFilter(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &selected) {
                         dialog.setDefaultSuffix(suffixOfNameFilter(selected));
                     });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

namespace {

// The words that follow a file's name when it is not read or written.
QString fileError(const char *text)
{
    return QCoreApplication::translate("FileRead", text);
}

QString tooLargeError(qint64 maxBytes)
{
    return fileError("it is larger than %1").arg(QLocale::system().formattedDataSize(maxBytes));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Whether the status is of a regular file within the bound; *error, when
// given, tells why not.
bool isRegularFileWithin(const struct stat &status, qint64 maxBytes, QString *error = nullptr)
{
    if (S_ISDIR(status.st_mode)) {
        setError(error, fileError("it is a folder"));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        setError(error, fileError("it is not a regular file"));
        return false;
    }
    if (qint64(status.st_size) > maxBytes) {
        setError(error, tooLargeError(maxBytes));
        return false;
    }
    return true;
}

// The temporary file is the process's own; the file it replaces may be
// another user's, which root must not take over by saving it. Where only
// the group may be given (a user saving into a group's file), the group
// alone.
void keepOwner(const struct stat &old, int descriptor)
{
    struct stat now;
    if (::fstat(descriptor, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (::fchown(descriptor, old.st_uid, old.st_gid) == 0 || now.st_gid == old.st_gid)
        return;
    const int groupOnly = ::fchown(descriptor, uid_t(-1), old.st_gid);
    Q_UNUSED(groupOnly)
}

// A new file beside the one to be made, under a short name of its own
// that no other file has, with the permissions given (less the umask);
// its descriptor and name, or -1.
int createBeside(const QByteArray &target, mode_t permissions, QByteArray *temporary)
{
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = folder + ".loomdraw-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int descriptor = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// Gives the written file its name unless something has that name already.
bool placeWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

std::atomic<NewFileStepHook> newFileStepHook{nullptr};

void beginNewFileStep(NewFileStep step, const QString &path)
{
    if (const NewFileStepHook hook = newFileStepHook.load(std::memory_order_relaxed))
        hook(step, path);
}

// The system's reason for the last call that failed on this thread.
QString systemFailure()
{
    return qt_error_string(errno);
}

bool failWith(QString *failure, const QString &reason)
{
    if (failure)
        *failure = reason;
    return false;
}

// A file whose writes go straight to its descriptor and keep the system's
// reason when one fails. Qt's file device writes what the file system takes
// and names no reason when it takes only a part (a disk that fills up in
// the middle of a write), its error then reads "Unknown error"; it also
// holds pieces back in a buffer of its own, to fail them later at a flush.
template<typename File>
class WriteThrough : public File
{
public:
    using File::File;

    // Empty while every piece has been written.
    QString failure() const { return m_failure; }

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 written = 0;
        while (written < size && m_failure.isEmpty()) {
            const ssize_t done = ::write(this->handle(), data + written, size_t(size - written));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0) {
                m_failure = done < 0 ? systemFailure() : qt_error_string(ENOSPC);
                this->setErrorString(m_failure);
            } else {
                written += done;
            }
        }
        return written > 0 || size == 0 ? written : -1;
    }

private:
    QString m_failure;
};

// What is at the name (a link is not followed): nothing, or a regular file
// of at most maxBytes, whose status `status` then gets. Anything else is
// refused, with the reason: a save neither writes into a device or a FIFO
// nor puts a file in its place.
bool isNothingOrRegular(const QByteArray &name, qint64 maxBytes, struct stat *status, bool *exists,
                        QString *error)
{
    *exists = ::lstat(name.constData(), status) == 0;
    if (!*exists && errno != ENOENT) {
        setError(error, systemFailure());
        return false;
    }
    return !*exists || isRegularFileWithin(*status, maxBytes, error);
}

constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();

// Links followed in a row before a save gives up on a loop, as the system
// does.
constexpr int kMaximumLinks = 40;

// The name a replacing save writes: the path with each link at its end
// followed to where it points, also to nothing (the save then makes that
// file), so that the link stays a link. False for a loop of links or a
// link that cannot be read, with the reason.
bool followLinks(QByteArray *name, QString *failure)
{
    for (int depth = 0; depth < kMaximumLinks; ++depth) {
        struct stat status;
        if (::lstat(name->constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(name->constData(), target.data(), size_t(target.size()));
        if (length < 0 || length == target.size())
            return failWith(failure, length < 0 ? systemFailure() : qt_error_string(ENAMETOOLONG));
        target.truncate(int(length));
        if (!target.startsWith('/'))
            target.prepend(name->left(name->lastIndexOf('/') + 1));
        *name = target;
    }
    return failWith(failure, qt_error_string(ELOOP));
}

// Puts the written file, by its temporary name, in its place; the reason
// when it did not.
using Placer = std::function<QString(const QByteArray &temporary)>;

// Fills a new file beside the target with the writer, syncs it and hands
// it to `place`. A replaced file's permissions, owner and group, from
// `old`, are given to it before it takes the old one's place. Nothing is
// left beside the target when anything failed.
bool writeAndPlace(const QByteArray &target, const FileWriter &writer, QIODevice::OpenMode mode,
                   const struct stat *old, const Placer &place, FileStamp *stamp, QString *failure)
{
    QByteArray temporary;
    // The process's alone while it is written, when it replaces a file.
    const int descriptor = createBeside(target, old ? S_IRUSR | S_IWUSR : 0666, &temporary);
    if (descriptor < 0)
        return failWith(failure, systemFailure());
    QString reason;
    bool written = false;
    {
        WriteThrough<QFile> file;
        written = file.open(descriptor, (mode & ~QIODevice::NewOnly) | QIODevice::WriteOnly,
                            QFileDevice::DontCloseHandle)
            && writer(&file) && file.failure().isEmpty();
        reason = file.failure();
    }
    // The old file's permissions exactly. Qt's permission flags tell what
    // this process may do with a file: taken from them, a 0444 file that
    // root replaced came back with the owner's write permission.
    if (written && old) {
        keepOwner(*old, descriptor);
        if (::fchmod(descriptor, old->st_mode & 0777) != 0) {
            written = false;
            reason = systemFailure();
        }
    }
    // On the disk before it has its name: a full disk that the file system
    // tells only at the sync would put a short file in place of the old one.
    if (written && !old)
        beginNewFileStep(NewFileStep::Sync, QFile::decodeName(target));
    if (written && ::fsync(descriptor) != 0) {
        written = false;
        reason = systemFailure();
    }
    // Every byte is written: the rename does not change what the stamp
    // holds. Looked up by path after the rename, it could describe another
    // program's file.
    const FileStamp made = written ? FileStamp::ofDescriptor(descriptor) : FileStamp();
    if (::close(descriptor) != 0 && written) {
        written = false;
        reason = systemFailure();
    }
    if (written && !old)
        beginNewFileStep(NewFileStep::Place, QFile::decodeName(target));
    if (written) {
        reason = place(temporary);
        written = reason.isEmpty();
    }
    if (!written) {
        ::unlink(temporary.constData());
        return failWith(failure, reason);
    }
    if (stamp)
        *stamp = made;
    return true;
}

bool saveNew(const QString &path, const FileWriter &writer, QIODevice::OpenMode mode, FileStamp *stamp,
             QString *failure)
{
    const QByteArray target = QFile::encodeName(path);
    if (target.endsWith('/'))
        return failWith(failure, qt_error_string(EISDIR));
    const Placer place = [&target](const QByteArray &temporary) {
        return placeWithoutReplacing(temporary, target) ? QString() : systemFailure();
    };
    return writeAndPlace(target, writer, mode, nullptr, place, stamp, failure);
}

bool saveReplacing(const QString &path, const FileWriter &writer, QIODevice::OpenMode mode, FileStamp *stamp,
                   QString *failure)
{
    QByteArray target = QFile::encodeName(path);
    if (!followLinks(&target, failure))
        return false;
    struct stat old;
    bool exists = false;
    if (!isNothingOrRegular(target, kAnySize, &old, &exists, failure))
        return false;
    // As a write in place would be refused: a read-only file stays as it is
    // for all but root.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return failWith(failure, systemFailure());
    const Placer place = [&target](const QByteArray &temporary) {
        // Looked at again: a FIFO or a device put there while the file was
        // written is not replaced either.
        struct stat now;
        bool there = false;
        QString refused;
        if (!isNothingOrRegular(target, kAnySize, &now, &there, &refused))
            return refused;
        return ::rename(temporary.constData(), target.constData()) == 0 ? QString() : systemFailure();
    };
    return writeAndPlace(target, writer, mode, exists ? &old : nullptr, place, stamp, failure);
}

} // namespace

bool saveAtomically(const QString &path, const FileWriter &writer, QIODevice::OpenMode mode,
                    FileStamp *stamp, QString *failure)
{
    if (failure)
        failure->clear();
    if (path.isEmpty() || !writer)
        return false;
    if (mode & QIODevice::NewOnly)
        return saveNew(path, writer, mode, stamp, failure);
    return saveReplacing(path, writer, mode, stamp, failure);
}

bool isNothingOrRegularFile(const QString &path, qint64 maxBytes, QString *error)
{
    struct stat status;
    bool exists = false;
    return isNothingOrRegular(QFile::encodeName(path), maxBytes, &status, &exists, error);
}

bool renameWithoutReplacing(const QString &from, const QString &to, QString *failure)
{
    if (failure)
        failure->clear();
    if (from.isEmpty() || to.isEmpty())
        return false;
    if (!placeWithoutReplacing(QFile::encodeName(from), QFile::encodeName(to)))
        return failWith(failure, systemFailure());
    return true;
}

void setNewFileStepHook(NewFileStepHook hook)
{
    newFileStepHook.store(hook, std::memory_order_relaxed);
}

bool savePixmapToFile(const QPixmap &pixmap, const QString &fileName, QString *failure)
{
    if (failure)
        failure->clear();
    return !pixmap.isNull() && saveImageToFile(pixmap.toImage(), fileName, failure);
}

namespace {

// A picture without a single see-through pixel is written without alpha, as
// a pixmap of it would be: the file is a quarter smaller.
QImage withoutNeedlessAlpha(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    const QImage words = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < words.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(words.constScanLine(y));
        for (int x = 0; x < words.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return image;
        }
    }
    return words.convertToFormat(QImage::Format_RGB32);
}

// The PNG writer takes a quality q for the deflate level (100 - q) * 9 / 91:
// 80 is level 1, the fastest that compresses. On a page of 10,000 shapes
// it encodes in half the time of the default level 6, for a file about 4 %
// larger.
constexpr int kPngQuality = 80;

// The format the name's suffix stands for; null for a suffix of no format
// written here.
const char *imageFormatOfName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "PNG";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "JPG";
    if (suffix == QLatin1String("bmp"))
        return "BMP";
    return nullptr;
}

} // namespace

bool saveImageToFile(const QImage &image, const QString &fileName, QString *failure)
{
    if (failure)
        failure->clear();
    if (image.isNull() || fileName.isEmpty())
        return false;
    QString folder = fileName;
    ensureDirectory(folder);

    const char *named = imageFormatOfName(fileName);
    const char *format = named ? named : "PNG";
    const int quality = qstrcmp(format, "PNG") == 0 ? kPngQuality : -1;
    const QImage written = withoutNeedlessAlpha(image);
    return saveAtomically(
        fileName, [&written, format, quality](QIODevice *device) { return written.save(device, format, quality); },
        QIODevice::WriteOnly, nullptr, failure);
}

bool hasWrittenImageSuffix(const QString &fileName)
{
    return imageFormatOfName(fileName) != nullptr;
}

QByteArray readWholeFile(const QString &path)
{
    QByteArray bytes;
    readRegularFile(path, std::numeric_limits<qint64>::max(), &bytes);
    return bytes;
}

namespace {

// The whole rest of the file. The buffer holds one byte more than the
// bytes expected (or allowed): a read that fills it shows that the file is
// longer than it was, or than the bound.
bool readDescriptor(int descriptor, qint64 maxBytes, qint64 expected, QByteArray *bytes, QString *error)
{
    constexpr qint64 chunk = 1 << 20;
    qint64 filled = 0;
    qint64 capacity = qMin(expected, maxBytes) + 1;
    for (;;) {
        if (filled == capacity) {
            if (capacity > maxBytes) {
                setError(error, tooLargeError(maxBytes));
                return false;
            }
            capacity = qMin(capacity + chunk, maxBytes + 1);
        }
        bytes->resize(int(capacity));
        const ssize_t got = ::read(descriptor, bytes->data() + filled, size_t(capacity - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setError(error, qt_error_string(errno));
            return false;
        }
        if (got == 0)
            break;
        filled += got;
    }
    bytes->resize(int(filled));
    return true;
}

} // namespace

namespace {

// The descriptor of the regular file a path names, opened for reading, or
// -1. Opening a FIFO for reading waits for a writer, and a device may act
// on an open: neither is opened at all; the open does not wait for a name
// that has turned into a FIFO since it was looked at, and the descriptor
// is looked at again. `opened` tells what it reads.
int openRegularFile(const QString &path, qint64 maxBytes, struct stat *opened, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat looked;
    if (path.isEmpty() || ::stat(name.constData(), &looked) != 0) {
        setError(error, qt_error_string(path.isEmpty() ? ENOENT : errno));
        return -1;
    }
    if (!isRegularFileWithin(looked, maxBytes, error))
        return -1;
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        setError(error, qt_error_string(errno));
        return -1;
    }
    if (::fstat(descriptor, opened) != 0) {
        setError(error, qt_error_string(errno));
        ::close(descriptor);
        return -1;
    }
    if (!isRegularFileWithin(*opened, maxBytes, error)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// A descriptor read as it comes, at most maxBytes of it: a read that finds
// more fails, and so does every read after it.
class BoundedDescriptorDevice : public QIODevice
{
public:
    BoundedDescriptorDevice(int descriptor, qint64 maxBytes)
        : m_descriptor(descriptor)
        , m_maxBytes(maxBytes)
    {
    }

    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }

    // Reads and drops the rest; false when the rest cannot be read or
    // goes past the bound.
    bool readToEnd()
    {
        char chunk[1 << 14];
        for (;;) {
            const qint64 got = read(chunk, sizeof chunk);
            if (got <= 0)
                return got == 0 && !m_failed;
        }
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        // One byte more than the bound leaves shows a file past it.
        const qint64 wanted = qMin(maxSize, m_maxBytes + 1 - m_read);
        ssize_t got;
        do {
            got = ::read(m_descriptor, data, size_t(wanted));
        } while (got < 0 && errno == EINTR);
        if (got >= 0)
            m_read += got;
        if (got < 0 || m_read > m_maxBytes) {
            m_failed = true;
            setErrorString(got < 0 ? qt_error_string(errno) : tooLargeError(m_maxBytes));
            return -1;
        }
        return got;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    int m_descriptor;
    qint64 m_maxBytes;
    qint64 m_read = 0;
    bool m_failed = false;
};

} // namespace

bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, FileStamp *stamp, QString *error)
{
    bytes->clear();
    // Never above what one byte array holds, with room for the byte that
    // tells a grown file.
    maxBytes = qMin(maxBytes, qint64(std::numeric_limits<int>::max()) - 1);
    struct stat opened;
    const int descriptor = openRegularFile(path, maxBytes, &opened, error);
    if (descriptor < 0)
        return false;
    const bool whole = readDescriptor(descriptor, maxBytes, qint64(opened.st_size), bytes, error);
    if (whole && stamp)
        *stamp = FileStamp::ofDescriptor(descriptor);
    ::close(descriptor);
    if (!whole)
        bytes->clear();
    return whole;
}

bool streamRegularFile(const QString &path, qint64 maxBytes, const FileReader &reader, FileStamp *stamp,
                       QString *error)
{
    if (!reader)
        return false;
    // Room for the byte that tells a grown file.
    maxBytes = qMin(maxBytes, std::numeric_limits<qint64>::max() - 1);
    struct stat opened;
    const int descriptor = openRegularFile(path, maxBytes, &opened, error);
    if (descriptor < 0)
        return false;
    bool whole = false;
    {
        BoundedDescriptorDevice device(descriptor, maxBytes);
        // The device's own buffer would only copy every byte once more.
        if (device.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            const bool accepted = reader(&device);
            whole = accepted && !device.failed() && device.readToEnd();
            // A reader that stopped at a failed read refused for the device.
            if (device.failed())
                setError(error, device.errorString());
        }
    }
    if (whole && stamp)
        *stamp = FileStamp::ofDescriptor(descriptor);
    ::close(descriptor);
    return whole;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *failure)
{
    return saveAtomically(
        path, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }, QIODevice::WriteOnly,
        nullptr, failure);
}
