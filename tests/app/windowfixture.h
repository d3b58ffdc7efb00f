#ifndef WINDOWFIXTURE_H
#define WINDOWFIXTURE_H

// What the in-process tests of the main window share: a home of their own
// for the user settings, and the window's parts found by their names.

#include "app/mainwindow.h"
#include "commands/sketchcommand.h"
#include "commands/sketchcommandmanager.h"
#include "editor/sketchview.h"
#include "materials/sketchmateriallibrary.h"
#include "skin/windows/skintabcontrol.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace windowfixture {

// Points the home, the XDG folders and the material library into a
// temporary folder, before the first window reads its settings, and turns
// on the standard paths' test mode; the folder goes with the object.
class Home
{
public:
    ~Home() { SketchMaterialLibrary::setFolders(QString(), QString()); }

    bool install()
    {
        if (!m_root.isValid())
            return false;
        qputenv("HOME", QFile::encodeName(m_root.path()));
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, QFile::encodeName(m_root.filePath(QString::fromLatin1(name))));
        QStandardPaths::setTestModeEnabled(true);
        // The materials panel reads and writes its library here, never
        // beside the test program.
        SketchMaterialLibrary::setFolders(programFolder(), libraryFolder());
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            .startsWith(m_root.path());
    }

    // What the materials panel takes for the program folder (not made
    // here: a library there is used only once a test makes it) and for the
    // user's data folder.
    QString programFolder() const { return m_root.filePath(QStringLiteral("program")); }
    QString libraryFolder() const { return m_root.filePath(QStringLiteral("library")); }

    // The user settings file the window reads.
    QString settingsFile() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Loomdraw/Loomdraw.ini");
    }

    bool writeSettings(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(settingsFile()).path());
        QFile file(settingsFile());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    void removeSettings() const { QFile::remove(settingsFile()); }

private:
    QTemporaryDir m_root;
};

inline SkinTabControl *tabs(const MainWindow &window)
{
    return window.findChild<SkinTabControl *>(QStringLiteral("tabControl"));
}

inline QAction *action(const MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// The action, which the window must have: a test that names one it lacks
// stops at once.
inline QAction *requiredAction(const MainWindow &window, const char *name)
{
    QAction *found = action(window, name);
    if (!found)
        qFatal("no action %s", name);
    return found;
}

inline QStringList tabTexts(const MainWindow &window)
{
    QStringList texts;
    for (const QWidget *page : tabs(window)->pages())
        texts.append(page->windowTitle());
    return texts;
}

inline QStringList titles(const MainWindow &window)
{
    QStringList titles;
    for (const SketchView *view : window.sketchViews())
        titles.append(view->title());
    return titles;
}

// Marks the view modified the way an edit does, with a step of its history
// (one that changes nothing), so the window hears of it.
inline void modify(SketchView *view)
{
    view->commandManager()->push(new SketchCommand(view), QStringLiteral("edit"));
}

} // namespace windowfixture

#endif // WINDOWFIXTURE_H
