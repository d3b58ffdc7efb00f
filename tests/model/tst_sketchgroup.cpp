// SketchGroup: attaching and detaching members, the box, handles, flips,
// hit tests, painting, copies, the XML element and ownership.
#include "support/documents.h"
#include "support/livecounts.h"
#include "support/nesting.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "model/geometry/geometry.h"

#include <QPainter>
#include <QPointer>
#include <functional>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using ShapeBuilder = std::function<SketchShape *(SketchLayer *)>;
// Lets a QTest data column hold a ShapeBuilder, so nestingDepth_data can hand each row a function
// that builds its shape on the layer of that run.
Q_DECLARE_METATYPE(ShapeBuilder)

class TestSketchGroup : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test: snapshots the live object counts first, then makes a fresh view whose
    // current layer every helper builds on.
    void init();
    // Runs after each test: deleting the view must free every shape the test made, so the counts
    // taken afterwards have to equal those snapshotted in init.
    void cleanup();

    void groupOfOneRectangle();
    void blurredGroupDrawsItsTextOnce();
    void blurredGroupShowsNoHandlesOfItsMembers();
    void factoryMakesGroups();
    void rotatedMemberKeepsItsPlace();
    void rotatedMemberRendersTheSame();
    void linearFillTurnsWithBakedRotation();
    void turnedMemberKeepsItsKindWhereUpright_data();
    void turnedMemberKeepsItsKindWhereUpright();
    void membersKeepTheirKindThroughTheGroupsEdits();
    void readsMembersOfEitherWriting();
    void emptyGroup();
    void bottomRightHandleScalesMembers();
    void bottomRightHandleOfRotatedGroupKeepsProportions();
    void otherHandlesMoveOrNothing();
    void resizeByNothingChangesNothing();
    void flipTurnsRotation();
    void flipAboutForeignAxisKeepsMembersInBox();
    void nestedFlipKeepsLook();
    void pointStatusText();
    void rubberBandCatchesCorner();
    void hitTestBetweenMembers();
    void openFilledMemberHitInItsBox_data();
    void openFilledMemberHitInItsBox();
    void removeActiveKeepsCorners();
    void ungroupingRotatedGroupKeepsLook();
    void ungroupAndRegroupSameMembers();
    void styleReachesMembers();
    void styleStopsAtFrames();
    void deselectingReachesNestedMembers();
    void selectedShapeFindsInnerSelection();
    void shapeAtFindsMemberUnderView();
    void readSkipsOtherChildren();
    void xmlRoundTripOfNestedGroups();
    void nestingInFileStopsAt64Levels();
    void nestingDepth_data();
    void nestingDepth();
    void nestingDepthTellsWhatAFileHolds_data();
    void nestingDepthTellsWhatAFileHolds();
    void copyToKeepsMatchingMembers();
    void copyToReplacesOtherMembers();
    void copyShapesToDocument();
    void copyShapesToDocumentWithoutLayer();
    void membersOwnedOnce();

private:
    // Makes a box on m_layer with a solid fill; red unless another colour is given.
    SketchShape *box(const QRectF &r, const QColor &fill = Qt::red);

    // Owned by the test between init and cleanup; a new one is made for each test.
    SketchDocumentView *m_view = nullptr;
    // Belongs to m_view and is only valid while it lives.
    SketchLayer *m_layer = nullptr;
    // Counts taken at the start of each test, before the view exists, so the view's own objects
    // must go with it as well.
    LiveCounts m_counts;
};

void TestSketchGroup::init()
{
    m_counts = LiveCounts();
    m_view = new SketchDocumentView;
    m_layer = m_view->currentLayer();
}

void TestSketchGroup::cleanup()
{
    delete m_view;
    m_view = nullptr;
    // Taken after the view is deleted, so any shape a test leaked outside the view shows up as a
    // difference from m_counts.
    const LiveCounts now;
    QVERIFY2(now == m_counts, qPrintable(describe(now) + " after, " + describe(m_counts) + " before"));
}

SketchShape *TestSketchGroup::box(const QRectF &r, const QColor &fill)
{
    SketchShape *shape = makeBox(m_layer, r);
    shape->setFill(SkinBrush(fill));
    return shape;
}

