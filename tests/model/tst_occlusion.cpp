// What a shape hides of the shapes below it: a rectangle inside a polygon,
// whether a brush paints only opaque pixels, and a shape's opaque interior.
// A rectangle claimed to lie inside must truly lie inside, or a repaint
// would skip something that shows.

#include "support/livecounts.h"
#include "support/pixels.h"
#include "support/polygons.h"
#include "support/shapes.h"

#include "model/geometry/geometry.h"
#include "model/sketchgroup.h"
#include "model/skinbrush.h"

#include <QPainterPath>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Formats a rectangle for failure messages: QRectF(10, 20, 100, 50) reads "(10, 20) 100 x 50".
QString describe(const QRectF &r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Why the rectangle does not lie inside the polygon filled with the
// odd-even rule; empty when it does. Checked apart from the code under
// test: Qt's own path containment, the corners, and a dense grid of points
// reaching to the rectangle's edges.
QString outsideReason(const QPolygonF &polygon, const QRectF &rect)
{
    // The test is written negated so that a NaN width or height also counts as no area, since
    // every comparison with NaN is false.
    if (!(rect.width() > 0.0 && rect.height() > 0.0))
        return QStringLiteral("no area: ") + describe(rect);
    // The rectangle may touch the outline (a box's interior is the box), so
    // what is checked is the rectangle a hair smaller.
    const qreal hairX = 1e-7 * qMax(1.0, qAbs(rect.left()) + qAbs(rect.right()));
    // Both hairs grow with the size of the coordinates, so the shrink stays larger than rounding
    // error. For a top of 20 and a bottom of 80, hairY is 1e-7 * 100 = 1e-5. Near the origin it
    // never drops below 1e-7.
    const qreal hairY = 1e-7 * qMax(1.0, qAbs(rect.top()) + qAbs(rect.bottom()));
    const QRectF within = rect.adjusted(hairX, hairY, -hairX, -hairY);
    // The path is closed and uses the odd-even rule, so a self-crossing outline is judged the same
    // way as by the point checks below.
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    if (!path.contains(within))
        return QStringLiteral("the path does not contain ") + describe(rect);
    // The corners are tested with QPolygonF::containsPoint, a second check that does not rely on
    // QPainterPath.
    const QPointF corners[] = {within.topLeft(), within.topRight(), within.bottomRight(), within.bottomLeft()};
    for (const QPointF &corner : corners) {
        if (!polygon.containsPoint(corner, Qt::OddEvenFill))
            return QStringLiteral("corner (%1, %2) outside").arg(corner.x()).arg(corner.y());
    }
    // Here i and j run from 0 to 40 inclusive, so the grid has 41 x 41 = 1681 points and its outer
    // rows lie on the shrunk rectangle's edges. A dent in the outline between two corners shows up
    // as a failing point.
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const qreal u = qreal(i) / steps;
            const qreal v = qreal(j) / steps;
            const QPointF p(within.left() + u * within.width(), within.top() + v * within.height());
            if (!polygon.containsPoint(p, Qt::OddEvenFill))
                return QStringLiteral("point (%1, %2) outside").arg(p.x()).arg(p.y());
        }
    }
    // The empty string means the rectangle lies inside; callers test it with isEmpty.
    return QString();
}

// Format_RGB32 stores no alpha, so every pixel of this 4 x 4 image is opaque. The rows using it
// show that an image fill is not counted as opaque even then.
QByteArray opaquePng()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return pngBytes(image);
}

// The given colours replace the default stops and are spread evenly from 0 to 1: three colours sit
// at 0, 0.5 and 1. qMax keeps a single colour from dividing by zero, and that colour sits at 0.
SkinBrush gradient(int type, const QList<QColor> &colours)
{
    SkinGradient stops;
    stops.stops().clear();
    for (int i = 0; i < colours.size(); ++i)
        stops.append(float(i) / float(qMax(1, colours.size() - 1)), colours.at(i));
    return SkinBrush(type, stops);
}

} // namespace

// QtTest runs each private slot in turn. A slot ending in _data supplies the rows for the slot of
// the same name, and the matching QFETCH calls read them back.
class TestOcclusion : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void rectInsidePolygon_data();
    void rectInsidePolygon();
    void isOpaque_data();
    void isOpaque();
    void opaqueInteriorOfABoxIsTheBox();
    void opaqueInteriorOfCurvesAndBubblesLiesInside();
    void nothingCountsAsOpaqueInterior_data();
    void nothingCountsAsOpaqueInterior();
    void opaqueInteriorFollowsThePoints();
    void opaqueInteriorFollowsTheFill();
};

