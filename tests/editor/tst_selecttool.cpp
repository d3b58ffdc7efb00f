// The select tool: picking, Ctrl toggles, rubber bands, dragging as one
// command, arrow keys, path closing, the read-out, groups and cancelling.
#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandmanager.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"

#include <QTextEdit>
#include <QStandardPaths>
#include <QtTest>

// Qt Test calls init before and cleanup after each private slot, so every test function works on a
// view of its own, created and destroyed around it.
class TestSelectTool : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test function, including each data row of drag, arrowKeys and
    // cornerAfterUngroupingResizesTheBox.
    void init();
    void cleanup();

    void clickSelectsWithoutACommand();
    void bandSelectsWhatItTouches();
    void ctrlClickToggles();
    void ctrlBandTogglesAndMovesNothing();
    void drag_data();
    void drag();
    void pressOnAMultipleSelectionKeepsIt();
    void arrowKeys_data();
    void arrowKeys();
    void droppingAnEndOnTheOtherClosesThePath();
    void shortPathsNeverClose();
    void escapeDuringAHeldDragRestoresTheShapes();
    void undoDuringAHeldDragTakesTheDragBackFirst();
    void returningWithTheButtonHeldContinuesAsAPress();
    void aPressNeverLosesAnOpenDrag();
    void lockedShapesAreSelectedButNeverMoved();
    void readOutAfterTheButtonRests();
    void doubleClickWalksIntoGroups();
    void textEditing();
    void pressMakesTheShapesLayerCurrent();
    void cornerAfterUngroupingResizesTheBox_data();
    void cornerAfterUngroupingResizesTheBox();

private:
    // The document's first layer, where addFilledBox puts its boxes; the other tests' extra layers
    // are appended after it, so it stays first.
    SketchLayer *layer() const { return m_view->document()->layers().first(); }
    // The history counters are how the tests tell a gesture that was recorded from one that only
    // changed the selection.
    int undoCount() const { return m_view->commandManager()->undoCount(); }
    int redoCount() const { return m_view->commandManager()->redoCount(); }
    // Returns the shape so the assertions can read its selection, active handle and bounding
    // rectangle in document units.
    SketchShape *addFilledBox(qreal x, qreal y, qreal w, qreal h) { return addBox(layer(), x, y, w, h, Qt::yellow); }

    // Owned by the test: created in init, deleted and reset to null in cleanup.
    SketchDocumentView *m_view = nullptr;
};

void TestSelectTool::init()
{
    m_view = new SketchDocumentView;
    // Every point the tests press or move to lies within 600 by 600, well inside this size.
    m_view->resize(1000, 800);
    m_view->show();
}

void TestSelectTool::cleanup()
{
    // Deleting the view between tests keeps shapes, selection and history from leaking into the
    // next test function.
    delete m_view;
    m_view = nullptr;
}

void TestSelectTool::clickSelectsWithoutACommand()
{
    SketchShape *box = addFilledBox(100, 100, 50, 50);
    SketchShape *other = addFilledBox(300, 100, 50, 50);
    // Selecting another shape first lets the test see that a plain click replaces the selection
    // rather than adding to it.
    selectShape(other);
    // Attached after the setup selection, so the spy counts only what the click itself emits.
    QSignalSpy changed(m_view, &SketchView::selectionChanged);

    clickAt(m_view, QPoint(120, 120));
    QVERIFY(box->isSelected());
    // A press inside the body of a lone shape makes the inside handle active.
    QCOMPARE(box->activeHandle(), int(SketchHandleInside));
    QVERIFY(!other->isSelected());
    QCOMPARE(undoCount(), 0);
    QVERIFY(changed.count() > 0);

    // On a corner handle the handle becomes the active one.
    clickAt(m_view, QPoint(150, 150));
    // (150, 150) is the bottom-right corner of the box at (100, 100) sized 50 by 50; corners are
    // numbered from the first point as top-left, top-right, bottom-right, bottom-left, so that
    // corner is the first point plus 2.
    QCOMPARE(box->activeHandle(), SketchHandleFirstPoint + 2);

    // (600, 600) hits no shape, so the click only clears the selection; neither click records
    // anything.
    clickAt(m_view, QPoint(600, 600));
    QVERIFY(!box->isSelected());
    QCOMPARE(undoCount(), 0);
}

