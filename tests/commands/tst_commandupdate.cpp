/*
 * Tests SketchCommandUpdate, a step that keeps shapes or slices as they were when it was made and
 * as they are when pushed, so undo and redo can put either state back. Each test builds a view,
 * creates the command before changing its targets, changes them, pushes, then compares shapeXml
 * snapshots after undo and redo. Other checks cover selection after undo and redo, keeping the
 * prepared outline on a change of look only, kept states never becoming layer children, slice grid
 * rebuilds, and the shown frame of a framed shape or group staying in sync. addFrames prepares the
 * frame cases and verifyFrameHolds checks them.
 */
#include "support/childevents.h"
#include "support/history.h"
#include "support/shapes.h"

#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchslice.h"
#include "model/sketchslicegrid.h"
#include "model/skinbrush.h"

#include <QDomDocument>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Gives the shape three frames, each its own state at the origin, showing
// frame 1.
void addFrames(SketchShape *shape)
{
    // Each frame is a clone moved so that its bounds start at the origin. For example, a box at
    // 100,80 gives frames at 0,0 with its width and height.
    for (int i = 0; i < 3; ++i) {
        SketchShape *frame = shape->clone(false);
        const QRectF bounds = frame->boundingRect();
        frame->translate(float(-bounds.left()), float(-bounds.top()));
        // Clones start unselected and with no active handle, the same state verifyFrameHolds
        // expects of a synced frame.
        frame->setSelected(false);
        frame->setActiveHandle(SketchHandleNone);
        shape->appendFrame(frame);
    }
    // Index 1 is the middle of three frames, so the frame shown is neither the first nor the last.
    shape->setFrameIndex(1);
}

void verifyFrameHolds(SketchShape *owner)
{
    // Checks the frame shown: anchored at the origin within 1e-3, the same size and fill as its
    // owner, unselected, and with no handle.
    SketchShape *frame = owner->frames().at(owner->frameIndex());
    const QRectF frameBounds = frame->boundingRect();
    const QRectF ownerBounds = owner->boundingRect();
    QVERIFY2(qAbs(frameBounds.left()) < 1e-3 && qAbs(frameBounds.top()) < 1e-3,
             qPrintable(QString("frame at %1,%2").arg(frameBounds.left()).arg(frameBounds.top())));
    QVERIFY(qAbs(frameBounds.width() - ownerBounds.width()) < 1e-3);
    QVERIFY(qAbs(frameBounds.height() - ownerBounds.height()) < 1e-3);
    QCOMPARE(frame->fill(), owner->fill());
    QCOMPARE(frame->activeHandle(), int(SketchHandleNone));
    QVERIFY(!frame->isSelected());
}

} // namespace

class TestCommandUpdate : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void fillChangeUndoesAndRedoesExactly();
    void lookChangeKeepsTheOutline();
    void statesStayOutOfTheLayer();
    void targetsPairWithTheirClones();
    void unpushedUpdateRestoresBefore();
    void sliceUpdateRebuildsGrid();
    void framedShapeSyncsItsFrame_data();
    void framedShapeSyncsItsFrame();
    void memberOfFramedGroupSyncsGroupFrame_data();
    void memberOfFramedGroupSyncsGroupFrame();
};

void TestCommandUpdate::fillChangeUndoesAndRedoesExactly()
{
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    SketchShape *rect = addBox(layer, 10, 20, 100, 50);
    SketchShape *other = addBox(layer, 200, 20, 30, 30);
    // Another shape is selected to show that pushing leaves the selection alone while undo moves
    // it to the target.
    other->setSelected(true);
    const QString before = shapeXml(rect);

    // The command snapshots rect when it is constructed, so it must exist before the fill changes.
    auto *command = new SketchCommandUpdate(&view, rect);
    QCOMPARE(command->shapeCount(), 1);
    QCOMPARE(command->sliceCount(), 0);
    rect->setFill(SkinBrush(QColor(Qt::red)));
    const QString after = shapeXml(rect);
    QVERIFY(before != after);
    view.commandManager()->push(command, "changeFillBrush");

    // Execute records only: no selection change.
    QVERIFY(other->isSelected());
    QVERIFY(!rect->isSelected());
    QCOMPARE(shapeXml(rect), after);

    view.commandManager()->undo();
    QCOMPARE(shapeXml(rect), before);
    QCOMPARE(selectedOf(view.layers()), QList<SketchShape *>{rect});
    // Undo selects the target and puts its handle on the inside.
    QCOMPARE(rect->activeHandle(), int(SketchHandleInside));
    // Layer order stays rect, then other: putting a state back does not move the shape in the
    // list.
    QCOMPARE(layer->shapes(), (QList<SketchShape *>{rect, other}));

    view.commandManager()->redo();
    QCOMPARE(shapeXml(rect), after);
    QCOMPARE(rect->fill(), SkinBrush(QColor(Qt::red)));
    QCOMPARE(selectedOf(view.layers()), QList<SketchShape *>{rect});
    QCOMPARE(rect->activeHandle(), int(SketchHandleInside));
}

