// The resize tool: stretching the selection through its temporary group,
// stretching the paper, and every way out of the tool leaving no temporary
// group behind.

#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "commands/sketchcommandgroup.h"
#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtoolresize.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>

class TestResizeTool : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void choosingGroupsTheSelection();
    void oneGroupIsStretchedDirectly();
    void stretchShapes_data();
    void stretchShapes();
    void leavingUngroupsAndReselects();
    void stretchPaperCorner();
    void paperNeverBelowOneUnit_data();
    void paperNeverBelowOneUnit();
    void wayOut_data();
    void wayOut();
    void choosingAgainRegroups();
    void openingAFileWhileCurrent();
    void pressOffTheHandlesLeaves();
    void readOut();
    void choosingAndLeavingChangesNothing_data();
    void choosingAndLeavingChangesNothing();
    void stretchingKeepsTheKinds();
    void modifiedFollowsTheSave_data();
    void modifiedFollowsTheSave();
    void aSaveKeepsTheToolAndItsWork();

private:
    SketchToolResize *tool() const
    {
        return static_cast<SketchToolResize *>(m_view->tools().value(SketchToolTypeResize));
    }
    void chooseTool()
    {
        m_view->setCurrentTool(SketchToolTypeResize, true);
        tool()->reset();
    }
    void select(SketchShape *shape)
    {
        shape->setSelected(true);
        shape->setActiveHandle(SketchHandleInside);
    }
    // Saved as the main window saves: what the tool keeps for its own work
    // goes first. Returns the file's text.
    QByteArray save()
    {
        m_view->settleToolWork();
        const QString file = m_files.filePath(QStringLiteral("page.slf"));
        if (!m_view->saveFile(file))
            return QByteArray();
        m_view->setModified(false);
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    }
    // Drags the frame's right handle by dx.
    void stretch(qreal dx)
    {
        const QRectF frame = tool()->frame();
        const QPointF handle(frame.x() + frame.width(), frame.y() + frame.height() * 0.5);
        dragFromTo(m_view, handle, handle + QPointF(dx, 0));
    }
    // Groups on the layer: none may stay once the tool is left.
    int groupCount() const
    {
        int count = 0;
        for (const SketchShape *shape : m_layer->shapes())
            count += shape->isGroup() ? 1 : 0;
        return count;
    }

    QTemporaryDir m_files;
    SketchDocumentView *m_view = nullptr;
    SketchLayer *m_layer = nullptr;
    SketchShape *m_box = nullptr;
};

void TestResizeTool::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_layer = m_view->currentLayer();
    m_box = addBox(m_layer, 100, 100, 200, 100);
}

void TestResizeTool::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void TestResizeTool::choosingGroupsTheSelection()
{
    select(m_box);
    chooseTool();
    QCOMPARE(undoTextList(m_view), QStringList { "GroupsForResize" });
    QVERIFY(tool()->temporaryGroup());
    QCOMPARE(groupCount(), 1);
    // The frame lies 10 units outside the selection.
    QCOMPARE(tool()->frame(), QRectF(90, 90, 220, 120));
}

void TestResizeTool::oneGroupIsStretchedDirectly()
{
    select(m_box);
    m_view->commandManager()->push(new SketchCommandGroup(m_view, { m_box }), QStringLiteral("groupSelection"));
    const int steps = m_view->commandManager()->undoCount();
    chooseTool();
    QCOMPARE(m_view->commandManager()->undoCount(), steps);
    QVERIFY(!tool()->temporaryGroup());

    m_view->setCurrentTool(SketchToolTypeSelect, true);
    QCOMPARE(m_view->commandManager()->undoCount(), steps);
    QCOMPARE(groupCount(), 1);
}

void TestResizeTool::stretchShapes_data()
{
    QTest::addColumn<QPointF>("handle");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QRectF>("expected");

    // Frame (90, 90, 220, 120): handles centred half a unit inside.
    QTest::newRow("right") << QPointF(310, 150) << QPointF(50, 30) << QRectF(100, 100, 250, 100);
    QTest::newRow("bottom") << QPointF(200, 210) << QPointF(50, 30) << QRectF(100, 100, 200, 130);
    // The corner keeps the frame's ratio 120 / 220 and ignores the vertical
    // movement.
    QTest::newRow("corner") << QPointF(310, 210) << QPointF(44, -30) << QRectF(100, 100, 244, 124);
}