void TestSelectTool::bandSelectsWhatItTouches()
{
    SketchLayer *locked = new SketchLayer(m_view->document(), QStringLiteral("Locked"));
    m_view->document()->layers().append(locked);
    SketchShape *outside = addFilledBox(10, 10, 20, 20);
    SketchShape *partly = addFilledBox(100, 100, 50, 50);
    SketchShape *inside = addFilledBox(60, 60, 10, 10);
    SketchShape *wasSelected = addFilledBox(400, 400, 10, 10);
    SketchShape *onLockedLayer = addBox(locked, 70, 70, 10, 10, Qt::red);
    // The layer is locked only after its box is in, so the box exists and lies inside the band yet
    // must not be picked.
    locked->setLocked(true);
    selectShape(wasSelected);

    // Starts on empty paper: the press clears the selection, the release
    // takes everything the band touches.
    dragFromTo(m_view, QPoint(50, 50), QPoint(120, 120));

    // The band spans (50, 50) to (120, 120): the box at 100 to 150 only overlaps it and is still
    // taken, the box at 60 to 70 lies wholly in it, the box at 10 to 30 is outside.
    QVERIFY(partly->isSelected());
    QVERIFY(inside->isSelected());
    // A shape taken by a band gets the outline handle, not the inside one a click gives.
    QCOMPARE(partly->activeHandle(), int(SketchHandleOutline));
    QVERIFY(!outside->isSelected());
    QVERIFY(!wasSelected->isSelected());
    QVERIFY(!onLockedLayer->isSelected());
    // The band moved nothing: the press was on empty paper, so the gesture was a band and not a
    // drag.
    QCOMPARE(partly->boundingRect(), QRectF(100, 100, 50, 50));
    QCOMPARE(undoCount(), 0);
}

void TestSelectTool::ctrlClickToggles()
{
    SketchShape *a = addFilledBox(100, 100, 50, 50);
    SketchShape *b = addFilledBox(300, 100, 50, 50);
    clickAt(m_view, QPoint(120, 120));
    clickAt(m_view, QPoint(320, 120), Qt::ControlModifier);
    QVERIFY(a->isSelected() && b->isSelected());
    // Once two shapes are selected, each shows the outline handle; a had the inside handle after
    // the plain click.
    QCOMPARE(a->activeHandle(), int(SketchHandleOutline));
    QCOMPARE(b->activeHandle(), int(SketchHandleOutline));

    clickAt(m_view, QPoint(120, 120), Qt::ControlModifier);
    QVERIFY(!a->isSelected());
    // A shape toggled out of the selection keeps no active handle.
    QCOMPARE(a->activeHandle(), int(SketchHandleNone));
    QVERIFY(b->isSelected());

    // Ctrl on empty paper changes nothing.
    clickAt(m_view, QPoint(600, 600), Qt::ControlModifier);
    QVERIFY(b->isSelected());
    QCOMPARE(undoCount(), 0);
}

void TestSelectTool::ctrlBandTogglesAndMovesNothing()
{
    SketchShape *a = addFilledBox(100, 100, 50, 50);
    SketchShape *b = addFilledBox(200, 100, 50, 50);
    SketchShape *c = addFilledBox(500, 500, 50, 50);
    selectShape(a, SketchHandleOutline);
    selectShape(c, SketchHandleOutline);

    // The band from (90, 90) to (260, 200) touches a and b but not c at 500, so a is toggled off,
    // b on, and c keeps its state.
    dragFromTo(m_view, QPoint(90, 90), QPoint(260, 200), Qt::ControlModifier);

    QVERIFY(!a->isSelected());
    QVERIFY(b->isSelected());
    QVERIFY(c->isSelected());
    // The press at (90, 90) lies just outside a, so neither touched shape moves.
    QCOMPARE(a->boundingRect(), QRectF(100, 100, 50, 50));
    QCOMPARE(b->boundingRect(), QRectF(200, 100, 50, 50));
    QCOMPARE(undoCount(), 0);
}

