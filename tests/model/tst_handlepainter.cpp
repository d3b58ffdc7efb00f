// Point handles drawn many at a time must look exactly as handles drawn one
// by one, each with its own pen, brush and antialiasing set and put back:
// the way every handle was drawn before they were drawn in batches, and
// before they were drawn from a style the view hands over rather than from
// the view itself. These tests draw crowds of overlapping handles of every
// look both ways and compare them pixel for pixel. At a device ratio other
// than 1 a handle is a copy of its look snapped to the device pixels, the
// same in a band as in the whole picture: the last tests.

#include "support/shapes.h"
#include "support/viewpictures.h"

#include "editor/sketchdocumentview.h"
#include "editor/sketchtooltype.h"
#include "model/handlepainter.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QSize PictureSize(240, 180);

// One handle as it was drawn on its own: the fill and the pen made for it,
// the painter's pen, brush and antialiasing put back afterwards.
// Centred on `centre` where one is given, else on the point.
void paintHandleOneByOne(QPainter *painter, const SketchShape *shape, const SketchPoint *point, bool active,
                         bool hasView, float zoom, const QPointF *centre = nullptr)
{
    const QPointF at = centre ? *centre : point->toPointF();
    QColor fill = Qt::white;
    if (active)
        fill = Qt::green;
    else if (shape->isLocked() || point->isLocked())
        fill = Qt::gray;
    QPen pen(point->isCurve() ? Qt::red : Qt::black);
    if (hasView)
        pen.setWidth(int(1.0 / zoom));
    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    const bool oldAntialiasing = painter->testRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    const auto square = [&](float half) {
        const qreal h = half / zoom;
        return QRectF(at.x() - h, at.y() - h, 2.0 * h, 2.0 * h);
    };
    if (point->isCurve()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(fill);
        painter->drawEllipse(square(3.0f));
    } else {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(square(2.5f), fill);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(square(2.5f));
    }
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
    painter->setRenderHint(QPainter::Antialiasing, oldAntialiasing);
}

QImage blankPicture()
{
    QImage picture(PictureSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 220, 240));
    return picture;
}

} // namespace

class TestHandlePainter : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup();
    void crowdLooksAsHandlesDrawnOneByOne_data();
    void crowdLooksAsHandlesDrawnOneByOne();
    void painterIsLeftAsFound();
    void singleHandleLooksAsBefore_data();
    void singleHandleLooksAsBefore();
    void viewShowsHandlesAsDrawnOneByOne_data();
    void viewShowsHandlesAsDrawnOneByOne();
    void noRingForNoView();
    void handlesAtDeviceRatioAreSnappedToDevicePixels_data();
    void handlesAtDeviceRatioAreSnappedToDevicePixels();
    void shapeDrawsItsHandlesAtDeviceRatio();

private:
    // Shapes of curve and corner points, crowded so that their handles
    // overlap, with locked shapes, locked points, active points and turned
    // shapes among them; on a layer of a view at the zoom, or of a document
    // no view shows.
    void buildCrowd(bool inView, float zoom, int count = 40);
    QTransform transformOf(SketchShape *shape) const;
    // The look the view gives the handles, or that for no view.
    HandleStyle handleStyle() const;

    std::unique_ptr<SketchDocumentView> m_view;
    std::unique_ptr<SketchDocument> m_document;
    QList<SketchShape *> m_shapes;
    float m_zoom = 1.0f;
    bool m_inView = false;
};

void TestHandlePainter::cleanup()
{
    m_shapes.clear();
    m_view.reset();
    m_document.reset();
}

