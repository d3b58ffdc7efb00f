// The rectangle, ellipse and bubble tools: drag and click creation, Shift,
// the release tolerance, and cancelling through Escape, undo and Delete.
#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "editor/sketchtoolcreateshape.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"

#include <QStandardPaths>
#include <QtTest>

// Each test gets a shown 1000 by 800 view. Shapes are built either by a drag, or in click mode: a
// first click anchors the shape, and a second click finishes it. The tests check the points, undo
// entries and current tool after creation, and what happens when Escape, undo, Delete or a layer
// change interrupts a creation.
class TestCreationTools : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void dragCreates_data();
    void dragCreates();
    void clickModeFollowsThePointer();
    void releaseToleranceIsThreeScreenPixels_data();
    void releaseToleranceIsThreeScreenPixels();
    void rightButtonPressesAreIgnoredButReleasesFinish();
    void escapeWhileDraggingRemovesTheShape();
    void undoWhileDraggingRemovesTheShape();
    void cancelNeverTakesAnotherCommand();
    void deleteWhileDraggingEndsTheCreationFirst();
    void deleteInClickModeDeletesTheNewShape_data();
    void deleteInClickModeDeletesTheNewShape();
    void deleteInClickModeOfOtherShapesWithdrawsTheNewOne_data();
    void deleteInClickModeOfOtherShapesWithdrawsTheNewOne();
    void aShapeThatLeftThePageIsLeftAlone_data();
    void aShapeThatLeftThePageIsLeftAlone();
    void pressesNeedALayer();

private:
    // The current layer. pressesNeedALayer sets it to null, and after that this helper returns
    // null.
    SketchLayer *layer() const { return m_view->currentLayer(); }
    SketchToolCreateShape *creationTool(int type) const
    {
        // The static cast assumes the type is one of the creation tools.
        return static_cast<SketchToolCreateShape *>(m_view->tools().value(type));
    }
    // Points 0 and 2 are opposite corners in every expected list. For the box
    // {100,100},{150,100},{150,120},{100,120} this gives 150 − 100 = 50. For the bubble it gives
    // 100.
    static qreal boxWidth(const SketchShape *shape) { return shape->pointX(2) - shape->pointX(0); }
    int undoCount() const { return m_view->commandManager()->undoCount(); }
    int redoCount() const { return m_view->commandManager()->redoCount(); }

    // Created in init and deleted in cleanup, so each test starts with an empty page.
    SketchDocumentView *m_view = nullptr;
};

void TestCreationTools::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_view->show();
}

