// The frame tool: dragging the selection onto a target shape turns the
// selected shapes of the target's kind into new frames of it, as one
// "addFrame" step; a selection of the wrong kind gets a warning instead.
#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"
#include "support/showntext.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "editor/sketchtoolframe.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "skin/windows/skinmessagebox.h"

#include <QPointer>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A warning box as the frame tool filled it in.
struct ShownBox
{
    // Window title of the box; the mismatch test expects "Warning".
    QString title;
    QString text;
    // What its text widget shows of the text.
    QString shown;
    // Kept as plain ints so the tests can compare them with int(SkinMessageBox::ButtonsOk) and
    // int(SkinMessageBox::IconWarning); the answer hook in init() fills both for every box it
    // records.
    int buttons = -1;
    int icon = -1;
};

// Two lines as the box shows them: the box shows its text as it stands.
const char *const kMismatchText = "The selected shapes don't match with the target shape.\nThe basic shape only "
                                  "accepts basic shapes, and the group shape only accepts group shapes.";

// The member list is assigned first and attachShapes is called on it afterwards; the group itself
// goes at the end of the layer's list, the order the tests' expected lists rely on, e.g. {pointed,
// pressed, target} after an undo.
SketchGroup *addGroup(SketchLayer *layer, const QList<SketchShape *> &members)
{
    auto *group = new SketchGroup(layer);
    group->shapes() = members;
    group->attachShapes();
    layer->shapes().append(group);
    return group;
}

// Compares the two pictures as QImage, pixel by pixel, because two separately loaded pixmaps have
// no equality of their own; a cursor with the right picture but any hot spot other than (0, 0)
// still fails.
bool sameCursor(const QCursor &cursor, const QString &image)
{
    return cursor.pixmap().toImage() == QPixmap(image).toImage() && cursor.hotSpot() == QPoint(0, 0);
}

// A Qt::GlobalColor argument such as Qt::blue converts to QColor at the call, and the result rests
// on SkinBrush's own equality.
bool filledWith(const SketchShape *shape, const QColor &colour)
{
    return shape->fill() == SkinBrush(colour);
}

// Some pixel within `half` pixels of the centre is roughly that colour.
bool nearOrigin(const QPointF &point)
{
    // Each axis is allowed 1e-3 so float rounding after zoom or rotation still passes: (0.0004,
    // -0.0002) counts as the origin, (0.01, 0) does not.
    return qAbs(point.x()) < 1e-3 && qAbs(point.y()) < 1e-3;
}

} // namespace

// QtTest runs init() before and cleanup() after each private slot below, so every test function
// starts from a fresh, shown view and an empty box list.
class TestFrameTool : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void twoShapesBecomeFramesOfABasicTarget();
    void framesStartAtTheOrigin_data();
    void framesStartAtTheOrigin();
    void framesFollowExistingOnes();
    void mismatchShowsTheWarning_data();
    void mismatchShowsTheWarning();
    void mixedSelectionFramesOnlyItsKind();
    void sourcesPickedByAPointLeaveWhole();
    void groupSourcesPickedByAPointLeaveWhole();
    void targetFollowsThePointer();
    void dropsThatChangeNothing_data();
    void dropsThatChangeNothing();
    void lockedTargetsTakeNoFrames_data();
    void lockedTargetsTakeNoFrames();
    void rightReleaseEndsTheDrag();
    void cancelLeavesTheTool_data();
    void cancelLeavesTheTool();
    void clicksSelectAsTheSelectTool();
    void noInputWithoutAUsableLayer();
    void removingAFrameShowsTheClampedOneAndFreesIt();

