// The material library as the main window starts with it: a library file
// that does not read is said, with where its text is kept, once the window
// is up, and saving a material later keeps that text.
#include "app/mainwindow.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterialbox.h"
#include "materials/sketchmaterialfile.h"
#include "materials/sketchmateriallibrary.h"
#include "model/sketchlayer.h"
#include "skin/windows/skinmessagebox.h"
#include "support/shapes.h"
#include "windowfixture.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QtTest>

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

} // namespace

class TestMainWindowLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void anUnreadableLibraryIsSaidAndKept();

private:
    Home m_home;
};

void TestMainWindowLibrary::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestMainWindowLibrary::anUnreadableLibraryIsSaidAndKept()
{
    // Cut short inside a material, as a write that was cut off leaves it.
    const QByteArray damaged = "<Storyloom>\n"
                               "    <Material Guid=\"{a}\" Name=\"hero\" Category=\"0\" Size=\"10,10\">\n"
                               "        <Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\"/>\n"
                               "    </Material>\n"
                               "    <Material Guid=\"{b}\" Name=\"tree\" Category=\"3\" Size=\"10,10\">\n"
                               "        <Shape Behavior=\"1\" Poi";
    const QString library = SketchMaterialLibrary::filePath();
    QVERIFY(writeBytes(library, damaged));

    QStringList boxes;
    SkinDialog::ScopedAnswerHook hook([&boxes](SkinDialog *dialog) {
        const auto *box = qobject_cast<SkinMessageBox *>(dialog);
        boxes.append(dialog->windowTitle() + QLatin1Char('|') + (box ? box->text() : QString()));
        return int(SkinDialog::ResultOk);
    });
    MainWindow window;
    window.show();
    window.newFile();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString kept = library + QStringLiteral(".bak");
    QTRY_COMPARE_WITH_TIMEOUT(
        boxes,
        QStringList{QStringLiteral("Warning|The material library \"%1\" could not be read: unexpected end of file "
                                   "(line 6).\nThe materials panel starts empty. Its text is kept in \"%2\".")
                        .arg(QDir::toNativeSeparators(library), QDir::toNativeSeparators(kept))},
        5000);
    QCOMPARE(readBytes(kept), damaged);

    // Save as Material on a selected box: the library holds it, the text
    // of the one that did not read is still there.
    SketchDocumentView *view = window.currentDocumentView();
    QVERIFY(view);
    selectShape(addBox(view->layers().first(), 20, 20, 60, 40));
    window.saveAsMaterial(2);
    QCOMPARE(window.findChild<SketchMaterialBox *>()->materialFile()->materials().size(), 1);
    QCOMPARE(libraryNames(library), QStringList({QString()}));
    QCOMPARE(readBytes(kept), damaged);
    QCOMPARE(boxes.size(), 1);
}

QTEST_MAIN(TestMainWindowLibrary)
#include "tst_mainwindowlibrary.moc"
