// A tool that takes its own step back (a cancelled creation, the resize
// tool's grouping when nothing was stretched) after a save had written that
// step: the page no longer holds what its file holds, so the page is marked
// modified, and closing it asks.
#include "support/history.h"
#include "support/input.h"
#include "support/shapes.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/files/filehelpers.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <functional>

using ViewStep = std::function<void(SketchDocumentView *view)>;
Q_DECLARE_METATYPE(ViewStep)

class TestWithdrawnSteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void aSavedStepTakenBackMarksThePage_data();
    void aSavedStepTakenBackMarksThePage();

private:
    // What the page would write now.
    QByteArray pageText() const;

    QTemporaryDir m_files;
    SketchDocumentView *m_view = nullptr;
};

void TestWithdrawnSteps::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_view->show();
}

void TestWithdrawnSteps::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

QByteArray TestWithdrawnSteps::pageText() const
{
    return m_view->document()->toFileText();
}

void TestWithdrawnSteps::aSavedStepTakenBackMarksThePage_data()
{
    QTest::addColumn<ViewStep>("begin");
    QTest::addColumn<ViewStep>("takeBack");
    QTest::addColumn<QString>("step");

    const ViewStep escape = [](SketchDocumentView *view) { sendKey(view, Qt::Key_Escape); };
    const ViewStep otherTool = [](SketchDocumentView *view) { view->setCurrentTool(SketchToolTypeSelect, true); };
    const auto choose = [](int type) {
        return [type](SketchDocumentView *view) {
            view->setCurrentTool(type, true);
            view->currentTool()->reset();
        };
    };

    QTest::newRow("rectangle waiting for its second click, Escape")
        << ViewStep([choose](SketchDocumentView *view) {
               choose(SketchToolTypeRect)(view);
               clickAt(view, QPoint(100, 100));
               hoverAt(view, QPoint(140, 130));
           })
        << escape << "addRect";
    QTest::newRow("bubble being dragged, Escape") << ViewStep([choose](SketchDocumentView *view) {
        choose(SketchToolTypeBubble)(view);
        pressAt(view, QPoint(100, 100));
        moveTo(view, QPoint(180, 150));
    }) << escape << "addBubble";
    QTest::newRow("path of two points, Escape") << ViewStep([choose](SketchDocumentView *view) {
        choose(SketchToolTypePath)(view);
        clickAt(view, QPoint(100, 100));
        hoverAt(view, QPoint(200, 120));
        clickAt(view, QPoint(200, 120));
        hoverAt(view, QPoint(260, 200));
    }) << escape << "addPath";
    QTest::newRow("path, right click where it began") << ViewStep([choose](SketchDocumentView *view) {
        choose(SketchToolTypePath)(view);
        pressAt(view, QPoint(100, 100));
    }) << ViewStep([](SketchDocumentView *view) {
        releaseAt(view, QPoint(100, 100));
        pressAt(view, QPoint(100, 100), Qt::NoModifier, Qt::RightButton);
        releaseAt(view, QPoint(100, 100), Qt::NoModifier, Qt::RightButton);
    }) << "addPath";
    QTest::newRow("slice being drawn, Escape") << ViewStep([choose](SketchDocumentView *view) {
        choose(SketchToolTypeSlice)(view);
        pressAt(view, QPoint(100, 100));
        moveTo(view, QPoint(200, 180));
    }) << escape << "addSlice";
    QTest::newRow("slice too small, released") << ViewStep([choose](SketchDocumentView *view) {
        choose(SketchToolTypeSlice)(view);
        pressAt(view, QPoint(100, 100));
    }) << ViewStep([](SketchDocumentView *view) { releaseAt(view, QPoint(101, 101)); }) << "addSlice";
    QTest::newRow("resize tool chosen, another tool chosen") << ViewStep([choose](SketchDocumentView *view) {
        for (SketchShape *shape : view->currentLayer()->shapes())
            selectShape(shape);
        choose(SketchToolTypeResize)(view);
    }) << otherTool << "GroupsForResize";
    QTest::newRow("new text box left empty, Escape") << ViewStep([choose](SketchDocumentView *view) {
        choose(SketchToolTypeText)(view);
        clickAt(view, QPoint(300, 200));
        QVERIFY(!view->textEditor()->isHidden());
    }) << ViewStep([](SketchDocumentView *view) {
        QTest::keyClick(view->textEditor(), Qt::Key_Escape);
    }) << "addText";
}

void TestWithdrawnSteps::aSavedStepTakenBackMarksThePage()
{
    QFETCH(ViewStep, begin);
    QFETCH(ViewStep, takeBack);
    QFETCH(QString, step);
    // Two shapes, one turned: the resize tool's grouping bakes the turn
    // into the member's points.
    addBox(m_view->currentLayer(), 500, 400, 80, 80, Qt::red);
    addBox(m_view->currentLayer(), 650, 300, 120, 60)->setRotateAngle(0.1f);
    const QByteArray before = pageText();

    begin(m_view);
    QCOMPARE(undoTextList(m_view).value(0), step);
    // Saved as the main window saves: the file holds the step.
    const QString file = m_files.filePath(QStringLiteral("page.slf"));
    QVERIFY(m_view->saveFile(file));
    m_view->setModified(false);
    QCOMPARE(readWholeFile(file), pageText());
    QVERIFY(readWholeFile(file) != before);
    QSignalSpy changed(m_view, &SketchView::sketchChanged);

    takeBack(m_view);
    QCOMPARE(undoTexts(m_view), QString());
    QCOMPARE(pageText(), before);
    QVERIFY(m_view->isModified());
    QVERIFY(!changed.isEmpty());
}

QTEST_MAIN(TestWithdrawnSteps)
#include "tst_withdrawnsteps.moc"
