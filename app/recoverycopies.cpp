#include "app/recoverycopies.h"

#include "app/handovermessage.h"
#include "app/programfiles.h"
#include "editor/sketchdocumentview.h"
#include "model/filehelpers.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchshape.h"
#include "skin/windows/skinmessagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTextStream>

#include <csignal>

namespace {

// Far beyond any list of copies; a larger note is not ours.
const qint64 maximumNoteBytes = 1 << 20;

// What names the document to the user: its file, or its tab's title.
QString shownName(const SketchView *view)
{
    return view->fileName().isEmpty() ? view->title() : QDir::toNativeSeparators(view->fileName());
}

// A title as a file name: no folder separators or control characters.
QString fileNameOfTitle(const QString &title)
{
    QString name;
    for (const QChar c : title)
        name += c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(QLatin1Char('_')) : c;
    name = name.trimmed();
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        ? QStringLiteral("untitled")
        : name;
}

// A text typed into the open editor is work the document does not hold
// yet: it is stored as a save stores it.
void storeOpenText(SketchDocumentView *view)
{
    view->storeTypedText();
}

bool isTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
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

QString RecoveryCopies::freeName(const QString &folder, const QString &name)
{
    const QDir in(folder);
    const QString suffix = SketchGlobals::documentSuffix;
    QString candidate = in.filePath(name + QStringLiteral(".recovered") + suffix);
    for (int number = 2; isTaken(candidate); ++number)
        candidate = in.filePath(QStringLiteral("%1.recovered-%2%3").arg(name).arg(number).arg(suffix));
    return candidate;
}

QString RecoveryCopies::writeCopy(SketchDocumentView *view)
{
    const SketchDocument *document = view->document();
    // Beside its file, when it has one of its own.
    if (!view->fileName().isEmpty() && !view->sourceDocument()) {
        const QFileInfo file(view->fileName());
        const QString copy = freeName(file.absolutePath(), file.completeBaseName());
        if (document->saveToFile(copy))
            return copy;
    }
    const QString inData = folder();
    if (!QDir().mkpath(inData))
        return QString();
    const QString copy = freeName(inData, fileNameOfTitle(view->title()));
    return document->saveToFile(copy) ? copy : QString();
}

RecoveryCopies::Outcome RecoveryCopies::keep(const QList<SketchView *> &views)
{
    // The error stream may be a pipe whose reader went with the session:
    // writing to it must not end the program before every copy is written.
    std::signal(SIGPIPE, SIG_IGN);
    QTextStream errors(stderr);
    Outcome outcome;
    for (SketchView *view : views) {
        auto *documentView = qobject_cast<SketchDocumentView *>(view);
        if (!documentView)
            continue;
        storeOpenText(documentView);
        if (!documentView->isModified())
            continue;
        const QString copy = writeCopy(documentView);
        if (copy.isEmpty()) {
            outcome.lost.append(shownName(view));
            errors << ProgramFiles::program << ": cannot keep the unsaved work of \"" << shownName(view)
                   << "\"" << Qt::endl;
        } else {
            outcome.copies.append(copy);
            errors << ProgramFiles::program << ": the unsaved work of \"" << shownName(view)
                   << "\" is kept in " << QDir::toNativeSeparators(copy) << Qt::endl;
        }
    }
    if (!outcome.copies.isEmpty())
        note(outcome.copies);
    return outcome;
}

void RecoveryCopies::note(const QStringList &copies)
{
    QByteArray noted;
    readRegularFile(noteFile(), maximumNoteBytes, &noted);
    const QStringList all = handOverPaths(QString::fromUtf8(noted)) + copies;
    if (QDir().mkpath(folder()))
        writeWholeFile(noteFile(), handOverMessage(all).toUtf8());
}

QStringList RecoveryCopies::takeNoted()
{
    QByteArray noted;
    if (!readRegularFile(noteFile(), maximumNoteBytes, &noted))
        return QStringList();
    QFile::remove(noteFile());
    QStringList copies;
    for (const QString &copy : handOverPaths(QString::fromUtf8(noted))) {
        if (QFileInfo(copy).isFile() && !copies.contains(copy))
            copies.append(copy);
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
