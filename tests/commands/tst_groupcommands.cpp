/*
 * Tests the group and ungroup commands by pushing them through a document view's command manager
 * and checking the result after each do, undo and redo. The helpers at the top build layers, boxes
 * and groups straight on the model, with no command, so each test starts from a known stack. The
 * checks cover the layer lists, group membership, selection and active handle, the drawn geometry
 * (compared within a small tolerance) and the XML each shape serializes to. The last two tests are
 * about ownership: anything a command takes out of the lists must be parented only to the history.
 * Once the history or the view goes, the global live counters must be back at their starting
 * values.
 */
#include "support/history.h"
#include "support/livecounts.h"
#include "support/shapes.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandcutoff.h"
#include "commands/sketchcommandgroup.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandremove.h"
#include "commands/sketchcommandrename.h"
#include "commands/sketchcommandungroup.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchgroup.h"

#include <QDomDocument>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Serializes each shape in the given order, so a whole selection compares as one list of strings
// before and after a round trip.
QStringList xmlOf(const QList<SketchShape *> &shapes)
{
    QStringList texts;
    for (SketchShape *shape : shapes)
        texts.append(shapeXml(shape));
    return texts;
}

// Where the shape's outline is drawn on the page, rotations and enclosing
// groups included.
QRectF drawnRect(SketchDocumentView &view, SketchShape *shape)
{
    return view.shapeTransform(shape).map(shape->outline()).boundingRect();
}

// Compares all four edges within 0.01, so a rotation baked into points may drift slightly: a left
// edge of 50.004 against 50.0 passes, 50.02 fails.
bool nearlyEqual(const QRectF &a, const QRectF &b)
{
    const qreal tolerance = 0.01;
    return qAbs(a.left() - b.left()) < tolerance && qAbs(a.top() - b.top()) < tolerance
        && qAbs(a.right() - b.right()) < tolerance && qAbs(a.bottom() - b.bottom()) < tolerance;
}

// A group of the members on top of the layer, built directly on the model.
SketchGroup *addGroup(SketchLayer *layer, const QList<SketchShape *> &members)
{
    // The member list is set before attachShapes, and ungroupTwoGroups checks that the members
    // then no longer appear in their layer's list; the group itself is appended last, so it lies
    // on top.
    auto *group = new SketchGroup(layer);
    group->shapes() = members;
    group->attachShapes();
    layer->shapes().append(group);
    return group;
}

SketchLayer *addLayer(SketchDocumentView &view, const QString &name)
{
    // No command is pushed, so there is no undo step for the new layer; it goes on top of the
    // view's layers.
    auto *layer = new SketchLayer(view.document(), name);
    view.layers().append(layer);
    return layer;
}

// The objects of the document tree that are in no list: each has to belong
// to a command of the history, which frees it, not to a layer or document
// that keeps it until the view goes.
int unlistedChildren(SketchDocument *document)
{
    int count = 0;
    // A layer that is a child of the document but not in its layer list counts as one; the shapes
    // of every child layer, listed or not, are then checked against that layer's own list.
    for (SketchLayer *layer : document->findChildren<SketchLayer *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!document->layers().contains(layer))
            ++count;
        for (SketchShape *shape : layer->findChildren<SketchShape *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!layer->shapes().contains(shape))
                ++count;
        }
    }
    return count;
}

// Stored as int in the test data, so editOnce switches on a plain int.
enum EditKind { GroupUndone, AddUndone, RemoveDone, UngroupDone, CutoffDone, LayerAddUndone, LayerRemoveDone };