void TestSketchGroup::groupOfOneRectangle()
{
    // Box from (10, 20), 100 wide and 50 high; grouping should leave it drawn where it was.
    SketchShape *rect = box(QRectF(10, 20, 100, 50));
    SketchGroup *group = groupShapes(m_layer, {rect});

    QCOMPARE(rect->behavior(), int(SketchShapeBox));
    // Member points are relative to the group's box: (10, 20) taken off each corner gives (0, 0)
    // to (100, 50).
    QCOMPARE(pointsOf(rect), (QList<QPointF>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
    QCOMPARE(rect->rotatePoint(), QPointF(0, 0));
    // The group's own four points are the member's former page corners.
    QCOMPARE(pointsOf(group), (QList<QPointF>{{10, 20}, {110, 20}, {110, 70}, {10, 70}}));
    // Only the third corner, the bottom-right one, is free to drag; the other three are locked.
    const QList<bool> locks{true, true, false, true};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(group->points().at(i)->isLocked(), locks.at(i));
        QVERIFY(!group->points().at(i)->isCurve());
    }
    QCOMPARE(group->boundingRect(), QRectF(10, 20, 100, 50));
    QCOMPARE(m_layer->shapes(), QList<SketchShape *>{group});
    QCOMPARE(rect->group(), group);
    QCOMPARE(rect->parent(), group);
    QCOMPARE(rect->layer(), m_layer);
    QVERIFY(!rect->isSelected());
    QCOMPARE(group->rotateAngle(), 0.0f);
    QCOMPARE(group->rotatePoint(), QPointF(0, 0));
    QCOMPARE(group->shapesSize(), QSizeF(100, 50));
    // The member is drawn where it was.
    QCOMPARE(drawnPoints(*m_view, rect), (QList<QPointF>{{10, 20}, {110, 20}, {110, 70}, {10, 70}}));
}

void TestSketchGroup::factoryMakesGroups()
{
    // The shape is not put in the layer's list, so the scoped pointer frees it before cleanup
    // checks the counts.
    QScopedPointer<SketchShape> group(createSketchShape("Group", m_layer));
    QVERIFY(group);
    QVERIFY(group->isGroup());
    QCOMPARE(group->typeName(), QString("Group"));
    QVERIFY(qobject_cast<SketchGroup *>(group.data()));
    // The type name must match exactly: a different case or a trailing space gives no shape.
    QVERIFY(!createSketchShape("group", m_layer));
    QVERIFY(!createSketchShape("Group ", m_layer));
    QVERIFY(!group->hasEditablePoints());
    // A group has no points of its own to edit, so inserting one is refused.
    QVERIFY(!group->insertPoint(0, 0, true));
}

void TestSketchGroup::rotatedMemberKeepsItsPlace()
{
    SketchShape *plain = box(QRectF(0, 0, 40, 40));
    SketchShape *turned = box(QRectF(100, 100, 100, 50));
    // The turn is about the box's centre, (150, 125).
    turned->setRotatePoint(QPointF(150, 125));
    turned->setRotateAngle(0.25f);
    const QList<QPointF> before = drawnPoints(*m_view, turned);

    groupShapes(m_layer, {plain, turned});
    // Grouping bakes the member's own turn into its points, so its angle goes back to zero.
    QCOMPARE(turned->rotateAngle(), 0.0f);
    // Still a box: its corners are renumbered from the one that is now at the
    // top left, which was the last one.
    QCOMPARE(turned->behavior(), int(SketchShapeBox));
    const QList<QPointF> after = drawnPoints(*m_view, turned);
    // Drawn corner 3 before grouping is expected as corner 0 after, then 0, 1 and 2 follow on.
    const QList<QPointF> renumbered{before.at(3), before.at(0), before.at(1), before.at(2)};
    QVERIFY2(samePoints(renumbered, after), qPrintable(describePoints(before) + " / " + describePoints(after)));
    // The box holds the turned member: 50 wide and 100 high around (150, 125).
    SketchGroup *group = static_cast<SketchGroup *>(turned->group());
    const QRectF r = group->boundingRect();
    // A quarter turn about (150, 125) makes the 100 by 50 box span x 125 to 175 and y 75 to 175;
    // the other member starts at (0, 0), so the group's right and bottom are both 175.
    QVERIFY(std::abs(r.right() - 175) < 1e-3 && std::abs(r.bottom() - 175) < 1e-3);
}

// A rotated member is drawn with the same pixels on its own, grouped and
// ungrouped again.
void TestSketchGroup::rotatedMemberRendersTheSame()
{
    SketchShape *frame = box(QRectF(50, 50, 300, 200), Qt::blue);
    SketchShape *turned = box(QRectF(400, 200, 160, 90), Qt::darkGreen);
    turned->setStroke(SketchStroke(Qt::black, 3, SketchStrokeRound));
    turned->centerRotatePoint();
    // A twelfth of a full turn.
    turned->setRotateAngle(1.0f / 12.0f);
    SketchDocument *document = m_view->document();
    const QImage alone = document->renderToPixmap(false, "PNG").toImage();
    // Checks the page is not blank, so the comparisons below cannot pass merely because two empty
    // images match.
    QVERIFY(inkedPixels(alone, qRgb(255, 255, 255)) > 10000);

    SketchGroup *group = groupShapes(m_layer, {frame, turned});
    const QImage grouped = document->renderToPixmap(false, "PNG").toImage();
    ungroup(group);
    const QImage ungrouped = document->renderToPixmap(false, "PNG").toImage();

    // Only a few antialiased edge pixels may differ, and only a little; a
    // shift by one pixel would change hundreds along the edges.
    QVERIFY2(differingPixels(alone, grouped, 40) <= 10, qPrintable(QString::number(differingPixels(alone, grouped, 40))));
    QVERIFY2(differingPixels(alone, ungrouped, 40) <= 10,
             qPrintable(QString::number(differingPixels(alone, ungrouped, 40))));
    // With the larger tolerance, 128, not a single pixel may differ.
    QCOMPARE(differingPixels(alone, grouped, 128), 0);
}

void TestSketchGroup::linearFillTurnsWithBakedRotation()
{
    SketchShape *shape = box(QRectF(0, 0, 100, 100));
    // A two-colour gradient from red to blue; its end points are read back just below, before the
    // shape is turned.
    SkinBrush gradient(Qt::red, Qt::blue, true);
    shape->setFill(gradient);
    const QPointF from = shape->fill().from();
    const QPointF to = shape->fill().to();
    // The gradient is turned about the midpoint of its end points, which the quarter turn leaves
    // in place.
    const QPointF middle = (from + to) / 2.0;
    shape->centerRotatePoint();
    shape->setRotateAngle(0.25f);

    groupShapes(m_layer, {shape});
    // A rotate angle of 0.25 is expected to act as 90 degrees here.
    const QPointF turnedFrom = rotatePointAround(from, middle, 90.0f, 1.0f);
    const QPointF turnedTo = rotatePointAround(to, middle, 90.0f, 1.0f);
    QVERIFY(samePoints({shape->fill().from(), shape->fill().to()}, {turnedFrom, turnedTo}, 1e-4));
    // Besides matching the turned points, the start point's x must come out at 0.5.
    QVERIFY(std::abs(shape->fill().from().x() - 0.5) < 1e-4);
}

namespace {

// Whether both lists hold the same points, in any order.
bool samePointSet(const QList<QPointF> &a, const QList<QPointF> &b)
{
    // Lists of different length can never match, whatever their points.
    if (a.size() != b.size())
        return false;
    // Each point of b may be used only once, so it is taken out of this copy when matched; {p, p}
    // therefore does not match {p, q}.
    QList<QPointF> left = b;
    for (const QPointF &p : a) {
        int found = -1;
        for (int i = 0; i < left.size() && found < 0; ++i) {
            // Points count as the same within 0.01 in each direction, enough to absorb rounding
            // from the baked turn.
            if (isNear(p, left.at(i), 1e-2))
                found = i;
        }
        if (found < 0)
            return false;
        left.removeAt(found);
    }
    return true;
}

} // namespace

// Each row: whether the member is a bubble, the member's turn as a fraction of a full turn, and
// the kind and direction expected after grouping.
void TestSketchGroup::turnedMemberKeepsItsKindWhereUpright_data()
{
    QTest::addColumn<bool>("bubble");
    QTest::addColumn<float>("angle");
    QTest::addColumn<int>("behavior");
    QTest::addColumn<int>("direction");

    QTest::newRow("box, quarter turn") << false << 0.25f << int(SketchShapeBox) << 0;
    QTest::newRow("box, half turn") << false << 0.5f << int(SketchShapeBox) << 0;
    QTest::newRow("box, three quarters") << false << 0.75f << int(SketchShapeBox) << 0;
    // A tenth of a turn leaves the corners off any upright box, so the member becomes a free path.
    QTest::newRow("box, a tenth") << false << 0.1f << int(SketchShapePath) << 0;
    // Turned clockwise, a tail below comes to the left, above, to the right.
    QTest::newRow("bubble, quarter turn") << true << 0.25f << int(SketchShapeBubble) << 5;
    QTest::newRow("bubble, half turn") << true << 0.5f << int(SketchShapeBubble) << 2;
    QTest::newRow("bubble, three quarters") << true << 0.75f << int(SketchShapeBubble) << 3;
    // The expected direction values are compared with direction() as they stand.
    QTest::newRow("bubble, a tenth") << true << 0.1f << int(SketchShapePath) << 4;
}

// Grouping bakes a member's own turn into its points. Where its corners still
// go round an upright box, a box or a bubble stays one, numbered from its
// top-left corner as the tools draw it, a bubble's tail on the side it now
// points to and its text in its box; any other turn leaves a free path.
// Either way the member is drawn where it was, grouped and ungrouped.
void TestSketchGroup::turnedMemberKeepsItsKindWhereUpright()
{
    QFETCH(bool, bubble);
    QFETCH(float, angle);
    QFETCH(int, behavior);
    QFETCH(int, direction);
    const QRectF r(200, 150, 120, 60);
    // The bubble's tail points down towards (240, 260), below its box.
    SketchShape *shape = bubble ? makeBubble(m_layer, r, 4, QPointF(240, 260)) : makeBox(m_layer, r);
    shape->setText("Turned");
    shape->centerRotatePoint();
    shape->setRotateAngle(angle);
    const QList<QPointF> before = drawnPoints(*m_view, shape);
    // A bubble keeps its tail points between its third and last corners, as the seven points in
    // readsMembersOfEitherWriting show, so its corners are indices 0, 1, 2 and 6.
    const QList<int> cornerIndices = bubble ? QList<int>{0, 1, 2, 6} : QList<int>{0, 1, 2, 3};
    QPolygonF corners;
    for (int i : cornerIndices)
        corners.append(before.at(i));
    // The upright box the turned corners now go round, in view coordinates.
    const QRectF drawnBox = corners.boundingRect();

    SketchGroup *group = groupShapes(m_layer, {shape});
    QCOMPARE(shape->rotateAngle(), 0.0f);
    QCOMPARE(shape->behavior(), behavior);
    QCOMPARE(shape->direction(), direction);
    QVERIFY2(kindFault(shape).isEmpty(), qPrintable(kindFault(shape)));
    const QList<QPointF> grouped = drawnPoints(*m_view, shape);
    // Grouping may renumber the points, so only the set of drawn points is compared, not their
    // order.
    QVERIFY2(samePointSet(before, grouped), qPrintable(describePoints(before) + " / " + describePoints(grouped)));
    if (behavior != SketchShapePath) {
        // After renumbering, the first point is the top-left corner of the upright box.
        QVERIFY(isNear(grouped.first(), drawnBox.topLeft(), 1e-2));
        if (bubble) {
            // The text rectangle is mapped into view coordinates so it can be checked against the
            // drawn box.
            const QRectF text = m_view->shapeTransform(shape).mapRect(shape->textRect());
            QVERIFY(isNear(text.topLeft(), drawnBox.topLeft(), 1e-2));
            QVERIFY(isNear(text.bottomRight(), drawnBox.bottomRight(), 1e-2));
        }
    }

    // Ungrouping must keep the kind and the direction gained in the group, and the look.
    ungroup(group);
    QCOMPARE(shape->behavior(), behavior);
    QCOMPARE(shape->direction(), direction);
    QVERIFY(samePointSet(before, drawnPoints(*m_view, shape)));
}

// Inside a group the members are scaled and mirrored with it and stay upright
// boxes and bubbles; a turn of the group is baked into them on ungrouping,
// which a half turn leaves upright and a turn by an eighth does not.
void TestSketchGroup::membersKeepTheirKindThroughTheGroupsEdits()
{
    // A bubble whose tail points right, to (320, 150).
    SketchShape *bubble = makeBubble(m_layer, QRectF(100, 100, 160, 80), 3, QPointF(320, 150));
    bubble->setText("Hey");
    SketchShape *caption = makeBox(m_layer, QRectF(100, 220, 200, 40));
    caption->setText("Meanwhile");
    SketchShape *ellipse = makeEllipse(m_layer, QRectF(300, 220, 60, 60));
    const QList<SketchShape *> members{bubble, caption, ellipse};
    const QList<int> kinds{SketchShapeBubble, SketchShapeBox, SketchShapeBox};
    // Checks every member against its expected kind and against kindFault, naming the step that
    // failed.
    const auto checkKinds = [&](const char *step) {
        for (int i = 0; i < members.size(); ++i) {
            QVERIFY2(members.at(i)->behavior() == kinds.at(i), step);
            QVERIFY2(kindFault(members.at(i)).isEmpty(), qPrintable(QString(step) + ": " + kindFault(members.at(i))));
        }
    };
    SketchGroup *group = groupShapes(m_layer, members);
    checkKinds("grouped");

    // Handle SketchHandleFirstPoint + 2 is the bottom-right corner, the only one that scales the
    // group.
    group->setActiveHandle(SketchHandleFirstPoint + 2);
    group->moveHandle(40, 0);
    checkKinds("scaled by the corner");
    // Stretches the box by 60 in width and shrinks it by 10 in height, so the two sides are scaled
    // by different amounts.
    group->resizeInShapeUnits(group->boundingRect(), 60, -10);
    checkKinds("stretched");
    group->flipHorizontal();
    group->flipVertical();
    checkKinds("mirrored");

    group->centerRotatePoint();
    // A half turn about the centre keeps every upright box upright, so all members keep their
    // kinds once it is baked in.
    group->setRotateAngle(0.5f);
    QList<QList<QPointF>> drawn;
    for (SketchShape *member : members)
        drawn.append(drawnPoints(*m_view, member));
    ungroup(group);
    checkKinds("ungrouped after a half turn");
    for (int i = 0; i < members.size(); ++i)
        QVERIFY(samePointSet(drawn.at(i), drawnPoints(*m_view, members.at(i))));

    group = groupShapes(m_layer, members);
    group->centerRotatePoint();
    // An eighth of a turn, which leaves no corner on an upright box, so every member becomes a
    // free path.
    group->setRotateAngle(0.125f);
    drawn.clear();
    for (SketchShape *member : members)
        drawn.append(drawnPoints(*m_view, member));
    ungroup(group);
    for (int i = 0; i < members.size(); ++i) {
        QCOMPARE(members.at(i)->behavior(), int(SketchShapePath));
        QVERIFY(samePointSet(drawn.at(i), drawnPoints(*m_view, members.at(i))));
    }
}

// A member stored without a kind, as grouping wrote it before members kept
// theirs, reads back as the free path it was; a member stored with its kind
// reads back as that kind, text in its box. Both are written back unchanged.
void TestSketchGroup::readsMembersOfEitherWriting()
{
    // The group's box, 100 by 60 from (10, 20), shared by both writings.
    const QString box = "Points=\"10,20,0,1;110,20,0,1;110,80;10,80,0,1\"";
    const QString old = "<Group " + box + "><Shape Text=\"hi\" Points=\"0,0;100,0;100,40;60,40;50,60;40,40;0,40\"/></Group>";
    const QString kept = "<Group " + box + "><Shape Behavior=\"2\" Direction=\"4\" Text=\"hi\""
                         " Points=\"0,0;100,0;100,40;60,40;50,60;40,40;0,40\"/></Group>";
    // The same checks run for the old writing and for the one that keeps the member's kind.
    for (const QString &text : {old, kept}) {
        QDomDocument dom;
        auto *group = new SketchGroup(m_layer);
        // Putting the group in the layer's list lets the view free it in cleanup.
        m_layer->shapes().append(group);
        group->readXml(parseElement(dom, text));
        QCOMPARE(group->shapes().size(), 1);
        SketchShape *member = group->shapes().first();
        const bool bubble = text == kept;
        QCOMPARE(member->behavior(), bubble ? int(SketchShapeBubble) : int(SketchShapePath));
        // A bubble's text fills its box, 100 by 40; a path's text takes the whole bounds of its
        // points, which reach down to y = 60.
        QCOMPARE(member->textRect(), bubble ? QRectF(0, 0, 100, 40) : QRectF(0, 0, 100, 60));
        const QString written = shapeXml(group);
        // Only a member that kept its kind writes a Behavior attribute.
        QCOMPARE(written.contains("Behavior=\"2\""), bubble);
        auto *copy = new SketchGroup(m_layer);
        m_layer->shapes().append(copy);
        QDomDocument again;
        // Reading the written text into a second group and writing it again must give the same
        // text.
        copy->readXml(parseElement(again, written));
        QCOMPARE(shapeXml(copy), written);
        QCOMPARE(member->group(), group);
    }
}

void TestSketchGroup::blurredGroupDrawsItsTextOnce()
{
    SketchShape *member = box(QRectF(0, 0, 200, 80));
    // The member is made invisible, with no fill and a fully transparent stroke, so the only ink
    // in the blurred image is the group's text.
    member->setFill(SkinBrush::transparentBrush());
    member->setStroke(SketchStroke(QColor(0, 0, 0, 0), 1, 0));
    SketchGroup *group = groupShapes(m_layer, {member});
    group->setText(QStringLiteral("MMMM"));
    // Half-transparent black, alpha 128.
    group->setFontColor(QColor(0, 0, 0, 128));
    group->setBlur(1);

    QImage *blurred = group->renderBlurImage();
    QVERIFY(blurred);
    int maxAlpha = 0;
    for (int y = 0; y < blurred->height(); ++y)
        for (int x = 0; x < blurred->width(); ++x)
            maxAlpha = qMax(maxAlpha, qAlpha(blurred->pixel(x, y)));
    // The caller owns the returned image.
    delete blurred;
    // Half-transparent text drawn once stays at about half alpha even where
    // glyphs are solid; drawn twice it reaches three quarters.
    QVERIFY2(maxAlpha > 60 && maxAlpha <= 140, qPrintable(QString::number(maxAlpha)));
}

// The blurred picture is the group's look: a member selected when it is
// made leaves no handles in it.
void TestSketchGroup::blurredGroupShowsNoHandlesOfItsMembers()
{
    SketchShape *member = box(QRectF(0, 0, 120, 80));
    member->setFill(SkinBrush(QColor(Qt::yellow)));
    SketchGroup *group = groupShapes(m_layer, {member});
    group->setBlur(1);
    // Each blurred image belongs to the caller and is freed by its unique_ptr.
    const std::unique_ptr<QImage> plain(group->renderBlurImage());
    member->setSelected(true);
    member->setActiveHandle(SketchHandleFirstPoint);
    const std::unique_ptr<QImage> selected(group->renderBlurImage());
    QVERIFY(plain && selected);
    // Selecting the member and giving it an active handle must not change a single pixel of the
    // blurred image.
    QCOMPARE(*selected, *plain);
}

void TestSketchGroup::emptyGroup()
{
    SketchGroup *group = new SketchGroup(m_layer);
    m_layer->shapes().append(group);
    // Attaching with no members leaves the group without points or box.
    group->attachShapes();
    QCOMPARE(group->pointCount(), 0);
    QVERIFY(group->boundingRect().isEmpty());
    QCOMPARE(group->shapesSize(), QSizeF(0, 0));
    // Flipping an empty group must not make points for it.
    group->flipHorizontal();
    group->flipVertical(10.0f);
    QCOMPARE(group->pointCount(), 0);

    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Even selected, an empty group draws neither handles nor content.
    group->setSelected(true);
    group->paint(&painter, 1.0f, true);
    group->paintContent(&painter, 1.0f);
    painter.end();
    QCOMPARE(inkedPixels(image, qRgb(255, 255, 255)), 0);
}

void TestSketchGroup::bottomRightHandleScalesMembers()
{
    SketchShape *a = box(QRectF(100, 100, 50, 100));
    SketchShape *b = box(QRectF(250, 150, 50, 50));
    SketchGroup *group = groupShapes(m_layer, {a, b});
    // The box spans x 100 to 300 and y 100 to 200.
    QCOMPARE(group->boundingRect(), QRectF(100, 100, 200, 100));

    group->setActiveHandle(SketchHandleFirstPoint + 2);
    // Only the x move counts: 20 more on a width of 200 is a scale of 1.1, and the height follows
    // it to 110 whatever the y move was.
    group->moveHandle(20.0f, -300.0f);
    QCOMPARE(group->boundingRect(), QRectF(100, 100, 220, 110));
    // Members scale with the box about its top-left corner.
    QVERIFY(samePoints(pointsOf(b), {{165, 55}, {220, 55}, {220, 110}, {165, 110}}));
    // a from (100, 100), 50 by 100, is drawn 55 by 110 from the same corner.
    QVERIFY(samePoints(drawnPoints(*m_view, a), {{100, 100}, {155, 100}, {155, 210}, {100, 210}}));
}

void TestSketchGroup::bottomRightHandleOfRotatedGroupKeepsProportions()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(0, 0, 200, 100))});
    group->centerRotatePoint();
    group->setRotateAngle(0.25f);
    group->setActiveHandle(SketchHandleFirstPoint + 2);
    group->moveHandle(0.0f, 20.0f);
    const QRectF r = group->boundingRect();
    // A quarter-turned group still scales both sides alike, keeping the 2 to 1 of its 200 by 100
    // box.
    QVERIFY2(std::abs(r.width() / r.height() - 2.0) < 1e-3, qPrintable(QString::number(r.width() / r.height())));
    // The drag must still have changed the size, so the ratio check cannot pass on an unchanged
    // box.
    QVERIFY(std::abs(r.width() - 200.0) > 1.0);
}