void TestCreationTools::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void TestCreationTools::dragCreates_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<QPointF>>("expected");
    QTest::addColumn<QString>("text");

    // Screen points are divided by the zoom to give paper points. The zoom 2 rectangle row drags
    // from (200, 200) to (300, 240), which lands on this same 50 by 20 box.
    const QList<QPointF> box = {{100, 100}, {150, 100}, {150, 120}, {100, 120}};
    QTest::newRow("rectangle") << int(SketchToolTypeRect) << 1.0 << QPoint(100, 100) << QPoint(150, 120)
                               << int(Qt::NoModifier) << box << "addRect";
    // Shift uses the smaller extent for both sides. From (100, 100) to (150, 120) the extents are
    // 50 and 20, so the square is 20 wide.
    QTest::newRow("rectangle with Shift is a square")
        << int(SketchToolTypeRect) << 1.0 << QPoint(100, 100) << QPoint(150, 120) << int(Qt::ShiftModifier)
        << QList<QPointF>{{100, 100}, {120, 100}, {120, 120}, {100, 120}} << "addRect";
    // The signs of the extents are kept. From (100, 100) to (60, 90) the extents are −40 and −10,
    // so the 10 by 10 square grows up and left to (90, 90).
    QTest::newRow("square up and left")
        << int(SketchToolTypeRect) << 1.0 << QPoint(100, 100) << QPoint(60, 90) << int(Qt::ShiftModifier)
        << QList<QPointF>{{100, 100}, {90, 100}, {90, 90}, {100, 90}} << "addRect";
    QTest::newRow("ellipse") << int(SketchToolTypeEllipse) << 1.0 << QPoint(100, 100) << QPoint(150, 120)
                             << int(Qt::NoModifier) << box << "addEllipse";
    QTest::newRow("ellipse with Shift is a circle")
        << int(SketchToolTypeEllipse) << 1.0 << QPoint(100, 100) << QPoint(150, 120) << int(Qt::ShiftModifier)
        << QList<QPointF>{{100, 100}, {120, 100}, {120, 120}, {100, 120}} << "addEllipse";
    // The box is 100 by 50. The tail leaves the bottom edge between x 40 and 60, and its tip sits
    // at (50, 80).
    const QList<QPointF> bubble = {{0, 0}, {100, 0}, {100, 50}, {60, 50}, {50, 80}, {40, 50}, {0, 50}};
    QTest::newRow("bubble") << int(SketchToolTypeBubble) << 1.0 << QPoint(0, 0) << QPoint(100, 50)
                            << int(Qt::NoModifier) << bubble << "addBubble";
    QTest::newRow("bubble ignores Shift") << int(SketchToolTypeBubble) << 1.0 << QPoint(0, 0) << QPoint(100, 50)
                                          << int(Qt::ShiftModifier) << bubble << "addBubble";
    // In paper units the tail stays 30 long: 60 screen pixels at zoom 2.
    QTest::newRow("bubble at zoom 2") << int(SketchToolTypeBubble) << 2.0 << QPoint(0, 0) << QPoint(200, 100)
                                      << int(Qt::NoModifier) << bubble << "addBubble";
    QTest::newRow("rectangle at zoom 2") << int(SketchToolTypeRect) << 2.0 << QPoint(200, 200)
                                         << QPoint(300, 240) << int(Qt::NoModifier) << box << "addRect";
}

void TestCreationTools::dragCreates()
{
    QFETCH(int, tool);
    QFETCH(double, zoom);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, modifiers);
    QFETCH(QList<QPointF>, expected);
    QFETCH(QString, text);

    m_view->setZoom(float(zoom));
    // A selected bystander checks that the finished shape takes the selection alone.
    SketchShape *other = addBox(layer(), 400, 400, 10, 10);
    selectShape(other);
    m_view->setCurrentTool(tool, true);
    dragFromTo(m_view, from, to, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(layer()->shapes().size(), 2);
    SketchShape *shape = layer()->shapes().last();
    QCOMPARE(pointsOf(shape), expected);
    QCOMPARE(undoTexts(m_view), text);
    // A completed drag hands control back to the select tool.
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    // Finished: the only selected shape, with active handle 1.
    QVERIFY(shape->isSelected());
    QCOMPARE(shape->activeHandle(), int(SketchHandleOutline));
    QVERIFY(!other->isSelected());
    QVERIFY(shape->isClosed());
    QVERIFY(shape->fill() == SkinBrush::whiteBrush());

    const bool ellipse = tool == SketchToolTypeEllipse;
    const bool bubble = tool == SketchToolTypeBubble;
    // These per-tool properties tell the three kinds apart. Only the ellipse has curve points,
    // four of them, one per point.
    QCOMPARE(shape->behavior(), bubble ? int(SketchShapeBubble) : int(SketchShapeBox));
    QCOMPARE(shape->curvePointCount(), ellipse ? 4 : 0);
    QCOMPARE(shape->tension(), ellipse ? 0.85f : 0.5f);
    QCOMPARE(shape->direction(), bubble ? 4 : 0);

    // One undo takes the whole creation back.
    m_view->commandManager()->undo();
    QCOMPARE(layer()->shapes().size(), 1);
}