// One step of the kind, left undone where the kind says so.
void editOnce(SketchDocumentView &view, int kind)
{
    SketchCommandManager *manager = view.commandManager();
    SketchLayer *layer = view.currentLayer();
    switch (kind) {
    case GroupUndone:
        // Groups the two bottom shapes and undoes it, so the group object lives only in an undone
        // command that the next push discards.
        manager->push(new SketchCommandGroup(&view, layer->shapes().mid(0, 2)), "group");
        manager->undo();
        break;
    case AddUndone:
        // The box is made without being listed, then added and undone, so it is out of the list
        // again.
        manager->push(new SketchCommandAdd(&view, makeBox(layer, QRectF(5, 5, 10, 10))), "add");
        manager->undo();
        break;
    case RemoveDone:
        // addBox lists the box first; the removal runs at once and stays in the history as a done
        // command.
        manager->push(new SketchCommandRemove(&view, addBox(layer, 20, 20, 10, 10)), "remove");
        break;
    case UngroupDone: {
        // A fresh group each round, ungrouped at once, so the dissolved group object is held by
        // the executed command.
        SketchGroup *group = addGroup(layer, {addBox(layer, 0, 0, 5, 5), addBox(layer, 9, 9, 5, 5)});
        manager->push(new SketchCommandUnGroup(&view, {group}), "ungroup");
        break;
    }
    case CutoffDone:
        // An open three-point path is made and cut off straight away; the command stays done.
        manager->push(new SketchCommandCutoff(&view, addPath(layer, {{0, 0}, {30, 0}, {30, 30}}, false), 0),
                      "cutoff");
        break;
    case LayerAddUndone:
        // The layer is created unlisted, added and undone, so it is out of the document's list
        // again.
        manager->push(new SketchCommandAdd(&view, new SketchLayer(view.document(), "extra")), "addLayer");
        manager->undo();
        break;
    case LayerRemoveDone:
        // The layer is listed by addLayer first, so the removal has something to take out.
        manager->push(new SketchCommandRemove(&view, addLayer(view, "gone")), "removeLayer");
        break;
    default:
        break;
    }
}

} // namespace

// Every slot builds its own view with no parent, so nothing but the global counters passes from
// one test to the next.
class TestGroupCommands : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void groupAcrossLayers();
    void groupUndoRestoresOrder_data();
    void groupUndoRestoresOrder();
    void groupUndoRestoresMembersAsTheyWere();
    void groupWithoutShapesOrLayerMakesNothing();
    void ungroupTwoGroups();
    void ungroupRotatedGroupComesBackAsItWas();
    void groupAndUngroupKeepTheKind_data();
    void groupAndUngroupKeepTheKind();
    void resizeRoundTripAndDiscardedCommands();
    void discardedStepsFreeWhatTheyTookOut_data();
    void discardedStepsFreeWhatTheyTookOut();
};

// The group lies on top of the current layer while each member keeps its
// own layer; undo gives every member back its layer and index, and redo the
// same group object.
void TestGroupCommands::groupAcrossLayers()
{
    SketchDocumentView view(nullptr);
    // The neighbours a, b, c and d around each member let the checks see the exact index a member
    // comes back to, not just that it is back.
    SketchLayer *lower = view.layers().first();
    SketchLayer *upper = addLayer(view, "upper");
    SketchShape *a = addBox(lower, 0, 0, 10, 10);
    SketchShape *m1 = addBox(lower, 20, 30, 40, 10);
    SketchShape *b = addBox(lower, 0, 0, 10, 10);
    SketchShape *c = addBox(upper, 0, 0, 10, 10);
    SketchShape *m2 = addPath(upper, {QPointF(100, 50), QPointF(140, 90), QPointF(90, 120)}, true);
    SketchShape *d = addBox(upper, 0, 0, 10, 10);
    m1->setSelected(true);
    m2->setSelected(true);
    // The group is placed on the current layer, so making upper current is what puts the group
    // there rather than on lower.
    view.setCurrentLayer(upper, false);
    const QRectF drawn1 = drawnRect(view, m1);
    const QRectF drawn2 = drawnRect(view, m2);
    const QStringList before = xmlOf({m1, m2});

    auto *command = new SketchCommandGroup(&view, {m1, m2});
    QCOMPARE(command->shapeCount(), 2);
    // The group does not exist until the command first runs on push.
    QVERIFY(!command->group());
    SketchCommandManager *manager = view.commandManager();
    manager->push(command, "groupSelection");

    SketchGroup *group = command->group();
    QVERIFY(group);
    QCOMPARE(group->layer(), upper);
    // The members leave their layers' lists, yet m1 still reports lower as its layer.
    QCOMPARE(lower->shapes(), (QList<SketchShape *>{a, b}));
    QCOMPARE(upper->shapes(), (QList<SketchShape *>{c, d, group}));
    QCOMPARE(group->shapes(), (QList<SketchShape *>{m1, m2}));
    QCOMPARE(m1->layer(), lower);
    QCOMPARE(m2->layer(), upper);
    QCOMPARE(m1->group(), group);
    QCOMPARE(selectedOf(view.layers()), QList<SketchShape *>{group});
    // The new group is selected with the inside handle, while the members lose their own
    // selection.
    QCOMPARE(group->activeHandle(), int(SketchHandleInside));
    QVERIFY(!m1->isSelected() && !m2->isSelected());
    QVERIFY(nearlyEqual(drawnRect(view, m1), drawn1));
    QVERIFY(nearlyEqual(drawnRect(view, m2), drawn2));
    QVERIFY(!command->isLayerCommand() && !command->isSliceCommand());

    // Two rounds show that undo and redo repeat exactly and that redo brings back the same group
    // object, not a new one.
    for (int round = 0; round < 2; ++round) {
        manager->undo();
        QCOMPARE(lower->shapes(), (QList<SketchShape *>{a, m1, b}));
        QCOMPARE(upper->shapes(), (QList<SketchShape *>{c, m2, d}));
        QCOMPARE(m1->layer(), lower);
        QCOMPARE(m2->layer(), upper);
        QVERIFY(!m1->group() && !m2->group());
        QCOMPARE(selectedOf(view.layers()), (QList<SketchShape *>{m1, m2}));
        QCOMPARE(m1->activeHandle(), int(SketchHandleOutline));
        QCOMPARE(xmlOf({m1, m2}), before);
        QVERIFY(!group->isSelected());

        manager->redo();
        QCOMPARE(command->group(), group);
        QCOMPARE(upper->shapes(), (QList<SketchShape *>{c, d, group}));
        QCOMPARE(lower->shapes(), (QList<SketchShape *>{a, b}));
        QCOMPARE(selectedOf(view.layers()), QList<SketchShape *>{group});
        QCOMPARE(m2->group(), group);
    }
}

