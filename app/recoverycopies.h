#ifndef RECOVERYCOPIES_H
#define RECOVERYCOPIES_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class SketchView;

// The unsaved work of a program stopped by a signal (stopsignals.h), kept
// in copies, and the record that names them to the next start.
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
// Each copy is entered in the record ("recovered/copies" in the data
// folder, recoveryrecord.h) before a byte of it is written, so that a kill
// at any point of a stop, as a session manager sends one when the stop
// takes too long, leaves what the next start finds: a copy under its name,
// or its bytes whole in the hidden temporary file of the atomic save, which
// that start gives the first free name of a copy beside it. Only the copy
// a kill cuts in the middle of its bytes is lost: nothing whole of it was
// ever written. The next interactive start names in one message every
// copy the record names that holds its bytes, after those an earlier
// version noted ("recovered/new-copies", a text in the hand-over format),
// removes a cut temporary file of the record's and then the record and the
// note. A record that cannot be written (it is no regular file, its disk is
// full) is named on the error stream with the reason. Nothing else is ever
// removed. No other state.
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

    // Keeps every modified document of the views in a copy, each entered in
    // the record first, and writes one line per document on the error stream:
    // where its work went, or that it could not be kept, naming each folder
    // that refused it with the system's reason. A text changed in
    // an open editor goes into its document first, and what a tool keeps
    // on the page for its own work alone (the resize tool's temporary
    // group) is given up first (SketchDocumentView::takeInOpenWork). The
    // views keep their file names and their modified marks, and every
    // other tool's work in progress is copied as it stands.
    static Outcome keep(const QList<SketchView *> &views);

    // The copies the note and the record name that hold their work, in
    // the order they were written, a whole temporary file taken in as a
    // copy and a cut one removed; the note and the record are gone
    // afterwards, but for an entry whose file could not take a name, which
    // stays for a later start.
    static QStringList takeNoted();
    // takeNoted(), shown in one message box over `parent` when it names any.
    static void showNoted(QWidget *parent);

    // Test hook: with this environment variable set to "<step>:<path>", keep
    // holds when the copy of that path reaches the step: "write" (half of
    // its bytes written), "sync" (all of them, before the sync) or "place"
    // (synced, before it takes its name), as a kill may find it. It writes
    // "held: <step>" on the standard output and goes on when a byte comes
    // on the standard input, or when that closes.
    static constexpr const char *holdVariable = "LOOMDRAW_HOLD_RECOVERY_COPY";

private:
    static QString recordFile();
    static QString noteFile();
};

#endif // RECOVERYCOPIES_H