void TestResizeTool::stretchShapes()
{
    QFETCH(QPointF, handle);
    QFETCH(QPointF, offset);
    QFETCH(QRectF, expected);

    select(m_box);
    chooseTool();
    dragFromTo(m_view, handle, handle + offset);
    QCOMPARE(undoTextList(m_view), (QStringList { "GroupsForResize", "resizeShapes" }));

    m_view->setCurrentTool(SketchToolTypeSelect, true);
    QCOMPARE(groupCount(), 0);
    const QRectF bounds = m_box->boundingRect();
    QVERIFY2(qAbs(bounds.x() - expected.x()) < 0.01 && qAbs(bounds.y() - expected.y()) < 0.01
                 && qAbs(bounds.width() - expected.width()) < 0.01
                 && qAbs(bounds.height() - expected.height()) < 0.01,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(bounds.x())
                            .arg(bounds.y())
                            .arg(bounds.width())
                            .arg(bounds.height())));
}

void TestResizeTool::leavingUngroupsAndReselects()
{
    SketchShape *second = addBox(m_layer, 400, 100, 100, 100);
    SketchShape *unselected = addBox(m_layer, 600, 100, 50, 50);
    select(m_box);
    select(second);
    chooseTool();
    QCOMPARE(m_layer->shapes().size(), 2);
    dragFromTo(m_view, QPointF(510, 150), QPointF(530, 150));

    m_view->setCurrentTool(SketchToolTypeSelect, true);
    QCOMPARE(undoTextList(m_view), (QStringList { "GroupsForResize", "resizeShapes", "UnGroupForResize" }));
    QCOMPARE(groupCount(), 0);
    QCOMPARE(m_layer->shapes().size(), 3);
    QVERIFY(m_layer->shapes().contains(m_box));
    QVERIFY(m_layer->shapes().contains(second));
    QVERIFY(m_box->isSelected());
    QVERIFY(second->isSelected());
    QVERIFY(!unselected->isSelected());
    // Both stretched about one corner.
    QVERIFY(m_box->boundingRect().width() > 200);
    QVERIFY(second->boundingRect().x() > 400);
}

void TestResizeTool::stretchPaperCorner()
{
    chooseTool();
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    dragFromTo(m_view, QPointF(845, 598), QPointF(945, 598));

    QCOMPARE(m_view->paperSize(), QSize(942, 665));
    QCOMPARE(undoTextList(m_view), QStringList { "resizePaper" });
    undoOnce(m_view);
    QCOMPARE(m_view->paperSize(), QSize(842, 595));
}

void TestResizeTool::paperNeverBelowOneUnit_data()
{
    QTest::addColumn<QPointF>("handle");
    QTest::addColumn<QPointF>("offset");

    QTest::newRow("right") << QPointF(845, 297) << QPointF(-5000, 0);
    QTest::newRow("bottom") << QPointF(421, 598) << QPointF(0, -5000);
    QTest::newRow("corner") << QPointF(845, 598) << QPointF(-5000, -5000);
}

void TestResizeTool::paperNeverBelowOneUnit()
{
    QFETCH(QPointF, handle);
    QFETCH(QPointF, offset);
    chooseTool();
    dragFromTo(m_view, handle, handle + offset);

    const QSize size = m_view->paperSize();
    QVERIFY(size.width() >= 1);
    QVERIFY(size.height() >= 1);
    QCOMPARE(undoTextList(m_view), QStringList { "resizePaper" });
}

void TestResizeTool::wayOut_data()
{
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<bool>("byUndo");

    QTest::newRow("Escape before a drag") << false << false;
    QTest::newRow("Escape during a drag") << true << false;
    QTest::newRow("Undo before a drag") << false << true;
    QTest::newRow("Undo during a drag") << true << true;
}