void TestSelectTool::drag_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QRectF>("expected");

    // Worked rows: a move of (30, 20) shifts the box at (100, 100) to (130, 120); at zoom 2 the
    // same 30 by 20 screen pixels are 15 by 10 document units, giving (115, 110).
    QTest::newRow("whole shape") << 1.0 << QPoint(120, 120) << QPoint(150, 140) << false
                                 << QRectF(130, 120, 50, 50);
    QTest::newRow("whole shape at zoom 2") << 2.0 << QPoint(240, 240) << QPoint(270, 260) << false
                                           << QRectF(115, 110, 50, 50);
    // The bottom-right corner dragged by (20, 10) grows the 50 by 50 box to 70 by 60; with Shift
    // the 70 width is kept for both sides, giving 70 by 70.
    QTest::newRow("corner handle") << 1.0 << QPoint(150, 150) << QPoint(170, 160) << false
                                   << QRectF(100, 100, 70, 60);
    QTest::newRow("corner handle with Shift keeps the proportions")
        << 1.0 << QPoint(150, 150) << QPoint(170, 160) << true << QRectF(100, 100, 70, 70);
    // Shift leaves a whole-shape move of (30, 20) as it is; it does not lock it to one axis.
    QTest::newRow("whole shape with Shift") << 1.0 << QPoint(120, 120) << QPoint(150, 140) << true
                                            << QRectF(130, 120, 50, 50);
}

void TestSelectTool::drag()
{
    QFETCH(double, zoom);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, shift);
    QFETCH(QRectF, expected);

    // The zoom is set before the box is added, and the row's screen points are already scaled for
    // it.
    m_view->setZoom(float(zoom));
    SketchShape *box = addFilledBox(100, 100, 50, 50);
    if (shift) {
        // As the window system reports it: the state before the key, which
        // the event turns into Shift.
        QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(m_view, &shiftDown);
        QCOMPARE(m_view->keyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    }
    // The same modifier travels with every mouse event of the drag.
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    dragFromTo(m_view, from, to, modifiers);

    QCOMPARE(box->boundingRect(), expected);
    // The whole drag is one history entry, so a single undo returns the box to its start and redo
    // reapplies the end state.
    QCOMPARE(undoTexts(m_view), QStringLiteral("moveSelection"));
    m_view->commandManager()->undo();
    QCOMPARE(box->boundingRect(), QRectF(100, 100, 50, 50));
    m_view->commandManager()->redo();
    QCOMPARE(box->boundingRect(), expected);
}

void TestSelectTool::pressOnAMultipleSelectionKeepsIt()
{
    SketchShape *a = addFilledBox(100, 100, 50, 50);
    SketchShape *b = addFilledBox(300, 100, 50, 50);
    SketchShape *c = addFilledBox(500, 100, 50, 50);
    selectShape(a);
    selectShape(b);

    // Pressing inside a, already selected with b, keeps both: the move of (10, 30) shifts a and b
    // alike, leaves c, and is one entry.
    dragFromTo(m_view, QPoint(120, 120), QPoint(130, 150));
    QCOMPARE(a->boundingRect(), QRectF(110, 130, 50, 50));
    QCOMPARE(b->boundingRect(), QRectF(310, 130, 50, 50));
    QCOMPARE(c->boundingRect(), QRectF(500, 100, 50, 50));
    QCOMPARE(undoCount(), 1);

    // A press on an unselected shape replaces the selection.
    dragFromTo(m_view, QPoint(520, 120), QPoint(520, 140));
    QVERIFY(!a->isSelected() && !b->isSelected());
    QCOMPARE(c->boundingRect(), QRectF(500, 120, 50, 50));
    QCOMPARE(a->boundingRect(), QRectF(110, 130, 50, 50));
    QCOMPARE(undoCount(), 2);
}