private:
    // The view's current layer, where shapes are added unless a test passes another layer.
    SketchLayer *layer() const { return m_view->currentLayer(); }
    SketchToolFrame *tool() const
    {
        // Looked up on every call. value() yields null when no tool is registered for the type,
        // and qobject_cast yields null when the registered tool is not a SketchToolFrame.
        return qobject_cast<SketchToolFrame *>(m_view->tools().value(SketchToolTypeFrame));
    }
    // toPoint() rounds the mapped position to whole pixels, as mouse events need.
    QPoint widgetPos(const QPointF &paper) const { return m_view->mapFromDocument(paper).toPoint(); }
    // For a box added at 50,50 with size 60×40 this is the widget position of paper point (80,
    // 70).
    QPoint centreOf(SketchShape *shape) const { return widgetPos(shape->boundingRect().center()); }
    // Press on `from`, move in steps through `via` (if any) to `to`, release
    // there.
    void drag(const QPoint &from, const QPoint &to, const QList<QPoint> &via = {});
    void useFrameTool() { m_view->setCurrentTool(SketchToolTypeFrame, true); }
    // Switches to the select tool before undoing, so the frame tool is not active when the undo
    // runs; cancelLeavesTheTool shows that an undo during a frame drag also ends the tool.
    void undo()
    {
        m_view->setCurrentTool(SketchToolTypeSelect, true);
        m_view->commandManager()->undo();
    }
    // Zero means no step was ever committed to the command manager.
    int undoCount() const { return m_view->commandManager()->undoCount(); }

    // Created in init() and deleted in cleanup(), so no document state carries over between tests.
    SketchDocumentView *m_view = nullptr;
    // One entry per box shown during the current test, in the order shown.
    QList<ShownBox> m_boxes;
};

// The hook stands in for the modal box: it records what the box carried and answers OK at once, so
// a warning never blocks the run. The view is sized 1000×800 and shown so that the paper positions
// the tests use map inside it and grab() has something to paint.
void TestFrameTool::init()
{
    m_boxes.clear();
    SkinMessageBox::setAnswerHook([this](SkinMessageBox *box) {
        m_boxes.append({box->windowTitle(), box->text(), shownMessage(box), box->buttons(), box->icon()});
        return int(SkinMessageBox::ResultOk);
    });
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_view->show();
}

// A default AnswerHook is set back so the lambda, which captures this test object and appends to
// m_boxes, does not outlive the test.
void TestFrameTool::cleanup()
{
    delete m_view;
    m_view = nullptr;
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
}

// Each leg is walked in three moves so the tool sees positions in between; the third move lands
// exactly on the stop. Example: from (10, 10) to (40, 70) with no via moves to (20, 30), (30, 50),
// (40, 70), then releases at (40, 70).
void TestFrameTool::drag(const QPoint &from, const QPoint &to, const QList<QPoint> &via)
{
    pressAt(m_view, from);
    QPoint last = from;
    // The via points followed by `to` form the legs; each leg starts where the previous one ended.
    for (const QPoint &stop : via + QList<QPoint>{to}) {
        for (int i = 1; i <= 3; ++i)
            moveTo(m_view, last + (stop - last) * i / 3);
        last = stop;
    }
    releaseAt(m_view, to);
}

// --- Adding frames ------------------------------------------------------------