void TestHandlePainter::buildCrowd(bool inView, float zoom, int count)
{
    m_inView = inView;
    SketchLayer *layer = nullptr;
    if (inView) {
        m_view = std::make_unique<SketchDocumentView>();
        m_view->resize(PictureSize);
        m_view->setZoom(zoom);
        m_view->setScrollX(-7, false);
        m_view->setScrollY(-3, false);
        m_zoom = m_view->zoom();
        layer = m_view->currentLayer();
    } else {
        m_document = std::make_unique<SketchDocument>(nullptr);
        layer = m_document->layers().first();
        m_zoom = 1.0f;
    }
    // Point spacing at about the size of a handle on screen, so that most
    // handles overlap their neighbours, some of another kind.
    const qreal step = 4.0 / m_zoom;
    QRandomGenerator random(5);
    for (int i = 0; i < count; ++i) {
        QList<QPointF> points;
        const QPointF start(10.0 / m_zoom + random.bounded(200.0 / m_zoom), 10.0 / m_zoom + random.bounded(150.0 / m_zoom));
        for (int k = 0; k < 3 + i % 6; ++k)
            points.append(start + QPointF(k * step + random.bounded(step), random.bounded(3.0 * step)));
        SketchShape *shape = makePath(layer, points, i % 4 != 0);
        for (int k = 0; k < shape->points().size(); ++k) {
            SketchPoint *point = shape->points().at(k);
            point->setCurve((i + k) % 3 == 0 || i % 7 == 2);
            point->setLocked((i + k) % 5 == 1);
        }
        shape->setSelected(true);
        if (i % 6 == 1)
            shape->setLocked(true);
        if (i % 4 == 3)
            shape->setActiveHandle(SketchHandleFirstPoint + (i % 3));
        if (i % 9 == 4) {
            shape->centerRotatePoint();
            shape->setRotateAngle(0.07f * (i % 5 + 1));
        }
        m_shapes.append(shape);
    }
}

QTransform TestHandlePainter::transformOf(SketchShape *shape) const
{
    if (m_view)
        return m_view->shapeTransform(shape);
    return shape->rotation();
}

HandleStyle TestHandlePainter::handleStyle() const
{
    return m_view ? m_view->handleStyle() : HandleStyle();
}

void TestHandlePainter::crowdLooksAsHandlesDrawnOneByOne_data()
{
    QTest::addColumn<bool>("inView");
    QTest::addColumn<float>("zoom");
    // The part of the picture drawn, as a band of a banded paint draws its
    // rows; null for the whole picture.
    QTest::addColumn<QRect>("area");

    QTest::newRow("no view") << false << 1.0f << QRect();
    QTest::newRow("20 %: wide pens") << true << 0.2f << QRect();
    QTest::newRow("50 %") << true << 0.5f << QRect();
    QTest::newRow("100 %") << true << 1.0f << QRect();
    QTest::newRow("139 %: hairlines") << true << 1.39f << QRect();
    QTest::newRow("300 %") << true << 3.0f << QRect();
    QTest::newRow("800 %") << true << 8.0f << QRect();
    QTest::newRow("100 %, a band of rows") << true << 1.0f << QRect(0, 61, 240, 37);
    QTest::newRow("300 %, a thin band") << true << 3.0f << QRect(0, 90, 240, 3);
    QTest::newRow("no view, a square") << false << 1.0f << QRect(50, 40, 60, 60);
}

