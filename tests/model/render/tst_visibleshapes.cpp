// Which of the shapes offered to a repaint it has to draw, and where. A shape
// wholly under the opaque inside of a shape above is left out; anything that
// lets it show through or reach out keeps it.

#include "support/livecounts.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "model/render/visibleshapes.h"
#include "model/sketchgroup.h"
#include "model/sketchstroke.h"
#include "model/skinbrush.h"

#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

namespace {

// The area every test but the reach test offers shapes into: 200 by 200 pixels from the origin, so
// a shape drawn wholly past x or y 200 counts as outside.
const QRect Exposed(0, 0, 200, 200);

// The shape shapeUnderACover lays over the low one; values travel through the data table as ints,
// since that column is an int column.
enum Cover
{
    Opaque = 0,
    SeeThrough = 1,
    Turned = 2,
    Blurred = 3,
    Ellipse = 4
};

// What the low shape carries beyond a plain red box; each kind but Plain gives it something that
// reaches out from under the cover.
enum Low
{
    Plain = 0,
    OverflowingText = 1,
    WideStroke = 2,
    Group = 3
};

} // namespace

// Each test builds shapes, offers them to a VisibleShapes bottom first with the transform they are
// drawn with, and checks what unhidden() returns: which shapes, in which order, and with what
// visible area or reach.
class TestVisibleShapes : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void shapeUnderACover_data();
    void shapeUnderACover();
    void aChangedTextIsLaidOutAgain_data();
    void aChangedTextIsLaidOutAgain();
    void theShapeKeepsWhereItsTextReaches();
    void partlyCoveredShapeIsClippedToWhatShows();
    void shapesOutsideTheAreaAreDropped();
    void orderIsKeptBottomFirst();
    void reachHoldsEverythingTheShapePaints_data();
    void reachHoldsEverythingTheShapePaints();
};

// Each row pairs a cover with a low shape and says whether the low shape must survive. Both hiding
// rows use a cover whose opaque inside holds the whole low box: the box cover spans 20 to 120
// around the low box's 60 to 90 by 60 to 80, and the ellipse of radius 75 centred at (75, 75) has
// the box's farthest corner, (60, 60), only about 21 from its centre.
void TestVisibleShapes::shapeUnderACover_data()
{
    QTest::addColumn<int>("cover");
    QTest::addColumn<int>("low");
    QTest::addColumn<bool>("shows");

    QTest::newRow("opaque box over a box") << int(Opaque) << int(Plain) << false;
    QTest::newRow("opaque ellipse over a small box") << int(Ellipse) << int(Plain) << false;
    QTest::newRow("see-through cover") << int(SeeThrough) << int(Plain) << true;
    // Turned 10 degrees about (70, 70), the cover still lies over the low box, whose farthest
    // corner (90, 80) is about 22 from that centre against the cover's half-width of 50; the row
    // expects the low shape to be kept all the same.
    QTest::newRow("turned cover") << int(Turned) << int(Plain) << true;
    QTest::newRow("blurred cover") << int(Blurred) << int(Plain) << true;
    // The text is laid out at 14 pixels and runs far out of the 30-pixel-wide box it belongs to.
    QTest::newRow("text running out from under") << int(Opaque) << int(OverflowingText) << true;
    QTest::newRow("stroke reaching out from under") << int(Opaque) << int(WideStroke) << true;
    // The group holds the low box and a second box lying beyond the cover.
    QTest::newRow("group with a member outside") << int(Opaque) << int(Group) << true;
}