void TestFrameTool::twoShapesBecomeFramesOfABasicTarget()
{
    // addBox takes x, y, width, height, so this box has corners (50, 50) to (110, 90), as checked
    // below.
    SketchShape *first = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    // A closed three-point path is also a basic shape, so both sources match the basic target.
    SketchShape *second = addPath(layer(), {{50, 200}, {130, 210}, {120, 260}}, true);
    second->setFill(SkinBrush(QColor(Qt::green)));
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    const QList<QPointF> targetPoints = pointsOf(target);
    // Snapshot of the layer's list, compared again after the undo.
    const QList<SketchShape *> before = layer()->shapes();
    selectShape(first);
    selectShape(second);
    useFrameTool();

    // The press falls on a selected shape, so a drag starts; clicksSelectAsTheSelectTool shows
    // that no drag starts without a selection.
    pressAt(m_view, centreOf(first));
    QVERIFY(tool()->isDragging());
    QVERIFY(sameCursor(m_view->cursor(), QStringLiteral(":/tools/images/CursorDrag.png")));
    // The selection does not move with the drag.
    moveTo(m_view, centreOf(target));
    QCOMPARE(tool()->target(), target);
    QCOMPARE(pointsOf(first), QList<QPointF>({{50, 50}, {110, 50}, {110, 90}, {50, 90}}));
    releaseAt(m_view, centreOf(target));

    // No warning, since both sources are basic shapes like the target.
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(!tool()->isDragging());
    QVERIFY(!tool()->target());
    QVERIFY(sameCursor(m_view->cursor(), QStringLiteral(":/tools/images/CursorArrow.png")));
    QCOMPARE(undoTexts(m_view), QStringLiteral("addFrame"));
    // Both sources have left the layer's list; only the target remains.
    QCOMPARE(layer()->shapes(), QList<SketchShape *>{target});
    QVERIFY(target->isSelected());
    QCOMPARE(target->activeHandle(), int(SketchHandleInside));
    // The target goes on showing its own look, which is now frame 0, and
    // the dropped shapes follow in selection order.
    QCOMPARE(pointsOf(target), targetPoints);
    QCOMPARE(target->frameIndex(), 0);
    const QList<SketchShape *> &frames = target->frames();
    QCOMPARE(frames.size(), 3);
    // Frame 0 is made from the target's own look: red and 100×80.
    QVERIFY(filledWith(frames.at(0), Qt::red));
    QCOMPARE(frames.at(0)->boundingRect().size(), QSizeF(100, 80));
    QVERIFY(filledWith(frames.at(1), Qt::blue));
    QCOMPARE(frames.at(1)->boundingRect().size(), QSizeF(60, 40));
    QVERIFY(filledWith(frames.at(2), Qt::green));
    QCOMPARE(frames.at(2)->pointCount(), 3);
    // Frames are not in the layer's list, yet each still reports the layer as its own.
    for (SketchShape *frame : frames) {
        QVERIFY(!frame->isSelected());
        QCOMPARE(frame->activeHandle(), int(SketchHandleNone));
        QCOMPARE(frame->layer(), layer());
    }

    // One undo brings everything back.
    undo();
    QCOMPARE(layer()->shapes(), before);
    QVERIFY(target->frames().isEmpty());
    QCOMPARE(pointsOf(target), targetPoints);
    // Undo also restores the selection: sources selected again, target not.
    QVERIFY(first->isSelected() && second->isSelected() && !target->isSelected());
    QCOMPARE(pointsOf(first), QList<QPointF>({{50, 50}, {110, 50}, {110, 90}, {50, 90}}));

    // Redo is called straight on the command manager while the select tool is active, as undo()
    // left it.
    m_view->commandManager()->redo();
    QCOMPARE(layer()->shapes(), QList<SketchShape *>{target});
    QCOMPARE(target->frames().size(), 3);
}

void TestFrameTool::framesStartAtTheOrigin_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QPoint>("scroll");

    // Frame positions must not depend on the view, so one row zooms in and scrolls and another
    // zooms out.
    QTest::newRow("zoom 1") << 1.0f << QPoint(0, 0);
    QTest::newRow("zoom 2, scrolled") << 2.0f << QPoint(-150, -60);
    QTest::newRow("zoom 0.5") << 0.5f << QPoint(0, 0);
}

