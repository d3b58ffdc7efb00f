// SketchShape: outline, path, painting of content, text and handles, and the
// blurred picture.
#include "support/livecounts.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "editor/sketchtool.h"
#include "model/sketchtextlayout.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Format_ARGB32 filled with Qt::transparent gives every pixel alpha 0, so paintedArea counts only
// what a test paints afterwards; the default 200 by 200 covers all the shapes drawn here.
QImage blankImage(int width = 200, int height = 200)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The box around every pixel that is not transparent.
QRect paintedArea(const QImage &image)
{
    // A default QRect is null, and uniting a null rect with another gives the other one, so the
    // first painted pixel starts the box and an untouched image returns an empty rect, which
    // several tests check with isEmpty.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only alpha is tested, so partly covered antialiased edge pixels of any colour also
            // widen the box.
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

// Each test gets a fresh view and that view's current layer; cleanup then deletes the view and
// compares live object counts with those taken in init, so every shape and point a test makes must
// be freed through the view, its layers or an explicit delete.
class TestSketchShapePaint : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void rectangleOutline();
    void ellipseOutline();
    void oneCornerOutline();
    void openLineOutline();
    void outlineFollowsChanges();

    void paintsFillAndStroke();
    void openShapeShowsNoText();
    void textAlignment();
    void verticalText();
    void shortBubbleFromFilePaints();

    void handleColours();
    void noHandlesUnderResizeTool();
    void ringFollowsPressedButton();

    void blurImageSizeAndOffset();
    void blurNeedsLayer();
    void absurdBlurSizesPaintAtOnce_data();
    void absurdBlurSizesPaintAtOnce();
    void resizeDropsBlurImage();

private:
    // Owned here and deleted in cleanup; m_layer belongs to it and is not freed separately.
    SketchDocumentView *m_view = nullptr;
    SketchLayer *m_layer = nullptr;
    // Counts taken before the view exists, the reference cleanup compares against.
    LiveCounts m_counts;
};

void TestSketchShapePaint::init()
{
    // Assigning a freshly made LiveCounts records the counts at the start of this test, before the
    // view adds its own objects.
    m_counts = LiveCounts();
    m_view = new SketchDocumentView;
    m_layer = m_view->currentLayer();
}

// The view must go first: only after it, and everything its layers own, is deleted can the counts
// match the ones taken in init. The failure message gives both sets.
void TestSketchShapePaint::cleanup()
{
    delete m_view;
    m_view = nullptr;
    const LiveCounts now;
    QVERIFY2(now == m_counts, qPrintable(describe(now) + " after, " + describe(m_counts) + " before"));
}

// For a box the outline lists each straight side as its own pair of end points, so every corner
// appears twice: four sides give eight points, ending back at (0, 0).
void TestSketchShapePaint::rectangleOutline()
{
    SketchShape *shape = makeBox(m_layer, QRectF(0, 0, 100, 50));
    const QPolygonF expected = QPolygonF() << QPointF(0, 0) << QPointF(100, 0) << QPointF(100, 0)
                                           << QPointF(100, 50) << QPointF(100, 50) << QPointF(0, 50)
                                           << QPointF(0, 50) << QPointF(0, 0);
    QCOMPARE(shape->outline(), expected);
    QCOMPARE(shape->boundingRect(), QRectF(0, 0, 100, 50));
    // The centre is the middle of the bounding rect: (0 + 100) / 2 and (0 + 50) / 2.
    QCOMPARE(shape->center(), QPointF(50, 25));
}

// The ellipse's points are curve points, so the outline is a sampled curve of many points, closed
// at its first point.
void TestSketchShapePaint::ellipseOutline()
{
    SketchShape *shape = makeEllipse(m_layer, QRectF(0, 0, 100, 100));
    const QPolygonF outline = shape->outline();
    QVERIFY(outline.size() > 20);
    QCOMPARE(outline.first(), QPointF(0, 0));
    QCOMPARE(outline.last(), QPointF(0, 0));
    // A smooth curve bulges past the straight sides.
    QVERIFY(shape->boundingRect().width() > 100);
    QVERIFY(shape->needsAntialiasing());

    // At tension 0 the curve collapses to straight lines: here each corner appears once and the
    // start is repeated at the end, unlike the doubled corners of the box outline.
    shape->setTension(0.0f);
    QCOMPARE(shape->outline(), QPolygonF() << QPointF(0, 0) << QPointF(100, 0) << QPointF(100, 100)
                                           << QPointF(0, 100) << QPointF(0, 0));
}

