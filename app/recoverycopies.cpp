#include "app/recoverycopies.h"

#include "app/handovermessage.h"
#include "app/programfiles.h"
#include "app/recoveryrecord.h"
#include "editor/sketchdocumentview.h"
#include "model/files/filehelpers.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchshape.h"
#include "skin/windows/skinmessagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTextStream>
#include <QVector>

#include <cerrno>
#include <climits>
#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any list of copies; a larger note is not ours.
const qint64 maximumNoteBytes = 1 << 20;

// The test's hold (RecoveryCopies::holdVariable): the step and the copy it
// holds at, none when the variable is not set.
class Hold
{
public:
    static Hold fromEnvironment()
    {
        const QString value = qEnvironmentVariable(RecoveryCopies::holdVariable);
        const int colon = value.indexOf(QLatin1Char(':'));
        Hold hold;
        if (colon > 0) {
            hold.m_step = value.left(colon);
            hold.m_copy = value.mid(colon + 1);
        }
        return hold;
    }

    bool isArmed() const { return !m_step.isEmpty(); }

    void at(const QString &step, const QString &copy) const
    {
        if (step != m_step || copy != m_copy)
            return;
        QTextStream(stdout) << "held: " << step << Qt::endl;
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
        }
    }

private:
    QString m_step;
    QString m_copy;
};

// The hold of the stop that runs, for the steps of the atomic save.
const Hold *runningHold = nullptr;

void holdAtNewFileStep(NewFileStep step, const QString &path)
{
    if (runningHold)
        runningHold->at(step == NewFileStep::Sync ? QStringLiteral("sync") : QStringLiteral("place"), path);
}

// What one stop's copies are written with: the record they are entered in
// before their bytes, and the test's hold.
struct Writing
{
    RecoveryRecord record;
    Hold hold;
    // Why a copy could not be entered in the record: the next start will not
    // name it.
    QString recordFailure;
};

// What names the document to the user: its file, or its tab's title.
QString shownName(const SketchView *view)
{
    return view->fileName().isEmpty() ? view->title() : QDir::toNativeSeparators(view->fileName());
}

// A name or a link, dangling or not: a copy written there would replace a
// file or land wherever the link points.
bool isTaken(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Far beyond the copies of any one document.
const int maximumNumber = 10000;

// What follows the document's name in its copy's name, before the first dot.
QString mark(int number)
{
    return number == 1 ? QStringLiteral(" (recovered)") : QStringLiteral(" (recovered %1)").arg(number);
}

// A folder as an absolute path. QDir and QFileInfo take a name that begins
// with ":" for a resource: the folder is joined as text.
QString absoluteFolder(const QString &folder)
{
    return absoluteFileName(folder);
}

// The folder of a file name, made absolute.
QString folderOfFile(const QString &fileName)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    return absoluteFolder(slash < 0 ? QStringLiteral(".") : fileName.left(qMax(slash, 1)));
}

// One character of a name (a pair of surrogates is one) and the number of
// bytes it is written in.
struct Piece
{
    QString text;
    int bytes;
};
using Pieces = QVector<Piece>;

// The name's characters, each one that is no part of a file name here
// replaced by "_": a folder separator, a control character, or one the
// local encoding cannot write (the file would be made under another name).
Pieces piecesOf(const QString &name)
{
    Pieces pieces;
    pieces.reserve(name.size());
    for (int i = 0; i < name.size();) {
        const bool pair = name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const QString text = name.mid(i, pair ? 2 : 1);
        i += text.size();
        const ushort first = text.at(0).unicode();
        const QByteArray written = QFile::encodeName(text);
        if (first == '/' || first < 0x20 || first == 0x7f || QFile::decodeName(written) != text)
            pieces.append({QStringLiteral("_"), 1});
        else
            pieces.append({text, int(written.size())});
    }
    return pieces;
}

QString joined(const Pieces &pieces)
{
    QString text;
    for (const Piece &piece : pieces)
        text += piece.text;
    return text;
}