void TestSelectTool::arrowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPointF>("offset");

    // Each key press moves the selection by 0.5 document units at the zoom of 2 that arrowKeys
    // sets; Shift and Ctrl do not change the step.
    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << QPointF(-0.5, 0);
    QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << QPointF(0.5, 0);
    QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << QPointF(0, -0.5);
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier) << QPointF(0, 0.5);
    QTest::newRow("Shift+right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QPointF(0.5, 0);
    QTest::newRow("Ctrl+up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << QPointF(0, -0.5);
}

void TestSelectTool::arrowKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPointF, offset);

    m_view->setZoom(2.0f);
    SketchShape *box = addFilledBox(100, 100, 50, 50);
    SketchShape *locked = addFilledBox(300, 100, 50, 50);
    selectShape(box);
    // The locked shape is selected before being locked, so it stays in the selection while the
    // arrow keys must leave it in place.
    selectShape(locked);
    locked->setLocked(true);

    sendKey(m_view, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box->boundingRect().topLeft(), QPointF(100, 100) + offset);
    QCOMPARE(locked->boundingRect().topLeft(), QPointF(300, 100));
    QCOMPARE(undoTexts(m_view), QStringLiteral("moveSelection"));

    // Each key press is an entry of its own: two presses give two entries and twice the offset.
    sendKey(m_view, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box->boundingRect().topLeft(), QPointF(100, 100) + offset * 2);
    QCOMPARE(undoCount(), 2);

    // Nothing editable selected: nothing recorded.
    box->setSelected(false);
    sendKey(m_view, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(undoCount(), 2);
}