void TestGroupCommands::groupUndoRestoresOrder_data()
{
    QTest::addColumn<QList<int>>("grouped");
    QTest::addColumn<QList<int>>("rest");

    // Indexes into four boxes stacked bottom to top; rest lists the boxes that stay outside the
    // group, in layer order.
    QTest::newRow("0 and 2 of 4") << QList<int>{0, 2} << QList<int>{1, 3};
    QTest::newRow("1 and 3 of 4") << QList<int>{1, 3} << QList<int>{0, 2};
    // Members given top first keep that order inside the group, while undo still restores the
    // layer's bottom-to-top order.
    QTest::newRow("given top first") << QList<int>{3, 0} << QList<int>{1, 2};
    QTest::newRow("all") << QList<int>{0, 1, 2, 3} << QList<int>();
    QTest::newRow("one") << QList<int>{1} << QList<int>{0, 2, 3};
}

void TestGroupCommands::groupUndoRestoresOrder()
{
    QFETCH(QList<int>, grouped);
    QFETCH(QList<int>, rest);

    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    QList<SketchShape *> shapes;
    for (int i = 0; i < 4; ++i)
        shapes.append(addBox(layer, 15 * i, 5 * i, 10, 10));
    QList<SketchShape *> members;
    for (int i : grouped)
        members.append(shapes.at(i));
    QList<SketchShape *> others;
    for (int i : rest)
        others.append(shapes.at(i));

    auto *command = new SketchCommandGroup(&view, members);
    SketchCommandManager *manager = view.commandManager();
    manager->push(command, "groupSelection");
    // The non-members keep their relative order and the group goes on top: grouping 0 and 2 leaves
    // {1, 3, group}.
    QCOMPARE(layer->shapes(), others + QList<SketchShape *>{command->group()});
    QCOMPARE(command->group()->shapes(), members);

    manager->undo();
    QCOMPARE(layer->shapes(), shapes);
    manager->redo();
    QCOMPARE(layer->shapes(), others + QList<SketchShape *>{command->group()});
    // A second undo after the redo shows that the redo left the command able to restore the same
    // order again.
    manager->undo();
    QCOMPARE(layer->shapes(), shapes);
}

