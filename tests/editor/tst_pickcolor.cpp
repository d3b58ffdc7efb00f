// The colour pickers and the zoom tools' click.
#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"
#include "support/viewpictures.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "editor/sketchtoolpickcolor.h"
#include "model/sketchlayer.h"
#include "model/skinbrush.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// Each test gets a fresh 1000×800 view from init() and drops it in cleanup(), so every case starts
// with an empty page, an empty history and an empty m_picked.
class TestPickColor : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void pickEmitsTheTargetsSignal_data();
    void pickEmitsTheTargetsSignal();
    void rightClickLeavesWithoutPicking();
    void pickAtTheFarEdgeReadsAnEdgePixel_data();
    void pickAtTheFarEdgeReadsAnEdgePixel();
    void picksFromThePageAsShown_data();
    void picksFromThePageAsShown();

    void zoomClickKeepsThePaperPoint_data();
    void zoomClickKeepsThePaperPoint();

private:
    // Every colour any of the three signals carried, tagged with its target.
    QList<QPair<int, QColor>> m_picked;
    SketchDocumentView *m_view = nullptr;
};

void TestPickColor::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    // The view is shown because the picks and the grab() below read what the view paints.
    m_view->show();
    m_picked.clear();
    // The tags 0, 1 and 2 must match the values SketchToolPickColor::target() returns, since
    // pickEmitsTheTargetsSignal compares the recorded tag with it.
    connect(m_view, &SketchDocumentView::gradientColorPicked, this,
            [this](QColor color) { m_picked.append({0, color}); });
    connect(m_view, &SketchDocumentView::fillColorPicked, this,
            [this](QColor color) { m_picked.append({1, color}); });
    connect(m_view, &SketchDocumentView::strokeColorPicked, this,
            [this](QColor color) { m_picked.append({2, color}); });
}

void TestPickColor::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void TestPickColor::pickEmitsTheTargetsSignal_data()
{
    QTest::addColumn<int>("toolType");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");
    // The red box spans (100, 100) to (300, 200), so (200, 150) lies inside it, while (600, 400)
    // lies on bare paper.
    QTest::newRow("fill on a red shape") << int(SketchToolTypePickFillColor) << QPoint(200, 150)
                                         << QColor(Qt::red);
    QTest::newRow("stroke on white paper") << int(SketchToolTypePickStrokeColor) << QPoint(600, 400)
                                           << QColor(Qt::white);
    // The blue box has alpha 128 over white paper: red and green come out as 255 × (1 − 128/255) =
    // 127, and blue stays 255.
    QTest::newRow("gradient stop on a half-transparent blue shape")
        << int(SketchToolTypePickColor) << QPoint(650, 150) << QColor(127, 127, 255);
    QTest::newRow("outside the paper: the paper colour")
        << int(SketchToolTypePickFillColor) << QPoint(950, 750) << QColor(Qt::white);
}

void TestPickColor::pickEmitsTheTargetsSignal()
{
    QFETCH(int, toolType);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    addBox(m_view->currentLayer(), 100, 100, 200, 100, Qt::red);
    addBox(m_view->currentLayer(), 600, 100, 100, 100, QColor(0, 0, 255, 128));
    m_view->setCurrentTool(toolType, true);
    auto *tool = qobject_cast<SketchToolPickColor *>(m_view->currentTool());
    QVERIFY(tool);

    clickAt(m_view, at);
    QCOMPARE(m_picked.size(), 1);
    QCOMPARE(m_picked.first().first, tool->target());
    const QColor picked = m_picked.first().second;
    // Even over the half-transparent box the colour is opaque, because the pick reads the page as
    // it is shown, not the shape's own colour.
    QCOMPARE(picked.alpha(), 255);
    // A tolerance of 2 per channel allows for rounding in the blend, for example 128 where 127 is
    // expected.
    QVERIFY2(qAbs(picked.red() - expected.red()) <= 2 && qAbs(picked.green() - expected.green()) <= 2
                 && qAbs(picked.blue() - expected.blue()) <= 2,
             qPrintable(picked.name()));
    // One pick hands over to the select tool, records no undo step and does not mark the page as
    // modified.
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QVERIFY(!m_view->isModified());
}

void TestPickColor::rightClickLeavesWithoutPicking()
{
    addBox(m_view->currentLayer(), 100, 100, 200, 100, Qt::red);
    m_view->setCurrentTool(SketchToolTypePickFillColor, true);
    auto *tool = qobject_cast<SketchToolPickColor *>(m_view->currentTool());
    // Before any press the tool holds an invalid colour; a right press sets it to transparent
    // black, and the release then emits nothing.
    QVERIFY(!tool->color().isValid());
    pressAt(m_view, QPointF(200, 150), Qt::NoModifier, Qt::RightButton);
    QCOMPARE(tool->color(), QColor(0, 0, 0, 0));
    releaseAt(m_view, QPointF(200, 150), Qt::NoModifier, Qt::RightButton);
    QVERIFY(m_picked.isEmpty());
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
}

void TestPickColor::pickAtTheFarEdgeReadsAnEdgePixel_data()
{
    QTest::addColumn<QPointF>("at");
    // Both round onto the pixel just past the last column or row.
    QTest::newRow("right edge") << QPointF(999.6, 400);
    QTest::newRow("bottom edge") << QPointF(500, 799.5);
}