// How a row's result is judged.
enum Expect
{
    // These values are stored in the int column. The switch in rectInsidePolygon treats any value
    // other than the first three as EmptyOrInside.
    Bounds = 0,        // exactly the polygon's bounding rectangle
    Inside = 1,        // not empty, wholly inside
    Empty = 2,         // nothing found
    EmptyOrInside = 3  // either, never a rectangle reaching outside
};

// Each row names an outline, how its result is judged, and for Inside rows how much of the bounds
// the result must cover.
void TestOcclusion::rectInsidePolygon_data()
{
    QTest::addColumn<QPolygonF>("polygon");
    QTest::addColumn<int>("expect");
    // For Inside rows, the least share of the bounding box's area the
    // rectangle must cover; a uselessly small one would hide nothing.
    QTest::addColumn<qreal>("leastShare");

    // For an axis-aligned rectangle the answer must be its full bounds, (10, 20) 100 x 60, with
    // nothing trimmed.
    const QPolygonF rectangle = polygonOf({{10, 20}, {110, 20}, {110, 80}, {10, 80}});
    QTest::newRow("rectangle") << rectangle << int(Bounds) << 1.0;
    QPolygonF reversed = rectangle;
    std::reverse(reversed.begin(), reversed.end());
    // The reversed point order must not change the answer.
    QTest::newRow("rectangle, other way round") << reversed << int(Bounds) << 1.0;
    // A box's outline repeats each corner, and a closed one its first point.
    QTest::newRow("box outline")
        << polygonOf({{10, 20}, {110, 20}, {110, 20}, {110, 80}, {110, 80}, {10, 80}, {10, 80}, {10, 20}})
        << int(Bounds) << 1.0;
    // Fractional corners must come back as they are, not rounded to whole units.
    QTest::newRow("fractional rectangle")
        << polygonOf({{0.25, 0.5}, {3.75, 0.5}, {3.75, 2.125}, {0.25, 2.125}}) << int(Bounds) << 1.0;

    // The bounds in the Inside rows give the share a floor. The largest rectangle inside a true
    // ellipse covers 2/π ≈ 0.64 of its box, so 0.45 leaves room for the polygon's flat sides.
    QTest::newRow("ellipse") << ellipsePolygon({200, 100}, 150, 50, 72) << int(Inside) << 0.45;
    QTest::newRow("small ellipse") << ellipsePolygon({3, 4}, 2, 1.5, 24) << int(Inside) << 0.4;
    QTest::newRow("octagon") << ellipsePolygon({0, 0}, 10, 10, 8) << int(Inside) << 0.4;
    // The largest axis-aligned rectangle in a right triangle covers a quarter of its box (50 x 40
    // of 100 x 80), so 0.1 asks for less than half of that.
    QTest::newRow("triangle") << polygonOf({{0, 0}, {100, 0}, {0, 80}}) << int(Inside) << 0.1;
    QTest::newRow("bubble with a tail below")
        << polygonOf({{0, 0}, {120, 0}, {120, 80}, {70, 80}, {60, 130}, {50, 80}, {0, 80}}) << int(Inside) << 0.25;
    // Here the bounds are 260 x 40 = 10400 and the body alone is 60 x 40 = 2400, about 0.23, so
    // 0.02 asks for only a small part of the body.
    QTest::newRow("bubble with a long tail left")
        << polygonOf({{0, 0}, {60, 0}, {60, 40}, {0, 40}, {0, 25}, {-200, 20}, {0, 15}}) << int(Inside) << 0.02;
    // The centroid lies under the slit's end; the rectangle must stop short
    // of it.
    QTest::newRow("square with a slit")
        << polygonOf({{0, 0}, {49, 0}, {49, 40}, {51, 40}, {51, 0}, {100, 0}, {100, 100}, {0, 100}}) << int(Inside)
        << 0.01;

    // The centre of the area lies in the gap.
    QTest::newRow("U shape")
        << polygonOf({{0, 0}, {20, 0}, {20, 90}, {80, 90}, {80, 0}, {100, 0}, {100, 100}, {0, 100}}) << int(Empty)
        << 0.0;
    // As in the U row, the middle of the box, (50, 50), lies in the opening. The row demands that
    // nothing is found, even though a strip 15 wide on the left lies inside.
    QTest::newRow("C shape")
        << polygonOf({{0, 0}, {100, 0}, {100, 15}, {15, 15}, {15, 85}, {100, 85}, {100, 100}, {0, 100}}) << int(Empty)
        << 0.0;
    // The outer arc has radius 100 and the inner arc radius 80, each from 20° to 340° in steps of
    // 10°, which gives 33 points each way. The ring opens toward positive x, and the origin lies
    // in the hole.
    QTest::newRow("ring-like C of many points") << [] {
        QPolygonF c;
        for (int i = 20; i <= 340; i += 10)
            c << QPointF(100 * std::cos(i * M_PI / 180), 100 * std::sin(i * M_PI / 180));
        for (int i = 340; i >= 20; i -= 10)
            c << QPointF(80 * std::cos(i * M_PI / 180), 80 * std::sin(i * M_PI / 180));
        return c;
    }() << int(Empty) << 0.0;

    // None of the outlines from here down to the NaN row encloses any area, so each must give an
    // empty rectangle.
    QTest::newRow("no points") << QPolygonF() << int(Empty) << 0.0;
    QTest::newRow("one point") << polygonOf({{5, 5}}) << int(Empty) << 0.0;
    QTest::newRow("two points") << polygonOf({{0, 0}, {10, 10}}) << int(Empty) << 0.0;
    QTest::newRow("three points on a slant") << polygonOf({{0, 0}, {10, 10}, {20, 20}}) << int(Empty) << 0.0;
    QTest::newRow("three points on a level") << polygonOf({{0, 5}, {10, 5}, {30, 5}}) << int(Empty) << 0.0;
    QTest::newRow("there and back") << polygonOf({{0, 0}, {50, 30}, {100, 0}, {50, 30}}) << int(Empty) << 0.0;
    QTest::newRow("all one point") << polygonOf({{3, 3}, {3, 3}, {3, 3}, {3, 3}}) << int(Empty) << 0.0;
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // A single NaN coordinate must give an empty result rather than a rectangle with NaN in it.
    QTest::newRow("a point not a number") << polygonOf({{0, 0}, {nan, 0}, {10, 10}, {0, 10}}) << int(Empty) << 0.0;

    // Self-crossing outlines: odd-even leaves the middle of a star open.
    QTest::newRow("bow-tie") << polygonOf({{0, 0}, {100, 100}, {100, 0}, {0, 100}}) << int(EmptyOrInside) << 0.0;
    // In a bow-tie the edges (0, 0)-(150, 90) and (150, 0)-(0, 30) cross, leaving two lobes of
    // unequal size. Any rectangle found must sit within one lobe.
    QTest::newRow("lopsided bow-tie") << polygonOf({{0, 0}, {150, 90}, {150, 0}, {0, 30}}) << int(EmptyOrInside)
                                      << 0.0;
    // Each point lies 144° on from the last, so every edge skips a point and crosses others.
    // Odd-even fill then leaves the inner pentagon open, and a rectangle must avoid it.
    QTest::newRow("five-pointed star") << [] {
        QPolygonF star;
        for (int i = 0; i < 5; ++i) {
            const qreal angle = (i * 144.0 - 90.0) * M_PI / 180.0;
            star << QPointF(100 * std::cos(angle), 100 * std::sin(angle));
        }
        return star;
    }() << int(EmptyOrInside) << 0.0;
    // The diagonals cross at (50, 50), leaving a triangle above and a triangle below.
    QTest::newRow("figure eight of a box") << polygonOf({{0, 0}, {100, 0}, {0, 100}, {100, 100}}) << int(EmptyOrInside)
                                           << 0.0;
}