// Grouping bakes rotations in and turns boxes into free paths; undo hands
// the members back with their own rotation and kind, and redo groups them
// exactly as the first time.
void TestGroupCommands::groupUndoRestoresMembersAsTheyWere()
{
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    SketchShape *box = addBox(layer, 50, 40, 80, 30);
    // A turn off the right angles that grouping bakes in leaves no upright
    // box: the member becomes a free path until the undo.
    box->setRotateAngle(0.1f);
    box->centerRotatePoint();
    box->setText("label");
    SketchShape *path = addPath(layer, {QPointF(200, 10), QPointF(260, 60), QPointF(210, 90)}, false);
    const QStringList before = xmlOf({box, path});
    const QRectF drawnBox = drawnRect(view, box);

    auto *command = new SketchCommandGroup(&view, {box, path});
    SketchCommandManager *manager = view.commandManager();
    manager->push(command, "groupSelection");
    // The rotated box is now a path with no angle of its own, but it is still drawn in the same
    // place.
    QCOMPARE(box->behavior(), int(SketchShapePath));
    QCOMPARE(box->rotateAngle(), 0.0f);
    QVERIFY(nearlyEqual(drawnRect(view, box), drawnBox));
    // Kept so the redo can be checked against the first grouping, byte for byte.
    const QString grouped = shapeXml(command->group());

    manager->undo();
    QCOMPARE(box->behavior(), int(SketchShapeBox));
    // The exact float comes back, not one recomputed from baked points.
    QCOMPARE(box->rotateAngle(), 0.1f);
    QCOMPARE(xmlOf({box, path}), before);
    QVERIFY(nearlyEqual(drawnRect(view, box), drawnBox));

    manager->redo();
    QCOMPARE(shapeXml(command->group()), grouped);
}

void TestGroupCommands::groupWithoutShapesOrLayerMakesNothing()
{
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    SketchShape *shape = addBox(layer, 0, 0, 10, 10);
    SketchCommandManager *manager = view.commandManager();

    // The null entry is dropped, so the count is zero and pushing makes no group.
    auto *empty = new SketchCommandGroup(&view, QList<SketchShape *>{nullptr});
    QCOMPARE(empty->shapeCount(), 0);
    manager->push(empty, "groupSelection");
    QVERIFY(!empty->group());
    // Undoing and redoing the empty command leave the layer untouched.
    manager->undo();
    manager->redo();
    QCOMPARE(layer->shapes(), QList<SketchShape *>{shape});

    // With no current layer the group has nowhere to go, so the command makes none and undo
    // changes nothing.
    view.setCurrentLayer(nullptr, false);
    auto *noLayer = new SketchCommandGroup(&view, {shape});
    manager->push(noLayer, "groupSelection");
    QVERIFY(!noLayer->group());
    manager->undo();
    QCOMPARE(layer->shapes(), QList<SketchShape *>{shape});
    QVERIFY(!shape->group());
}