qint64 bytesOf(const Pieces &pieces)
{
    qint64 bytes = 0;
    for (const Piece &piece : pieces)
        bytes += piece.bytes;
    return bytes;
}

// Without white space at either end, nor dots at the end when `dots`.
Pieces trimmed(const Pieces &pieces, bool dots)
{
    const auto dropped = [dots](const Piece &piece, bool atEnd) {
        return piece.text.at(0).isSpace() || (atEnd && dots && piece.text == QLatin1String("."));
    };
    int begin = 0;
    int end = pieces.size();
    while (begin < end && dropped(pieces.at(begin), false))
        ++begin;
    while (end > begin && dropped(pieces.at(end - 1), true))
        --end;
    return pieces.mid(begin, end - begin);
}

// The longest name of a copy that the folder takes, in bytes as written:
// within the file system's limit on a name, and on a path with the folder.
qint64 roomIn(const QString &folder)
{
    const QByteArray written = QFile::encodeName(folder);
    long nameMax = ::pathconf(written.constData(), _PC_NAME_MAX);
    long pathMax = ::pathconf(written.constData(), _PC_PATH_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    if (pathMax <= 0)
        pathMax = PATH_MAX;
    // The separator, and the path's closing zero byte.
    return qMin(qint64(nameMax), qint64(pathMax) - written.size() - 2);
}

// Puts the work under the first name of a copy of `name` in the folder
// that is free as it takes it, `place` putting it there; the copy, or empty
// when the folder takes none.
QString placeUnderFreeName(const QString &folder, const QString &name,
                           const std::function<bool(const QString &copy)> &place)
{
    for (int number = 1; number <= maximumNumber; ++number) {
        const QString copy = RecoveryCopies::copyPath(folder, name, number);
        if (copy.isEmpty())
            return QString();
        if (isTaken(copy))
            continue;
        if (place(copy))
            return copy;
        // Another program made a file of that name meanwhile: the next
        // number. Else the folder refuses the copy.
        if (!isTaken(copy))
            return QString();
    }
    return QString();
}

// The text in two writes, between which a test may hold the program as a
// kill in the middle of a write would find it.
bool writeInHalves(QIODevice *device, const QByteArray &text, const Writing &writing, const QString &copy)
{
    const int half = text.size() / 2;
    if (device->write(text.constData(), half) != half)
        return false;
    writing.hold.at(QStringLiteral("write"), copy);
    return device->write(text.constData() + half, text.size() - half) == text.size() - half;
}

// Writes the text as a new file in the folder, under the first name free
// as it takes it; the copy, or empty when the folder takes none, `failure`
// then getting the system's reason when it gave one.
QString writeInto(Writing &writing, const QString &folder, const QString &name, const QByteArray &text,
                  bool ownerOnly, QString *failure)
{
    return placeUnderFreeName(folder, name, [&](const QString &copy) {
        bool entered = false;
        const FileWriter writer = [&](QIODevice *device) {
            const auto *file = qobject_cast<QFileDevice *>(device);
            if (ownerOnly && (!file || ::fchmod(file->handle(), S_IRUSR | S_IWUSR) != 0))
                return false;
            // Entered before a byte of it is written: a kill from here on
            // leaves what the next start finds. A record that cannot be
            // written costs only that, and is said.
            if (file) {
                if (!writing.record.append(RecoveryRecord::Entry::beforeWriting(copy, name, file->handle(), text)))
                    writing.recordFailure = writing.record.failure();
                entered = true;
            }
            return writeInHalves(device, text, writing, copy);
        };
        if (saveAtomically(copy, writer, QIODevice::WriteOnly | QIODevice::NewOnly, nullptr, failure))
            return true;
        // Nothing of it is left.
        if (entered)
            writing.record.removeAt(writing.record.entries().size() - 1);
        return false;
    });
}

// The copy an entry of the record stands for once its file is taken in,
// or empty. A whole copy under its name is named as it is (and its file
// under the temporary name, left by a placing that links first, goes); a
// whole temporary file takes the first free name of a copy beside it, the
// record told the name first, so that a start cut short finds it there; a
// cut one goes. A file that is not the entry's is never touched, and an
// entry whose file cannot take a name stays in the record for a later
// start (false in `resolved`).
QString takeIn(RecoveryRecord &record, int index, bool *resolved)
{
    *resolved = true;
    RecoveryRecord::Entry entry = record.entries().at(index);
    const bool temporary = entry.isItsFileAt(entry.temporary);
    if (entry.holdsTheBytesAt(entry.copy)) {
        if (temporary)
            QFile::remove(entry.temporary);
        return entry.copy;
    }
    if (!temporary)
        return QString();
    if (!entry.holdsTheBytesAt(entry.temporary)) {
        QFile::remove(entry.temporary);
        return QString();
    }
    const QString copy = placeUnderFreeName(folderOfFile(entry.copy), entry.name, [&](const QString &free) {
        if (free != entry.copy) {
            entry.copy = free;
            record.replace(index, entry);
        }
        return renameWithoutReplacing(entry.temporary, free);
    });
    *resolved = !copy.isEmpty();
    return copy;
}

} // namespace