// With point 2 as the only corner among curve points, the outline starts and ends at that corner,
// (100, 100), not at point 0.
void TestSketchShapePaint::oneCornerOutline()
{
    SketchShape *shape = makeEllipse(m_layer, QRectF(0, 0, 100, 100));
    shape->points().at(2)->setCurve(false);
    const QPolygonF outline = shape->outline();
    QCOMPARE(outline.first(), QPointF(100, 100));
    QCOMPARE(outline.last(), QPointF(100, 100));
}

// An open two-point path yields just its two points in the outline and a path of one move and one
// line, with no closing segment.
void TestSketchShapePaint::openLineOutline()
{
    SketchShape *shape = makePath(m_layer, {{10, 10}, {90, 40}}, false);
    QCOMPARE(shape->outline(), QPolygonF() << QPointF(10, 10) << QPointF(90, 40));
    const QPainterPath path = shape->path();
    QCOMPARE(path.elementCount(), 2);
    QVERIFY(path.elementAt(1).isLineTo());

    // A single point forms no run, so painting draws nothing at all, even with a red fill and the
    // last argument set to true.
    SketchShape single(m_layer);
    single.points().append(new SketchPoint(5, 5));
    QVERIFY(single.pointRuns().isEmpty());
    QImage image = blankImage();
    QPainter painter(&image);
    single.setFill(SkinBrush(QColor(Qt::red)));
    single.paint(&painter, 1.0f, true);
    painter.end();
    QVERIFY(paintedArea(image).isEmpty());
}

// Each edit below shows up in the very next outline or bounding rect call, with no explicit
// refresh in between.
void TestSketchShapePaint::outlineFollowsChanges()
{
    SketchShape *shape = makeBox(m_layer, QRectF(0, 0, 100, 50));
    QCOMPARE(shape->boundingRect(), QRectF(0, 0, 100, 50));
    // Point 2 is the box's corner (100, 50); moving it to x = 150 widens the bounding rect to 150.
    shape->points().at(2)->setX(150);
    QCOMPARE(shape->boundingRect(), QRectF(0, 0, 150, 50));
    // With no handle active, moveHandle shifts the whole shape: (0, 0, 150, 50) becomes (10, 0,
    // 150, 50).
    shape->setActiveHandle(SketchHandleNone);
    shape->moveHandle(10, 0);
    QCOMPARE(shape->boundingRect(), QRectF(10, 0, 150, 50));
    shape->points().at(0)->setCurve(true);
    const QPolygonF curved = shape->outline();
    shape->setTension(0.0f);
    QVERIFY(shape->outline() != curved);
    // Once open, the outline stops at the last point, (0, 50) moved to (10, 50), instead of
    // returning to the first.
    shape->setClosed(false);
    QCOMPARE(shape->outline().last(), QPointF(10, 50));
    // No points give an empty outline and a null bounding rect.
    shape->clearPoints();
    QVERIFY(shape->outline().isEmpty());
    QCOMPARE(shape->boundingRect(), QRectF());
}

// The 4-wide stroke sits centred on the edge, 2 units each side, so the box (20, 20, 100, 50)
// paints (18, 18, 104, 54); (70, 45) lies deep in the fill, (70, 20) on the top edge's stroke.
void TestSketchShapePaint::paintsFillAndStroke()
{
    SketchShape *shape = makeBox(m_layer, QRectF(20, 20, 100, 50));
    shape->setFill(SkinBrush(QColor(Qt::red)));
    shape->setStroke(SketchStroke(Qt::blue, 4, 1));
    QImage image = blankImage();
    QPainter painter(&image);
    shape->paint(&painter, 1.0f, false);
    painter.end();
    QCOMPARE(image.pixel(70, 45), QColor(Qt::red).rgba());
    QCOMPARE(image.pixel(70, 20), QColor(Qt::blue).rgba());
    QCOMPARE(paintedArea(image), QRect(18, 18, 104, 54));
}

// With a transparent stroke and the default fill, the text is the only thing the closed shape can
// paint; opening the shape must then leave the image blank.
void TestSketchShapePaint::openShapeShowsNoText()
{
    SketchShape *shape = makeBox(m_layer, QRectF(10, 10, 150, 80));
    shape->setStroke(SketchStroke(QColor(Qt::transparent), 1, 0));
    shape->setText("Some words");
    QImage closed = blankImage();
    QPainter painter(&closed);
    shape->paint(&painter, 1.0f, false);
    painter.end();
    QVERIFY(!paintedArea(closed).isEmpty());

    shape->setClosed(false);
    QImage open = blankImage();
    QPainter openPainter(&open);
    shape->paint(&openPainter, 1.0f, false);
    openPainter.end();
    QVERIFY(paintedArea(open).isEmpty());
}