void TestResizeTool::wayOut()
{
    QFETCH(bool, dragging);
    QFETCH(bool, byUndo);
    select(m_box);
    chooseTool();
    if (dragging) {
        pressAt(m_view, QPointF(310, 150));
        moveTo(m_view, QPointF(360, 150));
        QCOMPARE(tool()->temporaryGroup()->boundingRect().width(), 250.0);
    }

    if (byUndo)
        m_view->commandManager()->undo();
    else
        sendKey(m_view, Qt::Key_Escape);
    if (dragging)
        releaseAt(m_view, QPointF(360, 150));

    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(groupCount(), 0);
    QCOMPARE(m_layer->shapes(), QList<SketchShape *> { m_box });
    QVERIFY(m_box->isSelected());
    QCOMPARE(m_box->boundingRect(), QRectF(100, 100, 200, 100));
    // Nothing was stretched: the grouping is taken back, not undone by a
    // step of its own.
    QCOMPARE(undoTextList(m_view), QStringList());
    QCOMPARE(m_view->commandManager()->redoCount(), 0);
}

void TestResizeTool::choosingAgainRegroups()
{
    select(m_box);
    chooseTool();
    chooseTool();
    QCOMPARE(groupCount(), 1);
    // A reset without a change of tool must not orphan the first group.
    tool()->reset();
    QCOMPARE(groupCount(), 1);

    m_view->setCurrentTool(SketchToolTypeSelect, true);
    QCOMPARE(groupCount(), 0);
    QVERIFY(m_box->isSelected());
}

void TestResizeTool::openingAFileWhileCurrent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("page.slf"));
    QVERIFY(m_view->saveFile(fileName));

    select(m_box);
    chooseTool();
    // Opening forgets the history, the temporary group's command with it,
    // then leaves the tool.
    QVERIFY(m_view->openFile(fileName));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    m_layer = m_view->currentLayer();
    QCOMPARE(groupCount(), 0);
}

void TestResizeTool::pressOffTheHandlesLeaves()
{
    select(m_box);
    chooseTool();
    pressAt(m_view, QPointF(600, 500));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    releaseAt(m_view, QPointF(600, 500));
    QCOMPARE(groupCount(), 0);
}

void TestResizeTool::readOut()
{
    select(m_box);
    chooseTool();
    const QImage before = m_view->grab().toImage();
    pressAt(m_view, QPointF(310, 150));
    moveTo(m_view, QPointF(360, 150));
    const QImage during = m_view->grab().toImage();
    // The gray label sits 10 pixels right of and below the pointer.
    QVERIFY(!hasColorNear(before, QPoint(375, 165), 2, Qt::gray));
    QVERIFY(hasColorNear(during, QPoint(375, 165), 2, Qt::gray));
    releaseAt(m_view, QPointF(360, 150));
}

void TestResizeTool::choosingAndLeavingChangesNothing_data()
{
    QTest::addColumn<bool>("turned");
    QTest::newRow("upright") << false;
    QTest::newRow("turned by a tenth") << true;
}

// Choosing the tool groups the selection for its work; leaving it without a
// stretch gives every shape back as it was, a turned one too: kind, text
// area, turn, place in the stack, and nothing in the history.
void TestResizeTool::choosingAndLeavingChangesNothing()
{
    QFETCH(bool, turned);
    SketchShape *bubble = makeBubble(m_layer, QRectF(400, 100, 200, 100), 4, QPointF(480, 260));
    bubble->setText("Only a look at the tool");
    SketchShape *above = addBox(m_layer, 700, 400, 50, 50);
    if (turned) {
        bubble->centerRotatePoint();
        bubble->setRotateAngle(0.1f);
    }
    select(m_box);
    select(bubble);
    const QByteArray file = m_view->document()->toFileText();
    const QRectF textArea = m_view->shapeTransform(bubble).mapRect(bubble->textArea());

    chooseTool();
    QCOMPARE(groupCount(), 1);
    m_view->setCurrentTool(SketchToolTypeSelect, true);

    QCOMPARE(m_view->document()->toFileText(), file);
    QCOMPARE(m_layer->shapes(), (QList<SketchShape *> { m_box, bubble, above }));
    QCOMPARE(bubble->behavior(), int(SketchShapeBubble));
    QCOMPARE(m_box->behavior(), int(SketchShapeBox));
    QCOMPARE(m_view->shapeTransform(bubble).mapRect(bubble->textArea()), textArea);
    QVERIFY(bubble->isSelected() && m_box->isSelected() && !above->isSelected());
    QCOMPARE(undoTextList(m_view), QStringList());
}