void TestSketchGroup::otherHandlesMoveOrNothing()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(0, 0, 100, 50))});
    // Handles 3, 4 and 6 are the locked corners, as hitTestBetweenMembers numbers them; dragging
    // them leaves the box as it was.
    for (int locked : {3, 4, 6}) {
        group->setActiveHandle(locked);
        group->moveHandle(15.0f, 5.0f);
        QCOMPARE(group->boundingRect(), QRectF(0, 0, 100, 50));
    }
    group->setActiveHandle(SketchHandleInside);
    group->moveHandle(15.0f, 5.0f);
    QCOMPARE(group->boundingRect(), QRectF(15, 5, 100, 50));
    // Moving the whole group shifts only its box; member points stay relative to it.
    QCOMPARE(pointsOf(group->shapes().first()).first(), QPointF(0, 0));
}

void TestSketchGroup::resizeByNothingChangesNothing()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(0, 0, 100, 50)), box(QRectF(120, 10, 30, 30))});
    // The whole XML text serves as the snapshot of the box and every member.
    const QString before = shapeXml(group);
    group->resize(group->boundingRect(), 0.0f, 0.0f);
    QCOMPARE(shapeXml(group), before);
    // Too small a box is refused, for the members as well.
    group->resize(group->boundingRect(), -148.0f, -48.0f);
    QCOMPARE(shapeXml(group), before);
}