void TestCreationTools::clickModeFollowsThePointer()
{
    m_view->setCurrentTool(SketchToolTypeRect, true);
    clickAt(m_view, QPoint(100, 100));

    // A click (a press and release at one spot) does not finish the shape. The tool keeps it as
    // newShape, with all four points on the anchor.
    SketchShape *shape = creationTool(SketchToolTypeRect)->newShape();
    QVERIFY(shape);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeRect));
    QCOMPARE(pointsOf(shape), (QList<QPointF>{{100, 100}, {100, 100}, {100, 100}, {100, 100}}));
    // The add command is already recorded while the shape waits for the second click.
    QCOMPARE(undoCount(), 1);

    // No button held: the corner follows all the same.
    moveTo(m_view, QPoint(140, 120), Qt::NoButton);
    // Point 2 is the corner opposite the anchor.
    QCOMPARE(shape->points().at(2)->toPointF(), QPointF(140, 120));
    // The press is only recorded; the release there finishes the shape.
    clickAt(m_view, QPoint(140, 120));

    // The second click finishes a 40 by 20 box, and the select tool takes over.
    QCOMPARE(pointsOf(shape), (QList<QPointF>{{100, 100}, {140, 100}, {140, 120}, {100, 120}}));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(undoTexts(m_view), QStringLiteral("addRect"));
    // The second click did not start another shape.
    QCOMPARE(layer()->shapes().size(), 1);
}

// The offset is measured in screen pixels, and the width is the offset divided by the zoom. A
// release more than 3 pixels from the press finishes the shape. At zoom 1, an offset of 3 is still
// a click. At zoom 2, 4 pixels is only 2 paper units, yet it finishes, so the tolerance is
// measured on screen, not on paper.
void TestCreationTools::releaseToleranceIsThreeScreenPixels_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<double>("width");

    QTest::newRow("2 pixels away at zoom 1") << 1.0 << 2 << false << 2.0;
    QTest::newRow("3 pixels away at zoom 1") << 1.0 << 3 << false << 3.0;
    QTest::newRow("4 pixels away at zoom 1") << 1.0 << 4 << true << 4.0;
    QTest::newRow("2 pixels away at zoom 2") << 2.0 << 2 << false << 1.0;
    QTest::newRow("4 pixels away at zoom 2") << 2.0 << 4 << true << 2.0;
}

void TestCreationTools::releaseToleranceIsThreeScreenPixels()
{
    QFETCH(double, zoom);
    QFETCH(int, offset);
    QFETCH(bool, finished);
    QFETCH(double, width);

    m_view->setZoom(float(zoom));
    m_view->setCurrentTool(SketchToolTypeRect, true);
    pressAt(m_view, QPoint(100, 100));
    moveTo(m_view, QPoint(100 + offset, 100));
    releaseAt(m_view, QPoint(100 + offset, 100));

    // value(0) yields null if no shape was made, and the QVERIFY then fails cleanly.
    SketchShape *shape = layer()->shapes().value(0);
    QVERIFY(shape);
    QCOMPARE(boxWidth(shape), width);
    QCOMPARE(m_view->currentToolType(), finished ? int(SketchToolTypeSelect) : int(SketchToolTypeRect));
    // A finished shape is released by the tool. An unfinished one stays as newShape, waiting for
    // the second click.
    QCOMPARE(creationTool(SketchToolTypeRect)->newShape() == nullptr, finished);
}

void TestCreationTools::rightButtonPressesAreIgnoredButReleasesFinish()
{
    m_view->setCurrentTool(SketchToolTypeBubble, true);
    // A right press and release alone start nothing.
    pressAt(m_view, QPoint(100, 100), Qt::NoModifier, Qt::RightButton);
    releaseAt(m_view, QPoint(100, 100), Qt::NoModifier, Qt::RightButton);
    QCOMPARE(layer()->shapes().size(), 0);
    QCOMPARE(undoCount(), 0);

    // A left click starts click mode, anchored at (100, 100).
    clickAt(m_view, QPoint(100, 100));
    moveTo(m_view, QPoint(160, 130), Qt::NoButton);
    pressAt(m_view, QPoint(160, 130), Qt::NoModifier, Qt::RightButton);
    // The right press does not finish the shape.
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeBubble));
    releaseAt(m_view, QPoint(160, 130), Qt::NoModifier, Qt::RightButton);

    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(layer()->shapes().size(), 1);
    // The right release finishes it at the pointer, 160 − 100 = 60 wide.
    QCOMPARE(boxWidth(layer()->shapes().first()), 60.0);
}

