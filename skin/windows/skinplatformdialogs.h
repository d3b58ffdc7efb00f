#ifndef SKINPLATFORMDIALOGS_H
#define SKINPLATFORMDIALOGS_H

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Qt's own dialogs (the file dialogs, the page set-up) over a skinned window.
//
// They are built without a Qt parent. A child dialog would inherit the
// theme's style sheet from its skinned window: the sheet colours Qt's
// standard widgets for the theme's panels (light grey labels in Black, combo
// boxes with a dark face), while the dialog itself keeps the platform's
// light background, which left its labels unreadable and its combo boxes
// half-styled. Without a parent they use the platform's palette throughout.
// placeOver() gives them what a parent would have: modal to the application,
// kept above the owner's window by the window manager, centred on it.
//
// The dialogs live on the caller's stack for one exec(). GUI thread only.
class SkinPlatformDialogs
{
public:
    SkinPlatformDialogs() = delete;

    // For a dialog built without a parent, before it is shown. A null owner
    // leaves the dialog modal and centred on the screen.
    static void placeOver(QDialog *dialog, QWidget *owner);

    // Existing files chosen in an open dialog (one at most for
    // QFileDialog::ExistingFile), none when cancelled.
    static QStringList getOpenFileNames(QWidget *owner, const QString &caption, const QString &directory,
                                        const QString &filter,
                                        QFileDialog::FileMode mode = QFileDialog::ExistingFiles);
    // The name chosen in a save dialog that gives a name typed without a
    // suffix the selected filter's (execSaveDialogWithSuffix); empty when
    // cancelled.
    static QString getSaveFileName(QWidget *owner, const QString &caption, const QString &proposedName,
                                   const QString &filter);

    // The folder the last answered file dialog of the session was left in
    // (the folder of the first name it gave); empty before any. Every file
    // dialog of the program, the main window's and the controls' alike,
    // starts from it and updates it, whoever answers (the user, or a hook in
    // scripted runs and tests). Never stored. Setting it is for a fresh start
    // in tests.
    static QString lastFolder();
    static void setLastFolder(const QString &folder);
    // Remembers the folder of a name a dialog gave; an empty name (a
    // cancelled dialog) leaves the memory as it was.
    static void rememberFolderOf(const QString &name);
};

#endif // SKINPLATFORMDIALOGS_H
