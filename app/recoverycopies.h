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
// Where a copy goes: a document with a file beside that file, as
// "<name>.recovered.slf"; an untitled document, a group-editing tab, and a
// document whose folder refuses the copy, in the user's data folder under
// "recovered/", named after the tab's title. A name that is taken gets a
// number ("<name>.recovered-2.slf", ...), so a copy never replaces a
// document's own file, another file or an earlier copy. Every copy is
// written through the atomic save.
//
// The note ("recovered/new-copies" in the data folder, a text in the
// hand-over format) lists every copy written since a start last read it;
// the next interactive start names those still there in one message and
// removes the note. No other state.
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
    // The first name of the form above that names nothing yet in `folder`.
    static QString freeName(const QString &folder, const QString &name);

    // Keeps every modified document of the views in a copy, adds the copies
    // to the note and writes one line per document on the error stream:
    // where its work went, or that it could not be kept. A text changed in
    // an open editor goes into its document first. The views keep their
    // file names and their modified marks, and every other tool's work in
    // progress is copied as it stands.
    static Outcome keep(const QList<SketchView *> &views);

    // The copies the note names that are still there, in the order they
    // were written; the note is gone afterwards.
    static QStringList takeNoted();
    // takeNoted(), shown in one message box over `parent` when it names any.
    static void showNoted(QWidget *parent);

private:
    static QString writeCopy(SketchDocumentView *view);
    static void note(const QStringList &copies);
    static QString noteFile();
};

#endif // RECOVERYCOPIES_H