void TestVisibleShapes::shapeUnderACover()
{
    QFETCH(int, cover);
    QFETCH(int, low);
    QFETCH(bool, shows);

    // The view supplies the layer and the transform for the low shape; the cover's own transform
    // is built below, the identity unless the row turns it.
    SketchDocumentView view;
    SketchLayer *layer = view.currentLayer();
    SketchShape *under = makeBox(layer, QRectF(60, 60, 30, 20));
    under->setFill(SkinBrush(QColor(Qt::red)));
    if (low == OverflowingText) {
        under->setText(QStringLiteral("Averyveryverylongwordthatrunsfaroutofitsbox"));
        QFont font = under->font();
        font.setPixelSize(14);
        under->setFont(font);
    } else if (low == WideStroke) {
        // A 60-wide round stroke centred on the outline reaches 30 pixels out on every side of the
        // 30 by 20 box.
        under->setStroke(SketchStroke(Qt::black, 60, SketchStrokeRound));
    } else if (low == Group) {
        // This member spans 150 to 170 on both axes, past the cover's right and bottom edge at
        // 120.
        SketchShape *outside = makeBox(layer, QRectF(150, 150, 20, 20));
        auto *group = new SketchGroup(layer);
        group->shapes() = {under, outside};
        group->attachShapes();
        layer->shapes().append(group);
        // From here under names the group, so the group as a whole is what gets offered and
        // checked.
        under = group;
    }

    SketchShape *top = cover == Ellipse ? makeEllipse(layer, QRectF(0, 0, 150, 150))
                                        : makeBox(layer, QRectF(20, 20, 100, 100));
    // Alpha 200 of 255 lets the red show through the see-through cover; every other cover is fully
    // opaque blue.
    top->setFill(SkinBrush(cover == SeeThrough ? QColor(0, 0, 255, 200) : QColor(Qt::blue)));
    if (cover == Blurred)
        top->setBlur(2);
    QTransform topTransform;
    if (cover == Turned)
        topTransform.translate(70, 70).rotate(10).translate(-70, -70);

    // Offer order is paint order: the low shape first, then the cover, which is therefore judged
    // to lie above it.
    VisibleShapes visible(Exposed);
    visible.offer(under, view.shapeTransform(under));
    visible.offer(top, topTransform);
    const QVector<VisibleShapes::Entry> entries = visible.unhidden();
    QVERIFY(!entries.isEmpty());
    // Nothing lies above the cover, so it is the last entry in every row.
    QCOMPARE(entries.last().shape, top);
    // The list holds both shapes exactly when the row says the low one shows; if it does, it comes
    // first, below the cover.
    QCOMPARE(entries.size() == 2, shows);
    if (shows)
        QCOMPARE(entries.first().shape, under);
}

void TestVisibleShapes::aChangedTextIsLaidOutAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("text") << QStringLiteral("text");
    QTest::newRow("font") << QStringLiteral("font");
    QTest::newRow("alignment") << QStringLiteral("alignment");
}

// Repaints keep the layout of each shape's text; a shape whose text, font
// or alignment changed since must not be judged by the old one.
void TestVisibleShapes::aChangedTextIsLaidOutAgain()
{
    QFETCH(QString, change);

    SketchDocumentView view;
    SketchLayer *layer = view.currentLayer();
    SketchShape *under = makeBox(layer, QRectF(60, 60, 30, 20));
    under->setText(QStringLiteral("Hi"));
    QFont font = under->font();
    font.setPixelSize(10);
    under->setFont(font);
    SketchShape *top = makeBox(layer, QRectF(20, 20, 100, 100));
    top->setFill(SkinBrush(QColor(Qt::blue)));
    // Each call builds a fresh VisibleShapes, so whatever carries over from one call to the next
    // can only be what the shape itself keeps.
    const auto shows = [&] {
        VisibleShapes visible(Exposed);
        visible.offer(under, view.shapeTransform(under));
        visible.offer(top, QTransform());
        return visible.unhidden().size() == 2;
    };
    // At first the 10-pixel "Hi" lies inside the 30 by 20 box, which the opaque 100 by 100 cover
    // hides.
    QVERIFY(!shows());

    if (change == QLatin1String("text")) {
        under->setText(QStringLiteral("Averyveryverylongwordthatrunsfaroutofitsbox"));
    } else if (change == QLatin1String("font")) {
        // Glyphs of 150 pixels cannot stay within the 100-pixel cover.
        font.setPixelSize(150);
        under->setFont(font);
    } else {
        // Laid out in columns, the text may run anywhere its characters reach.
        under->setAlign(3);
    }
    // The low shape is kept on the second call only if the change dropped the layout kept from the
    // first.
    QVERIFY(shows());
}

