// model/files: files on disk: the whole-file functions and the one atomic
// save (here), the stamp that tells whether a file changed (filestamp.h),
// the lock files (filelock.h) and the folder archive (filearchive.h). The
// updater links all but the last.
// Includes no other room of the model.

#ifndef FILEHELPERS_H
#define FILEHELPERS_H

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

class FileStamp;
class QFileDialog;
class QImage;
class QPixmap;
class QWidget;

// Small file and folder functions shared by the views, the exports, the
// skin controls and the folder archive. None of them throws; failures show
// as a false or empty result.

// Turns every "\" and "/" into the platform's directory separator and, unless
// the path names an existing file, makes it end with one separator, so that
// callers can append file names directly. Changes the caller's string and
// returns its new value; an empty path stays empty.
QString joinFilePath(QString &path);

// The name as a clean absolute path, a relative one taken from the working
// folder. A name that begins with ":" is a file of that name there: Qt would
// read it as one of the program's built-in resources, which no document is.
// An empty name stays empty.
QString absoluteFileName(const QString &name);

// Makes sure the folder of a path exists. A path that is not an existing
// folder is replaced in place by its folder part; a missing folder is created
// (one level only). Returns the folder, or an empty string when it could not
// be created. An empty path stays empty.
QString ensureDirectory(QString &path);

// The suffix (without the dot) that a save-dialog name filter such as
// "PNG Images(*.png)" stands for: the letters and digits right after the first
// ".". Empty when the filter names no suffix.
QString suffixOfNameFilter(const QString &filter);

// Asks for a file name to save to. The suffix of the selected filter is
// appended to a name typed without one, and the dialog knows that suffix
// before it accepts, so replacing an existing file is always confirmed by the
// user. Empty when the dialog was cancelled.
QString getSaveFileNameWithSuffix(QWidget *parent, const QString &caption,
                                  const QString &dir, const QString &filter);
// The same with a dialog the caller has built (and placed): runs it as a
// save dialog and returns the chosen name, empty when cancelled.
QString execSaveDialogWithSuffix(QFileDialog &dialog);

// Writes the pixmap in the format its suffix names: "jpg" and "jpeg" as JPEG,
// "bmp" as BMP, anything else (no suffix included) as PNG. Every image the
// program exports is written here, so this decides for all of them: JPEG
// at the writer's default quality, PNG at the fastest deflate level. A
// missing folder of the file is created (one level, as ensureDirectory
// does); an existing file is replaced only by a complete image. False for
// a null pixmap, an empty name or a failed write, whose reason `failure`
// gets (saveAtomically).
bool savePixmapToFile(const QPixmap &pixmap, const QString &fileName, QString *failure = nullptr);
// The same for an image; makes no pixmap, so any thread may call it.
bool saveImageToFile(const QImage &image, const QString &fileName, QString *failure = nullptr);
// The name's suffix is one whose format the two above write: "png", "jpg",
// "jpeg" or "bmp", in any case. Any other is written as PNG.
bool hasWrittenImageSuffix(const QString &fileName);

// Every file the program reads from a path is read by one of the three
// below, which open nothing but a regular file.

// The whole of a regular file as raw bytes (readRegularFile with the
// largest bound); empty for an empty path, a file it refuses or cannot read
// (and for an empty file).
QByteArray readWholeFile(const QString &path);

// The whole of a regular file (a link is followed to one) of at most
// maxBytes. Anything else is refused, before it is read: a folder, a FIFO,
// a socket, a device such as /dev/zero, a file larger than the bound (also
// one that grows past it while it is read). Never waits for a writer: a
// name that turns into a FIFO between the look and the open is opened
// without waiting and refused. False, with `bytes` empty, on a refusal or a
// failed read; on success `stamp`, when given, tells what the file was as
// it was read. On failure `error`, when given, tells why, as words that
// follow the file's name ("…: it is not a regular file"): it is a folder,
// it is not a regular file, it is larger than the bound, or the system's
// reason.
bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes,
                     FileStamp *stamp = nullptr, QString *error = nullptr);