void TestSketchGroup::flipTurnsRotation()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(0, 0, 100, 50))});
    group->setRotatePoint(QPointF(50, 25));
    // Flipping about its own centre line, x = 50, leaves the rotate point where it was.
    group->flipHorizontal(50.0f);
    QCOMPARE(group->rotatePoint(), QPointF(50, 25));
    QCOMPARE(group->rotateAngle(), 0.0f);

    group->setRotateAngle(0.25f);
    group->flipHorizontal();
    // A horizontal flip turns a quarter turn into three quarters, that is one minus the angle.
    QCOMPARE(group->rotateAngle(), 0.75f);
    QCOMPARE(group->rotatePoint(), QPointF(50, 25));
    group->flipVertical(100.0f);
    QCOMPARE(group->rotateAngle(), 0.25f);
    // The vertical flip about y = 100 mirrors the rotate point's y from 25 to 175 and turns three
    // quarters back to a quarter.
    QCOMPARE(group->rotatePoint(), QPointF(50, 175));
    // The bottom-right corner stays the one that can be dragged.
    QVERIFY(!group->points().at(2)->isLocked());
}

void TestSketchGroup::flipAboutForeignAxisKeepsMembersInBox()
{
    SketchShape *left = box(QRectF(0, 0, 20, 20));
    SketchShape *right = box(QRectF(80, 30, 20, 20));
    SketchGroup *group = groupShapes(m_layer, {left, right});
    // About x = 200 each x becomes 400 − x: left's 0 to 20 goes to 380 to 400, right's 80 to 100
    // to 300 to 320.
    group->flipHorizontal(200.0f);
    // Drawn mirrored about x = 200, and the box still frames the members.
    QVERIFY(samePoints(drawnPoints(*m_view, left), {{400, 0}, {380, 0}, {380, 20}, {400, 20}}));
    QVERIFY(samePoints(drawnPoints(*m_view, right), {{320, 30}, {300, 30}, {300, 50}, {320, 50}}));
    QCOMPARE(group->boundingRect(), QRectF(300, 0, 100, 50));
    // The members' own bounds, relative to the box, stay at 100 by 50.
    QCOMPARE(group->shapesBoundingPolygon().boundingRect(), QRectF(0, 0, 100, 50));

    // About y = 0 each y becomes its negative, so the box runs from −50 to 0.
    group->flipVertical(0.0f);
    QVERIFY(samePoints(drawnPoints(*m_view, right), {{320, -30}, {300, -30}, {300, -50}, {320, -50}}));
    QCOMPARE(group->boundingRect(), QRectF(300, -50, 100, 50));
}