void TestPickColor::pickAtTheFarEdgeReadsAnEdgePixel()
{
    QFETCH(QPointF, at);
    // The paper fill covers the whole picture the pick reads.
    m_view->setPaperColor(SkinBrush(QColor(Qt::green)));
    m_view->setCurrentTool(SketchToolTypePickStrokeColor, true);
    pressAt(m_view, at, Qt::NoModifier, Qt::LeftButton);
    releaseAt(m_view, at, Qt::NoModifier, Qt::LeftButton);
    QCOMPARE(m_picked.size(), 1);
    // This is an exact comparison, unlike the tolerance used for the blended box, because the
    // opaque green paper fill is read unblended.
    QCOMPARE(m_picked.first().second, QColor(Qt::green));
}

void TestPickColor::picksFromThePageAsShown_data()
{
    QTest::addColumn<float>("zoom");
    QTest::newRow("zoom 0.5") << 0.5f;
    QTest::newRow("zoom 1") << 1.0f;
    QTest::newRow("zoom 2") << 2.0f;
}

// What a press reads is the page as the view shows it, pixel for pixel, at
// any zoom and scroll: a turned shape, group members and the handles of
// the selection where the view puts them.
void TestPickColor::picksFromThePageAsShown()
{
    QFETCH(float, zoom);
    SketchLayer *layer = m_view->currentLayer();
    SketchShape *box = addBox(layer, 100, 100, 200, 100, Qt::red);
    SketchShape *turned = addBox(layer, 350, 120, 120, 80, QColor(0, 128, 0));
    // The rotation about the box's centre, (410, 160), makes the picked pixels depend on the
    // view's transform, not just on the shape's rectangle.
    turned->setRotatePoint(QPointF(410, 160));
    turned->setRotateAngle(0.1f);
    groupShapes(layer, {addBox(layer, 200, 300, 60, 60, Qt::blue), addBox(layer, 280, 320, 60, 40, Qt::yellow)});
    selectShape(box);
    selectShape(turned);
    m_view->setZoom(zoom);
    // Scrolling to a third of each range moves the paper away from the viewport's origin, so the
    // pick must follow the scroll as well as the zoom.
    m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->maximum() / 3);
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum() / 3);
    m_view->setCurrentTool(SketchToolTypePickFillColor, true);
    auto *tool = qobject_cast<SketchToolPickColor *>(m_view->currentTool());
    QVERIFY(tool);

    // picture() is the image the tool reads from; it is compared pixel for pixel with a grab of
    // the whole view, so both must have the same size.
    const QImage picked = tool->picture();
    const QImage shown = m_view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picked.size(), shown.size());
    // The paper within the viewport, less the paper's border and the
    // view's frame.
    const QPointF paperEnd(m_view->paperSize().width(), m_view->paperSize().height());
    const QRect paper = QRectF(m_view->mapFromDocument(QPointF(0, 0)), m_view->mapFromDocument(paperEnd))
                            .toAlignedRect()
                            .adjusted(2, 2, -2, -2)
        & viewpictures::pageViewport(*m_view).adjusted(2, 2, -2, -2);
    // This guards against the loop passing vacuously over an empty or tiny rectangle when zoom and
    // scroll leave little paper in view.
    QVERIFY(paper.width() > 300 && paper.height() > 200);
    for (int y = paper.top(); y <= paper.bottom(); ++y) {
        for (int x = paper.left(); x <= paper.right(); ++x) {
            // The test stops at the first mismatch and reports its coordinates and both colours.
            if (picked.pixel(x, y) != shown.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 picked, %4 shown")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(picked.pixel(x, y)).name(), QColor(shown.pixel(x, y)).name())));
        }
    }
}

void TestPickColor::zoomClickKeepsThePaperPoint_data()
{
    QTest::addColumn<int>("toolType");
    QTest::addColumn<float>("startZoom");
    QTest::addColumn<float>("expectedZoom");
    // Zoom in goes from 2 to 3, and zoom out goes from 3 back to 2, so one step is checked each
    // way.
    QTest::newRow("zoom in") << int(SketchToolTypeZoomIn) << 2.0f << 3.0f;
    QTest::newRow("zoom out") << int(SketchToolTypeZoomOut) << 3.0f << 2.0f;
}

void TestPickColor::zoomClickKeepsThePaperPoint()
{
    QFETCH(int, toolType);
    QFETCH(float, startZoom);
    QFETCH(float, expectedZoom);
    m_view->setZoom(startZoom);
    // Both bars must be visible, or the values set next would not move the view, and the test
    // would only check a zoom about the origin.
    QVERIFY(!m_view->horizontalScrollBar()->isHidden());
    QVERIFY(!m_view->verticalScrollBar()->isHidden());
    m_view->horizontalScrollBar()->setValue(300);
    m_view->verticalScrollBar()->setValue(200);
    const QPoint click(400, 300);
    // This is the document point under the click before the zoom; afterwards it must map back to
    // within a pixel of the same widget point.
    const QPointF paper = m_view->mapToDocument(click);

    m_view->setCurrentTool(toolType, true);
    clickAt(m_view, click);
    QCOMPARE(m_view->zoom(), expectedZoom);
    const QPointF shown = m_view->mapFromDocument(paper);
    QVERIFY2(qAbs(shown.x() - click.x()) <= 1 && qAbs(shown.y() - click.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
    // The bars follow the offsets.
    QCOMPARE(m_view->horizontalScrollBar()->value(), -m_view->scrollX());
    // Unlike the colour pickers, a zoom tool stays current after its click.
    QCOMPARE(m_view->currentToolType(), toolType);
}

// The class is declared in this .cpp with Q_OBJECT, so the generated moc file has to be included
// here for its signals and slots to link.
QTEST_MAIN(TestPickColor)
#include "tst_pickcolor.moc"