// What a repaint found the text to reach stays with the shape, so that it
// goes with the shape and never outlives it: kept only for the GUI thread's
// repaints, given up when the shape changes.
void TestVisibleShapes::theShapeKeepsWhereItsTextReaches()
{
    // With no layer given, the unique_ptr alone owns the shape.
    const std::unique_ptr<SketchShape> shape(makeBox(nullptr, QRectF(60, 60, 30, 20)));
    shape->setText(QStringLiteral("Hi"));
    const auto offer = [&shape] {
        VisibleShapes visible(Exposed);
        visible.offer(shape.get(), QTransform());
        return visible.unhidden().size();
    };
    int offeredElsewhere = 0;
    // An offer made on another thread still judges the shape and yields its one entry; join makes
    // the result ready before it is compared.
    std::thread([&] { offeredElsewhere = offer(); }).join();
    QCOMPARE(offeredElsewhere, 1);
    // That offer left no reach kept on the shape.
    QVERIFY(!shape->keptTextReach());
    QCOMPARE(offer(), 1);
    // The same offer on the test's own thread, the GUI thread, keeps the reach on the shape.
    QVERIFY(shape->keptTextReach());
    shape->setText(QStringLiteral("Hey"));
    // Any change to the text gives the kept reach up.
    QVERIFY(!shape->keptTextReach());
}

void TestVisibleShapes::partlyCoveredShapeIsClippedToWhatShows()
{
    // The low box spans x 100 to 180 and y 50 to 90; the cover spans x 0 to 140 over the full
    // height, so only the strip of the low box from 140 to 180 stays open.
    const std::unique_ptr<SketchShape> under(makeBox(nullptr, QRectF(100, 50, 80, 40)));
    const std::unique_ptr<SketchShape> top(makeBox(nullptr, QRectF(0, 0, 140, 200)));
    top->setFill(SkinBrush(QColor(Qt::blue)));

    VisibleShapes visible(Exposed);
    visible.offer(under.get(), QTransform());
    visible.offer(top.get(), QTransform());
    const QVector<VisibleShapes::Entry> entries = visible.unhidden();
    QCOMPARE(entries.size(), 2);
    // The top shape may change anything it reaches; the one below only what
    // the cover leaves open (to within the cover's antialiased edge).
    QVERIFY(entries.at(1).visibleArea.contains(QRect(0, 0, 140, 200)));
    const QRect open = entries.at(0).visibleArea;
    // The open part may begin up to 4 pixels left of 140, where the cover's antialiased edge lets
    // the low shape show; the message prints the left edge found.
    QVERIFY2(open.left() >= 136 && open.left() <= 140, qPrintable(QString::number(open.left())));
    QVERIFY(open.contains(QRect(140, 50, 40, 40)));
}

void TestVisibleShapes::shapesOutsideTheAreaAreDropped()
{
    const std::unique_ptr<SketchShape> inside(makeBox(nullptr, QRectF(10, 10, 20, 20)));
    // It begins at x 400, beyond the 200-wide area.
    const std::unique_ptr<SketchShape> outside(makeBox(nullptr, QRectF(400, 10, 20, 20)));
    // Drawn at 4 times the size, far to the left: its pixels never reach.
    const std::unique_ptr<SketchShape> scaledAway(makeBox(nullptr, QRectF(10, 10, 20, 20)));

    VisibleShapes visible(Exposed);
    visible.offer(inside.get(), QTransform());
    visible.offer(outside.get(), QTransform());
    // Scaling by 4 takes the box's 10 to 30 to 40 to 120, and the shift of 500 to the left then
    // takes it to -460 to -380.
    visible.offer(scaledAway.get(), QTransform(4, 0, 0, 4, -500, 0));
    // A null shape offered among the others gives no entry.
    visible.offer(nullptr, QTransform());
    const QVector<VisibleShapes::Entry> entries = visible.unhidden();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().shape, inside.get());
}

void TestVisibleShapes::orderIsKeptBottomFirst()
{
    std::vector<std::unique_ptr<SketchShape>> shapes;
    VisibleShapes visible(Exposed);
    for (int i = 0; i < 5; ++i) {
        // Boxes 40 wide placed 30 apart overlap the next one by 10 pixels, so each is partly
        // covered but none wholly, and all five must stay.
        shapes.emplace_back(makeBox(nullptr, QRectF(10 + 30 * i, 10, 40, 40)));
        shapes.back()->setFill(SkinBrush(QColor(Qt::green)));
        visible.offer(shapes.back().get(), QTransform());
    }
    const QVector<VisibleShapes::Entry> entries = visible.unhidden();
    QCOMPARE(entries.size(), 5);
    // The entries come back in the order offered, bottom first, which is the order they are
    // painted in.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(entries.at(i).shape, shapes.at(size_t(i)).get());
}