void TestFrameTool::framesStartAtTheOrigin()
{
    QFETCH(float, zoom);
    QFETCH(QPoint, scroll);
    SketchShape *source = addBox(layer(), 140, 70, 50, 30, Qt::blue);
    SketchShape *target = addBox(layer(), 250, 90, 80, 60, Qt::red);
    // A turned source: its frame still lies at the origin of its own
    // coordinates.
    SketchShape *turned = addBox(layer(), 150, 200, 40, 20, Qt::green);
    // The rotate point is the box's centre, (150 + 20, 200 + 10).
    turned->setRotatePoint(QPointF(170, 210));
    turned->setRotateAngle(0.125f);
    m_view->setZoom(zoom);
    // Scrolling is set after the zoom.
    m_view->setScrollX(scroll.x(), true);
    m_view->setScrollY(scroll.y(), true);
    selectShape(source);
    selectShape(turned);
    useFrameTool();

    drag(centreOf(source), centreOf(target));

    // Three frames: the target's own look as frame 0, then the two sources.
    QCOMPARE(target->frames().size(), 3);
    for (SketchShape *frame : target->frames())
        QVERIFY2(nearOrigin(frame->boundingRect().topLeft()), qPrintable(frame->rectStatusText()));
    // Frame 1 is the first selected source: it keeps its 50×30 size, and only its position moves
    // from (140, 70) to the origin.
    QCOMPARE(target->frames().at(1)->boundingRect().size(), QSizeF(50, 30));
}

void TestFrameTool::framesFollowExistingOnes()
{
    // A target that already has frames keeps them and its current frame;
    // the new frames go to the end.
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::yellow)}) {
        // Each frame is made as a box at the origin and then taken out of the layer's list, so it
        // exists only as a frame of the target.
        SketchShape *frame = addBox(layer(), 0, 0, 100, 80, colour);
        layer()->shapes().removeOne(frame);
        target->appendFrame(frame);
    }
    // Index 1 is the yellow frame, which the target shows.
    target->setFrameIndex(1);
    SketchShape *source = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    selectShape(source);
    useFrameTool();

    drag(centreOf(source), centreOf(target));

    // Two existing frames plus one new one: a target that already has frames gets no fresh frame 0
    // made from its look, unlike the empty target in the first test.
    QCOMPARE(target->frames().size(), 3);
    QCOMPARE(target->frameIndex(), 1);
    QVERIFY(filledWith(target, Qt::yellow));
    QVERIFY(filledWith(target->frames().at(2), Qt::blue));

    undo();
    QCOMPARE(target->frames().size(), 2);
    QCOMPARE(target->frameIndex(), 1);
}

// --- Mismatches -------------------------------------------------------------------

void TestFrameTool::mismatchShowsTheWarning_data()
{
    QTest::addColumn<bool>("groupSources");
    QTest::addColumn<bool>("groupTarget");
    QTest::addColumn<bool>("lockedLayer");

    // The third row has matching kinds; only the locked source layer makes it a mismatch.
    QTest::newRow("basic shapes onto a group") << false << true << false;
    QTest::newRow("groups onto a basic shape") << true << false << false;
    QTest::newRow("basic shapes of a locked layer onto a basic shape") << false << false << true;
}