// The reference draws into (10, 12, 150, 98), the box moved 2 down and shortened by 2, and must
// match the shape's painting pixel for pixel. That rect's middle is 12 + 98 / 2 = 61, which the
// last check expects the painted text to be centred on, within 4.
void TestSketchShapePaint::textAlignment()
{
    // Right aligned: the same as drawing the text straight with that option,
    // two lines right aligned, the block centred vertically.
    SketchShape *shape = makeBox(m_layer, QRectF(10, 10, 150, 100));
    shape->setStroke(SketchStroke(QColor(Qt::transparent), 1, 0));
    shape->setAlign(2);
    shape->setFontColor(Qt::darkGreen);
    // A font the build installs: the default family falls back to whatever
    // the machine has, and some fallbacks overhang their box.
    shape->setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    const QString text = "one\ntwo two";
    shape->setText(text);
    QImage painted = blankImage();
    QPainter painter(&painted);
    shape->paint(&painter, 1.0f, false);
    painter.end();

    // Drawn as the page sets text: in the glyphs' own advances, unhinted.
    QImage expected = blankImage();
    QPainter direct(&expected);
    // The same conversion the shape uses for page text, so both images start from the same font.
    direct.setFont(SketchTextLayout::pageFont(shape->font()));
    direct.setPen(QColor(Qt::darkGreen));
    QTextOption option(Qt::AlignRight | Qt::AlignVCenter);
    option.setUseDesignMetrics(true);
    direct.drawText(QRectF(10, 12, 150, 98), text, option);
    direct.end();
    // An exact image comparison: any change in how the shape places, aligns or renders text breaks
    // it.
    QCOMPARE(painted, expected);
    const QRect area = paintedArea(painted);
    // Glyphs of a slanted fallback font may reach past the box by their
    // right bearing.
    const int overhang = qMax(0, -QFontMetrics(shape->font()).minRightBearing());
    // At least 150 shows the text reaches the right side of the 10..160 box, as right alignment
    // requires.
    QVERIFY2(area.right() >= 150 && area.right() <= 160 + overhang, qPrintable(QString::number(area.right())));
    QVERIFY(qAbs(area.center().y() - 61) <= 4);
}

// Align 3 lays the text in columns; the box spans x 10..190 and y 10..70, so its middle is x =
// 100.
void TestSketchShapePaint::verticalText()
{
    SketchShape *shape = makeBox(m_layer, QRectF(10, 10, 180, 60));
    shape->setStroke(SketchStroke(QColor(Qt::transparent), 1, 0));
    shape->setAlign(3);
    shape->setText("abcdefgh\nij");
    QImage image = blankImage();
    QPainter painter(&image);
    shape->paint(&painter, 1.0f, false);
    painter.end();
    const QRect area = paintedArea(image);
    QVERIFY(!area.isEmpty());
    // Columns, not one long line: the text stays within the box's height and
    // spreads out horizontally about the middle.
    QVERIFY(area.top() >= 12 && area.bottom() <= 80);
    QVERIFY(area.width() > 30);
    QVERIFY(qAbs(area.center().x() - 100) <= 20);
}

// Made a child of the layer and listed in its shapes, so deleting the view frees it and cleanup's
// counts match.
void TestSketchShapePaint::shortBubbleFromFilePaints()
{
    QDomDocument document;
    SketchShape *bubble = new SketchShape(m_layer);
    m_layer->shapes().append(bubble);
    bubble->readXml(parseElement(document,
        "<Shape Behavior=\"2\" Direction=\"3\" Text=\"hello\" Blur=\"1\" Points=\"10,10;100,10;100,60;10,60\">"
        "<Fill Color=\"#ff0000\"/></Shape>"));
    bubble->setSelected(true);
    QImage image = blankImage();
    QPainter painter(&image);
    bubble->paint(&painter, 1.0f, true);
    painter.end();
    QVERIFY(!paintedArea(image).isEmpty());
    // The text rect equals the box spanned by the points, (10, 10) to (100, 60).
    QCOMPARE(bubble->textRect(), QRectF(10, 10, 90, 50));
}