void TestOcclusion::rectInsidePolygon()
{
    QFETCH(QPolygonF, polygon);
    QFETCH(int, expect);
    QFETCH(qreal, leastShare);

    // The leading :: calls the free function; without it the name would find this slot first.
    const QRectF found = ::rectInsidePolygon(polygon);
    switch (expect) {
    case Bounds:
        // Bounds rows require the result to equal the bounds exactly.
        QCOMPARE(found, polygon.boundingRect());
        break;
    case Inside: {
        const QString reason = outsideReason(polygon, found);
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        const QRectF bounds = polygon.boundingRect();
        // In the triangle row the bounds are 100 x 80 = 8000, so a share of 0.1 needs an area of
        // at least 800.
        const qreal share = found.width() * found.height() / (bounds.width() * bounds.height());
        QVERIFY2(share >= leastShare, qPrintable(QStringLiteral("%1 covers only %2 of the bounds")
                                                      .arg(describe(found))
                                                      .arg(share)));
        break;
    }
    case Empty:
        // QRectF::isEmpty is true for a zero or negative width or height.
        QVERIFY2(found.isEmpty(), qPrintable(describe(found)));
        break;
    // This branch covers EmptyOrInside: an empty result passes, and any other result must lie
    // inside, with no floor on its area.
    default:
        if (!found.isEmpty()) {
            const QString reason = outsideReason(polygon, found);
            QVERIFY2(reason.isEmpty(), qPrintable(reason));
        }
        break;
    }
}

