// The connect tool: joining two paths end to end, closing one path, and the
// one undo step of either.

#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtoolconnect.h"

#include <QStandardPaths>
#include <QtTest>

using PointList = QList<QPointF>;

// Each test starts from a fresh view holding two open paths, A with three points along y=100 and B
// with four along y=200, with the connect tool current. The tests drive the tool either through
// simulated pointer input or by calling connectShapes directly. They then read the outcome from
// the layer's shape list and from the undo history.
class TestConnectTool : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void joinEnds_data();
    void joinEnds();
    void joinKeepsTheStackingOrderOnUndo();
    void joinRemovesPathsWhole();
    void closePath();
    void noJoin_data();
    void noJoin();
    void otherButtonsDoNotTrack();
    void targetDestroyedDuringDrag();

private:
    SketchDocumentView *m_view = nullptr;
    SketchLayer *m_layer = nullptr;
    // Reassigned by every init. targetDestroyedDuringDrag sets m_b to null once it deletes B.
    SketchShape *m_a = nullptr;
    SketchShape *m_b = nullptr;
};

void TestConnectTool::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(600, 400);
    m_layer = m_view->currentLayer();
    m_a = addPath(m_layer, { { 100, 100 }, { 150, 100 }, { 200, 100 } }, false);
    m_b = addPath(m_layer, { { 300, 200 }, { 350, 200 }, { 400, 200 }, { 450, 200 } }, false);
    m_view->setCurrentTool(SketchToolTypeConnect, true);
    // The tool is reset after it is made current, so each test begins from the tool's reset state.
    m_view->currentTool()->reset();
}

void TestConnectTool::cleanup()
{
    // Only the view is deleted. The layer and shape pointers are reassigned by the next init.
    delete m_view;
    m_view = nullptr;
}

// Each row drags from one end of A to one end of B. The two chosen ends meet in the middle of the
// result, and A always keeps its own direction. For "first to first", a0 must sit next to b0, so B
// runs backwards (b3, b2, b1, b0) and comes before A.
void TestConnectTool::joinEnds_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<PointList>("expected");

    const QPointF a0(100, 100), a1(150, 100), a2(200, 100);
    const QPointF b0(300, 200), b1(350, 200), b2(400, 200), b3(450, 200);
    QTest::newRow("first to first") << a0 << b0 << PointList { b3, b2, b1, b0, a0, a1, a2 };
    QTest::newRow("first to last") << a0 << b3 << PointList { b0, b1, b2, b3, a0, a1, a2 };
    QTest::newRow("last to first") << a2 << b0 << PointList { a0, a1, a2, b0, b1, b2, b3 };
    QTest::newRow("last to last") << a2 << b3 << PointList { a0, a1, a2, b3, b2, b1, b0 };
}

void TestConnectTool::joinEnds()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(PointList, expected);

    m_a->setFill(SkinBrush(QColor(Qt::red)));
    m_a->setStroke(SketchStroke(QColor(Qt::green), 3, 1));
    m_b->setFill(SkinBrush(QColor(Qt::blue)));
    m_b->points().at(1)->setCurve(true);
    m_b->points().at(2)->setLocked(true);
    // A selected bystander checks that the join replaces the whole selection with the joined
    // shape.
    SketchShape *other = addBox(m_layer, 500, 300, 40, 40);
    other->setSelected(true);

    dragFromTo(m_view, from, to);

    QCOMPARE(undoTextList(m_view), QStringList { "connectShapes" });
    // A and B are both replaced by one new shape, so the three shapes become two: the box and the
    // joined path.
    QCOMPARE(m_layer->shapes().size(), 2);
    SketchShape *joined = m_layer->shapes().last();
    QVERIFY(joined != m_a && joined != m_b && joined != other);
    QCOMPARE(pointsOf(joined), expected);
    // The flags of B's points travel with them.
    for (int i = 0; i < joined->pointCount(); ++i) {
        const QPointF p = joined->points().at(i)->toPointF();
        QCOMPARE(joined->points().at(i)->isCurve(), p == QPointF(350, 200));
        QCOMPARE(joined->points().at(i)->isLocked(), p == QPointF(400, 200));
    }
    // A's look, not B's.
    QVERIFY(joined->fill() == m_a->fill());
    QVERIFY(joined->stroke() == m_a->stroke());
    QVERIFY(!joined->isClosed());
    QCOMPARE(m_view->selectedShapes(), QList<SketchShape *> { joined });
    // The join leaves the connect tool current, ready for another join.
    QVERIFY(m_view->currentToolType() == SketchToolTypeConnect);

    undoOnce(m_view);
    // One undo puts the original A and B objects back in their old places, each with its own point
    // count.
    QCOMPARE(m_layer->shapes(), (QList<SketchShape *> { m_a, m_b, other }));
    QCOMPARE(m_a->pointCount(), 3);
    QCOMPARE(m_b->pointCount(), 4);
}

void TestConnectTool::joinKeepsTheStackingOrderOnUndo()
{
    // B below A, with shapes around both.
    m_layer->shapes().clear();
    // The list is rebuilt as x, B, y, A, z, so the two paths are neither adjacent nor at the end.
    SketchShape *x = addBox(m_layer, 500, 10, 20, 20);
    m_layer->shapes().append(m_b);
    SketchShape *y = addBox(m_layer, 500, 40, 20, 20);
    m_layer->shapes().append(m_a);
    SketchShape *z = addBox(m_layer, 500, 70, 20, 20);

    // The drag runs from A's last end to B's first end.
    dragFromTo(m_view, QPointF(200, 100), QPointF(300, 200));
    // Five shapes, less the two paths, plus the joined one.
    QCOMPARE(m_layer->shapes().size(), 4);

    undoOnce(m_view);
    // Undo returns A and B each to its own index, not side by side and not at the top.
    QCOMPARE(m_layer->shapes(), (QList<SketchShape *> { x, m_b, y, m_a, z }));
}