void TestSketchGroup::nestedFlipKeepsLook()
{
    SketchShape *a = box(QRectF(0, 0, 20, 20));
    SketchShape *b = box(QRectF(30, 0, 10, 10));
    SketchGroup *inner = groupShapes(m_layer, {a, b});
    SketchShape *c = box(QRectF(90, 90, 10, 10));
    SketchGroup *outer = groupShapes(m_layer, {inner, c});
    // Without an axis, the outer box, 0 to 100 wide, is flipped about its middle, so x becomes 100
    // − x in every level.
    outer->flipHorizontal();
    QVERIFY(samePoints(drawnPoints(*m_view, a), {{100, 0}, {80, 0}, {80, 20}, {100, 20}}));
    QVERIFY(samePoints(drawnPoints(*m_view, b), {{70, 0}, {60, 0}, {60, 10}, {70, 10}}));
    QVERIFY(samePoints(drawnPoints(*m_view, c), {{10, 90}, {0, 90}, {0, 100}, {10, 100}}));
    QCOMPARE(outer->shapesBoundingPolygon().boundingRect(), QRectF(0, 0, 100, 100));
    // The inner group's members keep their relative bounds, 40 by 20, through the outer flip.
    QCOMPARE(inner->shapesBoundingPolygon().boundingRect(), QRectF(0, 0, 40, 20));
}

void TestSketchGroup::pointStatusText()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(0, 0, 10, 20.5))});
    // Only the draggable bottom-right corner gives status text, with sizes to one decimal.
    QCOMPARE(group->pointStatusText(2), QString("Size: W=10.0, H=20.5"));
    QCOMPARE(group->pointStatusText(0), QString());
    // An index past the four corners gives an empty text, as the locked corner 0 does.
    QCOMPARE(group->pointStatusText(7), QString());
}

void TestSketchGroup::rubberBandCatchesCorner()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(0, 0, 20, 20)), box(QRectF(80, 80, 20, 20))});
    // This small rectangle covers only the group's top-right corner, (100, 0), where no member
    // lies, yet it catches the group.
    QVERIFY(group->hitTestRect(QRectF(95, -10, 20, 20)));
    // A rectangle in the gap between members still catches the group, since it lies within the
    // group's box.
    QVERIFY(group->hitTestRect(QRectF(40, 40, 5, 5)));
    QVERIFY(!group->hitTestRect(QRectF(101, 101, 5, 5)));
    m_layer->setLocked(true);
    // Once the layer is locked, the group is no longer caught.
    QVERIFY(!group->hitTestRect(QRectF(40, 40, 5, 5)));
}

void TestSketchGroup::hitTestBetweenMembers()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(0, 0, 20, 20)), box(QRectF(80, 80, 20, 20))});
    // Unlike the rubber band, a point click in the gap between members misses the group.
    QCOMPARE(group->hitTest(50, 50), int(SketchHandleNone));
    QCOMPARE(group->hitTest(10, 10), int(SketchHandleInside));
    QCOMPARE(group->hitTest(90, 85), int(SketchHandleInside));
    // Corner hits give the handle numbers 3 to 6, from the top-left corner clockwise.
    QCOMPARE(group->hitTest(0, 0), 3);
    // A corner is found a little outside the box too, here one unit off each side.
    QCOMPARE(group->hitTest(101, 1), 4);
    QCOMPARE(group->hitTest(100, 100), 5);
    QCOMPARE(group->hitTest(-2, 99), 6);
    m_layer->setLocked(true);
    QCOMPARE(group->hitTest(10, 10), int(SketchHandleNone));
}

void TestSketchGroup::openFilledMemberHitInItsBox_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("expected");
    QTest::newRow("filled") << true << int(SketchHandleInside);
    QTest::newRow("unfilled") << false << int(SketchHandleNone);
}

void TestSketchGroup::openFilledMemberHitInItsBox()
{
    QFETCH(bool, filled);
    QFETCH(int, expected);
    // An open V whose bounding rectangle spans 0 to 100 by 0 to 100.
    SketchShape *v = makePath(m_layer, {{0, 0}, {50, 100}, {100, 0}}, false);
    if (filled)
        v->setFill(SkinBrush(QColor(Qt::red)));
    SketchGroup *group = groupShapes(m_layer, {v});
    // Beside the V, but inside its bounding rectangle.
    QCOMPARE(group->hitTest(10, 80), expected);
}

void TestSketchGroup::removeActiveKeepsCorners()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(0, 0, 20, 20))});
    group->setActiveHandle(SketchHandleFirstPoint + 2);
    // A group's corners cannot be removed; the active handle falls back to the outline.
    group->removeActive();
    QCOMPARE(group->pointCount(), 4);
    QCOMPARE(group->activeHandle(), int(SketchHandleOutline));
    QCOMPARE(m_layer->shapes(), QList<SketchShape *>{group});

    group->setActiveHandle(SketchHandleInside);
    // Removing with the inside handle takes the whole group off the layer and deselects it.
    group->removeActive();
    QVERIFY(m_layer->shapes().isEmpty());
    QVERIFY(!group->isSelected());
    // The layer no longer holds the group, so the test must free it for the counts to balance in
    // cleanup.
    delete group;
}

// A group turned after grouping keeps its look when it is dissolved: the
// turn goes into the members.
void TestSketchGroup::ungroupingRotatedGroupKeepsLook()
{
    SketchShape *a = box(QRectF(100, 100, 120, 60), Qt::blue);
    // A filled triangle, so the member that is not a box is drawn with ink too.
    SketchShape *b = makePath(m_layer, {{260, 120}, {330, 100}, {300, 220}});
    b->setFill(SkinBrush(QColor(Qt::magenta)));
    SketchGroup *group = groupShapes(m_layer, {a, b});
    group->centerRotatePoint();
    // An eighth of a turn, which leaves the box member a free path once baked in.
    group->setRotateAngle(0.125f);
    const QList<QPointF> drawnA = drawnPoints(*m_view, a);
    const QList<QPointF> drawnB = drawnPoints(*m_view, b);
    const QImage rotated = m_view->document()->renderToPixmap(false, "PNG").toImage();

    ungroup(group);
    QCOMPARE(a->group(), nullptr);
    QCOMPARE(a->rotateAngle(), 0.0f);
    QVERIFY2(samePoints(drawnA, drawnPoints(*m_view, a)),
             qPrintable(describePoints(drawnA) + " / " + describePoints(drawnPoints(*m_view, a))));
    QVERIFY(samePoints(drawnB, drawnPoints(*m_view, b)));
    const QImage flat = m_view->document()->renderToPixmap(false, "PNG").toImage();
    // The rendered pages may differ in a few edge pixels only, and in none by more than the larger
    // tolerance.
    QVERIFY(differingPixels(rotated, flat, 40) <= 10);
    QCOMPARE(differingPixels(rotated, flat, 128), 0);

    // Grouping them again gives an unrotated group with the same look.
    SketchGroup *again = groupShapes(m_layer, {a, b});
    // Regrouping starts at no turn, since the members already carry it.
    QCOMPARE(again->rotateAngle(), 0.0f);
    QVERIFY(differingPixels(rotated, m_view->document()->renderToPixmap(false, "PNG").toImage(), 40) <= 10);
}