void TestFrameTool::mismatchShowsTheWarning()
{
    QFETCH(bool, groupSources);
    QFETCH(bool, groupTarget);
    QFETCH(bool, lockedLayer);

    SketchLayer *sourceLayer = layer();
    // The new layer is appended to the document, but layer() still returns the original current
    // layer, which holds the target.
    if (lockedLayer) {
        sourceLayer = new SketchLayer(m_view->document(), QStringLiteral("Locked"));
        m_view->document()->layers().append(sourceLayer);
    }
    SketchShape *source = addBox(sourceLayer, 50, 50, 60, 40, Qt::blue);
    SketchShape *other = addBox(sourceLayer, 50, 150, 60, 40, Qt::blue);
    // Each box is wrapped in a group of its own, and source and other then refer to the groups.
    if (groupSources) {
        source = addGroup(sourceLayer, {source});
        other = addGroup(sourceLayer, {other});
    }
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    if (groupTarget)
        target = addGroup(layer(), {target, addBox(layer(), 420, 100, 30, 30, Qt::red)});
    selectShape(source);
    selectShape(other);
    sourceLayer->setLocked(lockedLayer);
    // Both lists are snapshotted after locking and just before the drop, so the comparisons below
    // catch any change the drop makes.
    const QList<SketchShape *> sourceShapes = sourceLayer->shapes();
    const QList<SketchShape *> targetShapes = layer()->shapes();
    useFrameTool();

    // A press on a shape of a locked layer would clear the selection: the
    // drag starts with Ctrl on free paper, which keeps it.
    const QPoint start = lockedLayer ? widgetPos(QPointF(200, 400)) : centreOf(source);
    const Qt::KeyboardModifiers modifiers = lockedLayer ? Qt::ControlModifier : Qt::NoModifier;
    pressAt(m_view, start, modifiers);
    QVERIFY(tool()->isDragging());
    // The same modifiers go with the move and the release, so Ctrl stays held for the whole drag.
    moveTo(m_view, centreOf(target), Qt::LeftButton, modifiers);
    QCOMPARE(tool()->target(), target);
    releaseAt(m_view, centreOf(target), modifiers);

    // Exactly one box for the drop.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Warning"));
    QCOMPARE(m_boxes.first().text, QString::fromLatin1(kMismatchText));
    // The shown text is compared line by line, split at the newline.
    QCOMPARE(m_boxes.first().shown.split('\n'),
             QStringList({"The selected shapes don't match with the target shape.",
                          "The basic shape only accepts basic shapes, and the group shape only accepts group "
                          "shapes."}));
    QCOMPARE(m_boxes.first().buttons, int(SkinMessageBox::ButtonsOk));
    QCOMPARE(m_boxes.first().icon, int(SkinMessageBox::IconWarning));
    // The mismatch adds no undo step.
    QCOMPARE(undoCount(), 0);
    QCOMPARE(sourceLayer->shapes(), sourceShapes);
    QCOMPARE(layer()->shapes(), targetShapes);
    QVERIFY(target->frames().isEmpty());
    QVERIFY(source->isSelected() && other->isSelected());
    QVERIFY(!target->isSelected());
    QVERIFY(!tool()->isDragging());
    QVERIFY(!tool()->target());
}

void TestFrameTool::mixedSelectionFramesOnlyItsKind()
{
    SketchShape *basic = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    // A one-member group holding a green box, selected together with a basic box.
    SketchGroup *group = addGroup(layer(), {addBox(layer(), 50, 150, 60, 40, Qt::green)});
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    selectShape(basic);
    selectShape(group);
    useFrameTool();

    drag(centreOf(basic), centreOf(target));

    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(undoTexts(m_view), QStringLiteral("addFrame"));
    // Frame 0 plus only the basic box: the group is left out without a warning.
    QCOMPARE(target->frames().size(), 2);
    QVERIFY(filledWith(target->frames().at(1), Qt::blue));
    // The group stays in the layer's list, still before the target, and stays selected.
    QCOMPARE(layer()->shapes(), (QList<SketchShape *>{group, target}));
    QVERIFY(group->isSelected());
}

// A single selected shape pressed on one of its points has that point as its
// active handle; it must still leave its layer whole, not lose the point.
void TestFrameTool::sourcesPickedByAPointLeaveWhole()
{
    // Corners of a closed four-point path; corner 2 is (140, 140).
    const QList<QPointF> corners{{50, 50}, {150, 60}, {140, 140}, {60, 130}};
    SketchShape *source = addPath(layer(), corners, true);
    source->setFill(SkinBrush(QColor(Qt::blue)));
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    selectShape(source);
    useFrameTool();

    pressAt(m_view, widgetPos(corners.at(2)));
    // Pressing on corner 2 sets the handle to the first-point handle plus index 2.
    QCOMPARE(source->activeHandle(), int(SketchHandleFirstPoint) + 2);
    // The same three-step approach that drag() makes, starting from the corner.
    for (int i = 1; i <= 3; ++i)
        moveTo(m_view, widgetPos(corners.at(2)) + (centreOf(target) - widgetPos(corners.at(2))) * i / 3);
    releaseAt(m_view, centreOf(target));

    QCOMPARE(layer()->shapes(), QList<SketchShape *>{target});
    QCOMPARE(target->frames().size(), 2);
    // The frame has all four points, and the source itself still has four after leaving the layer.
    QCOMPARE(target->frames().at(1)->pointCount(), 4);
    QCOMPARE(source->pointCount(), 4);

    undo();
    QCOMPARE(layer()->shapes(), (QList<SketchShape *>{source, target}));
    // Undo puts the source back first in the list with its original corners.
    QCOMPARE(pointsOf(source), corners);
    // Redo takes the shape away again, not a point of it.
    m_view->commandManager()->redo();
    QCOMPARE(layer()->shapes(), QList<SketchShape *>{target});
    QCOMPARE(source->pointCount(), 4);
}