void TestCreationTools::escapeWhileDraggingRemovesTheShape()
{
    m_view->setCurrentTool(SketchToolTypeRect, true);
    pressAt(m_view, QPoint(100, 100));
    moveTo(m_view, QPoint(150, 120));
    // Escape in the middle of a drag.
    sendKey(m_view, Qt::Key_Escape);

    // Escape takes away both the shape and its add command, and leaves nothing to redo.
    QCOMPARE(layer()->shapes().size(), 0);
    QCOMPARE(undoCount(), 0);
    QCOMPARE(redoCount(), 0);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));

    // The rest of the gesture reaches the select tool and records nothing.
    moveTo(m_view, QPoint(170, 130));
    releaseAt(m_view, QPoint(170, 130));
    QCOMPARE(undoCount(), 0);
    QCOMPARE(layer()->shapes().size(), 0);

    // An idle creation tool only reports itself done.
    m_view->setCurrentTool(SketchToolTypeEllipse, true);
    sendKey(m_view, Qt::Key_Escape);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(undoCount(), 0);
}

void TestCreationTools::undoWhileDraggingRemovesTheShape()
{
    m_view->setCurrentTool(SketchToolTypeEllipse, true);
    pressAt(m_view, QPoint(100, 100));
    moveTo(m_view, QPoint(150, 120));
    // Undo in the middle of a drag.
    m_view->commandManager()->undo();

    // Undo also ends the creation. The add command does not move to the redo stack.
    QCOMPARE(layer()->shapes().size(), 0);
    QCOMPARE(undoCount(), 0);
    QCOMPARE(redoCount(), 0);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
}

void TestCreationTools::cancelNeverTakesAnotherCommand()
{
    m_view->setCurrentTool(SketchToolTypeRect, true);
    clickAt(m_view, QPoint(100, 100));
    moveTo(m_view, QPoint(140, 130), Qt::NoButton);
    // Another edit lands on top of the add command while in click mode.
    m_view->lockSelection();
    // lockSelection acts on the new shape, since it is the selected shape while in click mode.
    QCOMPARE(undoTexts(m_view), QStringLiteral("addRect,lockSelection"));

    // The add command is no longer on top of the stack, so Escape must not undo whatever is there.
    sendKey(m_view, Qt::Key_Escape);

    // The creation is finished as it stands; the other edit stays.
    QCOMPARE(undoTexts(m_view), QStringLiteral("addRect,lockSelection"));
    QCOMPARE(layer()->shapes().size(), 1);
    SketchShape *shape = layer()->shapes().first();
    // The lock came from the other command, which is still recorded, so the new shape kept it.
    QVERIFY(shape->isLocked());
    QCOMPARE(shape->activeHandle(), int(SketchHandleOutline));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));

    // A creation whose add command was undone meanwhile is over too: a new
    // press starts a new shape.
    m_view->commandManager()->undo();
    // The first undo removes the lock, and the second removes the add.
    m_view->commandManager()->undo();
    QCOMPARE(layer()->shapes().size(), 0);
    m_view->setCurrentTool(SketchToolTypeRect, true);
    dragFromTo(m_view, QPoint(10, 10), QPoint(30, 40));
    QCOMPARE(layer()->shapes().size(), 1);
    // A single addRect entry shows the old creation was not resumed.
    QCOMPARE(undoTexts(m_view), QStringLiteral("addRect"));
}

