/*
 * Sends the main window's open and save requests either to an installed answer hook or to the
 * platform dialogs. In both cases it records the folder of the first answered name. saveStart and
 * openStart read that shared last folder to pick where the next dialog begins. The hook is one
 * function-local static that is shared by every call and replaced by setAnswerHook.
 */
#include "app/filedialogs.h"

#include "model/files/filehelpers.h"
#include "skin/windows/skinplatformdialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The hook is built empty on first use, so the platform dialogs serve until a hook is set.
FileDialogs::AnswerHook &installedHook()
{
    static FileDialogs::AnswerHook hook;
    return hook;
}

// With both folders empty the result falls back to the home folder.
QString firstOf(const QString &first, const QString &second)
{
    if (!first.isEmpty())
        return first;
    return !second.isEmpty() ? second : QDir::homePath();
}

// The chosen filter's suffix on a name typed without one.
QString withSuffixOf(const QString &name, const QString &chosenFilter)
{
    // For example, with a filter whose suffix is "txt", "report" becomes "report.txt", while
    // "report.csv" and an empty (cancelled) name stay as they are.
    const QString suffix = suffixOfNameFilter(chosenFilter);
    if (name.isEmpty() || suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + suffix;
}

} // namespace

QStringList FileDialogs::getOpenFileNames(QWidget *parent, const QString &caption,
                                          const QString &directory, const QString &filter)
{
    // The call runs on this copy, even if the hook installs another one while it runs.
    const AnswerHook hook = installedHook();
    const QStringList names = hook ? hook(Request{Kind::OpenFiles, parent, caption, directory, filter})
                                   : SkinPlatformDialogs::getOpenFileNames(parent, caption, directory, filter);
    SkinPlatformDialogs::rememberFolderOf(names.value(0));
    return names;
}

QString FileDialogs::getSaveFileName(QWidget *parent, const QString &caption,
                                     const QString &proposedName, const QString &filter)
{
    QString name;
    if (const AnswerHook hook = installedHook()) {
        const QStringList answer = hook(Request{Kind::SaveFile, parent, caption, proposedName, filter});
        // The first entry is the name and the second is the filter the hook says was chosen; a
        // hook that gives only a name leaves the second one empty.
        name = withSuffixOf(answer.value(0), answer.value(1));
    } else {
        name = SkinPlatformDialogs::getSaveFileName(parent, caption, proposedName, filter);
    }
    SkinPlatformDialogs::rememberFolderOf(name);
    return name;
}

QString FileDialogs::saveStart(const QString &documentFolder, const QString &proposedName)
{
    // A bare name would start the dialog in the program's working folder,
    // and Enter would write a second copy there.
    const QString folder = firstOf(documentFolder, SkinPlatformDialogs::lastFolder());
    // For example, "/home/u/docs" with "x.txt" gives "/home/u/docs/x.txt", and an empty name gives
    // the folder alone.
    return proposedName.isEmpty() ? folder : QDir(folder).filePath(proposedName);
}

QString FileDialogs::openStart(const QString &documentFolder)
{
    // The order is reversed from saveStart: the session's last folder comes before the document's.
    return firstOf(SkinPlatformDialogs::lastFolder(), documentFolder);
}

QString FileDialogs::lastFolder()
{
    return SkinPlatformDialogs::lastFolder();
}

void FileDialogs::setLastFolder(const QString &folder)
{
    SkinPlatformDialogs::setLastFolder(folder);
}

void FileDialogs::setAnswerHook(const AnswerHook &hook)
{
    installedHook() = hook;
}

FileDialogs::AnswerHook FileDialogs::answerHook()
{
    return installedHook();
}