// An undo of a change of look only leaves the outline built for the shape
// (a crowded page would rebuild every one); an undo of a move restores the
// points and with them the outline.
void TestCommandUpdate::lookChangeKeepsTheOutline()
{
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    SketchShape *path = addPath(layer, {QPointF(0, 0), QPointF(40, 0), QPointF(20, 30)}, true);
    // The path is prepared first, so keepsOutline is true before any step.
    path->prepareToPaint(true);
    QVERIFY(path->keepsOutline());
    const QString before = shapeXml(path);
    const QRectF bounds = path->boundingRect();

    auto *look = new SketchCommandUpdate(&view, path);
    path->setOpacity(0.4f);
    view.commandManager()->push(look, "changeOpacity");
    view.commandManager()->undo();
    QCOMPARE(shapeXml(path), before);
    QVERIFY(path->keepsOutline());

    auto *move = new SketchCommandUpdate(&view, path);
    path->translate(15, 5);
    // The bounds shift by exactly 15 and 5, the amount translated.
    QCOMPARE(path->boundingRect(), bounds.translated(15, 5));
    view.commandManager()->push(move, "moveShapes");
    view.commandManager()->undo();
    QCOMPARE(shapeXml(path), before);
    QCOMPARE(path->boundingRect(), bounds);
}

// The states a step keeps, of the shapes, their frames and a group's
// members, are never children of the layer, not even for a moment: taking
// each out of a crowded layer's list again walked all of it, and the first
// live change of a slider over every shape of a page cost as much as
// repainting it.
void TestCommandUpdate::statesStayOutOfTheLayer()
{
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    SketchShape *box = addBox(layer, 10, 20, 100, 50, Qt::blue);
    SketchShape *framed = makeFramedShape(layer, QRectF(200, 20, 60, 40));
    const QList<SketchShape *> members{addBox(layer, 0, 100, 20, 20), makeFramedShape(layer, QRectF(40, 100, 30, 30))};
    SketchGroup *group = groupShapes(layer, members);
    // Once the members leave the layer list, the list holds box, framed and group only, as checked
    // below.
    for (SketchShape *member : members)
        layer->shapes().removeOne(member);
    // Their frames showing them as they are, as every recorded step leaves
    // them.
    framed->syncCurrentFrame();
    members.last()->syncCurrentFrame();
    const QList<SketchShape *> shapes{box, framed, group};
    QCOMPARE(layer->shapes(), shapes);
    QStringList before;
    for (SketchShape *shape : shapes)
        before << shapeXml(shape);
    // A copy of the layer's children and a child-event counter together show that nothing is added
    // or removed during the steps.
    const QObjectList children = layer->children();
    ChildEvents events;
    layer->installEventFilter(&events);

    auto *command = new SketchCommandUpdate(&view, shapes);
    for (SketchShape *shape : shapes)
        shape->setOpacity(0.5f);
    view.commandManager()->push(command, "changeShapeOpacity");
    QStringList after;
    for (SketchShape *shape : shapes)
        after << shapeXml(shape);
    view.commandManager()->undo();
    for (int i = 0; i < shapes.size(); ++i)
        QCOMPARE(shapeXml(shapes.at(i)), before.at(i));
    view.commandManager()->redo();
    for (int i = 0; i < shapes.size(); ++i)
        QCOMPARE(shapeXml(shapes.at(i)), after.at(i));
    // Clear deletes the kept states, and that too must not touch the layer's children.
    view.commandManager()->clear();

    QCOMPARE(events.added, 0);
    QCOMPARE(events.removed, 0);
    QCOMPARE(layer->children(), children);
    QCOMPARE(layer->shapes(), shapes);
    // After undo and redo put states back, members are still children of the group and frames are
    // still children of their shape.
    for (SketchShape *member : group->shapes())
        QCOMPARE(member->parent(), group);
    for (SketchShape *frame : framed->frames())
        QCOMPARE(frame->parent(), framed);
}