void TestCreationTools::deleteWhileDraggingEndsTheCreationFirst()
{
    // This box is not selected, so the shape under creation is the only selected shape.
    SketchShape *kept = addBox(layer(), 400, 400, 20, 20);
    m_view->setCurrentTool(SketchToolTypeBubble, true);
    pressAt(m_view, QPoint(100, 100));
    moveTo(m_view, QPoint(150, 120));
    // Delete in the middle of a drag.
    m_view->deleteSelection();

    // The shape under creation went with its own add command; nothing was
    // recorded for a shape that is no longer there.
    QCOMPARE(layer()->shapes(), QList<SketchShape *>{kept});
    QCOMPARE(undoCount(), 0);
    QCOMPARE(redoCount(), 0);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));

    // The rest of the gesture reaches the select tool and adds nothing.
    releaseAt(m_view, QPoint(150, 120));
    QCOMPARE(undoCount(), 0);
}

void TestCreationTools::deleteInClickModeDeletesTheNewShape_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("text");
    QTest::newRow("rectangle") << int(SketchToolTypeRect) << "addRect";
    QTest::newRow("ellipse") << int(SketchToolTypeEllipse) << "addEllipse";
    QTest::newRow("bubble") << int(SketchToolTypeBubble) << "addBubble";
}

// In click mode the new shape stands on the page, selected, waiting for the
// second click: Delete deletes it as it deletes any selected shape, as one
// step that Undo gives back.
void TestCreationTools::deleteInClickModeDeletesTheNewShape()
{
    QFETCH(int, tool);
    QFETCH(QString, text);
    SketchShape *kept = addBox(layer(), 400, 400, 20, 20);
    m_view->setCurrentTool(tool, true);
    clickAt(m_view, QPoint(100, 100));
    moveTo(m_view, QPoint(140, 120), Qt::NoButton);
    // While the tool waits for the second click, it holds the new shape here.
    SketchShape *shape = creationTool(tool)->newShape();
    QVERIFY(shape);
    const QList<QPointF> points = pointsOf(shape);

    m_view->deleteSelection();
    QCOMPARE(layer()->shapes(), QList<SketchShape *>{kept});
    // Two steps: the tool's add, then the delete.
    QCOMPARE(undoTexts(m_view), text + QStringLiteral(",delelteSelection"));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    // The tool no longer holds the deleted shape.
    QVERIFY(!creationTool(tool)->newShape());

    m_view->commandManager()->undo();
    QCOMPARE(layer()->shapes().size(), 2);
    // Undo restores the shape with the points it had when it was deleted.
    QCOMPARE(pointsOf(layer()->shapes().last()), points);
    // The next click starts nothing: the select tool is current.
    clickAt(m_view, QPoint(300, 300));
    QCOMPARE(layer()->shapes().size(), 2);
}

void TestCreationTools::deleteInClickModeOfOtherShapesWithdrawsTheNewOne_data()
{
    // Reuses the same three tool rows.
    deleteInClickModeDeletesTheNewShape_data();
}

// While the new shape waits for its second click, another layer's shapes
// are selected in its place and deleted: the new shape, left unfinished at
// the anchor, goes with its own step instead of staying behind as an
// unseen 0 by 0 shape that the file would keep.
void TestCreationTools::deleteInClickModeOfOtherShapesWithdrawsTheNewOne()
{
    QFETCH(int, tool);
    SketchLayer *first = layer();
    // The second layer is appended straight to the document's layer list.
    auto *other = new SketchLayer(m_view->document(), QStringLiteral("Other"));
    m_view->document()->layers().append(other);
    SketchShape *deleted = addBox(other, 400, 400, 20, 20, Qt::red);
    m_view->setCurrentTool(tool, true);
    clickAt(m_view, QPoint(100, 100));
    QVERIFY(creationTool(tool)->newShape());
    // The new shape sits on the first layer.
    QCOMPARE(first->shapes().size(), 1);

    // Selecting all of the other layer replaces the new shape as the selection.
    m_view->setCurrentLayer(other, true);
    m_view->selectAllOfCurrentLayer();
    m_view->deleteSelection();
    // The new shape has left the first layer even though it was not selected.
    QCOMPARE(first->shapes().size(), 0);
    QCOMPARE(other->shapes().size(), 0);
    // The add command was withdrawn, so only the delete step remains.
    QCOMPARE(undoTexts(m_view), QStringLiteral("delelteSelection"));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QVERIFY(!creationTool(tool)->newShape());

    m_view->commandManager()->undo();
    // Undo restores only the red box. The withdrawn shape stays gone.
    QCOMPARE(other->shapes(), QList<SketchShape *>{deleted});
    QCOMPARE(first->shapes().size(), 0);
}