QString RecoveryCopies::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovered");
}

QString RecoveryCopies::noteFile()
{
    return folder() + QStringLiteral("/new-copies");
}

QString RecoveryCopies::nameOfFile(const QString &fileName)
{
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString RecoveryCopies::copyPath(const QString &folder, const QString &name, int number)
{
    const QString in = absoluteFolder(folder);
    // The mark goes before the first dot, where the title of an opened copy
    // ends; what follows the dot still tells the copies of "page.v1" and
    // "page.v2" apart.
    Pieces title = trimmed(piecesOf(name), false);
    Pieces rest;
    for (int i = 0; i < title.size(); ++i) {
        if (title.at(i).text == QLatin1String(".")) {
            rest = trimmed(title.mid(i), true);
            title = trimmed(title.mid(0, i), false);
            break;
        }
    }
    if (title.isEmpty())
        title = piecesOf(QStringLiteral("untitled"));

    const QString end = mark(number);
    const qint64 room = roomIn(in) - QFile::encodeName(end + SketchGlobals::documentSuffix).size();
    // The rest goes first: the title is what the tab shows.
    qint64 bytes = bytesOf(title) + bytesOf(rest);
    while (bytes > room && !title.isEmpty())
        bytes -= (rest.isEmpty() ? title.takeLast() : rest.takeLast()).bytes;
    title = trimmed(title, false);
    rest = trimmed(rest, true);
    if (title.isEmpty())
        return QString();
    const QString fileName = joined(title) + end + joined(rest) + SketchGlobals::documentSuffix;
    return in.endsWith(QLatin1Char('/')) ? in + fileName : in + QLatin1Char('/') + fileName;
}

namespace {

// The copy of the view's document, or empty, with each folder that refused
// it and why.
QString writeCopy(Writing &writing, SketchDocumentView *view, QStringList *failures)
{
    const QByteArray text = view->document()->toFileText();
    const bool ownFile = !view->fileName().isEmpty() && !view->sourceDocument();
    const QString name = ownFile ? RecoveryCopies::nameOfFile(view->fileName()) : view->title();
    const auto writeIn = [&](const QString &folder, bool ownerOnly) {
        QString failure;
        const QString copy = writeInto(writing, folder, name, text, ownerOnly, &failure);
        if (copy.isEmpty())
            failures->append(QDir::toNativeSeparators(folder) + QStringLiteral(": ")
                             + (failure.isEmpty() ? QStringLiteral("refused") : failure));
        return copy;
    };
    // Beside its file, when it has one of its own.
    if (ownFile) {
        const QString copy = writeIn(folderOfFile(view->fileName()), false);
        if (!copy.isEmpty())
            return copy;
    }
    const QString data = RecoveryCopies::folder();
    if (QDir().mkpath(data)) {
        const QString copy = writeIn(data, false);
        if (!copy.isEmpty())
            return copy;
    } else {
        failures->append(QDir::toNativeSeparators(data) + QStringLiteral(": cannot be made"));
    }
    // Every user of the machine may look there. Empty when it is missing.
    const QString temporary = QDir::tempPath();
    return temporary.isEmpty() ? QString() : writeIn(temporary, true);
}

// The copies an earlier version noted, those still there; the note is gone
// afterwards.
QStringList takeOlderNote(const QString &noteFile)
{
    QByteArray noted;
    if (!readRegularFile(noteFile, maximumNoteBytes, &noted))
        return QStringList();
    QFile::remove(noteFile);
    QStringList copies;
    for (const QString &copy : handOverPaths(QString::fromUtf8(noted))) {
        if (QFileInfo(copy).isFile() && !copies.contains(copy))
            copies.append(copy);
    }
    return copies;
}

} // namespace

QString RecoveryCopies::recordFile()
{
    return folder() + QStringLiteral("/copies");
}

RecoveryCopies::Outcome RecoveryCopies::keep(const QList<SketchView *> &views)
{
    // The error stream may be a pipe whose reader went with the session:
    // writing to it must not end the program before every copy is written.
    std::signal(SIGPIPE, SIG_IGN);
    QTextStream errors(stderr);
    Writing writing{RecoveryRecord(recordFile()), Hold::fromEnvironment(), QString()};
    const bool holding = writing.hold.isArmed();
    if (holding) {
        runningHold = &writing.hold;
        setNewFileStepHook(holdAtNewFileStep);
    }
    Outcome outcome;
    for (SketchView *view : views) {
        auto *documentView = qobject_cast<SketchDocumentView *>(view);
        if (!documentView)
            continue;
        // Typed text and a tool's own work, as a save takes them.
        documentView->takeInOpenWork();
        if (!documentView->isModified())
            continue;
        QStringList failures;
        const QString copy = writeCopy(writing, documentView, &failures);
        if (copy.isEmpty()) {
            outcome.lost.append(shownName(view));
            errors << ProgramFiles::program << ": cannot keep the unsaved work of \"" << shownName(view) << "\" ("
                   << failures.join(QStringLiteral("; ")) << ")" << Qt::endl;
        } else {
            outcome.copies.append(copy);
            errors << ProgramFiles::program << ": the unsaved work of \"" << shownName(view)
                   << "\" is kept in " << QDir::toNativeSeparators(copy) << Qt::endl;
        }
    }
    if (holding) {
        setNewFileStepHook(nullptr);
        runningHold = nullptr;
    }
    // The copies are kept, but the next start will not name them.
    if (!writing.recordFailure.isEmpty() && !outcome.copies.isEmpty())
        errors << ProgramFiles::program << ": cannot note the copies in " << QDir::toNativeSeparators(recordFile())
               << ": " << writing.recordFailure << Qt::endl;
    return outcome;
}

QStringList RecoveryCopies::takeNoted()
{
    QStringList copies = takeOlderNote(noteFile());
    RecoveryRecord record(recordFile());
    QVector<bool> resolved(record.entries().size(), true);
    for (int index = 0; index < resolved.size(); ++index) {
        const QString copy = takeIn(record, index, &resolved[index]);
        if (!copy.isEmpty() && !copies.contains(copy))
            copies.append(copy);
    }
    // What a later start may still take in stays.
    if (!resolved.contains(false))
        record.clear();
    for (int index = resolved.size() - 1; index >= 0 && !record.entries().isEmpty(); --index) {
        if (resolved.at(index))
            record.removeAt(index);
    }
    return copies;
}

void RecoveryCopies::showNoted(QWidget *parent)
{
    const QStringList copies = takeNoted();
    if (copies.isEmpty())
        return;
    QStringList shown;
    for (const QString &copy : copies)
        shown.append(QDir::toNativeSeparators(copy));
    SkinMessageBox::information(parent, tr("Message"),
                                tr("Unsaved work was kept when the program was last stopped.\n"
                                   "Open these copies to go on with it:")
                                    + QLatin1Char('\n') + shown.join(QLatin1Char('\n')),
                                SkinMessageBox::ButtonsOk);
}