void TestOcclusion::isOpaque_data()
{
    QTest::addColumn<SkinBrush>("brush");
    QTest::addColumn<bool>("opaque");

    QTest::newRow("solid opaque") << SkinBrush(QColor(10, 20, 30)) << true;
    QTest::newRow("solid white") << SkinBrush::whiteBrush() << true;
    // Only full alpha counts: 254 is already see-through.
    QTest::newRow("solid nearly opaque") << SkinBrush(QColor(10, 20, 30, 254)) << false;
    QTest::newRow("solid half") << SkinBrush(QColor(10, 20, 30, 128)) << false;
    QTest::newRow("solid transparent") << SkinBrush::transparentBrush() << false;
    QTest::newRow("default brush") << SkinBrush() << false;
    {
        // A solid brush paints its first colour only.
        SkinGradient stops{QColor(Qt::red)};
        stops.setLastColor(Qt::transparent);
        // The see-through last stop does not matter, because a solid brush paints only its first
        // stop.
        QTest::newRow("solid, see-through last stop") << SkinBrush(SkinBrushSolid, stops) << true;
        SkinGradient under{QColor(Qt::transparent)};
        under.setLastColor(Qt::red);
        QTest::newRow("solid, see-through first stop") << SkinBrush(SkinBrushSolid, under) << false;
    }
    {
        SkinBrush faded{QColor(Qt::blue)};
        // A brush opacity below 1, even 0.99, makes an otherwise opaque colour count as not
        // opaque.
        faded.setOpacity(0.99f);
        QTest::newRow("solid at 99 %") << faded << false;
        SkinBrush none{QColor(Qt::blue)};
        none.setOpacity(0.0f);
        QTest::newRow("solid at 0 %") << none << false;
    }

    QTest::newRow("linear opaque") << SkinBrush(Qt::red, Qt::blue, true) << true;
    QTest::newRow("linear, one stop see-through")
        << gradient(SkinBrushLinear, {Qt::red, QColor(0, 255, 0, 254), Qt::blue}) << false;
    QTest::newRow("linear, last stop transparent") << SkinBrush(Qt::red, Qt::transparent, false) << false;
    QTest::newRow("radial opaque") << gradient(SkinBrushRadial, {Qt::red, Qt::yellow, Qt::blue}) << true;
    QTest::newRow("radial, first stop see-through")
        << gradient(SkinBrushRadial, {QColor(255, 0, 0, 10), Qt::yellow}) << false;
    QTest::newRow("conical opaque") << gradient(SkinBrushConical, {Qt::red, Qt::green}) << true;
    // A see-through stop in the middle counts as well as one at either end.
    QTest::newRow("conical, middle stop see-through")
        << gradient(SkinBrushConical, {Qt::red, QColor(0, 0, 0, 0), Qt::green}) << false;
    {
        SkinBrush faded(Qt::red, Qt::blue, true);
        faded.setOpacity(0.5f);
        QTest::newRow("linear at 50 %") << faded << false;
    }

    {
        SkinBrush picture(SkinBrushImage);
        picture.setImageData(opaquePng());
        // An image brush is false even when every pixel is opaque, as it is without any bytes.
        QTest::newRow("image of opaque pixels") << picture << false;
        QTest::newRow("image without bytes") << SkinBrush(SkinBrushImage) << false;
    }
    {
        SkinGradient empty{QColor(Qt::red)};
        empty.stops().clear();
        // With no stops there is no colour to paint, so solid and linear brushes both report
        // false.
        QTest::newRow("solid without stops") << SkinBrush(SkinBrushSolid, empty) << false;
        QTest::newRow("linear without stops") << SkinBrush(SkinBrushLinear, empty) << false;
        // Type 9, an unknown type, is false even with an opaque red stop.
        QTest::newRow("unknown type") << SkinBrush(9, SkinGradient(QColor(Qt::red))) << false;
    }
}

void TestOcclusion::isOpaque()
{
    QFETCH(SkinBrush, brush);
    QFETCH(bool, opaque);
    QCOMPARE(brush.isOpaque(), opaque);
}