// Handles are coloured by state: plain point 0 white, active curve point 1 green, locked point 2
// grey.
void TestSketchShapePaint::handleColours()
{
    SketchShape *shape = makePath(m_layer, {{20, 20}, {100, 20}, {100, 100}});
    shape->points().at(1)->setCurve(true);
    shape->points().at(2)->setLocked(true);
    shape->setSelected(true);
    // SketchHandleFirstPoint plus an index addresses the point with that index.
    shape->setActiveHandle(SketchHandleFirstPoint + 1); // the curve point

    QImage image = blankImage();
    QPainter painter(&image);
    shape->paintHandles(&painter, m_view->handleStyle());
    painter.end();
    QCOMPARE(image.pixel(20, 20), QColor(Qt::white).rgba());
    QCOMPARE(image.pixel(100, 20), QColor(Qt::green).rgba());
    QCOMPARE(image.pixel(100, 100), QColor(Qt::gray).rgba());

    // On a locked shape every inactive handle is grey, the active one green.
    shape->setLocked(true);
    QImage locked = blankImage();
    QPainter lockedPainter(&locked);
    shape->paintHandles(&lockedPainter, m_view->handleStyle());
    lockedPainter.end();
    QCOMPARE(locked.pixel(20, 20), QColor(Qt::gray).rgba());
    QCOMPARE(locked.pixel(100, 20), QColor(Qt::green).rgba());
}

// With the resize tool current, paintHandles draws nothing, even for a selected shape.
void TestSketchShapePaint::noHandlesUnderResizeTool()
{
    SketchShape *shape = makeBox(m_layer, QRectF(20, 20, 100, 50));
    shape->setSelected(true);
    m_view->setCurrentTool(SketchToolTypeResize, false);
    QImage image = blankImage();
    QPainter painter(&image);
    shape->paintHandles(&painter, m_view->handleStyle());
    painter.end();
    QVERIFY(paintedArea(image).isEmpty());
}

// Measures the ring around point 0 at (50, 50) by counting reddish pixels, red above 128 with
// green below 100, on the row through the point.
void TestSketchShapePaint::ringFollowsPressedButton()
{
    SketchShape *shape = makeBox(m_layer, QRectF(50, 50, 100, 50));
    auto ringWidth = [&]() {
        QImage image = blankImage();
        QPainter painter(&image);
        shape->paintPointHandle(&painter, shape->points().at(0), false, true, m_view->handleStyle());
        painter.end();
        // Pixels of the ring along the row through the point, left of the
        // square handle.
        int red = 0;
        // x 40..46 lies left of the square handle, so only ring pixels are counted.
        for (int x = 40; x < 47; ++x) {
            if (qRed(image.pixel(x, 50)) > 128 && qGreen(image.pixel(x, 50)) < 100)
                ++red;
        }
        return red;
    };
    const int released = ringWidth();
    // The press at (5, 5) only sets the view's pressed button; the ring drawn while it is held
    // must be wider than the one drawn before.
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(m_view->pressedButton(), Qt::LeftButton);
    const int pressed = ringWidth();
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(m_view->pressedButton(), Qt::NoButton);
    QVERIFY(released >= 1);
    QVERIFY2(pressed > released, qPrintable(QString("%1 vs %2").arg(pressed).arg(released)));
}

// The box spans 10.5..110.9 by 20..70.6. The blur picture is its size plus 20 each way, rounded:
// 100.4 + 20 = 120.4 gives 120 and 50.6 + 20 = 70.6 gives 71, the rule absurdBlurSizesPaintAtOnce
// also checks.
void TestSketchShapePaint::blurImageSizeAndOffset()
{
    SketchShape *shape = makeBox(m_layer, QRectF(10.5, 20, 100.4, 50.6));
    shape->setFill(SkinBrush(QColor(Qt::red)));
    shape->setBlur(2);
    QVERIFY(shape->needsBlurImage());
    QImage target = blankImage(300, 200);
    QPainter painter(&target);
    shape->paint(&painter, 1.0f, false);
    painter.end();

    const QImage *blurred = shape->cachedBlurImage();
    QVERIFY(blurred);
    QCOMPARE(blurred->size(), QSize(120, 71));
    // Rendered with the translation (-1, -10): the box's left edge at 9.5,
    // its top at 10. Deep inside the fill is opaque red, the corner is clear.
    QCOMPARE(qRed(blurred->pixel(60, 35)), 255);
    QCOMPARE(qAlpha(blurred->pixel(60, 35)), 255);
    QCOMPARE(qAlpha(blurred->pixel(2, 2)), 0);
    // Drawn at (1, 11): one unit right of and below where it was rendered.
    QCOMPARE(target.pixel(61, 46), blurred->pixel(60, 35));
    QCOMPARE(paintedArea(target), paintedArea(*blurred).translated(1, 11));

    // Painting again keeps the cached picture.
    QPainter again(&target);
    shape->paint(&again, 1.0f, false);
    again.end();
    QCOMPARE(shape->cachedBlurImage(), blurred);
}