void TestHandlePainter::crowdLooksAsHandlesDrawnOneByOne()
{
    QFETCH(bool, inView);
    QFETCH(float, zoom);
    QFETCH(QRect, area);
    buildCrowd(inView, zoom);

    QImage expected = blankPicture();
    {
        QPainter painter(&expected);
        if (!area.isNull())
            painter.setClipRect(area);
        for (SketchShape *shape : qAsConst(m_shapes)) {
            painter.setTransform(transformOf(shape));
            const QList<SketchPoint *> &points = qAsConst(*shape).points();
            for (int i = 0; i < points.size(); ++i)
                paintHandleOneByOne(&painter, shape, points.at(i), i == shape->activeHandle() - SketchHandleFirstPoint,
                                    inView, m_zoom);
        }
    }
    QImage batched = blankPicture();
    {
        QPainter painter(&batched);
        if (!area.isNull())
            painter.setClipRect(area);
        HandlePainter handles(&painter, handleStyle(), area);
        for (SketchShape *shape : qAsConst(m_shapes))
            handles.paintHandles(shape, transformOf(shape));
    }
    const QString fault = viewpictures::difference(batched, expected, QRect(QPoint(), PictureSize));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestHandlePainter::painterIsLeftAsFound()
{
    buildCrowd(true, 2.0f);
    QImage picture = blankPicture();
    QPainter painter(&picture);
    const QPen pen(QColor(1, 2, 3), 7);
    const QBrush brush(QColor(4, 5, 6), Qt::Dense3Pattern);
    const QTransform transform = QTransform::fromTranslate(3, 4).scale(2, 2);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(transform);
    {
        HandlePainter handles(&painter, handleStyle());
        for (SketchShape *shape : qAsConst(m_shapes))
            handles.paintHandles(shape, transformOf(shape));
    }
    QCOMPARE(painter.pen(), pen);
    QCOMPARE(painter.brush(), brush);
    QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
    QCOMPARE(painter.transform(), transform);
}

// A tool's single highlighted handle, through the shape.
void TestHandlePainter::singleHandleLooksAsBefore_data()
{
    QTest::addColumn<bool>("curve");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("locked");
    for (int flags = 0; flags < 8; ++flags) {
        const bool curve = flags & 1;
        const bool active = flags & 2;
        const bool locked = flags & 4;
        QTest::newRow(qPrintable(QStringLiteral("%1%2%3")
                                     .arg(curve ? "curve" : "corner")
                                     .arg(active ? ", active" : "")
                                     .arg(locked ? ", locked" : "")))
            << curve << active << locked;
    }
}

void TestHandlePainter::singleHandleLooksAsBefore()
{
    QFETCH(bool, curve);
    QFETCH(bool, active);
    QFETCH(bool, locked);
    buildCrowd(true, 3.0f);
    SketchShape *shape = m_shapes.first();
    SketchPoint *point = shape->points().first();
    point->setCurve(curve);
    point->setLocked(locked);

    QImage expected = blankPicture();
    {
        QPainter painter(&expected);
        painter.setTransform(transformOf(shape));
        paintHandleOneByOne(&painter, shape, point, active, true, m_zoom);
    }
    QImage drawn = blankPicture();
    {
        QPainter painter(&drawn);
        painter.setTransform(transformOf(shape));
        shape->paintPointHandle(&painter, point, active, false, handleStyle());
    }
    const QString fault = viewpictures::difference(drawn, expected, QRect(QPoint(), PictureSize));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestHandlePainter::viewShowsHandlesAsDrawnOneByOne_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("tool");
    QTest::newRow("50 %") << 0.5f << int(SketchToolTypeSelect);
    QTest::newRow("100 %") << 1.0f << int(SketchToolTypeSelect);
    QTest::newRow("300 %") << 3.0f << int(SketchToolTypeSelect);
    QTest::newRow("the resize tool: none") << 1.0f << int(SketchToolTypeResize);
}

// The view's repaint draws the handles of so many selected shapes in bands
// on the worker threads, and those of a selected member inside its group's
// paint of the page, from the style it hands over. They look as the
// handles drawn one by one from the view's zoom and tool as they are now.
void TestHandlePainter::viewShowsHandlesAsDrawnOneByOne()
{
    QFETCH(float, zoom);
    QFETCH(int, tool);
    buildCrowd(true, zoom, 90);
    // A group on top with one of its two members selected.
    SketchLayer *layer = m_view->currentLayer();
    const QList<SketchShape *> members = {m_shapes.takeLast(), m_shapes.takeLast()};
    for (SketchShape *member : members) {
        member->setSelected(false);
        layer->shapes().removeOne(member);
    }
    SketchGroup *group = groupShapes(layer, members);
    group->setSelected(false);
    members.first()->setSelected(true);
    m_view->setCurrentTool(tool, false);

    QImage shown = viewpictures::blankImage(m_view->size());
    m_view->render(&shown);

    QList<SketchShape *> selected = {members.first()};
    selected += m_shapes;
    for (SketchShape *shape : qAsConst(selected))
        shape->setSelected(false);
    QImage expected = viewpictures::blankImage(m_view->size());
    m_view->render(&expected);
    {
        QPainter painter(&expected);
        // Clipped, as the view's painters are: the raster engine blends the
        // antialiased edges a level apart without a clip.
        painter.setClipRegion(QRegion(m_view->rect()));
        // The member's handles lie in the page, under the shapes' own.
        for (SketchShape *shape : qAsConst(selected)) {
            if (m_view->currentToolType() == SketchToolTypeResize)
                break;
            // A member is painted under the group's transform moved to its
            // box, as the group paints it.
            QTransform transform = m_view->shapeTransform(shape);
            if (shape->group() == group) {
                transform = m_view->viewTransform();
                transform.translate(group->boundingRect().x(), group->boundingRect().y());
                transform = shape->rotation() * transform;
            }
            painter.setTransform(transform);
            const QList<SketchPoint *> &points = qAsConst(*shape).points();
            for (int i = 0; i < points.size(); ++i)
                paintHandleOneByOne(&painter, shape, points.at(i), i == shape->activeHandle() - SketchHandleFirstPoint,
                                    true, m_view->zoom());
        }
    }
    // The scroll bars lie over the page and its handles.
    const QString fault = viewpictures::difference(shown, expected, viewpictures::pageViewport(*m_view));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The ring round a tool's highlighted point belongs to a view; the style of
// no view draws the handle alone.
void TestHandlePainter::noRingForNoView()
{
    buildCrowd(true, 1.0f);
    SketchShape *shape = m_shapes.first();
    SketchPoint *point = shape->points().first();
    const auto drawn = [&](const HandleStyle &style, bool ring) {
        QImage picture = blankPicture();
        QPainter painter(&picture);
        painter.setTransform(transformOf(shape));
        shape->paintPointHandle(&painter, point, false, ring, style);
        return picture;
    };
    const QImage handleAlone = drawn(m_view->handleStyle(), false);
    QVERIFY(drawn(m_view->handleStyle(), true) != handleAlone);
    QCOMPARE(drawn(HandleStyle(), true), handleAlone);
}

void TestHandlePainter::handlesAtDeviceRatioAreSnappedToDevicePixels_data()
{
    QTest::addColumn<qreal>("ratio");
    // The ratio is the picture's own (a painter on a high-density window),
    // not part of the transform (the view's picture kept at device pixels).
    QTest::addColumn<bool>("ofPicture");
    QTest::addColumn<float>("zoom");
    // A band of rows of the device pixels, of a picture without a ratio of
    // its own; null for the whole picture.
    QTest::addColumn<QRect>("area");

    QTest::newRow("200 %") << 2.0 << false << 1.0f << QRect();
    QTest::newRow("150 %") << 1.5 << false << 1.0f << QRect();
    QTest::newRow("125 %, 50 % zoom") << 1.25 << false << 0.5f << QRect();
    QTest::newRow("200 %, 20 % zoom: wide pens") << 2.0 << false << 0.2f << QRect();
    QTest::newRow("200 %, 300 % zoom: hairlines") << 2.0 << false << 3.0f << QRect();
    QTest::newRow("200 %, a band of rows") << 2.0 << false << 1.0f << QRect(0, 121, 480, 75);
    QTest::newRow("150 %, a thin band") << 1.5 << false << 1.0f << QRect(0, 130, 360, 3);
    QTest::newRow("200 % of the picture") << 2.0 << true << 1.0f << QRect();
}

// A shape draws its own handles (a selected member inside its group's
// paint) under the painter's transform as it is, which the blits in device
// pixels change in between.
void TestHandlePainter::shapeDrawsItsHandlesAtDeviceRatio()
{
    buildCrowd(true, 1.0f);
    const QTransform toDevice = QTransform::fromScale(2.0, 2.0);
    const QRect band(0, 100, 480, 160);
    const auto drawn = [&](bool throughShape) {
        QImage picture(PictureSize * 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(200, 220, 240));
        QPainter painter(&picture);
        // A band's rows: the shape leaves out the handles beyond them.
        painter.setClipRect(band);
        for (SketchShape *shape : qAsConst(m_shapes)) {
            painter.setTransform(transformOf(shape) * toDevice);
            if (throughShape)
                shape->paintHandles(&painter, handleStyle());
            else
                HandlePainter(&painter, handleStyle(), band).paintHandles(shape, transformOf(shape) * toDevice);
        }
        return picture;
    };
    const QImage expected = drawn(false);
    const QString fault = viewpictures::difference(drawn(true), expected, expected.rect());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// At a device ratio other than 1 a handle is its look drawn once and copied
// to the device pixel corner nearest its centre: each looks as the handle
// drawn on its own there, within the rounding of blending it in one step
// rather than its fill and its rim apart; a turned shape's handles are drawn
// as they always were. A band of rows gets the very pixels of the whole
// picture: the worker threads' bands meet without a seam.
void TestHandlePainter::handlesAtDeviceRatioAreSnappedToDevicePixels()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, ofPicture);
    QFETCH(float, zoom);
    QFETCH(QRect, area);
    buildCrowd(true, zoom);
    const QTransform toDevice = QTransform::fromScale(ratio, ratio);
    const QSize deviceSize = (QSizeF(PictureSize) * ratio).toSize();
    const auto blank = [&] {
        QImage picture(deviceSize, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(200, 220, 240));
        if (ofPicture)
            picture.setDevicePixelRatio(ratio);
        return picture;
    };
    // The picture's transform to its device pixels is the ratio's scale.
    const auto placed = [&](SketchShape *shape) { return ofPicture ? transformOf(shape) : transformOf(shape) * toDevice; };
    const auto batched = [&](const QRect &rows) {
        QImage picture = blank();
        QPainter painter(&picture);
        if (!rows.isNull())
            painter.setClipRect(rows);
        {
            HandlePainter handles(&painter, handleStyle(), rows);
            for (SketchShape *shape : qAsConst(m_shapes))
                handles.paintHandles(shape, placed(shape));
        }
        painter.end();
        picture.setDevicePixelRatio(1.0);
        return picture;
    };

    QImage expected = blank();
    {
        QPainter painter(&expected);
        if (!area.isNull())
            painter.setClipRect(area);
        for (SketchShape *shape : qAsConst(m_shapes)) {
            const QTransform shapeToDevice = transformOf(shape) * toDevice;
            const bool turned = shapeToDevice.type() > QTransform::TxScale;
            const QList<SketchPoint *> &points = qAsConst(*shape).points();
            for (int i = 0; i < points.size(); ++i) {
                const SketchPoint *point = points.at(i);
                const QPointF centre = shapeToDevice.map(point->toPointF());
                const QPointF corner(std::floor(centre.x() + 0.5), std::floor(centre.y() + 0.5));
                // Drawn at the zoom in device pixels, its centre on the corner.
                QTransform snapped = QTransform::fromScale(shapeToDevice.m11(), shapeToDevice.m22());
                snapped *= QTransform::fromTranslate(corner.x(), corner.y());
                if (ofPicture)
                    snapped *= QTransform::fromScale(1.0 / ratio, 1.0 / ratio);
                painter.setTransform(turned ? placed(shape) : snapped);
                const QPointF origin;
                paintHandleOneByOne(&painter, shape, point, i == shape->activeHandle() - SketchHandleFirstPoint, true,
                                    m_zoom, turned ? nullptr : &origin);
            }
        }
    }
    expected.setDevicePixelRatio(1.0);
    const QImage drawn = batched(area);
    QString fault = viewpictures::difference(drawn, expected, QRect(QPoint(), deviceSize), 2);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    if (!area.isNull()) {
        fault = viewpictures::difference(drawn, batched(QRect()), area);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

QTEST_MAIN(TestHandlePainter)
#include "tst_handlepainter.moc"