// Both groups come back holding their members, selected, each at its former
// index; the members of a group may live in another layer than the group.
void TestGroupCommands::ungroupTwoGroups()
{
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    SketchLayer *other = addLayer(view, "other");
    SketchShape *x = addBox(layer, 0, 0, 10, 10);
    SketchShape *p = addBox(layer, 20, 20, 10, 10);
    SketchShape *q = addBox(layer, 40, 20, 10, 10);
    SketchGroup *first = addGroup(layer, {p, q});
    SketchShape *y = addBox(layer, 0, 0, 10, 10);
    SketchShape *r = addBox(layer, 80, 10, 10, 30);
    SketchShape *s = addBox(other, 100, 60, 20, 10);
    SketchGroup *second = addGroup(layer, {r, s});
    SketchShape *z = addBox(layer, 0, 0, 10, 10);
    SketchShape *w = addBox(other, 0, 0, 10, 10);
    const QList<SketchShape *> grouped{x, first, y, second, z};
    QCOMPARE(layer->shapes(), grouped);
    QCOMPARE(other->shapes(), QList<SketchShape *>{w});
    const QStringList before = xmlOf({first, second});
    first->setSelected(true);
    second->setSelected(true);

    // The groups are given out of order and second appears twice; the duplicate is counted once.
    auto *command = new SketchCommandUnGroup(&view, {second, first, second});
    QCOMPARE(command->groupCount(), 2);
    SketchCommandManager *manager = view.commandManager();
    manager->push(command, "unGroupSelection");

    // The freed members go on top of the group's layer in the order the groups were given: r from
    // second comes before p and q from first. s, a member living in another layer, lands on top of
    // that layer instead.
    const QList<SketchShape *> ungrouped{x, y, z, r, p, q};
    // Each round checks the ungrouped state, then the undone state, and redoes before the next
    // round.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(layer->shapes(), ungrouped);
        QCOMPARE(other->shapes(), (QList<SketchShape *>{w, s}));
        QCOMPARE(selectedOf(view.layers()), (QList<SketchShape *>{r, p, q, s}));
        QCOMPARE(p->activeHandle(), int(SketchHandleOutline));
        QVERIFY(!p->group() && !s->group());
        QVERIFY(!first->isSelected());

        manager->undo();
        QCOMPARE(layer->shapes(), grouped);
        QCOMPARE(other->shapes(), QList<SketchShape *>{w});
        QCOMPARE(selectedOf(view.layers()), (QList<SketchShape *>{first, second}));
        QCOMPARE(first->activeHandle(), int(SketchHandleInside));
        QCOMPARE(first->shapes(), (QList<SketchShape *>{p, q}));
        QCOMPARE(s->group(), second);
        QCOMPARE(s->layer(), other);
        QVERIFY(!s->isSelected());
        QCOMPARE(xmlOf({first, second}), before);

        manager->redo();
    }
}

void TestGroupCommands::ungroupRotatedGroupComesBackAsItWas()
{
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    SketchShape *below = addBox(layer, 0, 0, 10, 10);
    SketchShape *box = addBox(layer, 100, 100, 60, 20);
    SketchShape *path = addPath(layer, {QPointF(180, 100), QPointF(220, 140), QPointF(170, 150)}, true);
    SketchGroup *group = addGroup(layer, {box, path});
    SketchShape *above = addBox(layer, 0, 0, 10, 10);
    // The group is turned about its own centre, so its members are drawn rotated without having
    // angles of their own.
    group->setRotateAngle(0.125f);
    group->centerRotatePoint();
    const QPointF rotatePoint = group->rotatePoint();
    const QString before = shapeXml(group);
    const QRectF drawnBox = drawnRect(view, box);

    auto *command = new SketchCommandUnGroup(&view, {group});
    SketchCommandManager *manager = view.commandManager();
    manager->push(command, "unGroupSelection");
    // The members go on top, above the shape that was over the group.
    QCOMPARE(layer->shapes(), (QList<SketchShape *>{below, above, box, path}));
    // The box is still drawn where it was, so the group's rotation now lives in the members
    // themselves.
    QVERIFY(nearlyEqual(drawnRect(view, box), drawnBox));
    const QStringList ungrouped = xmlOf({box, path});

    manager->undo();
    QCOMPARE(layer->shapes(), (QList<SketchShape *>{below, group, above}));
    // Undo brings back the group's own angle and pivot exactly, not values recomputed from the
    // members.
    QCOMPARE(group->rotateAngle(), 0.125f);
    QCOMPARE(group->rotatePoint(), rotatePoint);
    QCOMPARE(shapeXml(group), before);
    QVERIFY(nearlyEqual(drawnRect(view, box), drawnBox));

    manager->redo();
    QCOMPARE(xmlOf({box, path}), ungrouped);
}

void TestGroupCommands::groupAndUngroupKeepTheKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("rectangle") << "rectangle";
    QTest::newRow("ellipse") << "ellipse";
    QTest::newRow("text box") << "text box";
    // The number after the word is the tail direction; makeBubble gets tips[direction - 2], so
    // directions 2 to 5 pick indexes 0 to 3.
    QTest::newRow("bubble, tail below") << "bubble 4";
    QTest::newRow("bubble, tail above") << "bubble 2";
    QTest::newRow("bubble, tail right") << "bubble 3";
    QTest::newRow("bubble, tail left") << "bubble 5";
}