void TestSelectTool::droppingAnEndOnTheOtherClosesThePath()
{
    // An open path whose last point is (100, 200); the press there picks that point's handle.
    SketchShape *path = addPath(layer(), {{100, 100}, {200, 100}, {200, 200}, {100, 200}}, false);
    // Press on the last point's handle and drop it 2 pixels off the first.
    pressAt(m_view, QPoint(100, 200));
    // The fourth point's handle, the first point plus 3.
    QCOMPARE(path->activeHandle(), SketchHandleFirstPoint + 3);
    // While held near the first point, that point's handle shows the red
    // ring of the point the path will close on.
    auto ringAtFirstPoint = [this]() {
        const QImage image = m_view->grab().toImage();
        for (int y = 92; y <= 108; ++y) {
            for (int x = 92; x <= 108; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        }
        return false;
    };
    // At (101, 150) the dragged end is 50 pixels from the first point, too far to close; at (102,
    // 101) it is close enough.
    moveTo(m_view, QPoint(101, 150));
    QVERIFY(!ringAtFirstPoint());
    moveTo(m_view, QPoint(102, 101));
    QVERIFY(ringAtFirstPoint());
    releaseAt(m_view, QPoint(102, 101));

    QVERIFY(path->isClosed());
    // Closing drops the dragged end, which merges into the first point, leaving three points.
    QCOMPARE(pointsOf(path), (QList<QPointF>{{100, 100}, {200, 100}, {200, 200}}));
    // The active handle names a point that exists.
    QVERIFY(path->activeHandle() - SketchHandleFirstPoint < path->pointCount());
    // The active handle then names the first point, since the fourth no longer exists.
    QCOMPARE(path->activeHandle(), int(SketchHandleFirstPoint));
    QCOMPARE(undoTexts(m_view), QStringLiteral("moveSelection"));

    // One undo reopens the path and restores its fourth point.
    m_view->commandManager()->undo();
    QVERIFY(!path->isClosed());
    QCOMPARE(path->pointCount(), 4);

    // The first point dropped on the last closes it as well.
    dragFromTo(m_view, QPoint(100, 100), QPoint(99, 198));
    QVERIFY(path->isClosed());
    QCOMPARE(path->pointCount(), 3);
    QCOMPARE(path->activeHandle(), int(SketchHandleFirstPoint));
}

void TestSelectTool::shortPathsNeverClose()
{
    SketchShape *path = addPath(layer(), {{100, 100}, {200, 100}, {200, 200}}, false);
    // A three-point path stays open even when its end is dropped one pixel from its start; the end
    // simply moves to (101, 101).
    dragFromTo(m_view, QPoint(200, 200), QPoint(101, 101));
    QVERIFY(!path->isClosed());
    QCOMPARE(path->pointCount(), 3);
    QCOMPARE(path->points().last()->toPointF(), QPointF(101, 101));
}

void TestSelectTool::undoDuringAHeldDragTakesTheDragBackFirst()
{
    // The dragged shape was the last thing added: undoing that in the middle
    // of the drag must not leave the drag's command holding a shape the
    // history then frees.
    SketchShape *a = addFilledBox(100, 100, 50, 50);
    // Taken out and put back through SketchCommandAdd so the history holds an add entry that an
    // undo can reverse.
    layer()->shapes().removeAll(a);
    m_view->commandManager()->push(new SketchCommandAdd(m_view, a), QStringLiteral("addRect"));
    QCOMPARE(layer()->shapes().count(a), 1);
    selectShape(a);
    pressAt(m_view, QPoint(120, 120));
    moveTo(m_view, QPoint(140, 130));
    // Undo mid-drag removes the shape and also takes back the partial move of (20, 10) already
    // made.
    m_view->commandManager()->undo();
    QCOMPARE(layer()->shapes().count(a), 0);
    QCOMPARE(a->boundingRect(), QRectF(100, 100, 50, 50));
    // The rest of the gesture moves nothing and records nothing; only the add remains, on the redo
    // side.
    moveTo(m_view, QPoint(170, 160));
    releaseAt(m_view, QPoint(170, 160));
    QCOMPARE(undoCount(), 0);
    QCOMPARE(redoCount(), 1);
    // Redo brings the shape back at its original rectangle, with addRect the only undo entry.
    m_view->commandManager()->redo();
    QCOMPARE(layer()->shapes().count(a), 1);
    QCOMPARE(a->boundingRect(), QRectF(100, 100, 50, 50));
    QCOMPARE(undoTexts(m_view), QStringLiteral("addRect"));
}

void TestSelectTool::escapeDuringAHeldDragRestoresTheShapes()
{
    SketchShape *a = addFilledBox(100, 100, 50, 50);
    SketchShape *b = addFilledBox(300, 100, 50, 50);
    // Something already on the stack, which must stay as it is.
    selectShape(b);
    // The flip is the one existing entry the Escape must leave untouched.
    m_view->flipHorizontalSelection();
    QCOMPARE(undoCount(), 1);
    selectShape(a);

    pressAt(m_view, QPoint(120, 120));
    moveTo(m_view, QPoint(140, 130));
    moveTo(m_view, QPoint(170, 160));
    // Moves from (120, 120) to (170, 160) add up to (50, 40), taking the box from (100, 100) to
    // (150, 140).
    QCOMPARE(a->boundingRect(), QRectF(150, 140, 50, 50));
    sendKey(m_view, Qt::Key_Escape);

    QCOMPARE(a->boundingRect(), QRectF(100, 100, 50, 50));
    QCOMPARE(b->boundingRect(), QRectF(300, 100, 50, 50));
    // The flip is still the top entry and the redo side is empty, so the cancelled drag left no
    // trace in the history.
    QCOMPARE(undoTexts(m_view), QStringLiteral("flipHorizontalSelection"));
    QCOMPARE(redoCount(), 0);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));

    // The abandoned gesture moves nothing more and records nothing.
    moveTo(m_view, QPoint(200, 200));
    releaseAt(m_view, QPoint(200, 200));
    QCOMPARE(a->boundingRect(), QRectF(100, 100, 50, 50));
    QCOMPARE(undoCount(), 1);

    // The next gesture works as usual.
    dragFromTo(m_view, QPoint(120, 120), QPoint(130, 120));
    QCOMPARE(a->boundingRect(), QRectF(110, 100, 50, 50));
    QCOMPARE(undoCount(), 2);
}

