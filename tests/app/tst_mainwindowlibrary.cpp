// The material library as the main window starts with it: a damaged
// library file (one that does not read, one that is no regular file, one
// that holds bytes that are no text) is said, with where its text is kept,
// once the window is up, and saving a material later keeps that text. So is
// a library the user may not read in a program folder that cannot be
// written, which no library of the user's replaces.
#include "app/mainwindow.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialbox.h"
#include "materials/sketchmaterialfile.h"
#include "materials/sketchmateriallibrary.h"
#include "model/sketchlayer.h"
#include "skin/windows/skinmessagebox.h"
#include "support/fifowatch.h"
#include "support/fulldisks.h"
#include "support/shapes.h"
#include "support/showntext.h"
#include "windowfixture.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/mount.h>

using namespace windowfixture;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The names of the library file's materials, in file order.
QStringList libraryNames(const QString &path)
{
    QDomDocument document;
    if (!document.setContent(readBytes(path)))
        return {QStringLiteral("(not a library)")};
    QStringList names;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names.append(e.attribute(QStringLiteral("Name")));
    return names;
}

// A main window started as the program starts it, with the boxes it has
// shown since ("<title>|<text>", each answered with OK).
struct StartedWindow
{
    bool start()
    {
        window.show();
        window.newFile();
        return QTest::qWaitForWindowExposed(&window);
    }

    // Save as Material of a box, selected on the page; false without a page.
    bool saveABoxAsMaterial()
    {
        SketchDocumentView *view = window.currentDocumentView();
        if (!view)
            return false;
        selectShape(addBox(view->layers().first(), 20, 20, 60, 40));
        window.saveAsMaterial(2);
        return true;
    }

    QStringList boxes;
    SkinDialog::ScopedAnswerHook hook{[this](SkinDialog *dialog) {
        const auto *box = qobject_cast<SkinMessageBox *>(dialog);
        boxes.append(dialog->windowTitle() + QLatin1Char('|') + (box ? shownMessage(box) : QString()));
        return int(SkinDialog::ResultOk);
    }};
    MainWindow window;
};

} // namespace

class TestMainWindowLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aDamagedLibraryIsSaidAndKept_data();
    void aDamagedLibraryIsSaidAndKept();
    void anUnreadableLibraryIsSaidAndNeverSavedOver_data();
    void anUnreadableLibraryIsSaidAndNeverSavedOver();

private:
    Home m_home;
};

void TestMainWindowLibrary::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestMainWindowLibrary::aDamagedLibraryIsSaidAndKept_data()
{
    QTest::addColumn<QString>("kind"); // "file", "fifo", or the target of a link
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");        // at the start; %1 the library, %2 its copy
    QTest::addColumn<QStringList>("shown");   // the names of the materials the panel shows
    QTest::addColumn<QStringList>("saved");   // the library's names after Save as Material; empty: not saved

    const QString material = "    <Material Guid=\"{%1}\" Name=\"%2\" Category=\"%3\" Size=\"10,10\">\n"
                             "        <Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\"/>\n"
                             "    </Material>\n";
    const auto library = [&material](const QByteArray &hero, const QByteArray &tree) {
        return "<Storyloom>\n" + material.arg("a", "@1", "0").toUtf8().replace("@1", hero)
            + material.arg("b", "@2", "3").toUtf8().replace("@2", tree) + "</Storyloom>\n";
    };
    // %1 the library, %2 its copy, filled in by the test.
    const QString keptText = "Its text is kept in \"%2\".";
    const QString notKept = "No copy of it could be made, so no change to the materials is saved over it.";
    const auto unreadable = [](const QString &why, const QString &kept) {
        return "The material library \"%1\" could not be read: " + why + ".\nThe materials panel starts empty. "
            + kept;
    };
    const auto undecodable = [&keptText](int line) {
        return "The material library \"%1\" holds bytes that are no text (the first on line " + QString::number(line)
            + ").\nThey are shown as \"\uFFFD\", and a save writes \"\uFFFD\" in their place. " + keptText;
    };
    const QString notRegular = "it is not a regular file";

    // Cut short inside a material, as a write that was cut off leaves it.
    QTest::newRow("cut short") << "file" << library("hero", "tree").left(library("hero", "tree").indexOf("Poi", 200) + 3)
                               << unreadable("unexpected end of file (line 6)", keptText)
                               << QStringList() << QStringList{""};
    QTest::newRow("a byte 0xff in a name")
        << "file" << library("her\xff", "tree") << undecodable(2)
        << QStringList{"her\uFFFD", "tree"} << QStringList{"her\uFFFD", "tree", ""};
    QTest::newRow("an overlong form in a later name")
        << "file" << library("hero", "tr\xc0\xaf" "ee") << undecodable(5)
        << QStringList{"hero", "tr\uFFFD\uFFFDee"} << QStringList{"hero", "tr\uFFFD\uFFFDee", ""};
    // Opened as a file is, it would wait for a writer before any window.
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << unreadable(notRegular, notKept)
                            << QStringList() << QStringList();
    QTest::newRow("a link to /dev/null") << "/dev/null" << QByteArray()
                                         << unreadable(notRegular, notKept) << QStringList()
                                         << QStringList();
    // Read whole, it would fill the memory.
    QTest::newRow("a link to /dev/zero") << "/dev/zero" << QByteArray()
                                         << unreadable(notRegular, notKept) << QStringList()
                                         << QStringList();
}