// A shape without a layer never gets a blur picture, yet paint still draws its fill unblurred:
// (40, 10) lies inside the triangle (0, 0), (50, 0), (50, 50).
void TestSketchShapePaint::blurNeedsLayer()
{
    SketchShape loose(nullptr);
    // The shape holds these points; cleanup's count check expects them gone once the shape leaves
    // scope.
    loose.points() << new SketchPoint(0, 0) << new SketchPoint(50, 0) << new SketchPoint(50, 50);
    loose.setFill(SkinBrush(QColor(Qt::red)));
    loose.setBlur(3);
    QVERIFY(!loose.needsBlurImage());
    QImage image = blankImage();
    QPainter painter(&image);
    loose.paint(&painter, 1.0f, false);
    painter.end();
    QVERIFY(!loose.cachedBlurImage());
    QCOMPARE(image.pixel(40, 10), QColor(Qt::red).rgba());
}

// Each row gives a shape element and whether a blur picture is expected: huge or page-wide extents
// get none, a huge blur on a small shape gets one, and a huge blur on a 1500-unit shape gets none.
void TestSketchShapePaint::absurdBlurSizesPaintAtOnce_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("blurred");

    QTest::newRow("huge coordinate")
        << "<Shape Blur=\"5\" Points=\"0,0;1e9,0;1e9,50;0,50\"><Fill Color=\"#ff0000\"/></Shape>" << false;
    QTest::newRow("huge negative coordinate")
        << "<Shape Blur=\"5\" Points=\"-1e9,-1e9;50,0;50,50\"><Fill Color=\"#ff0000\"/></Shape>" << false;
    QTest::newRow("page-wide shape")
        << "<Shape Blur=\"5\" Points=\"0,0;100000,0;100000,100000;0,100000\"><Fill Color=\"#ff0000\"/></Shape>"
        << false;
    QTest::newRow("huge blur")
        << "<Shape Blur=\"1000000\" Points=\"10,10;200,10;200,100;10,100\"><Fill Color=\"#ff0000\"/></Shape>"
        << true;
    QTest::newRow("huge blur of a large shape")
        << "<Shape Blur=\"1000000\" Points=\"0,0;1500,0;1500,1500;0,1500\"><Fill Color=\"#ff0000\"/></Shape>"
        << false;
}

void TestSketchShapePaint::absurdBlurSizesPaintAtOnce()
{
    QFETCH(QString, element);
    QFETCH(bool, blurred);
    QDomDocument document;
    SketchShape *shape = new SketchShape(m_layer);
    m_layer->shapes().append(shape);
    shape->readXml(parseElement(document, element));

    QElapsedTimer timer;
    timer.start();
    QImage image = blankImage(300, 300);
    QPainter painter(&image);
    shape->paint(&painter, 1.0f, false);
    painter.end();
    // Without the limits these take minutes; the margin leaves room for the
    // sanitizers and a busy machine.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString("%1 ms").arg(timer.elapsed())));
    QCOMPARE(shape->cachedBlurImage() != nullptr, blurred);
    // Unblurred, it is still painted.
    QVERIFY(!paintedArea(image).isEmpty());
    // For a blurred row the picture is the bounding size plus 20 each way whatever the blur: the
    // 190 by 90 shape gets 210 by 110 even with Blur 1000000.
    if (blurred)
        QCOMPARE(shape->cachedBlurImage()->size(), (shape->boundingRect().size() + QSizeF(20, 20)).toSize());
}

// updateBlurImage builds the cache on request, resize drops it, and with blur 0 an update builds
// nothing.
void TestSketchShapePaint::resizeDropsBlurImage()
{
    SketchShape *shape = makeBox(m_layer, QRectF(10, 10, 50, 50));
    shape->setFill(SkinBrush(QColor(Qt::red)));
    shape->setBlur(1);
    shape->updateBlurImage();
    QVERIFY(shape->cachedBlurImage());
    shape->resize(QRectF(10, 10, 50, 50), 10, 10);
    QVERIFY(!shape->cachedBlurImage());
    shape->setBlur(0);
    shape->updateBlurImage();
    QVERIFY(!shape->cachedBlurImage());
}

QTEST_MAIN(TestSketchShapePaint)
#include "tst_sketchshapepaint.moc"