void TestCreationTools::aShapeThatLeftThePageIsLeftAlone_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("way");
    // Three tools times three ways gives nine rows, named "tool text, way".
    const QList<std::pair<int, const char *>> tools = {
        {SketchToolTypeRect, "addRect"}, {SketchToolTypeEllipse, "addEllipse"}, {SketchToolTypeBubble, "addBubble"}};
    for (const auto &tool : tools) {
        for (const char *way : {"deleted", "its addition undone", "deleted and given back"})
            QTest::addRow("%s, %s", tool.second, way) << tool.first << QString(tool.second) << QString(way);
    }
}

// A shape waiting for its second click is taken off the page while another
// tool is current: its creation is over. Back in the creating tool, the
// pointer reshapes nothing, and the shape comes back as it left.
void TestCreationTools::aShapeThatLeftThePageIsLeftAlone()
{
    QFETCH(int, tool);
    QFETCH(QString, text);
    QFETCH(QString, way);
    m_view->setCurrentTool(tool, true);
    clickAt(m_view, QPoint(100, 100));
    moveTo(m_view, QPoint(140, 120), Qt::NoButton);
    SketchShape *shape = creationTool(tool)->newShape();
    QVERIFY(shape);
    const QList<QPointF> points = pointsOf(shape);

    // The select tool becomes current while the new shape still waits for its second click.
    m_view->setCurrentTool(SketchToolTypeSelect, true);
    if (way == "its addition undone") {
        // The add command is on top of the stack, so this undo takes the shape off the page.
        m_view->commandManager()->undo();
    } else {
        // The new shape is the selection, so it is what gets deleted.
        m_view->deleteSelection();
        if (way == "deleted and given back")
            m_view->commandManager()->undo();
    }
    QCOMPARE(layer()->shapes().contains(shape), way == "deleted and given back");

    m_view->setCurrentTool(tool, true);
    // Moving the pointer with no button held would reshape a shape still in creation. Here the
    // points must stay as they were.
    moveTo(m_view, QPoint(300, 260), Qt::NoButton);
    QCOMPARE(pointsOf(shape), points);
    QVERIFY(!creationTool(tool)->newShape());

    m_view->setCurrentTool(SketchToolTypeSelect, true);
    // This brings the shape back: undo reverses the delete, and redo repeats the add. In the
    // "given back" row, the shape is already there.
    if (way == "deleted")
        m_view->commandManager()->undo();
    else if (way == "its addition undone")
        m_view->commandManager()->redo();
    QVERIFY(layer()->shapes().contains(shape));
    QCOMPARE(pointsOf(shape), points);
    // The first undo entry is still the tool's own add command.
    QCOMPARE(undoTextList(m_view).value(0), text);
}

void TestCreationTools::pressesNeedALayer()
{
    m_view->setCurrentTool(SketchToolTypeRect, true);
    // A locked current layer takes no new shape.
    layer()->setLocked(true);
    dragFromTo(m_view, QPoint(10, 10), QPoint(50, 50));
    QCOMPARE(layer()->shapes().size(), 0);

    layer()->setLocked(false);
    // With no current layer, a drag records nothing.
    m_view->setCurrentLayer(nullptr, false);
    dragFromTo(m_view, QPoint(10, 10), QPoint(50, 50));
    QCOMPARE(undoCount(), 0);
}

QTEST_MAIN(TestCreationTools)
#include "tst_creationtools.moc"