// Grouping and ungrouping change nothing of a member: its kind (so its box
// handles), its points, where its text goes, and what the file stores; the
// undo and redo of both steps neither.
void TestGroupCommands::groupAndUngroupKeepTheKind()
{
    QFETCH(QString, kind);
    SketchDocumentView view(nullptr);
    SketchLayer *layer = view.layers().first();
    const QRectF box(120, 90, 180, 70);
    SketchShape *shape = nullptr;
    if (kind == "rectangle") {
        shape = makeBox(layer, box);
        shape->setFill(SkinBrush(QColor(Qt::yellow)));
    } else if (kind == "ellipse") {
        shape = makeEllipse(layer, box);
    } else if (kind == "text box") {
        shape = makeBox(layer, box);
        shape->setText("A caption");
    } else {
        // section takes the second word: "bubble 4" gives 4, so the tip is tips[2], (180, 220).
        const int direction = kind.section(' ', 1).toInt();
        const QPointF tips[] = {{200, 40}, {360, 120}, {180, 220}, {60, 130}};
        shape = makeBubble(layer, box, direction, tips[direction - 2]);
        shape->setText("What a well-filled bubble this is, from edge to edge");
    }
    SketchShape *other = addPath(layer, {QPointF(400, 300), QPointF(460, 360), QPointF(390, 380)}, true);
    // The whole file text is captured now so that the comparisons after ungrouping catch any
    // change that would be saved.
    const QByteArray file = view.document()->toFileText();
    const QString before = shapeXml(shape);
    const int behavior = shape->behavior();
    const int direction = shape->direction();
    const QList<QPointF> drawn = drawnPoints(view, shape);
    const QRectF textArea = view.shapeTransform(shape).mapRect(shape->textArea());

    SketchCommandManager *manager = view.commandManager();
    auto *grouping = new SketchCommandGroup(&view, {shape, other});
    manager->push(grouping, "groupSelection");
    // Checks the state while grouped; it runs after the first push, after undoing the ungroup, and
    // after redoing the group.
    const auto checkGrouped = [&]() {
        QCOMPARE(shape->group(), grouping->group());
        QCOMPARE(shape->behavior(), behavior);
        QCOMPARE(shape->direction(), direction);
        // kindFault returns a description of what is wrong with the shape for its kind, and that
        // description is printed on failure.
        QVERIFY2(kindFault(shape).isEmpty(), qPrintable(kindFault(shape)));
        QVERIFY(samePoints(drawnPoints(view, shape), drawn));
        const QRectF groupedText = view.shapeTransform(shape).mapRect(shape->textArea());
        QVERIFY2(nearlyEqual(groupedText, textArea),
                 qPrintable(QString("%1,%2 %3x%4").arg(groupedText.x()).arg(groupedText.y()).arg(groupedText.width())
                                .arg(groupedText.height())));
    };
    checkGrouped();
    manager->push(new SketchCommandUnGroup(&view, {grouping->group()}), "unGroupSelection");
    QCOMPARE(shapeXml(shape), before);
    QCOMPARE(view.document()->toFileText(), file);

    // The first undo takes back the ungroup, so the shape is grouped again; the second undo takes
    // back the group.
    manager->undo();
    checkGrouped();
    manager->undo();
    QCOMPARE(shapeXml(shape), before);
    QCOMPARE(view.document()->toFileText(), file);
    manager->redo();
    checkGrouped();
    manager->redo();
    QCOMPARE(shapeXml(shape), before);
    QCOMPARE(view.document()->toFileText(), file);
}