void TestConnectTool::joinRemovesPathsWhole()
{
    // Point handles left active on the paths from an earlier edit.
    m_a->setActiveHandle(SketchHandleFirstPoint + 1);
    m_b->setActiveHandle(SketchHandleFirstPoint + 2);
    auto *tool = static_cast<SketchToolConnect *>(m_view->currentTool());
    // A's index 2 and B's index 0 make this the same last-to-first join as the drag in the "last
    // to first" row.
    tool->connectShapes(m_a, 2, m_b, 0);

    QCOMPARE(m_layer->shapes().size(), 1);
    QVERIFY(!m_layer->shapes().contains(m_a));
    QVERIFY(!m_layer->shapes().contains(m_b));
    // Although a point handle was active on each path, the removed paths still hold all their
    // points. The joined path holds all 3 + 4 of them.
    QCOMPARE(m_a->pointCount(), 3);
    QCOMPARE(m_b->pointCount(), 4);
    QCOMPARE(m_layer->shapes().first()->pointCount(), 7);

    undoOnce(m_view);
    QCOMPARE(m_layer->shapes(), (QList<SketchShape *> { m_a, m_b }));
    QCOMPARE(m_a->pointCount(), 3);
    QCOMPARE(m_b->pointCount(), 4);
}

void TestConnectTool::closePath()
{
    // Dragging from B's last end onto its own first end closes B in place instead of creating a
    // new shape.
    dragFromTo(m_view, QPointF(450, 200), QPointF(300, 200));

    QCOMPARE(undoTextList(m_view), QStringList { "connectShapes" });
    QCOMPARE(m_layer->shapes(), (QList<SketchShape *> { m_a, m_b }));
    QVERIFY(m_b->isClosed());
    // Closing adds no point. The last point simply links back to the first.
    QCOMPARE(m_b->pointCount(), 4);
    QVERIFY(m_b->isSelected());

    undoOnce(m_view);
    QVERIFY(!m_b->isClosed());
}

// Every row is a gesture that must record nothing. An empty path column means no extra path is
// added.
void TestConnectTool::noJoin_data()
{
    QTest::addColumn<PointList>("path");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");

    const PointList twoPoints { { 100, 300 }, { 200, 300 } };
    // Both ends of a two-point path: this gesture must neither close the path nor join it.
    QTest::newRow("two-point path end to end") << twoPoints << QPointF(100, 300) << QPointF(200, 300);
    // The drop lands one pixel off the end the drag started from.
    QTest::newRow("same end") << PointList() << QPointF(100, 100) << QPointF(101, 101);
    QTest::newRow("from a middle point") << PointList() << QPointF(150, 100) << QPointF(300, 200);
    // (125, 100) lies on A's segment between a0 and a1, but on none of its points.
    QTest::newRow("from the outline") << PointList() << QPointF(125, 100) << QPointF(300, 200);
    // (350, 200) is b1, a middle point of B.
    QTest::newRow("onto a middle point") << PointList() << QPointF(100, 100) << QPointF(350, 200);
    // (500, 350) lies on no shape.
    QTest::newRow("from empty paper") << PointList() << QPointF(500, 350) << QPointF(300, 200);
}

void TestConnectTool::noJoin()
{
    QFETCH(PointList, path);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    if (!path.isEmpty())
        addPath(m_layer, path, false);
    const QList<SketchShape *> before = m_layer->shapes();

    dragFromTo(m_view, from, to);

    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    // The layer holds the same shape objects in the same order.
    QCOMPARE(m_layer->shapes(), before);
    // This also covers the two-point row, where dragging end to end must not close the path.
    for (SketchShape *shape : before)
        QVERIFY(!shape->isClosed());
    // Nothing recorded, nothing changed: the page is as it was saved.
    QVERIFY(!m_view->isModified());
}

void TestConnectTool::otherButtonsDoNotTrack()
{
    auto *tool = static_cast<SketchToolConnect *>(m_view->currentTool());
    // The pointer hovers over A's last end before pressing there, and the press starts a drag.
    hoverAt(m_view, QPointF(200, 100));
    pressAt(m_view, QPointF(200, 100));
    QVERIFY(tool->isDragging());
    // Two buttons: the drop onto B's end is not seen.
    moveTo(m_view, QPointF(300, 200), Qt::LeftButton | Qt::RightButton);
    releaseAt(m_view, QPointF(300, 200));
    // The release ends the drag, but no join is recorded.
    QVERIFY(!tool->isDragging());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

void TestConnectTool::targetDestroyedDuringDrag()
{
    hoverAt(m_view, QPointF(200, 100));
    pressAt(m_view, QPointF(200, 100));
    moveTo(m_view, QPointF(300, 200));
    // B leaves the layer and is deleted while the drag is over its first end.
    m_layer->shapes().removeOne(m_b);
    delete m_b;
    m_b = nullptr;

    // Rendering the view mid-drag, with B gone, must still produce an image.
    QVERIFY(!m_view->grab().toImage().isNull());
    // Releasing where B's end was records nothing, and A stays as the only shape.
    releaseAt(m_view, QPointF(300, 200));
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QCOMPARE(m_layer->shapes(), QList<SketchShape *> { m_a });
}

QTEST_MAIN(TestConnectTool)
#include "tst_connecttool.moc"