void TestSketchGroup::ungroupAndRegroupSameMembers()
{
    // A second layer that the test puts in the document's list, so the document owns it.
    SketchLayer *other = new SketchLayer(m_view->document(), "Other");
    m_view->document()->layers().append(other);
    SketchShape *a = box(QRectF(10, 10, 20, 20));
    SketchShape *b = makeBox(other, QRectF(50, 60, 10, 10));
    SketchShape *c = box(QRectF(0, 0, 5, 5));
    SketchGroup *group = groupShapes(m_layer, {a, b});
    // Grouping takes b off its own layer; the group goes after c on the layer given to
    // groupShapes.
    QCOMPARE(m_layer->shapes(), (QList<SketchShape *>{c, group}));
    QVERIFY(other->shapes().isEmpty());
    QCOMPARE(b->layer(), other);

    ungroup(group);
    // Ungrouping puts a where the group stood and sends b back to its own layer.
    QCOMPARE(m_layer->shapes(), (QList<SketchShape *>{c, a}));
    QCOMPARE(other->shapes(), QList<SketchShape *>{b});
    QCOMPARE(pointsOf(b).first(), QPointF(50, 60));
    QVERIFY(a->isSelected() && b->isSelected());
    QCOMPARE(a->activeHandle(), int(SketchHandleOutline));
    QCOMPARE(a->parent(), m_layer);
    QCOMPARE(b->parent(), other);
    // The dissolved group still lists its members, so it can be attached to them again.
    QCOMPARE(group->shapes(), (QList<SketchShape *>{a, b}));

    // Reattaching the same members and putting the group back restores it, with a box from (10,
    // 10) to (60, 70).
    group->attachShapes();
    m_layer->shapes().append(group);
    QCOMPARE(m_layer->shapes(), (QList<SketchShape *>{c, group}));
    QCOMPARE(group->boundingRect(), QRectF(10, 10, 50, 60));
}

void TestSketchGroup::styleReachesMembers()
{
    SketchShape *filled = box(QRectF(0, 0, 10, 10), Qt::red);
    SketchShape *empty = makeBox(m_layer, QRectF(20, 0, 10, 10));
    SketchShape *unstroked = box(QRectF(40, 0, 10, 10));
    SketchStroke none = unstroked->stroke();
    none.setBrush(SkinBrush::transparentBrush());
    unstroked->setStroke(none);
    SketchGroup *group = groupShapes(m_layer, {filled, empty, unstroked});

    group->setFill(SkinBrush(QColor(Qt::green)));
    // A member with a visible fill takes the group's new fill.
    QCOMPARE(filled->fill(), SkinBrush(QColor(Qt::green)));
    // A member with a transparent fill keeps it: a style change reaches only what the member
    // already shows.
    QVERIFY(empty->fill().isTransparent());
    group->setStroke(SketchStroke(Qt::blue, 3, 0));
    QCOMPARE(filled->stroke(), SketchStroke(Qt::blue, 3, 0));
    // The same holds for strokes: a member with no visible stroke keeps none.
    QVERIFY(unstroked->stroke().isInvisible());

    QFont font("Serif");
    font.setPixelSize(31);
    group->setFont(font);
    group->setFontColor(Qt::darkRed);
    group->setOpacity(0.5f);
    group->setTension(0.2f);
    for (SketchShape *member : group->shapes()) {
        QCOMPARE(member->font(), font);
        QCOMPARE(member->fontColor(), QColor(Qt::darkRed));
        QCOMPARE(member->opacity(), 0.5f);
        QCOMPARE(member->tension(), 0.2f);
    }
}

void TestSketchGroup::styleStopsAtFrames()
{
    SketchShape *member = box(QRectF(0, 0, 10, 10), Qt::red);
    SketchGroup *group = groupShapes(m_layer, {member});
    // Gives the group a frame, here a clone of itself made without its members.
    group->appendFrame(group->clone(false));
    group->setFill(SkinBrush(QColor(Qt::green)));
    group->setOpacity(0.3f);
    QCOMPARE(group->fill().stops().firstColor(), QColor(Qt::green));
    // With a frame in place, the group's fill and opacity change only on the group, not on its
    // members.
    QCOMPARE(member->fill().stops().firstColor(), QColor(Qt::red));
    QCOMPARE(member->opacity(), 1.0f);
}

void TestSketchGroup::deselectingReachesNestedMembers()
{
    SketchShape *a = box(QRectF(0, 0, 10, 10));
    SketchGroup *inner = groupShapes(m_layer, {a});
    SketchGroup *outer = groupShapes(m_layer, {inner, box(QRectF(50, 50, 10, 10))});
    outer->setSelected(true);
    // Selecting a group does not select its members.
    QVERIFY(!inner->isSelected());
    inner->setSelected(true);
    a->setSelected(true);
    // Deselecting the outer group clears the selection on every level below it.
    outer->setSelected(false);
    QVERIFY(!inner->isSelected());
    QVERIFY(!a->isSelected());
}

void TestSketchGroup::selectedShapeFindsInnerSelection()
{
    SketchShape *a = box(QRectF(0, 0, 10, 10));
    SketchShape *b = box(QRectF(20, 0, 10, 10));
    SketchGroup *inner = groupShapes(m_layer, {a, b});
    SketchShape *c = box(QRectF(50, 50, 10, 10));
    SketchGroup *outer = groupShapes(m_layer, {c, inner});
    outer->setSelected(false);
    // Nothing is selected, so nothing is returned.
    QCOMPARE(outer->selectedShape(), nullptr);
    outer->setSelected(true);
    QCOMPARE(outer->selectedShape(), outer);
    inner->setSelected(true);
    // The selected shape deepest in the nesting is returned over the group holding it.
    QCOMPARE(outer->selectedShape(), inner);
    b->setSelected(true);
    QCOMPARE(outer->selectedShape(), b);
    c->setSelected(true);
    // With c and b both selected, c is returned; c comes first among outer's members.
    QCOMPARE(outer->selectedShape(), c);
}