void TestFrameTool::groupSourcesPickedByAPointLeaveWhole()
{
    SketchGroup *pointed = addGroup(layer(), {addBox(layer(), 50, 50, 60, 40, Qt::blue)});
    SketchGroup *pressed = addGroup(layer(), {addBox(layer(), 50, 150, 60, 40, Qt::green)});
    SketchGroup *target = addGroup(layer(), {addBox(layer(), 300, 100, 100, 80, Qt::red)});
    // Left over from an earlier press on its corner handle.
    selectShape(pointed, SketchHandleFirstPoint + 2);
    selectShape(pressed);
    useFrameTool();

    // The press is on the other group, not on the one whose handle points at a corner.
    drag(centreOf(pressed), centreOf(target));

    QCOMPARE(layer()->shapes(), QList<SketchShape *>{target});
    // The target group's own look as frame 0 plus the two source groups.
    QCOMPARE(target->frames().size(), 3);
    for (SketchShape *frame : target->frames()) {
        // Every frame is a group, frame 0 included, since the target is a group.
        QVERIFY(frame->isGroup());
        QVERIFY2(nearOrigin(frame->boundingRect().topLeft()), qPrintable(frame->rectStatusText()));
    }
    undo();
    QCOMPARE(layer()->shapes(), (QList<SketchShape *>{pointed, pressed, target}));
    QVERIFY(target->frames().isEmpty());
}

// --- The drag -------------------------------------------------------------------

void TestFrameTool::targetFollowsThePointer()
{
    SketchShape *source = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    SketchShape *selected = addBox(layer(), 50, 300, 60, 40, Qt::blue);
    // A white target, so red pixels beside it can only come from the tool's highlight.
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::white);
    selectShape(source);
    selectShape(selected);
    useFrameTool();
    // Where the red frame runs: 10 units left of the target's box.
    const QPoint frameLine = widgetPos(QPointF(290, 140));

    pressAt(m_view, centreOf(source));
    moveTo(m_view, centreOf(target));
    QCOMPARE(tool()->target(), target);
    // Checked on a fresh grab of the view, within 1 pixel of the frame line.
    QVERIFY(hasColorNear(m_view->grab().toImage(), frameLine, 1, Qt::red));

    // Over another selected shape the previous target stays.
    moveTo(m_view, centreOf(selected));
    QCOMPARE(tool()->target(), target);
    QVERIFY(hasColorNear(m_view->grab().toImage(), frameLine, 1, Qt::red));

    // Over free paper there is none.
    moveTo(m_view, widgetPos(QPointF(600, 450)));
    QVERIFY(!tool()->target());
    QVERIFY(!hasColorNear(m_view->grab().toImage(), frameLine, 1, Qt::red));

    // Releasing over free paper commits nothing and raises no warning.
    releaseAt(m_view, widgetPos(QPointF(600, 450)));
    QCOMPARE(undoCount(), 0);
    QVERIFY(m_boxes.isEmpty());
}

void TestFrameTool::dropsThatChangeNothing_data()
{
    QTest::addColumn<bool>("ontoSelection");
    QTest::newRow("on free paper") << false;
    QTest::newRow("on a selected shape") << true;
}