// The resize tool groups, works, then dissolves its group again. Undoing
// both and branching off with a new edit discards the two commands while the
// group is dissolved; closing the view then frees everything exactly once.
void TestGroupCommands::resizeRoundTripAndDiscardedCommands()
{
    // The counters are read before the scope so that the view's destruction at its end is included
    // in the comparison.
    const int shapes = SketchGlobals::ShapeCount;
    const int points = SketchGlobals::PointCount;
    const int commands = SketchGlobals::CommandCount;
    const int layers = SketchGlobals::LayerCount;
    {
        SketchDocumentView view(nullptr);
        SketchLayer *layer = view.layers().first();
        SketchShape *a = addBox(layer, 0, 0, 10, 10);
        SketchShape *b = addBox(layer, 30, 0, 10, 10);
        SketchShape *c = addBox(layer, 60, 0, 10, 10);
        SketchCommandManager *manager = view.commandManager();

        auto *grouping = new SketchCommandGroup(&view, {a, c});
        manager->push(grouping, "GroupsForResize");
        manager->push(new SketchCommandUnGroup(&view, {grouping->group()}), "UnGroupForResize");
        // After the ungroup, a and c come back on top of b, not at their former indexes.
        QCOMPARE(layer->shapes(), (QList<SketchShape *>{b, a, c}));
        manager->undo();
        // The group sits on top, above b.
        QCOMPARE(layer->shapes(), (QList<SketchShape *>{b, grouping->group()}));
        manager->undo();
        QCOMPARE(layer->shapes(), (QList<SketchShape *>{a, b, c}));

        // Pushing after two undos discards both undone commands while the group they share is
        // dissolved.
        manager->push(new SketchCommandGroup(&view, {b, c}), "groupSelection");
        QCOMPARE(manager->redoCount(), 0);

        // A dissolved group whose ungrouping is discarded while executed.
        SketchGroup *group = addGroup(layer, {a});
        manager->push(new SketchCommandUnGroup(&view, {group}), "unGroupSelection");
        // Clearing frees the executed ungroup, yet a stays listed, on top.
        manager->clear();
        QCOMPARE(layer->shapes().last(), a);
    }
    // With the view gone, every shape, point, command and layer made in the scope has been freed
    // exactly once.
    QCOMPARE(SketchGlobals::ShapeCount, shapes);
    QCOMPARE(SketchGlobals::PointCount, points);
    QCOMPARE(SketchGlobals::CommandCount, commands);
    QCOMPARE(SketchGlobals::LayerCount, layers);
}

void TestGroupCommands::discardedStepsFreeWhatTheyTookOut_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("group, undone") << int(GroupUndone);
    QTest::newRow("addition, undone") << int(AddUndone);
    QTest::newRow("removal") << int(RemoveDone);
    QTest::newRow("ungroup") << int(UngroupDone);
    QTest::newRow("cut-off") << int(CutoffDone);
    QTest::newRow("layer addition, undone") << int(LayerAddUndone);
    QTest::newRow("layer removal") << int(LayerRemoveDone);
}

// Five rounds of a step and another edit that discards or keeps it: the
// objects out of the lists belong to the history alone, and once the
// history is cleared the live counters are what the document holds.
void TestGroupCommands::discardedStepsFreeWhatTheyTookOut()
{
    QFETCH(int, kind);
    // Snapshot of the live counters, taken before the view exists.
    const LiveCounts before;
    SketchDocumentView view;
    SketchLayer *layer = view.currentLayer();
    addBox(layer, 0, 0, 40, 40);
    addBox(layer, 50, 0, 40, 40);
    addBox(layer, 100, 0, 40, 40);
    for (int round = 0; round < 5; ++round) {
        editOnce(view, kind);
        // Discards an undone step.
        view.commandManager()->push(new SketchCommandRename(&view, layer, QString::number(round)), "rename");
        // After every round, each object out of the lists must be held by the history alone.
        QCOMPARE(unlistedChildren(view.document()), 0);
    }
    // The recursive and direct-only counts are equal only when no group sits deeper in the layer's
    // tree than its direct children.
    QCOMPARE(layer->findChildren<SketchGroup *>(QString(), Qt::FindDirectChildrenOnly).size(),
             layer->findChildren<SketchGroup *>().size());

    view.commandManager()->clear();
    SketchDocument *document = view.document();
    // Once the history is cleared, the live shapes and layers beyond the snapshot are exactly
    // those the document still holds.
    QCOMPARE(SketchGlobals::ShapeCount - before.shapes, heldShapeCount(document));
    QCOMPARE(SketchGlobals::LayerCount - before.layers, heldLayerCount(document));
    QCOMPARE(SketchGlobals::CommandCount, before.commands);
    int groups = 0;
    for (SketchShape *shape : document->shapes())
        groups += shape->isGroup() ? 1 : 0;
    // Every group still alive as a child of the layer is one the document's shapes include.
    QCOMPARE(layer->findChildren<SketchGroup *>().size(), groups);
}

QTEST_MAIN(TestGroupCommands)
#include "tst_groupcommands.moc"