// The same file, refused and bounded alike, handed to the reader as a
// sequential device that gives the bytes as they come from the file, so
// that no copy of the whole file is ever held. Whatever the reader leaves
// unread is read and dropped, so that the bound holds for the whole file.
// The device fails a read (-1) once the file proves longer than the bound.
// False on a refusal, a failed read, a file past the bound or a false from
// the reader; on success `stamp`, when given, tells what the file was as it
// was read. `error` as for readRegularFile; empty when the reader refused.
using FileReader = std::function<bool(QIODevice *device)>;
bool streamRegularFile(const QString &path, qint64 maxBytes, const FileReader &reader,
                       FileStamp *stamp = nullptr, QString *error = nullptr);

// The one way a file is replaced: the writer fills a temporary file beside
// it (opened with the mode, WriteOnly at least), which takes the old file's
// place only when the writer returned true and every byte reached the file
// system; a write cut short by a full disk or a file size limit is seen at
// the flush, which the final rename alone would not notice. On failure the
// old file is untouched and nothing is left beside it. The new file keeps
// the old one's permissions exactly (a 0444 file stays 0444, also when
// root replaces it), and its owner and group where the process may give
// them (root saving another user's file). A file the process may not write
// (a read-only one, for all but root) is refused, as a write in place
// would be. False for an empty path, a failed writer or a failed write. On
// success `stamp`, when given, tells what the new file is, taken from the
// written file itself before it took the old one's place: a file another
// program puts at the path a moment later does not match it.
//
// A link at the path is followed to where it points (through links to
// links, as far as the system follows them, and to a file that is not there
// yet too): that file is written, the links stay links. Only a regular file is ever replaced: where the path
// leads to anything else (a device such as /dev/null, a FIFO, a socket, a
// folder) the save is refused before anything is written, with the reason
// "it is not a regular file" (or "it is a folder"), and the node is left as
// it was; nothing is ever written into it, so no save waits for a FIFO's
// reader or writes onto a disk's device. The same for every file the
// programs write: a settings file linked to /dev/null is not written, and
// its caller names the file and the reason, rather than turned into a file
// or written through.
//
// With QIODevice::NewOnly in the mode the file is only ever made, never
// replaced: it takes its name through a rename that refuses to replace (a
// second link where the file system knows no such rename), so false also
// when the name was taken, by a file or a link (never followed), in the
// moment between the caller's look and the write; nothing is left beside
// it then either. It is written beside its name under a short name of its
// own, so a name as long as the folder takes is written too, and it has
// the permissions of any new file.
//
// On failure `failure`, when given, gets the system's reason ("No space left
// on device", "Permission denied"), empty when the system refused nothing
// (the writer gave up of its own). The writer's device writes each piece
// straight to the file, so that a write the file system takes only a part
// of (a disk that fills up in the middle of it) is told by its reason too,
// and a piece refused counts as a failed writer whatever it returns.
using FileWriter = std::function<bool(QIODevice *device)>;
bool saveAtomically(const QString &path, const FileWriter &writer,
                    QIODevice::OpenMode mode = QIODevice::WriteOnly, FileStamp *stamp = nullptr,
                    QString *failure = nullptr);

// Gives the file `from` the name `to` unless something has that name
// already, a file or a link (never followed), the way a new file of
// saveAtomically takes its name. False otherwise, `failure`, when given,
// getting the system's reason.
bool renameWithoutReplacing(const QString &from, const QString &to, QString *failure = nullptr);

// The steps of a new file (QIODevice::NewOnly) after its writer, in order.
enum class NewFileStep { Sync, Place };
// Test hook: called with the file's path as each step of a new file begins,
// on the thread that saves, so that a test can hold the program there and
// stop it as a kill would. Null, as in every normal run, calls nothing.
using NewFileStepHook = void (*)(NewFileStep step, const QString &path);
void setNewFileStepHook(NewFileStepHook hook);

// Nothing at the path, or a regular file of at most maxBytes: true. Else
// false, `error` then telling why in the words of readRegularFile (a
// folder, not a regular file, larger than the bound, or the system's
// reason). A link is not followed, and so is no regular file: for the names
// only the programs write (lock files, the updater's files), where a link,
// a FIFO or a device is none of theirs and must be neither read nor
// replaced.
bool isNothingOrRegularFile(const QString &path, qint64 maxBytes, QString *error = nullptr);

// Replaces the file's contents with the bytes, all or nothing (saveAtomically).
// False for an empty path or when the file could not be written, whose
// reason `failure` gets.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *failure = nullptr);

#endif // FILEHELPERS_H