void TestFrameTool::dropsThatChangeNothing()
{
    QFETCH(bool, ontoSelection);
    SketchShape *source = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    SketchShape *selected = addBox(layer(), 300, 100, 100, 80, Qt::blue);
    selectShape(source);
    selectShape(selected);
    const QList<SketchShape *> before = layer()->shapes();
    useFrameTool();

    // Ends either on free paper or on the other selected shape, which never becomes a target.
    drag(centreOf(source), ontoSelection ? centreOf(selected) : widgetPos(QPointF(600, 450)));

    QCOMPARE(undoCount(), 0);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(layer()->shapes(), before);
    QVERIFY(selected->frames().isEmpty());
    // The source is not moved by the drag.
    QCOMPARE(pointsOf(source), QList<QPointF>({{50, 50}, {110, 50}, {110, 90}, {50, 90}}));
}

void TestFrameTool::lockedTargetsTakeNoFrames_data()
{
    QTest::addColumn<bool>("lockTheLayer");
    QTest::newRow("on a locked layer") << true;
    QTest::newRow("locked itself") << false;
}

void TestFrameTool::lockedTargetsTakeNoFrames()
{
    QFETCH(bool, lockTheLayer);
    SketchShape *source = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    auto *other = new SketchLayer(m_view->document(), QStringLiteral("Other"));
    m_view->document()->layers().append(other);
    // The target goes either on a second layer that is then locked, or on the current layer with
    // the shape itself locked.
    SketchShape *target = addBox(lockTheLayer ? other : layer(), 300, 100, 100, 80, Qt::red);
    if (lockTheLayer)
        other->setLocked(true);
    else
        target->setLocked(true);
    // XML snapshot of the target, to prove the drop changed nothing about it.
    const QString before = shapeXml(target);
    selectShape(source);
    useFrameTool();

    pressAt(m_view, centreOf(source));
    moveTo(m_view, centreOf(target));
    // A locked target is never taken up while hovering.
    QVERIFY(!tool()->target());
    releaseAt(m_view, centreOf(target));

    QCOMPARE(undoCount(), 0);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(shapeXml(target), before);
    // The source is still first in the current layer's list.
    QCOMPARE(layer()->shapes().first(), source);
    QCOMPARE(pointsOf(source), QList<QPointF>({{50, 50}, {110, 50}, {110, 90}, {50, 90}}));
}

void TestFrameTool::rightReleaseEndsTheDrag()
{
    SketchShape *source = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    selectShape(source);
    useFrameTool();

    pressAt(m_view, centreOf(source));
    moveTo(m_view, centreOf(target));
    QCOMPARE(tool()->target(), target);
    // A right-button release ends the drag without adding frames.
    releaseAt(m_view, centreOf(target), Qt::NoModifier, Qt::RightButton);

    QVERIFY(!tool()->isDragging());
    QVERIFY(!tool()->target());
    QCOMPARE(undoCount(), 0);
    QVERIFY(target->frames().isEmpty());
    // Both shapes are still in the layer's list.
    QCOMPARE(layer()->shapes().size(), 2);
    QVERIFY(m_boxes.isEmpty());
}

void TestFrameTool::cancelLeavesTheTool_data()
{
    QTest::addColumn<bool>("byUndo");
    QTest::newRow("Escape") << false;
    QTest::newRow("Undo") << true;
}

void TestFrameTool::cancelLeavesTheTool()
{
    QFETCH(bool, byUndo);
    SketchShape *source = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    selectShape(source);
    useFrameTool();

    pressAt(m_view, centreOf(source));
    moveTo(m_view, centreOf(target));
    // The drag is cancelled mid-way, either by an undo or by Escape.
    if (byUndo)
        m_view->commandManager()->undo();
    else
        sendKey(m_view, Qt::Key_Escape);

    // Either way the view switches back to the select tool.
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QVERIFY(!tool()->isDragging());
    QVERIFY(!tool()->target());
    // A release after the cancel commits nothing.
    releaseAt(m_view, centreOf(target));
    QCOMPARE(undoCount(), 0);
    QVERIFY(target->frames().isEmpty());
    QCOMPARE(pointsOf(source), QList<QPointF>({{50, 50}, {110, 50}, {110, 90}, {50, 90}}));
}

