#include "skin/windows/skinplatformdialogs.h"

#include "model/files/filehelpers.h"
#include "skin/windows/screenplacement.h"

#include <QDialog>
#include <QFileInfo>
#include <QWidget>
#include <QWindow>

namespace {

QString &lastFolderUsed()
{
    static QString folder;
    return folder;
}

} // namespace

void SkinPlatformDialogs::placeOver(QDialog *dialog, QWidget *owner)
{
    dialog->setWindowModality(Qt::ApplicationModal);
    QWidget *window = owner ? owner->window() : nullptr;
    if (!window)
        return;
    if (QWindow *ownerHandle = window->windowHandle()) {
        // Tells the window manager whose dialog it is, as a parent would.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(ownerHandle);
    }
    // Placed now, the dialog keeps its place: QDialog centres only a
    // dialog that has not been moved, and on its parent or the screen.
    dialog->adjustSize();
    QRect placed(QPoint(), dialog->size());
    placed.moveCenter(window->geometry().center());
    dialog->move(keptOnScreen(placed).topLeft());
}

QString SkinPlatformDialogs::lastFolder()
{
    return lastFolderUsed();
}

void SkinPlatformDialogs::setLastFolder(const QString &folder)
{
    lastFolderUsed() = folder;
}

void SkinPlatformDialogs::rememberFolderOf(const QString &name)
{
    if (!name.isEmpty())
        lastFolderUsed() = QFileInfo(name).absolutePath();
}

QStringList SkinPlatformDialogs::getOpenFileNames(QWidget *owner, const QString &caption, const QString &directory,
                                                  const QString &filter, QFileDialog::FileMode mode)
{
    QFileDialog dialog(nullptr, caption, directory, filter);
    dialog.setFileMode(mode);
    placeOver(&dialog, owner);
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

QString SkinPlatformDialogs::getSaveFileName(QWidget *owner, const QString &caption, const QString &proposedName,
                                             const QString &filter)
{
    QFileDialog dialog(nullptr, caption, proposedName, filter);
    // Before it is placed: a save dialog is laid out differently.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    placeOver(&dialog, owner);
    return execSaveDialogWithSuffix(dialog);
}
