#ifndef RECOVERYCOPIES_H
#define RECOVERYCOPIES_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class SketchDocumentView;
class SketchView;

// The unsaved work of a program stopped by a signal (stopsignals.h), kept
// in copies, and the note that names them to the next start.
//
// Where a copy goes: a document with a file of its own beside that file;
// an untitled document, a group-editing tab, and a document whose folder
// refuses the copy, in the user's data folder under "recovered/"; when
// that refuses it too, in the temporary folder, readable by the user
// alone. It is named after the document's file without its suffix, or
// after the tab's title: "page.slf" gets "page (recovered).slf", whose
// tab, titled up to the first dot, reads "page (recovered)" beside the
// original's "page" ("page.v2.slf" gets "page (recovered).v2.slf"). A name
// that is taken gets a number ("page (recovered 2).slf", ...), also when
// another program takes it between the look and the write, so a copy
// never replaces a document's own file, another file or an earlier copy.
// A name too long for the folder's file system is shortened, a whole
// character at a time, keeping its mark and suffix. Every copy is written
// through the atomic save, and its path is absolute.
//
// The note ("recovered/new-copies" in the data folder, a text in the
// hand-over format) lists every copy written since a start last read it;
// the next interactive start names those still there in one message and
// removes the note. A note that cannot be written (it is no regular file,
// its disk is full) is named on the error stream with the reason. No other
// state.
class RecoveryCopies
{
    Q_DECLARE_TR_FUNCTIONS(RecoveryCopies)

public:
    // The copies written and the documents that could not be kept (a file
    // name, or the title of a view without one).
    struct Outcome
    {
        QStringList copies;
        QStringList lost;
    };

    // "<data folder>/recovered".
    static QString folder();
    // What the copies of a document with a file are named after: the file's
    // name without its folder and its last suffix.
    static QString nameOfFile(const QString &fileName);
    // The absolute path of copy `number` (1 for the first) of a document
    // named `name` (nameOfFile, or a title) in `folder` (made absolute from
    // the working folder when it is not), of the form above and fitted to
    // the limits of the folder's file system on a name and a path, in bytes
    // as written. A folder separator or a control character in the name,
    // and a character the local encoding cannot write, become "_". Empty
    // when not even a name shortened to one character fits.
    static QString copyPath(const QString &folder, const QString &name, int number);

    // Keeps every modified document of the views in a copy, adds the copies
    // to the note and writes one line per document on the error stream:
    // where its work went, or that it could not be kept, naming each folder
    // that refused it with the system's reason. A text changed in
    // an open editor goes into its document first, and what a tool keeps
    // on the page for its own work alone (the resize tool's temporary
    // group) is given up first (SketchDocumentView::takeInOpenWork). The
    // views keep their file names and their modified marks, and every
    // other tool's work in progress is copied as it stands.
    static Outcome keep(const QList<SketchView *> &views);

    // The copies the note names that are still there, in the order they
    // were written; the note is gone afterwards.
    static QStringList takeNoted();
    // takeNoted(), shown in one message box over `parent` when it names any.
    static void showNoted(QWidget *parent);

private:
    // The copy, or empty, with each folder that refused it and why.
    static QString writeCopy(SketchDocumentView *view, QStringList *failures);
    static void note(const QStringList &copies);
    static QString noteFile();
};

#endif // RECOVERYCOPIES_H