// A damaged library is said once the window is up, naming the file, what
// is wrong with it and where its text is kept; saving a material later
// keeps that text. A file that is no regular file is never waited on, has
// no text to keep, and is not saved over.
void TestMainWindowLibrary::aDamagedLibraryIsSaidAndKept()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, saved);
    const QString library = SketchMaterialLibrary::filePath();
    QFile::remove(library);
    QFile::remove(library + QStringLiteral(".bak"));
    std::unique_ptr<FifoWatch> fifo;
    if (kind == "file")
        QVERIFY(writeBytes(library, bytes));
    else
        QVERIFY(makeOddFile(library, kind, &fifo));

    StartedWindow started;
    QVERIFY(started.start());
    QStringList &boxes = started.boxes;
    QVERIFY2(!fifo || !fifo->releasedAReader(), "the start waited for a writer");
    const QString kept = library + QStringLiteral(".bak");
    const QStringList atStart{"Warning|"
                              + QString(said)
                                    .replace("%2", QDir::toNativeSeparators(kept))
                                    .replace("%1", QDir::toNativeSeparators(library))};
    QTRY_COMPARE_WITH_TIMEOUT(boxes, atStart, 5000);
    auto *panel = started.window.findChild<SketchMaterialBox *>();
    QVERIFY(panel);
    QStringList names;
    for (const SketchMaterial *material : panel->materialFile()->materials())
        names.append(material->name());
    QCOMPARE(names, shown);
    QCOMPARE(readBytes(kept), kind == "file" ? bytes : QByteArray());

    // Save as Material on a selected box: the library holds it, the text
    // of the damaged one is still there.
    QVERIFY(started.saveABoxAsMaterial());
    QCOMPARE(panel->materialFile()->materials().size(), shown.size() + 1);
    QCOMPARE(readBytes(kept), kind == "file" ? bytes : QByteArray());
    if (!saved.isEmpty()) {
        QCOMPARE(libraryNames(library), saved);
        QCOMPARE(boxes, atStart);
        return;
    }
    QCOMPARE(boxes, QStringList(atStart)
                        << QStringLiteral("Warning|The materials could not be saved to \"%1\".\nChanges made to "
                                          "them are lost when the program ends.")
                               .arg(QDir::toNativeSeparators(library)));
    const QFileInfo left(library);
    QVERIFY(kind == "fifo" ? !left.isSymLink() && !left.isFile() && left.exists() : left.symLinkTarget() == kind);
    QVERIFY(!QFile::exists(kept));
    QVERIFY2(!fifo || !fifo->releasedAReader(), "the save waited for a writer");
}

void TestMainWindowLibrary::anUnreadableLibraryIsSaidAndNeverSavedOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a file the user may not read") << "mode 000" << "Permission denied";
    // What root may not read: its folder on a read-only disk, as an
    // installed program's folder is to the user.
    QTest::newRow("a folder on a read-only disk") << "folder" << "it is a folder";
}

// Where the program folder cannot be written, an unreadable library in it
// is said as damaged once the window is up, and no change is saved over it
// or beside it: a library of the user's begun empty would stand in for it,
// without its materials, at every later start.
void TestMainWindowLibrary::anUnreadableLibraryIsSaidAndNeverSavedOver()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QString folder = m_home.programFolder();
    const QString library = QDir(folder).filePath(QStringLiteral("Templates.xml"));
    const QString userLibrary = QDir(m_home.libraryFolder()).filePath(QStringLiteral("Templates.xml"));
    QVERIFY(QDir().mkpath(folder));
    QFile::remove(userLibrary);
    const QByteArray bytes = "<Storyloom><Material Guid=\"{shipped}\" Name=\"hero\"/></Storyloom>\n";
    std::unique_ptr<FullDisks> disks;
    if (kind == "mode 000") {
        QVERIFY(writeBytes(library, bytes));
        QVERIFY(QFile::setPermissions(library, QFileDevice::Permissions()));
        if (QFile(library).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file; the folder on a read-only disk stands for it");
    } else {
        disks = std::make_unique<FullDisks>();
        if (!disks->isActive())
            QSKIP("no mount namespace of our own here; the file the user may not read stands for it");
        QVERIFY(disks->coverWithDisk(folder, 64 * 1024));
        QVERIFY(QDir().mkdir(library));
        QVERIFY(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
    }

    StartedWindow started;
    QVERIFY(started.start());
    const QString path = QDir::toNativeSeparators(library);
    const QStringList atStart{"Warning|The material library \"" + path + "\" could not be read: " + why
                              + ".\nThe materials panel starts empty. No copy of it could be made, so no change to "
                                "the materials is saved over it."};
    QTRY_COMPARE_WITH_TIMEOUT(started.boxes, atStart, 5000);

    QVERIFY(started.saveABoxAsMaterial());
    QCOMPARE(started.boxes, QStringList(atStart) << "Warning|The materials could not be saved to \"" + path
                                                + "\".\nChanges made to them are lost when the program ends.");
    QVERIFY(!QFileInfo::exists(userLibrary));
    if (disks) {
        QVERIFY(QFileInfo(library).isDir());
    } else {
        QVERIFY(QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(readBytes(library), bytes);
    }
    disks.reset();
    // The later tests find the library in the user's folder again.
    QVERIFY(QDir(folder).removeRecursively());
}

QTEST_MAIN(TestMainWindowLibrary)
#include "tst_mainwindowlibrary.moc"