void TestFrameTool::clicksSelectAsTheSelectTool()
{
    SketchShape *shape = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    useFrameTool();

    // With nothing selected, a click selects the shape as the select tool would, and the frame
    // tool stays current.
    clickAt(m_view, centreOf(shape));
    QVERIFY(shape->isSelected());
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeFrame));
    // Nothing was selected at the press: no drag, the arrow cursor.
    QVERIFY(!tool()->isDragging());

    // A click on free paper clears the selection; selecting adds no undo step.
    clickAt(m_view, widgetPos(QPointF(600, 450)));
    QVERIFY(!shape->isSelected());
    QCOMPARE(undoCount(), 0);
}

void TestFrameTool::noInputWithoutAUsableLayer()
{
    SketchShape *source = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    selectShape(source);
    // The current layer is locked before the tool is chosen.
    layer()->setLocked(true);
    useFrameTool();

    drag(centreOf(source), centreOf(target));

    QVERIFY(!tool()->isDragging());
    QCOMPARE(undoCount(), 0);
    QVERIFY(target->frames().isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

// --- Frames made by the tool, removed again ---------------------------------------

void TestFrameTool::removingAFrameShowsTheClampedOneAndFreesIt()
{
    SketchShape *blue = addBox(layer(), 50, 50, 60, 40, Qt::blue);
    SketchShape *green = addBox(layer(), 50, 150, 30, 70, Qt::green);
    SketchShape *target = addBox(layer(), 300, 100, 100, 80, Qt::red);
    selectShape(blue);
    selectShape(green);
    useFrameTool();
    // Frames are now 0 red, 1 blue (60×40), 2 green (30×70).
    drag(centreOf(blue), centreOf(target));
    QCOMPARE(target->frames().size(), 3);
    // Frames are changed and removed with the select tool current.
    m_view->setCurrentTool(SketchToolTypeSelect, true);

    // The last frame while it shows: the frame now at the clamped index,
    // the blue one, takes its place.
    m_view->changeShapeFrame(target, 2);
    QVERIFY(filledWith(target, Qt::green));
    // QPointer turns null once the frame object is deleted.
    QPointer<SketchShape> removed = target->frames().at(2);
    QVERIFY(m_view->removeShapeFrame(target, 2));
    QVERIFY(removed.isNull());
    QCOMPARE(target->frames().size(), 2);
    // The shown index is clamped from 2 to 1, the last valid index.
    QCOMPARE(target->frameIndex(), 1);
    QVERIFY(filledWith(target, Qt::blue));
    // The target takes on the blue frame's 60×40 size.
    QCOMPARE(target->boundingRect().size(), QSizeF(60, 40));

    // The shown frame, now the last one, again: the frame before it shows,
    // and the single frame left is not kept.
    removed = target->frames().at(1);
    QPointer<SketchShape> remaining = target->frames().at(0);
    // Removing index 1 leaves one frame, which is dropped as well: both pointers turn null and the
    // target shows its red 100×80 look again.
    QVERIFY(m_view->removeShapeFrame(target, 1));
    QVERIFY(removed.isNull());
    QVERIFY(target->frames().isEmpty());
    QVERIFY(remaining.isNull());
    QVERIFY(filledWith(target, Qt::red));
    QCOMPARE(target->boundingRect().size(), QSizeF(100, 80));

    // One entry per committed step, in order; changing the shown frame counts as a step of its
    // own.
    QCOMPARE(undoTexts(m_view), QStringLiteral("addFrame,changeShapeFrame,removeShapeFrame,removeShapeFrame"));
}

// QTEST_MAIN supplies main(), which runs every private slot. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrameTool)
#include "tst_frametool.moc"