void TestSelectTool::returningWithTheButtonHeldContinuesAsAPress()
{
    SketchShape *box = addFilledBox(100, 100, 50, 50);
    m_view->setCurrentTool(SketchToolTypeRect, true);
    // A rectangle is started with the rectangle tool, then the button stays held.
    pressAt(m_view, QPoint(400, 400));
    moveTo(m_view, QPoint(450, 450));
    // The rectangle is cancelled with the button still held and the pointer
    // over the box: the select tool takes over as if pressed there.
    QCursor::setPos(m_view->mapToGlobal(QPoint(120, 120)));
    if (m_view->mapFromGlobal(QCursor::pos()) != QPoint(120, 120))
        QSKIP("The platform does not move the cursor");
    sendKey(m_view, Qt::Key_Escape);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QVERIFY(box->isSelected());

    moveTo(m_view, QPoint(130, 125));
    releaseAt(m_view, QPoint(130, 125));
    // The select tool took over as if pressed at (120, 120): the move to (130, 125) shifts the box
    // by (10, 5).
    QCOMPARE(box->boundingRect(), QRectF(110, 105, 50, 50));
    QCOMPARE(undoTexts(m_view), QStringLiteral("moveSelection"));
}

void TestSelectTool::aPressNeverLosesAnOpenDrag()
{
    SketchShape *a = addFilledBox(100, 100, 50, 50);
    pressAt(m_view, QPoint(120, 120));
    moveTo(m_view, QPoint(140, 120));
    // The release went elsewhere; a new press comes.
    pressAt(m_view, QPoint(140, 120));
    QCOMPARE(undoTexts(m_view), QStringLiteral("moveSelection"));
    moveTo(m_view, QPoint(140, 150));
    releaseAt(m_view, QPoint(140, 150));
    // The new drag of (0, 30) starts where the first ended, taking the box from (120, 100) to
    // (120, 130).
    QCOMPARE(a->boundingRect(), QRectF(120, 130, 50, 50));
    QCOMPARE(undoCount(), 2);

    // Undo takes the two entries back in reverse order: first the downward move, then the sideways
    // one.
    m_view->commandManager()->undo();
    QCOMPARE(a->boundingRect(), QRectF(120, 100, 50, 50));
    m_view->commandManager()->undo();
    QCOMPARE(a->boundingRect(), QRectF(100, 100, 50, 50));
}

void TestSelectTool::lockedShapesAreSelectedButNeverMoved()
{
    SketchShape *a = addFilledBox(100, 100, 50, 50);
    a->setLocked(true);
    // The press still selects the locked box, but the drag moves it nowhere and records nothing.
    dragFromTo(m_view, QPoint(120, 120), QPoint(160, 160));
    QVERIFY(a->isSelected());
    QCOMPARE(a->boundingRect(), QRectF(100, 100, 50, 50));
    QCOMPARE(undoCount(), 0);
}