// A stretch scales the members of the temporary group as boxes and bubbles:
// after leaving, a corner of each still drags its box, and undo and redo
// walk the steps back and forth.
void TestResizeTool::stretchingKeepsTheKinds()
{
    SketchShape *bubble = makeBubble(m_layer, QRectF(400, 100, 200, 100), 4, QPointF(480, 260));
    bubble->setText("Stretched");
    select(m_box);
    select(bubble);
    const QByteArray file = m_view->document()->toFileText();

    chooseTool();
    // The frame spans (90, 90) to (610, 270); its right handle doubles the
    // width of the selection, 500 units.
    dragFromTo(m_view, QPointF(610, 180), QPointF(1110, 180));
    m_view->setCurrentTool(SketchToolTypeSelect, true);
    QCOMPARE(undoTextList(m_view), (QStringList { "GroupsForResize", "resizeShapes", "UnGroupForResize" }));
    QCOMPARE(bubble->behavior(), int(SketchShapeBubble));
    QCOMPARE(m_box->behavior(), int(SketchShapeBox));
    QVERIFY2(kindFault(bubble).isEmpty(), qPrintable(kindFault(bubble)));
    QVERIFY2(kindFault(m_box).isEmpty(), qPrintable(kindFault(m_box)));
    QCOMPARE(bubble->textRect(), QRectF(700, 100, 400, 100));
    QCOMPARE(m_box->boundingRect(), QRectF(100, 100, 400, 100));
    const QByteArray stretched = m_view->document()->toFileText();

    SketchCommandManager *manager = m_view->commandManager();
    while (manager->undoCount() > 0)
        manager->undo();
    QCOMPARE(m_view->document()->toFileText(), file);
    while (manager->redoCount() > 0)
        manager->redo();
    QCOMPARE(m_view->document()->toFileText(), stretched);

    // The bubble's bottom-right corner drags the bottom edge and the tail.
    bubble->setActiveHandle(SketchHandleFirstPoint + 2);
    bubble->moveHandle(20, 30);
    QCOMPARE(bubble->textRect(), QRectF(700, 100, 420, 130));
    QCOMPARE(bubble->points().at(4)->toPointF(), QPointF(860, 290));
}

void TestResizeTool::modifiedFollowsTheSave_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<bool>("modified");

    const QString g = QStringLiteral("GroupsForResize");
    const QString r = QStringLiteral("resizeShapes");
    const QString u = QStringLiteral("UnGroupForResize");
    // The temporary group is the tool's, not the user's: while it is all
    // the tool did, the page is as it was.
    QTest::newRow("chosen") << QStringList{"choose"} << QStringList{g} << false;
    QTest::newRow("chosen, left") << QStringList{"choose", "leave"} << QStringList() << false;
    // A save gives the group up first, so the file is the page the user
    // made, and leaving the tool finds nothing more to take back.
    QTest::newRow("chosen, saved") << QStringList{"choose", "save"} << QStringList() << false;
    QTest::newRow("chosen, saved, left") << QStringList{"choose", "save", "leave"} << QStringList() << false;
    QTest::newRow("stretched") << QStringList{"choose", "stretch"} << QStringList{g, r} << true;
    QTest::newRow("stretched, left") << QStringList{"choose", "stretch", "leave"} << QStringList{g, r, u} << true;
    QTest::newRow("stretched, saved") << QStringList{"choose", "stretch", "save"} << QStringList{g, r, u} << false;
    QTest::newRow("stretched, saved, left")
        << QStringList{"choose", "stretch", "save", "leave"} << QStringList{g, r, u} << false;
    // After a save the tool groups the selection again for its next stretch.
    QTest::newRow("saved, stretched, left")
        << QStringList{"choose", "save", "stretch", "leave"} << QStringList{g, r, u} << true;
    QTest::newRow("saved, stretched, left, all undone")
        << QStringList{"choose", "save", "stretch", "leave", "undo", "undo", "undo"} << QStringList() << false;
    QTest::newRow("stretched, saved, stretched, left")
        << QStringList{"choose", "stretch", "save", "stretch", "leave"} << QStringList{g, r, u, g, r, u} << true;
    QTest::newRow("stretched, saved, stretched, left, undone to the save")
        << QStringList{"choose", "stretch", "save", "stretch", "leave", "undo", "undo", "undo"}
        << QStringList{g, r, u} << false;
    // A save during a drag keeps the stretch so far as its step; the rest
    // of the drag changes nothing.
    QTest::newRow("saved during a stretch, left")
        << QStringList{"choose", "stretch with a save halfway", "leave"} << QStringList{g, r, u} << false;
    // Taking back a step the save wrote marks the page; doing it again
    // unmarks it.
    QTest::newRow("left, saved, undone")
        << QStringList{"choose", "stretch", "leave", "save", "undo"} << QStringList{g, r} << true;
    QTest::newRow("left, saved, undone, redone")
        << QStringList{"choose", "stretch", "leave", "save", "undo", "redo"} << QStringList{g, r, u} << false;
}

