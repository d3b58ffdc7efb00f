// The copies that keep a stopped program's unsaved work, in process: the
// names they take never replace a file, a text typed into an open editor is
// kept with its document, and views without unsaved work write nothing.
#include "app/recoverycopies.h"

#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "support/shapes.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

// An untitled view with the in-place editor open on a box holding the text.
void openEditor(SketchDocumentView *view, const QString &title, const QString &text)
{
    view->setTitle(title);
    view->resize(1000, 800);
    view->setTextEditingEnabled(true);
    SketchShape *shape = addBox(view->currentLayer(), 100, 100, 200, 50);
    shape->setText(text);
    view->beginTextEdit(shape);
}

} // namespace

class TestRecoveryCopies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void takesTheFirstFreeName_data();
    void takesTheFirstFreeName();
    void keepsTheTextOfAnOpenEditor();
    void writesNothingWithoutUnsavedWork();
};

void TestRecoveryCopies::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir(RecoveryCopies::folder()).removeRecursively());
}

void TestRecoveryCopies::cleanup()
{
    QVERIFY(QDir(RecoveryCopies::folder()).removeRecursively());
}

void TestRecoveryCopies::takesTheFirstFreeName_data()
{
    QTest::addColumn<QStringList>("present"); // files; "-> x" is a link to x
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing there") << QStringList{"page.slf"} << "page.recovered.slf";
    QTest::newRow("an earlier copy") << QStringList{"page.recovered.slf"} << "page.recovered-2.slf";
    QTest::newRow("two earlier copies") << QStringList{"page.recovered.slf", "page.recovered-2.slf"}
                                        << "page.recovered-3.slf";
    // Written through, the copy would land wherever the link points.
    QTest::newRow("a dangling link") << QStringList{"page.recovered.slf -> gone"} << "page.recovered-2.slf";
    QTest::newRow("a folder") << QStringList{"page.recovered.slf/"} << "page.recovered-2.slf";
}

void TestRecoveryCopies::takesTheFirstFreeName()
{
    QFETCH(QStringList, present);
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir in(folder.path());
    for (const QString &entry : present) {
        if (entry.contains(" -> "))
            QVERIFY(QFile::link(in.filePath(entry.section(" -> ", 1)), in.filePath(entry.section(" -> ", 0, 0))));
        else if (entry.endsWith('/'))
            QVERIFY(in.mkdir(entry.chopped(1)));
        else
            QVERIFY(QFile(in.filePath(entry)).open(QIODevice::WriteOnly));
    }
    QCOMPARE(RecoveryCopies::freeName(folder.path(), "page"), in.filePath(name));
}

// Typed but not yet stored when the stop came: the copy holds it, and the
// view is left as the stop found it, its file name and modified mark
// included.
void TestRecoveryCopies::keepsTheTextOfAnOpenEditor()
{
    SketchDocumentView view;
    openEditor(&view, "untitled1", "old");
    QVERIFY(!view.textEditor()->isHidden());
    view.textEditor()->setPlainText("typed");
    QVERIFY(view.isModified());

    const RecoveryCopies::Outcome outcome = RecoveryCopies::keep({&view});
    const QString copy = QDir(RecoveryCopies::folder()).filePath("untitled1.recovered.slf");
    QCOMPARE(outcome.copies, QStringList({copy}));
    QCOMPARE(outcome.lost, QStringList());
    SketchDocumentView loaded;
    QVERIFY(loaded.openFile(copy));
    QCOMPARE(loaded.document()->shapes().size(), 1);
    QCOMPARE(loaded.document()->shapes().first()->text(), QString("typed"));
    QVERIFY(view.fileName().isEmpty());
    QVERIFY(view.isModified());

    // The next start names it, once.
    QCOMPARE(RecoveryCopies::takeNoted(), QStringList({copy}));
    QCOMPARE(RecoveryCopies::takeNoted(), QStringList());
}

void TestRecoveryCopies::writesNothingWithoutUnsavedWork()
{
    SketchDocumentView untouched;
    untouched.setTitle("untitled1");
    // An editor opened and left as it was is no work either.
    SketchDocumentView looked;
    openEditor(&looked, "untitled2", "same");

    const RecoveryCopies::Outcome outcome = RecoveryCopies::keep({&untouched, &looked, nullptr});
    QCOMPARE(outcome.copies, QStringList());
    QCOMPARE(outcome.lost, QStringList());
    QVERIFY(!QFileInfo::exists(RecoveryCopies::folder()));
    QVERIFY(!looked.isModified());
}

QTEST_MAIN(TestRecoveryCopies)
#include "tst_recoverycopies.moc"
