// A tool that takes its own step back (a cancelled creation, the resize
// tool's grouping when nothing was stretched). After a save had written
// that step, the page no longer holds what its file holds, so the page is
// marked modified, and closing it asks; without a save in between, the page
// is back where it was saved, and unmarked. The resize tool's grouping is
// its own working state, which no save writes.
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

    void aStepTakenBackMarksThePageWhenSaved_data();
    void aStepTakenBackMarksThePageWhenSaved();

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

void TestWithdrawnSteps::aStepTakenBackMarksThePageWhenSaved_data()
{
    QTest::addColumn<ViewStep>("begin");
    QTest::addColumn<ViewStep>("takeBack");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("saved");

    const ViewStep escape = [](SketchDocumentView *view) { sendKey(view, Qt::Key_Escape); };
    const ViewStep otherTool = [](SketchDocumentView *view) { view->setCurrentTool(SketchToolTypeSelect, true); };
    const auto choose = [](int type) {
        return [type](SketchDocumentView *view) {
            view->setCurrentTool(type, true);
            view->currentTool()->reset();
        };
    };

    // Each begun step is taken back once after a save and once without.
    const auto row = [](const char *name, const ViewStep &begin, const ViewStep &takeBack, const char *step) {
        QTest::addRow("%s, saved", name) << begin << takeBack << QString(step) << true;
        QTest::addRow("%s, not saved", name) << begin << takeBack << QString(step) << false;
    };
    row("rectangle waiting for its second click, Escape",
        [choose](SketchDocumentView *view) {
            choose(SketchToolTypeRect)(view);
            clickAt(view, QPoint(100, 100));
            hoverAt(view, QPoint(140, 130));
        },
        escape, "addRect");
    row("bubble being dragged, Escape",
        [choose](SketchDocumentView *view) {
            choose(SketchToolTypeBubble)(view);
            pressAt(view, QPoint(100, 100));
            moveTo(view, QPoint(180, 150));
        },
        escape, "addBubble");
    row("path of two points, Escape",
        [choose](SketchDocumentView *view) {
            choose(SketchToolTypePath)(view);
            clickAt(view, QPoint(100, 100));
            hoverAt(view, QPoint(200, 120));
            clickAt(view, QPoint(200, 120));
            hoverAt(view, QPoint(260, 200));
        },
        escape, "addPath");
    row("path, right click where it began",
        [choose](SketchDocumentView *view) {
            choose(SketchToolTypePath)(view);
            pressAt(view, QPoint(100, 100));
        },
        [](SketchDocumentView *view) {
            releaseAt(view, QPoint(100, 100));
            pressAt(view, QPoint(100, 100), Qt::NoModifier, Qt::RightButton);
            releaseAt(view, QPoint(100, 100), Qt::NoModifier, Qt::RightButton);
        },
        "addPath");
    row("slice being drawn, Escape",
        [choose](SketchDocumentView *view) {
            choose(SketchToolTypeSlice)(view);
            pressAt(view, QPoint(100, 100));
            moveTo(view, QPoint(200, 180));
        },
        escape, "addSlice");
    row("slice too small, released",
        [choose](SketchDocumentView *view) {
            choose(SketchToolTypeSlice)(view);
            pressAt(view, QPoint(100, 100));
        },
        [](SketchDocumentView *view) { releaseAt(view, QPoint(101, 101)); }, "addSlice");
    row("resize tool chosen, another tool chosen",
        [choose](SketchDocumentView *view) {
            for (SketchShape *shape : view->currentLayer()->shapes())
                selectShape(shape);
            choose(SketchToolTypeResize)(view);
        },
        otherTool, "GroupsForResize");
    row("new text box left empty, Escape",
        [choose](SketchDocumentView *view) {
            choose(SketchToolTypeText)(view);
            clickAt(view, QPoint(300, 200));
            QVERIFY(!view->textEditor()->isHidden());
        },
        [](SketchDocumentView *view) { QTest::keyClick(view->textEditor(), Qt::Key_Escape); }, "addText");
}

void TestWithdrawnSteps::aStepTakenBackMarksThePageWhenSaved()
{
    QFETCH(ViewStep, begin);
    QFETCH(ViewStep, takeBack);
    QFETCH(QString, step);
    QFETCH(bool, saved);
    // Two shapes, one turned: the resize tool's grouping bakes the turn
    // into the member's points.
    addBox(m_view->currentLayer(), 500, 400, 80, 80, Qt::red);
    addBox(m_view->currentLayer(), 650, 300, 120, 60)->setRotateAngle(0.1f);
    const QByteArray before = pageText();
    // The resize tool's grouping is its working state: the page counts as
    // it was, and no save writes the group.
    const bool toolsOwn = step == QLatin1String("GroupsForResize");

    begin(m_view);
    QCOMPARE(undoTextList(m_view).value(0), step);
    QCOMPARE(m_view->isModified(), !toolsOwn);
    if (saved) {
        // Saved as the main window saves.
        QVERIFY(m_files.isValid());
        const QString file = m_files.filePath(QStringLiteral("page.slf"));
        m_view->settleToolWork();
        QVERIFY(m_view->saveFile(file));
        m_view->setModified(false);
        QCOMPARE(readWholeFile(file), pageText());
        QCOMPARE(readWholeFile(file) == before, toolsOwn);
    }
    QSignalSpy changed(m_view, &SketchView::sketchChanged);

    takeBack(m_view);
    QCOMPARE(undoTexts(m_view), QString());
    QCOMPARE(pageText(), before);
    // A step a save wrote, taken back, leaves the page unlike its file; one
    // no save wrote brings the page back to it.
    QCOMPARE(m_view->isModified(), saved && !toolsOwn);
    if (!(saved && toolsOwn))
        QVERIFY(!changed.isEmpty());
}

QTEST_MAIN(TestWithdrawnSteps)
#include "tst_withdrawnsteps.moc"