void TestSelectTool::readOutAfterTheButtonRests()
{
    SketchShape *box = addFilledBox(100, 100, 200, 50);
    // Where the label goes: centred 10 pixels under the shape.
    const QPoint labelSpot(200, 150 + 10 + QFontMetrics(m_view->font()).height() / 2);
    auto gray = [&]() { return sameColor(m_view->grab().toImage(), labelSpot.x(), labelSpot.y(), Qt::gray, 2); };

    pressAt(m_view, QPoint(150, 120));
    QVERIFY(!gray());
    // The read-out appears only after the pointer has rested with the button down, so it is polled
    // for up to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(gray(), 2000);

    // The first move hides it until the next press.
    moveTo(m_view, QPoint(151, 120));
    QVERIFY(!gray());
    releaseAt(m_view, QPoint(151, 120));
    QVERIFY(!gray());
    // The one-pixel move hid the label and still counts as a drag, moving the box by one unit.
    QCOMPARE(box->boundingRect().topLeft(), QPointF(101, 100));
}

void TestSelectTool::doubleClickWalksIntoGroups()
{
    SketchShape *a = addFilledBox(100, 100, 50, 50);
    SketchShape *b = addFilledBox(200, 100, 50, 50);
    selectShape(a);
    selectShape(b);
    // The group is added as the layer's last shape, which the cast below relies on.
    m_view->groupSelection();
    auto *group = qobject_cast<SketchGroup *>(layer()->shapes().last());
    QVERIFY(group);
    // The editor is enabled so the third double click on the same member can open its text.
    m_view->textEdit().setEnabled(true);

    // The first double click keeps the group selected and selects the member a under the pointer
    // inside it.
    doubleClickAt(m_view, QPoint(120, 120));
    QVERIFY(group->isSelected());
    QVERIFY(a->isSelected());
    QVERIFY(!b->isSelected());
    QCOMPARE(m_view->editableSelectedInnerShapes(), QList<SketchShape *>{a});

    // A drag now moves the member only; undo gives the whole group back.
    dragFromTo(m_view, QPoint(120, 120), QPoint(120, 140));
    // Member rectangles are mapped through shapeTransform to compare them in document units: a
    // moved by (0, 20), b did not.
    QCOMPARE(m_view->shapeTransform(a).mapRect(a->boundingRect()), QRectF(100, 120, 50, 50));
    QCOMPARE(m_view->shapeTransform(b).mapRect(b->boundingRect()), QRectF(200, 100, 50, 50));
    m_view->commandManager()->undo();
    QCOMPARE(m_view->shapeTransform(a).mapRect(a->boundingRect()), QRectF(100, 100, 50, 50));

    // Sideways to the other member, starting again from the group alone.
    clickAt(m_view, QPoint(600, 600));
    clickAt(m_view, QPoint(220, 120));
    QVERIFY(group->isSelected() && !a->isSelected() && !b->isSelected());
    doubleClickAt(m_view, QPoint(120, 120));
    QVERIFY(a->isSelected());
    // A double click on the other member moves the inner selection from a to b.
    doubleClickAt(m_view, QPoint(220, 120));
    QVERIFY(b->isSelected());
    QVERIFY(!a->isSelected());

    // Again on the selected member: its text opens for editing.
    doubleClickAt(m_view, QPoint(220, 120));
    QVERIFY(!m_view->textEditor()->isHidden());
    QCOMPARE(m_view->textEdit().shape(), b);
}

void TestSelectTool::textEditing()
{
    SketchShape *box = addFilledBox(100, 100, 50, 50);
    m_view->textEdit().setEnabled(true);
    // With nothing selected, F2 leaves the editor hidden.
    sendKey(m_view, Qt::Key_F2);
    QVERIFY(m_view->textEditor()->isHidden());

    selectShape(box);
    sendKey(m_view, Qt::Key_F2);
    QVERIFY(!m_view->textEditor()->isHidden());
    QCOMPARE(m_view->textEdit().shape(), box);

    // Escape closes it without storing anything.
    m_view->textEditor()->setPlainText(QStringLiteral("typed"));
    sendKey(m_view, Qt::Key_Escape);
    QVERIFY(m_view->textEditor()->isHidden());
    // Escape dropped the typed text: the shape's text stays empty.
    QVERIFY(box->text().isEmpty());

    // A double click on a shape opens its text.
    box->setSelected(false);
    doubleClickAt(m_view, QPoint(120, 120));
    QVERIFY(!m_view->textEditor()->isHidden());
    QCOMPARE(m_view->textEdit().shape(), box);
}