void TestCommandUpdate::targetsPairWithTheirClones()
{
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    SketchShape *a = addBox(layer, 0, 0, 10, 10);
    SketchShape *b = addPath(layer, {QPointF(0, 0), QPointF(40, 0), QPointF(20, 30)}, true);
    const QString aBefore = shapeXml(a);
    const QString bBefore = shapeXml(b);

    auto *command = new SketchCommandUpdate(&view, QList<SketchShape *>{a, b});
    // shapes() keeps the order given, so each target is matched with its own kept state.
    QCOMPARE(command->shapes(), (QList<SketchShape *>{a, b}));
    a->translate(5, 7);
    b->setStroke(SketchStroke(Qt::blue, 3, 1));
    const QString aAfter = shapeXml(a);
    const QString bAfter = shapeXml(b);
    view.commandManager()->push(command, "moveSelection");

    view.commandManager()->undo();
    QCOMPARE(shapeXml(a), aBefore);
    QCOMPARE(shapeXml(b), bBefore);
    // Undo selects both targets.
    QCOMPARE(selectedOf(view.layers()), (QList<SketchShape *>{a, b}));
    view.commandManager()->redo();
    QCOMPARE(shapeXml(a), aAfter);
    QCOMPARE(shapeXml(b), bAfter);
}

void TestCommandUpdate::unpushedUpdateRestoresBefore()
{
    SketchDocumentView view(nullptr);
    SketchShape *rect = addBox(view.layers().first(), 0, 0, 10, 10);
    const QString before = shapeXml(rect);
    SketchCommandUpdate command(&view, rect);
    rect->translate(30, 30);
    // Undo works without a push and restores the state taken at construction. This command lives
    // on the stack and ends with the scope, not in a history.
    command.undo();
    QCOMPARE(shapeXml(rect), before);
}

void TestCommandUpdate::sliceUpdateRebuildsGrid()
{
    SketchDocumentView view(nullptr);
    SketchDocument *document = view.document();
    SketchShape *rect = addBox(view.layers().first(), 0, 0, 10, 10);
    rect->setSelected(true);
    // A selection and handle are set so the end can check that a slice step leaves shapes as they
    // were.
    rect->setActiveHandle(SketchHandleFirstPoint + 4);
    auto *slice = new SketchSlice(document);
    slice->setRect(QRect(100, 100, 200, 100));
    document->slices().append(slice);
    // The grid is built by hand here. After that, the command rebuilds it.
    document->updateSliceGrid();
    QCOMPARE(document->sliceGrid()->columns().size(), 3);

    auto *command = new SketchCommandUpdate(&view, slice);
    QVERIFY(command->isSliceCommand());
    QCOMPARE(command->sliceCount(), 1);
    // Moved against the right edge: one vertical edge fewer.
    slice->setRect(QRect(642, 100, 200, 100));
    view.commandManager()->push(command, "handleSlice");
    // Push itself rebuilds the grid, not only undo and redo.
    QCOMPARE(document->sliceGrid()->columns().size(), 2);

    view.commandManager()->undo();
    QCOMPARE(slice->rect(), QRect(100, 100, 200, 100));
    QCOMPARE(document->sliceGrid()->columns().size(), 3);
    view.commandManager()->redo();
    QCOMPARE(slice->rect(), QRect(642, 100, 200, 100));
    QCOMPARE(document->sliceGrid()->columns().size(), 2);

    // A slice step does not change which shapes are selected or their handles.
    QVERIFY(rect->isSelected());
    QCOMPARE(rect->activeHandle(), SketchHandleFirstPoint + 4);
}