void TestVisibleShapes::reachHoldsEverythingTheShapePaints_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qreal>("zoom");
    // Seven kinds at zoom 1 and zoom 3 give 14 rows, named like "blur at 3".
    const char *const kinds[] = {"box", "mitred spike", "blur", "overflowing text", "vertical text",
                                 "turned box", "group with a turned member"};
    for (const char *kind : kinds) {
        for (qreal zoom : {1.0, 3.0})
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(kind)).arg(zoom)))
                << QString::fromLatin1(kind) << zoom;
    }
}

// A repaint of the shape's old place must take away every pixel it painted:
// no pixel of the shape lies outside its reach.
void TestVisibleShapes::reachHoldsEverythingTheShapePaints()
{
    QFETCH(QString, kind);
    QFETCH(qreal, zoom);

    SketchDocumentView view;
    // The view's size matches the painted image and the area offered into further down.
    view.resize(400, 400);
    SketchLayer *layer = view.currentLayer();
    SketchShape *shape = nullptr;
    if (kind == QLatin1String("mitred spike")) {
        // Three points forming a narrow spike whose tip is (90, 66); with a 12-wide stroke its
        // outline can reach past the points themselves.
        shape = makePath(layer, {{20, 60}, {90, 66}, {20, 72}});
        shape->setStroke(SketchStroke(Qt::black, 12, SketchStrokeSquare));
    } else if (kind == QLatin1String("group with a turned member")) {
        SketchShape *a = makeBox(layer, QRectF(30, 30, 30, 20));
        SketchShape *b = makeBox(layer, QRectF(50, 60, 60, 15));
        // The member is turned about its own centre, so the group's reach must take in the corners
        // of a turned box.
        b->centerRotatePoint();
        b->setRotateAngle(0.15f);
        auto *group = new SketchGroup(layer);
        group->shapes() = {a, b};
        group->attachShapes();
        layer->shapes().append(group);
        shape = group;
    } else {
        shape = makeBox(layer, QRectF(40, 40, 50, 30));
    }
    shape->setFill(SkinBrush(QColor(200, 30, 30)));
    if (kind == QLatin1String("blur"))
        shape->setBlur(4);
    if (kind == QLatin1String("overflowing text") || kind == QLatin1String("vertical text")) {
        shape->setText(QStringLiteral("Averyverylongword\nand more lines\nbelow"));
        shape->setAlign(kind == QLatin1String("vertical text") ? 3 : 1);
    }
    if (kind == QLatin1String("turned box")) {
        shape->centerRotatePoint();
        shape->setRotateAngle(0.1f);
    }
    // Zoom is set after the shapes are built, and shapeTransform below is read after it, so both
    // the offer and the painting use the zoomed transform.
    view.setZoom(float(zoom));

    const QTransform transform = view.shapeTransform(shape);
    VisibleShapes visible(QRect(0, 0, 400, 400));
    visible.offer(shape, transform);
    const QVector<VisibleShapes::Entry> entries = visible.unhidden();
    QCOMPARE(entries.size(), 1);
    const QRect reach = entries.first().reach;

    // The shape is painted alone, with the very transform the offer used, into a transparent
    // image; antialiasing is on so that partly covered edge pixels count as painted too.
    QImage painted(400, 400, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setTransform(transform);
        shape->paint(&painter, 1.0f, false);
    }
    QRect inked;
    // Every pixel with any alpha is folded into one bounding rectangle; a null QRect united with a
    // pixel's rectangle gives that rectangle, so inked grows from the first painted pixel.
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (qAlpha(painted.pixel(x, y)) != 0)
                inked |= QRect(x, y, 1, 1);
        }
    }
    // Guards that the shape painted at least one pixel inside the image, so the containment check
    // below tests something.
    QVERIFY(!inked.isEmpty());
    // The failure message gives both rectangles as position and size.
    QVERIFY2(reach.contains(inked), qPrintable(QStringLiteral("painted (%1, %2) %3 x %4 out of reach (%5, %6) %7 x %8")
                                                   .arg(inked.x())
                                                   .arg(inked.y())
                                                   .arg(inked.width())
                                                   .arg(inked.height())
                                                   .arg(reach.x())
                                                   .arg(reach.y())
                                                   .arg(reach.width())
                                                   .arg(reach.height())));
}

// QTEST_MAIN makes the application object and runs each private slot in turn; the moc output
// included after it belongs to the Q_OBJECT class defined in this file.
QTEST_MAIN(TestVisibleShapes)
#include "tst_visibleshapes.moc"