void TestSketchGroup::shapeAtFindsMemberUnderView()
{
    // A zoom of 2: view positions are twice the page coordinates.
    m_view->setZoom(2.0f);
    SketchShape *a = makePath(m_layer, {{0, 40}, {20, 0}, {40, 40}});
    SketchShape *b = box(QRectF(100, 0, 40, 40));
    SketchGroup *inner = groupShapes(m_layer, {b});
    SketchGroup *outer = groupShapes(m_layer, {a, inner});
    // After the move, the V spans x 10 to 50 and y 10 to 50, and b spans x 110 to 150 and y 10 to
    // 50.
    outer->translate(10.0f, 10.0f);
    // View positions: the zoom doubles the page coordinates.
    QCOMPARE(outer->shapeAt(QPointF(2 * 30, 2 * 30)), a);
    // A point on b returns its direct member, inner, not b itself.
    QCOMPARE(outer->shapeAt(QPointF(2 * 130, 2 * 30)), inner);
    // A point between the members hits nothing.
    QCOMPARE(outer->shapeAt(QPointF(2 * 80, 2 * 30)), nullptr);
    // Page point (10, 10) is the outer group's top-left corner, so the group itself is returned.
    QCOMPARE(outer->shapeAt(QPointF(2 * 10, 2 * 10)), outer);
}

void TestSketchGroup::readSkipsOtherChildren()
{
    QDomDocument dom;
    // The Fill element, the unknown element and the comment must not become members; the Shape and
    // the empty Group must.
    const QDomElement element = parseElement(dom, "<Group Points=\"0,0,0,1;10,0,0,1;10,10;0,10,0,1\">"
                                                  "<Fill Type=\"0\"/><Shape Points=\"0,0;5,5\"/>"
                                                  "<Group/><Unknown/><!-- note --></Group>");
    SketchGroup *group = new SketchGroup(m_layer);
    m_layer->shapes().append(group);
    group->readXml(element);
    QCOMPARE(group->shapes().size(), 2);
    QCOMPARE(group->shapes().at(0)->typeName(), QString("Shape"));
    QCOMPARE(group->shapes().at(1)->typeName(), QString("Group"));
    for (SketchShape *member : group->shapes()) {
        QCOMPARE(member->group(), group);
        QCOMPARE(member->parent(), group);
        QCOMPARE(member->layer(), m_layer);
    }
    // The stored box is taken as it is.
    QCOMPARE(group->boundingRect(), QRectF(0, 0, 10, 10));
    // The stored box keeps the lock pattern of a grouped box: corner 0 locked, corner 2 free.
    QVERIFY(group->points().at(0)->isLocked());
    QVERIFY(!group->points().at(2)->isLocked());
}