void TestCommandUpdate::framedShapeSyncsItsFrame_data()
{
    // The rows vary the view's zoom and the shape's rotation, to show the frame stays at the
    // origin under each.
    QTest::addColumn<float>("zoom");
    QTest::addColumn<float>("angle");
    QTest::newRow("zoom 1") << 1.0f << 0.0f;
    QTest::newRow("zoom 2") << 2.0f << 0.0f;
    QTest::newRow("zoom 2, rotated") << 2.0f << 0.1f;
}

void TestCommandUpdate::framedShapeSyncsItsFrame()
{
    QFETCH(float, zoom);
    QFETCH(float, angle);
    SketchDocumentView view(nullptr);
    view.setZoom(zoom);
    SketchShape *shape = addBox(view.layers().first(), 100, 80, 60, 40);
    addFrames(shape);
    shape->setRotateAngle(angle);
    shape->centerRotatePoint();

    auto *command = new SketchCommandUpdate(&view, shape);
    // The shape is moved and refilled after the command was made. The frame shown must take the
    // new fill but stay at the origin.
    shape->translate(37, 11);
    shape->setFill(SkinBrush(QColor(Qt::green)));
    view.commandManager()->push(command, "changeFillBrush");
    verifyFrameHolds(shape);

    view.commandManager()->undo();
    verifyFrameHolds(shape);
    // After undo, frame 1 is back to the transparent brush, the fill it had before the change.
    QCOMPARE(shape->frames().at(1)->fill(), SkinBrush::transparentBrush());
    view.commandManager()->redo();
    verifyFrameHolds(shape);
}

void TestCommandUpdate::memberOfFramedGroupSyncsGroupFrame_data()
{
    QTest::addColumn<float>("zoom");
    QTest::newRow("zoom 1") << 1.0f;
    QTest::newRow("zoom 2") << 2.0f;
}

void TestCommandUpdate::memberOfFramedGroupSyncsGroupFrame()
{
    QFETCH(float, zoom);
    SketchDocumentView view(nullptr);
    view.setZoom(zoom);
    SketchLayer *layer = view.layers().first();
    SketchShape *first = addBox(layer, 100, 100, 50, 50);
    SketchShape *second = addBox(layer, 200, 150, 40, 30);
    auto *group = new SketchGroup(layer);
    group->shapes() = {first, second};
    group->attachShapes();
    layer->shapes().append(group);
    // After attachShapes and the append, the layer lists only the group.
    QCOMPARE(layer->shapes(), QList<SketchShape *>{group});
    addFrames(group);
    // The members now live in the frame shown.
    SketchShape *member = group->shapes().first();

    // The command targets a member, not the group, yet pushing must still update the group's shown
    // frame.
    auto *command = new SketchCommandUpdate(&view, member);
    member->setFill(SkinBrush(QColor(Qt::yellow)));
    view.commandManager()->push(command, "changeFillBrush");

    SketchShape *frame = group->frames().at(1);
    const QRectF bounds = frame->boundingRect();
    QVERIFY2(qAbs(bounds.left()) < 1e-3 && qAbs(bounds.top()) < 1e-3,
             qPrintable(QString("frame at %1,%2").arg(bounds.left()).arg(bounds.top())));
    QVERIFY(qAbs(bounds.width() - group->boundingRect().width()) < 1e-3);
    QVERIFY(!frame->isSelected());
    QCOMPARE(frame->activeHandle(), int(SketchHandleNone));
    // The frame is a clone of the group, so the cast to SketchGroup holds.
    auto *frameGroup = static_cast<SketchGroup *>(frame);
    QCOMPARE(frameGroup->shapes().first()->fill(), SkinBrush(QColor(Qt::yellow)));

    view.commandManager()->undo();
    frameGroup = static_cast<SketchGroup *>(group->frames().at(1));
    QCOMPARE(frameGroup->shapes().first()->fill(), SkinBrush::transparentBrush());
    // The frame stays anchored at the origin after undo as well.
    QCOMPARE(frameGroup->boundingRect().topLeft(), QPointF(0, 0));
}

QTEST_MAIN(TestCommandUpdate)
#include "tst_commandupdate.moc"