void TestOcclusion::opaqueInteriorOfABoxIsTheBox()
{
    // With an opaque fill, the interior of a box is exactly its rectangle.
    const std::unique_ptr<SketchShape> box(makeBox(nullptr, QRectF(10, 20, 100, 50)));
    box->setFill(SkinBrush(QColor(Qt::red)));
    QCOMPARE(box->opaqueInterior(), QRectF(10, 20, 100, 50));
    // A wide stroke and text paint over the fill: it stays opaque.
    box->setStroke(SketchStroke(QColor(0, 0, 0, 60), 12, SketchStrokeSquare));
    box->setText(QStringLiteral("text"));
    QCOMPARE(box->opaqueInterior(), QRectF(10, 20, 100, 50));
    // A gradient whose stops are all opaque keeps the whole box as its interior.
    box->setFill(SkinBrush(Qt::red, Qt::blue, false));
    QCOMPARE(box->opaqueInterior(), QRectF(10, 20, 100, 50));
}

void TestOcclusion::opaqueInteriorOfCurvesAndBubblesLiesInside()
{
    // The three shapes are an ellipse, a bubble whose tail point (70, 140) lies well below its
    // 60-high body, and a closed path. Each has curves or slants, so a strict inner rectangle is
    // expected.
    std::unique_ptr<SketchShape> shapes[] = {
        std::unique_ptr<SketchShape>(makeEllipse(nullptr, QRectF(0, 0, 200, 80))),
        std::unique_ptr<SketchShape>(makeBubble(nullptr, QRectF(0, 0, 100, 60), 4, QPointF(70, 140))),
        std::unique_ptr<SketchShape>(
            makePath(nullptr, {{0, 0}, {80, 10}, {100, 90}, {30, 70}, {-10, 40}}, true, true)),
    };
    for (const std::unique_ptr<SketchShape> &shape : shapes) {
        shape->setFill(SkinBrush(QColor(Qt::darkBlue)));
        const QRectF interior = shape->opaqueInterior();
        // The interior is checked against the outline polygon here and against the painted path
        // just below.
        const QString reason = outsideReason(shape->outline(), interior);
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        // The fill is the painted path, not just the outline polygon.
        QVERIFY(shape->path().contains(interior));
        const QRectF bounds = shape->boundingRect();
        // The interior must cover at least 10% of the shape's bounding rectangle, so an empty or
        // tiny result fails.
        QVERIFY2(interior.width() * interior.height() >= 0.1 * bounds.width() * bounds.height(),
                 qPrintable(describe(interior)));
    }
}

void TestOcclusion::nothingCountsAsOpaqueInterior_data()
{
    QTest::addColumn<int>("kind");
    const char *const names[] = {"no fill",     "see-through fill", "shape opacity", "image fill",
                                 "blurred",     "two points",       "group",         "flat box"};
    // The count of 8 must match the names array; each row's kind picks a case in the switch below.
    for (int kind = 0; kind < 8; ++kind)
        QTest::newRow(names[kind]) << kind;
}

void TestOcclusion::nothingCountsAsOpaqueInterior()
{
    QFETCH(int, kind);

    // The view supplies a layer that owns the shapes, which the group case needs.
    SketchDocumentView view;
    SketchLayer *layer = view.currentLayer();
    SketchShape *shape = makeBox(layer, QRectF(0, 0, 100, 100));
    shape->setFill(SkinBrush(QColor(Qt::red)));
    // The box starts opaque, so the empty result checked at the end comes only from the row's
    // change.
    QVERIFY(!shape->opaqueInterior().isEmpty());
    switch (kind) {
    case 0:
        shape->setFill(SkinBrush::transparentBrush());
        break;
    case 1:
        shape->setFill(SkinBrush(QColor(255, 0, 0, 200)));
        break;
    case 2:
        shape->setOpacity(0.5f);
        break;
    case 3: {
        SkinBrush picture(SkinBrushImage);
        picture.setImageData(opaquePng());
        shape->setFill(picture);
        break;
    }
    case 4:
        shape->setBlur(1);
        break;
    case 5:
        // The two last points are taken out of the list and freed. The row is named two points,
        // and two points enclose no area.
        delete shape->points().takeLast();
        delete shape->points().takeLast();
        break;
    case 6: {
        // A group of opaque boxes: its members are painted with their own
        // transforms, and the group's own box says nothing of them.
        SketchShape *other = makeBox(layer, QRectF(0, 0, 100, 100));
        other->setFill(SkinBrush(QColor(Qt::red)));
        auto *group = new SketchGroup(layer);
        group->shapes() = {shape, other};
        group->attachShapes();
        // The group joins the layer, and shape now points to the group, so the final check is on
        // the group itself.
        layer->shapes().append(group);
        group->setFill(SkinBrush(QColor(Qt::red)));
        shape = group;
        break;
    }
    default:
        // Setting every y to 5 flattens the box to zero height. The points are changed directly,
        // so invalidateOutline announces the change.
        for (SketchPoint *point : shape->points())
            point->setY(5);
        shape->invalidateOutline();
        break;
    }
    QVERIFY2(shape->opaqueInterior().isEmpty(), qPrintable(describe(shape->opaqueInterior())));
}