void TestSketchGroup::xmlRoundTripOfNestedGroups()
{
    SketchShape *a = box(QRectF(0, 0, 10, 10));
    a->setName("eye");
    SketchGroup *inner = groupShapes(m_layer, {a, box(QRectF(30, 5, 10, 10), Qt::blue)});
    SketchGroup *outer = groupShapes(m_layer, {inner, box(QRectF(50, 50, 10, 10))});
    outer->setText("Hello");
    outer->setRotatePoint(QPointF(30, 30));
    // A turn about (30, 30) on the outer group must survive the round trip as well.
    outer->setRotateAngle(0.1f);
    const QString text = shapeXml(outer);

    QDomDocument dom;
    SketchShape *copy = createSketchShape("Group", m_layer);
    m_layer->shapes().append(copy);
    copy->readXml(parseElement(dom, text));
    // Writing the read copy must give back exactly the text that was read.
    QCOMPARE(shapeXml(copy), text);
    SketchGroup *copyGroup = static_cast<SketchGroup *>(copy);
    QCOMPARE(copyGroup->shapes().size(), 2);
    QVERIFY(copyGroup->shapes().first()->isGroup());
    // The name given to a member of the inner group is found through both levels.
    QCOMPARE(copy->findShape("eye").size(), 1);
    // Member points are stored relative to the box.
    const SketchGroup *innerCopy = static_cast<SketchGroup *>(copyGroup->shapes().first());
    QCOMPARE(pointsOf(innerCopy->shapes().first()), (QList<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

void TestSketchGroup::nestingInFileStopsAt64Levels()
{
    // 100 nested groups, far past the reader's limit.
    const int depth = 100;
    QString text;
    for (int i = 0; i < depth; ++i)
        text += "<Group Points=\"0,0;1,0;1,1;0,1\">";
    text += "<Shape Points=\"0,0;1,1\"/>";
    for (int i = 0; i < depth; ++i)
        text += "</Group>";
    QDomDocument dom;
    SketchShape *top = createSketchShape("Group", m_layer);
    m_layer->shapes().append(top);
    top->readXml(parseElement(dom, text));

    // Counts the top group, then one for each nested group reached.
    int levels = 1;
    SketchGroup *deepest = static_cast<SketchGroup *>(top);
    // Each level must hold just one group, down to the deepest, which reading left empty.
    while (!deepest->shapes().isEmpty()) {
        QCOMPARE(deepest->shapes().size(), 1);
        QVERIFY(deepest->shapes().first()->isGroup());
        deepest = static_cast<SketchGroup *>(deepest->shapes().first());
        ++levels;
    }
    // The top-level group and 64 levels of members below it.
    QCOMPARE(levels, 65);

    // A shallow nesting is read whole.
    QString shallow = "<Group><Group><Group><Shape Points=\"0,0;1,1\"/></Group></Group></Group>";
    // Three groups with a shape inside, well within the limit.
    SketchShape *small = createSketchShape("Group", m_layer);
    m_layer->shapes().append(small);
    small->readXml(parseElement(dom, shallow));
    SketchShape *inside = small;
    for (int i = 0; i < 3; ++i)
        inside = static_cast<SketchGroup *>(inside)->shapes().value(0);
    QVERIFY(inside);
    QCOMPARE(inside->typeName(), QString("Shape"));
}

void TestSketchGroup::nestingDepth_data()
{
    QTest::addColumn<ShapeBuilder>("build");
    QTest::addColumn<int>("depth");
    const QRectF r(10, 10, 40, 30);
    // A shape that is no group and has no frames has depth 0.
    QTest::newRow("plain shape") << ShapeBuilder([r](SketchLayer *layer) { return makeBox(layer, r); }) << 0;
    QTest::newRow("group of one") << ShapeBuilder([r](SketchLayer *layer) { return addGroupChain(layer, r, 1); })
                                  << 1;
    // A chain of n groups gives depth n, here 64.
    QTest::newRow("64 groups") << ShapeBuilder([r](SketchLayer *layer) { return addGroupChain(layer, r, 64); })
                               << 64;
    QTest::newRow("plain frames") << ShapeBuilder([r](SketchLayer *layer) { return makeFramedShape(layer, r); })
                                  << 1;
    QTest::newRow("frames of frames") << ShapeBuilder([r](SketchLayer *layer) { return addFrameChain(layer, r, 5); })
                                      << 5;
    QTest::newRow("member with frames") << ShapeBuilder([r](SketchLayer *layer) {
        SketchShape *framed = makeFramedShape(layer, r);
        // The group is one level and the framed member inside it one more, giving 2.
        return groupShapes(layer, {framed, makeBox(layer, r.translated(50, 0))});
    }) << 2;
    QTest::newRow("framed group showing a copy of itself") << ShapeBuilder([r](SketchLayer *layer) {
        SketchShape *group = addGroupChain(layer, r, 2);
        group->appendFrame(group->clone(false));
        group->appendFrame(group->clone(false));
        // A two-group chain with frames cloned from itself counts one level more, giving 3.
        return group;
    }) << 3;
    // Its next edit copies the members, two groups deep, into its current
    // frame, three levels down.
    QTest::newRow("framed group with a shallower frame") << ShapeBuilder([r](SketchLayer *layer) {
        SketchShape *group = addGroupChain(layer, r, 2);
        // These frames are made with no layer.
        group->appendFrame(makeBox(nullptr, QRectF(0, 0, 40, 30)));
        group->appendFrame(makeBox(nullptr, QRectF(0, 0, 20, 30)));
        return group;
    }) << 3;
}

void TestSketchGroup::nestingDepth()
{
    QFETCH(ShapeBuilder, build);
    QFETCH(int, depth);
    SketchShape *shape = build(m_layer);
    QCOMPARE(shape->nestingDepth(), depth);
    // The depth of a list is its deepest shape: the plain box adds nothing.
    QCOMPARE(SketchShape::deepestNesting({makeBox(m_layer, QRectF(0, 0, 5, 5)), shape}), depth);
    // An empty list gives −1, below the 0 of a single plain shape.
    QCOMPARE(SketchShape::deepestNesting({}), -1);
}

void TestSketchGroup::nestingDepthTellsWhatAFileHolds_data()
{
    QTest::addColumn<bool>("frames");
    QTest::addColumn<int>("levels");
    for (bool frames : {false, true}) {
        // Each kind of nesting is tried at the reader's limit and one level past it.
        for (int levels : {SketchShape::MaxReadNesting, SketchShape::MaxReadNesting + 1}) {
            QTest::addRow("%d %s", levels, frames ? "frames" : "groups") << frames << levels;
        }
    }
}

// A document file reads back exactly while its shapes stay within the
// reader's limit as nestingDepth counts it.
void TestSketchGroup::nestingDepthTellsWhatAFileHolds()
{
    QFETCH(bool, frames);
    QFETCH(int, levels);
    const QRectF r(10, 10, 40, 30);
    // A chain of frames or of groups, levels deep.
    SketchShape *shape = frames ? addFrameChain(m_layer, r, levels) : addGroupChain(m_layer, r, levels);
    QCOMPARE(shape->nestingDepth(), levels);
    QString why;
    // The file holds the shapes exactly only when the depth is within MaxReadNesting; one more
    // level must fail.
    QCOMPARE(readsBack(m_view->document(), &why), levels <= SketchShape::MaxReadNesting);
}

void TestSketchGroup::copyToKeepsMatchingMembers()
{
    SketchGroup *source = groupShapes(m_layer, {box(QRectF(0, 0, 10, 10), Qt::blue), box(QRectF(20, 0, 10, 10))});
    SketchGroup *target = groupShapes(m_layer, {box(QRectF(0, 50, 5, 5)), box(QRectF(20, 50, 5, 5))});
    const QList<SketchShape *> members = target->shapes();
    // With as many members as the source, copyTo copies into the members the target already has.
    source->copyTo(target, true);
    // The same member objects are kept, in the same order.
    QCOMPARE(target->shapes(), members);
    QCOMPARE(shapeXml(target), shapeXml(source));
    // The first member took the source's blue fill.
    QCOMPARE(members.first()->fill().stops().firstColor(), QColor(Qt::blue));
    QCOMPARE(members.first()->group(), target);
}

void TestSketchGroup::copyToReplacesOtherMembers()
{
    SketchGroup *source = groupShapes(m_layer, {box(QRectF(0, 0, 10, 10)), box(QRectF(20, 0, 10, 10))});
    SketchGroup *target = groupShapes(m_layer, {box(QRectF(0, 50, 5, 5))});
    QPointer<SketchShape> old = target->shapes().first();
    // With a member count differing from the source's, the target's members are replaced.
    source->copyTo(target, true);
    QCOMPARE(target->shapes().size(), 2);
    QVERIFY(!target->shapes().contains(old.data()));
    // The target gets new members, not the source's own objects.
    QVERIFY(!source->shapes().contains(target->shapes().first()));
    QCOMPARE(target->shapes().first()->group(), target);
    QCOMPARE(target->shapes().first()->parent(), target);
    QCOMPARE(shapeXml(target), shapeXml(source));
    // The former member is not deleted here; it goes with the target.
    QVERIFY(old);
    QCOMPARE(old->parent(), target);

    SketchShape *clone = source->clone(true);
    QVERIFY(clone->isGroup());
    QCOMPARE(shapeXml(clone), shapeXml(source));
    // A deep clone has its own members, not the source's.
    QVERIFY(static_cast<SketchGroup *>(clone)->shapes().first() != source->shapes().first());
    delete clone;
}

void TestSketchGroup::copyShapesToDocument()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(40, 40, 10, 10)), box(QRectF(70, 60, 10, 10))});
    SketchDocumentView tab;
    // The members are copied out as plain shapes into the first layer of the other document; the
    // group keeps its own.
    group->copyShapesTo(tab.document());
    SketchLayer *target = tab.document()->layers().first();
    QCOMPARE(target->shapes().size(), 2);
    // The second copy keeps its points relative to the group's box: (70, 60) less (40, 40) gives
    // (30, 20).
    QCOMPARE(pointsOf(target->shapes().at(1)).first(), QPointF(30, 20));
    QCOMPARE(target->shapes().at(0)->layer(), target);
    QCOMPARE(target->shapes().at(0)->parent(), target);
    QCOMPARE(target->shapes().at(0)->group(), nullptr);
    QCOMPARE(group->shapes().size(), 2);
    // The group's members still span 40 by 30.
    QCOMPARE(group->shapesSize(), QSizeF(40, 30));
}

void TestSketchGroup::copyShapesToDocumentWithoutLayer()
{
    SketchGroup *group = groupShapes(m_layer, {box(QRectF(40, 40, 10, 10))});
    SketchDocumentView tab;
    // With no layer in the target document there is nowhere to put copies.
    tab.document()->clearLayers();
    const LiveCounts before;
    group->copyShapesTo(tab.document());
    group->copyShapesTo(nullptr);
    // Neither call leaves any new object behind, so the counts stay the same.
    QVERIFY(LiveCounts() == before);
}

void TestSketchGroup::membersOwnedOnce()
{
    // Counts taken with the view already alive, so only objects made here are compared.
    const LiveCounts start;
    {
        // A group made outside any layer frees its members itself.
        SketchGroup *loose = new SketchGroup(nullptr);
        SketchShape *member = makeBox(nullptr, QRectF(0, 0, 5, 5));
        loose->shapes().append(member);
        // A group with no layer owns the members it attaches, so deleting it frees them.
        loose->attachShapes();
        delete loose;
    }
    QVERIFY(LiveCounts() == start);

    // Members handed back to their layer stay with it when the group goes.
    SketchShape *a = box(QRectF(0, 0, 10, 10));
    SketchGroup *group = groupShapes(m_layer, {a});
    // After ungrouping, the member belongs to the layer again.
    ungroup(group);
    QPointer<SketchShape> survivor = a;
    delete group;
    // The group's list still names a, but deleting the group must not delete it.
    QVERIFY(survivor);
    QCOMPARE(m_layer->shapes(), QList<SketchShape *>{a});

    // Nested groups go with their layer.
    groupShapes(m_layer, {groupShapes(m_layer, {a, box(QRectF(20, 20, 5, 5))})});
    QPointer<SketchShape> member = a;
    // Clearing the layer frees the outer group, the inner one and a with them.
    m_layer->clear();
    QVERIFY(!member);
}

// Makes the test program's main function, which runs every private slot of TestSketchGroup.
QTEST_MAIN(TestSketchGroup)
#include "tst_sketchgroup.moc"
