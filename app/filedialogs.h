#ifndef FILEDIALOGS_H
#define FILEDIALOGS_H

#include "model/scopedhook.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The file dialogs of the main window: which documents to open, and under
// which name to save one. Without an answer hook they run Qt's file dialogs
// over the parent's window without its theme (SkinPlatformDialogs); a save
// gives a name typed without a suffix the selected filter's. With a
// hook installed, the hook gets the request in place of the user and its
// answer is returned as the dialog's, without any dialog or modal loop.
//
// The dialogs start where the user works: a save in the folder of the
// document it concerns, else in the folder the last answered dialog was
// left in, else in the home folder; an open in that last folder, else in
// the document's, else in the home folder. The last folder lasts for the
// session and is never stored; it is the one every file dialog of the
// program shares (SkinPlatformDialogs::lastFolder), the image brush's too.
//
// An empty answer means the dialog was cancelled. GUI thread only; the hook
// and the last folder are process-wide.
class FileDialogs
{
public:
    FileDialogs() = delete;

    enum class Kind { OpenFiles, SaveFile };

    struct Request
    {
        Kind kind;
        QWidget *parent;
        QString caption;
        // The start folder, or for a save the proposed name.
        QString directory;
        QString filter;
    };

    // Returns the chosen names: for a save only the first counts, and a
    // second entry, when given, is the filter the user chose: a name
    // without a suffix then gets that filter's, as the platform's dialog
    // gives it.
    using AnswerHook = std::function<QStringList(const Request &request)>;

    // Several existing files, or none when cancelled.
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption,
                                        const QString &directory, const QString &filter);
    // One name, empty when cancelled.
    static QString getSaveFileName(QWidget *parent, const QString &caption,
                                   const QString &proposedName, const QString &filter);

    // Where a save dialog starts: the proposed name (possibly empty) in the
    // document's folder (empty for a document without a file), else in the
    // last folder, else in the home folder.
    static QString saveStart(const QString &documentFolder, const QString &proposedName);
    // Where an open dialog starts: the last folder, else the document's
    // folder, else the home folder.
    static QString openStart(const QString &documentFolder);
    // The folder of the first name the last answered dialog gave; empty
    // before any. Setting it is for a fresh start in tests.
    static QString lastFolder();
    static void setLastFolder(const QString &folder);

    // An empty hook brings the platform's dialogs back.
    static void setAnswerHook(const AnswerHook &hook);
    static AnswerHook answerHook();
    // Installs a hook for its lifetime and puts the previous one back when
    // it goes.
    using ScopedAnswerHook = ScopedHook<AnswerHook, &FileDialogs::answerHook, &FileDialogs::setAnswerHook>;
};

#endif // FILEDIALOGS_H