void TestOcclusion::opaqueInteriorFollowsThePoints()
{
    const std::unique_ptr<SketchShape> box(makeBox(nullptr, QRectF(0, 0, 100, 100)));
    box->setFill(SkinBrush(QColor(Qt::red)));
    QCOMPARE(box->opaqueInterior(), QRectF(0, 0, 100, 100));

    // Translating moves the interior with the box.
    box->translate(10, 20);
    QCOMPARE(box->opaqueInterior(), QRectF(10, 20, 100, 100));

    // A point kept and changed later, then announced.
    SketchPoint *corner = box->points().at(2);
    // The interior is read once before the point changes, so a stale value could be left behind.
    QCOMPARE(box->opaqueInterior(), QRectF(10, 20, 100, 100));
    corner->setPos(210, 220);
    // The point was moved directly, so this call announces the change; the interior must then
    // differ from the old box and lie inside.
    box->invalidateOutline();
    QString reason = outsideReason(box->outline(), box->opaqueInterior());
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    QVERIFY(box->opaqueInterior() != QRectF(10, 20, 100, 100));

    // Pulled into a dart: the old interior would now reach outside.
    box->points()[2]->setPos(30, 40);
    // No invalidateOutline follows this move, yet any non-empty result must still lie inside the
    // dart.
    if (!box->opaqueInterior().isEmpty()) {
        reason = outsideReason(box->outline(), box->opaqueInterior());
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    }

    // Through the handles, as a drag moves them.
    box->points()[2]->setPos(110, 120);
    box->invalidateOutline();
    QCOMPARE(box->opaqueInterior(), QRectF(10, 20, 100, 100));
    // The numbers show a move by (40, 30): the corner goes from (110, 120) to (150, 150), and the
    // interior then runs from (10, 20) to it, 140 x 130.
    box->setActiveHandle(SketchHandleFirstPoint + 2);
    box->moveHandle(40, 30);
    QCOMPARE(box->opaqueInterior(), QRectF(10, 20, 140, 130));

    // More points: a pentagon with the same box still lies inside.
    box->points().insert(2, new SketchPoint(200, 85));
    reason = outsideReason(box->outline(), box->opaqueInterior());
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
}

void TestOcclusion::opaqueInteriorFollowsTheFill()
{
    const std::unique_ptr<SketchShape> box(makeBox(nullptr, QRectF(0, 0, 40, 30)));
    // With no fill set yet, the box has no opaque interior.
    QVERIFY(box->opaqueInterior().isEmpty());
    box->setFill(SkinBrush(QColor(Qt::red)));
    QCOMPARE(box->opaqueInterior(), QRectF(0, 0, 40, 30));
    box->setFill(SkinBrush(QColor(255, 0, 0, 100)));
    QVERIFY(box->opaqueInterior().isEmpty());
    // The translation made while the fill is see-through must still show once the fill is opaque
    // again.
    box->translate(5, 5);
    box->setFill(SkinBrush(QColor(Qt::red)));
    QCOMPARE(box->opaqueInterior(), QRectF(5, 5, 40, 30));
    // The shape's opacity and blur each empty the interior, and undoing them brings the box back.
    box->setOpacity(0.9f);
    QVERIFY(box->opaqueInterior().isEmpty());
    box->setOpacity(1.0f);
    QCOMPARE(box->opaqueInterior(), QRectF(5, 5, 40, 30));
    box->setBlur(2);
    QVERIFY(box->opaqueInterior().isEmpty());
    box->setBlur(0);
    QCOMPARE(box->opaqueInterior(), QRectF(5, 5, 40, 30));
}

// QTEST_MAIN supplies main. The .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestOcclusion)
#include "tst_occlusion.moc"