// Two shapes through the resize tool, with saves between the steps: the
// page is marked exactly when it differs from the file, and no file ever
// holds the tool's group.
void TestResizeTool::modifiedFollowsTheSave()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, history);
    QFETCH(bool, modified);
    SketchShape *second = addBox(m_layer, 400, 100, 100, 100);
    select(m_box);
    select(second);

    QByteArray file;
    for (const QString &action : actions) {
        if (action == "choose") {
            chooseTool();
        } else if (action == "stretch") {
            stretch(40);
        } else if (action == "stretch with a save halfway") {
            const QRectF frame = tool()->frame();
            const QPointF handle(frame.x() + frame.width(), frame.y() + frame.height() * 0.5);
            pressAt(m_view, handle);
            moveTo(m_view, handle + QPointF(20, 0));
            file = save();
            QVERIFY2(!file.contains("<Group"), file.constData());
            QCOMPARE(m_view->currentToolType(), int(SketchToolTypeResize));
            moveTo(m_view, handle + QPointF(40, 0));
            releaseAt(m_view, handle + QPointF(40, 0));
            QCOMPARE(m_view->document()->toFileText(), file);
            // 400 units of shapes became 420.
            QVERIFY(qAbs(m_box->boundingRect().width() - 210) < 0.01);
        } else if (action == "save") {
            const int tool = m_view->currentToolType();
            file = save();
            QVERIFY(!file.isEmpty());
            QVERIFY2(!file.contains("<Group"), file.constData());
            QCOMPARE(m_view->currentToolType(), tool);
            QVERIFY(!m_view->caption().endsWith('*'));
        } else if (action == "leave") {
            m_view->setCurrentTool(SketchToolTypeSelect, true);
        } else if (action == "undo") {
            m_view->commandManager()->undo();
        } else if (action == "redo") {
            m_view->commandManager()->redo();
        }
    }

    QCOMPARE(undoTextList(m_view), history);
    QCOMPARE(m_view->isModified(), modified);
    QCOMPARE(m_view->caption().endsWith('*'), modified);
    if (!file.isEmpty() && m_view->currentToolType() != SketchToolTypeResize)
        QCOMPARE(m_view->document()->toFileText() == file, !modified);
}

// A save while the tool is current leaves the tool current, and its next
// stretch still scales the selection about one corner as one.
void TestResizeTool::aSaveKeepsTheToolAndItsWork()
{
    SketchShape *second = addBox(m_layer, 400, 100, 100, 100);
    select(m_box);
    select(second);
    const QByteArray before = m_view->document()->toFileText();
    chooseTool();
    const QByteArray file = save();

    QCOMPARE(file, before);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeResize));
    QCOMPARE(groupCount(), 0);
    QVERIFY(m_box->isSelected() && second->isSelected());
    QCOMPARE(tool()->frame(), QRectF(90, 90, 420, 120));

    stretch(42);
    QCOMPARE(undoTextList(m_view), (QStringList{"GroupsForResize", "resizeShapes"}));
    m_view->setCurrentTool(SketchToolTypeSelect, true);
    QCOMPARE(groupCount(), 0);
    // The frame's 400 units of shapes became 442: both grew and the second
    // moved right with its share.
    QVERIFY(qAbs(m_box->boundingRect().width() - 200 * 1.105) < 0.01);
    QVERIFY(qAbs(second->boundingRect().x() - (100 + 300 * 1.105)) < 0.01);
}

QTEST_MAIN(TestResizeTool)
#include "tst_resizetool.moc"