void TestSelectTool::pressMakesTheShapesLayerCurrent()
{
    auto *upper = new SketchLayer(m_view->document(), QStringLiteral("Layer2"));
    m_view->document()->layers().append(upper);
    SketchShape *above = addBox(upper, 300, 300, 50, 50, Qt::red);
    addFilledBox(100, 100, 50, 50);
    // Attached after setup so the spy counts only changes made by the presses below.
    QSignalSpy layerChanged(m_view, &SketchDocumentView::currentLayerChanged);
    QCOMPARE(m_view->currentLayer(), layer());

    // Clicking the shape on the upper layer makes that layer current and emits the signal once.
    clickAt(m_view, QPoint(320, 320));
    QVERIFY(above->isSelected());
    QCOMPARE(m_view->currentLayer(), upper);
    QCOMPARE(layerChanged.count(), 1);

    // A band that ends with one shape selected makes its layer current,
    // without the signal.
    dragFromTo(m_view, QPoint(90, 90), QPoint(160, 160));
    // The band picks only the box on the first layer, which becomes current while the count stays
    // at one.
    QCOMPARE(m_view->currentLayer(), layer());
    QCOMPARE(layerChanged.count(), 1);
}

void TestSelectTool::cornerAfterUngroupingResizesTheBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("bubble") << "bubble";
    QTest::newRow("rectangle") << "rectangle";
    QTest::newRow("text box") << "text box";
}

// Grouped and ungrouped again, a box or a bubble still answers a drag of its
// bottom-right corner as one: the box grows, the other corners follow along
// their edges and a bubble's tail goes with the bottom edge.
void TestSelectTool::cornerAfterUngroupingResizesTheBox()
{
    QFETCH(QString, kind);
    const QRectF box(100, 100, 200, 100);
    // The bubble gets a fifth point at (180, 260), below the box, which is the tail the assertions
    // follow.
    SketchShape *shape = kind == "bubble" ? makeBubble(layer(), box, 4, QPointF(180, 260)) : makeBox(layer(), box);
    shape->setFill(SkinBrush(QColor(Qt::white)));
    if (kind != "rectangle")
        shape->setText("Hello there");
    // The behaviour is recorded before grouping so the test can check ungrouping restores it
    // unchanged.
    const int behavior = shape->behavior();
    selectShape(shape);
    m_view->groupSelection();
    QVERIFY(shape->group());
    m_view->unGroupSelection();
    QVERIFY(!shape->group() && shape->isSelected());
    QCOMPARE(shape->behavior(), behavior);

    // The bottom-right corner at (300, 200) is dragged by (40, 30), so the 200 by 100 box becomes
    // 240 by 130.
    dragFromTo(m_view, QPoint(300, 200), QPoint(340, 230));
    QCOMPARE(shape->activeHandle(), SketchHandleFirstPoint + 2);
    QCOMPARE(shape->textRect(), QRectF(100, 100, 240, 130));
    // An empty string from kindFault passes; any other text becomes the failure message.
    QVERIFY2(kindFault(shape).isEmpty(), qPrintable(kindFault(shape)));
    if (kind == "bubble")
        QCOMPARE(shape->points().at(4)->toPointF(), QPointF(180, 290));
    else
        QCOMPARE(pointsOf(shape), (QList<QPointF> { {100, 100}, {340, 100}, {340, 230}, {100, 230} }));

    // Undo restores the original 200 by 100 text rectangle and redo reapplies the resize, so the
    // resize is one entry.
    m_view->commandManager()->undo();
    QCOMPARE(shape->textRect(), box);
    m_view->commandManager()->redo();
    QCOMPARE(shape->textRect(), QRectF(100, 100, 240, 130));
}

QTEST_MAIN(TestSelectTool)
#include "tst_selecttool.moc"
