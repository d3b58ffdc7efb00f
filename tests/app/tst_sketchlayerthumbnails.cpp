// The layers panel's thumbnails as pictures: a thumbnail looks like its
// layer exported and brought down to the thumbnail's size, on the crowded
// generated pages the benchmarks draw and on a page of a few large shapes;
// made on a worker it is the picture made at once, a later change
// supersedes a making under way, a making outlives nothing it painted, and
// random edits, undos, redos, pastes and deletions between its batches make
// it read no shape that has left its layer.
#include "bench/generatedpage.h"
#include "support/crowdedpage.h"
#include "support/extraseeds.h"
#include "support/history.h"
#include "support/livecounts.h"
#include "support/poolblocker.h"
#include "support/shapes.h"

#include "app/sketchlayerthumbnails.h"
#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandplace.h"
#include "commands/sketchcommandremove.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "model/render/fittedshapes.h"
#include "model/render/pagerenderer.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchgroup.h"
#include "model/sketchshape.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtMath>
#include <QThreadPool>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>

namespace {

const QSize Paper(842, 595);
// The thumbnail's box in the layers panel: a cell of 22 less 2 all round.
const QRectF Box(0, 0, 18, 18);

// Layers of shapes heaped over the paper as the benchmarks' page has them:
// boxes, ellipses, bubbles with text and curved paths, strokes 1 to 3 wide
// in every colour.
void fillGenerated(SketchDocument *document, int layers, int shapesPerLayer)
{
    document->clearLayers();
    for (int i = 0; i < layers; ++i) {
        auto *layer = new SketchLayer(document, QString("Layer%1").arg(i + 1));
        document->layers().append(layer);
        generatedpage::fillLayer(layer, shapesPerLayer, Paper, 20240601 + quint32(i));
    }
}

// A few shapes over most of the paper, in black outlines a unit wide but
// for a 3-wide ellipse and a 2-wide bubble and line.
void fillLarge(SketchDocument *document)
{
    document->clearLayers();
    auto *back = new SketchLayer(document, "Back");
    auto *front = new SketchLayer(document, "Front");
    document->layers() << back << front;
    addBox(back, 40, 30, 460, 370, QColor("#3a7bd5"));
    SketchShape *ellipse = makeEllipse(back, QRectF(300, 60, 500, 500));
    ellipse->setFill(SkinBrush(QColor("#f7b733"), QColor("#fc4a1a"), true));
    ellipse->setStroke(SketchStroke(Qt::black, 3, SketchStrokeRound));
    SketchShape *bubble = makeBubble(front, QRectF(100, 300, 300, 150), 4, QPointF(250, 520));
    bubble->setFill(SkinBrush(QColor(Qt::white)));
    bubble->setStroke(SketchStroke(Qt::black, 2, SketchStrokeRound));
    bubble->setText("Hey!");
    SketchShape *line = makePath(front, {{60, 560}, {200, 480}, {420, 570}, {700, 500}, {820, 580}}, false, true);
    line->setStroke(SketchStroke(Qt::black, 2, SketchStrokeRound));
    addBox(front, 600, 40, 220, 160, QColor("#11998e"));
}

// The layer's thumbnail as the panel shows it: over a white box.
QImage thumbnailOf(const SketchLayer *layer)
{
    SketchLayerThumbnails thumbnails(nullptr);
    QImage image(Box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        thumbnails.paint(&painter, Box, layer);
    }
    thumbnails.makeWanted();
    {
        QPainter painter(&image);
        thumbnails.paint(&painter, Box, layer);
    }
    return image;
}

// The thumbnail as the panel shows it at the device pixel ratio given, over
// a white box, from what the thumbnails hold now; asks for a picture when
// theirs is missing or out of date.
QImage shownThumbnail(SketchLayerThumbnails &thumbnails, const SketchLayer *layer, qreal ratio = 1.0)
{
    QImage image((QSizeF(Box.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    thumbnails.paint(&painter, Box, layer);
    return image;
}

// A crowded layer of every look the painting treats apart, with the text of
// a shape and of a group member left out as the in-place editor has it.
SketchLayer *fillEveryLook(SketchDocument *document, int shapes)
{
    crowdedpage::fill(document, Paper, shapes, 20240613);
    SketchLayer *layer = document->layers().first();
    bool shapeLeft = false;
    bool memberLeft = false;
    for (SketchShape *shape : layer->shapes()) {
        if (!shapeLeft && !shape->isGroup() && !shape->text().isEmpty()) {
            shape->setPaintsText(false);
            shapeLeft = true;
        }
        if (!memberLeft && shape->isGroup()) {
            for (SketchShape *member : static_cast<SketchGroup *>(shape)->shapes()) {
                if (!member->text().isEmpty()) {
                    member->setPaintsText(false);
                    memberLeft = true;
                    break;
                }
            }
        }
    }
    return layer;
}

// The picture made at once from the shapes themselves, as it was made
// before the workers made it.
QImage madeAtOnce(const SketchLayer *layer, qreal ratio)
{
    SketchLayerThumbnails thumbnails(nullptr);
    shownThumbnail(thumbnails, layer, ratio);
    thumbnails.makeWanted();
    return shownThumbnail(thumbnails, layer, ratio);
}

// Runs an action when the thumbnails have handled so many of their own
// events: input that comes in between two of them.
class BetweenEvents : public QObject
{
public:
    BetweenEvents(QObject *thumbnails, int count, std::function<void()> action)
        : m_thumbnails(thumbnails),
          m_count(count),
          m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    bool done = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_thumbnails && event->type() >= QEvent::User && !done && m_count-- == 0) {
            done = true;
            m_action();
        }
        return false;
    }

private:
    QObject *m_thumbnails;
    int m_count;
    std::function<void()> m_action;
};

// Random steps on a document of several crowded layers, each pushed as the
// window's commands push it, so that the history deletes what it drops:
// edits of a few shapes or of a long stretch of them, pastes of a few
// shapes or of a whole layer, deletions, steps back and forth in the
// history, changes of the stacking order, groups and their undoing, and
// new, deleted and duplicated layers.
class RandomSteps
{
public:
    RandomSteps(SketchDocumentView *view, quint32 seed)
        : m_view(view),
          m_random(seed)
    {
    }

    int bounded(int bound) { return int(m_random.bounded(bound)); }

    // Three layers of 300 to 1,300 shapes: two to six runs of up to 256, so
    // that a making of a whole layer copies them in one to three batches.
    void fill()
    {
        SketchDocument *document = m_view->document();
        document->clearLayers();
        for (int i = 0; i < 3; ++i)
            document->layers().append(newLayer(300 + bounded(1000)));
        m_view->setCurrentLayer(document->layers().first(), false);
    }

    // One step; its name, for a failure's message.
    QString step()
    {
        switch (bounded(16)) {
        case 0:
        case 1:
            return editSome();
        case 2:
            return editStretch();
        case 3:
        case 4:
            return paste();
        case 5:
        case 6:
            return deleteSome();
        case 7:
        case 8:
        case 9:
            return undo();
        case 10:
            return redo();
        case 11:
            return place();
        case 12:
            return groupOrUngroup();
        case 13:
            m_view->commandManager()->push(new SketchCommandAdd(m_view, newLayer(bounded(400))), "newLayer");
            return "new layer";
        case 14:
            return deleteLayer();
        default:
            m_view->commandManager()->push(new SketchCommandAdd(m_view, someLayer()->clone()), "duplicateLayer");
            return "duplicate layer";
        }
    }

private:
    SketchLayer *newLayer(int shapes)
    {
        auto *layer = new SketchLayer(m_view->document(), QString("Layer%1").arg(bounded(1000)));
        generatedpage::fillLayer(layer, shapes, Paper, m_random.generate());
        return layer;
    }

    SketchLayer *someLayer()
    {
        const QList<SketchLayer *> &layers = m_view->document()->layers();
        return layers.at(bounded(layers.size()));
    }

    // Up to `most` shapes of the layer, at random or as one stretch.
    QList<SketchShape *> someShapes(const SketchLayer *layer, int most)
    {
        const QList<SketchShape *> &shapes = layer->shapes();
        if (shapes.isEmpty())
            return {};
        const int count = 1 + bounded(qMin(most, shapes.size()));
        if (bounded(2) == 0) {
            const int first = bounded(shapes.size() - count + 1);
            return shapes.mid(first, count);
        }
        QList<SketchShape *> picked;
        for (int i = 0; i < count; ++i) {
            SketchShape *shape = shapes.at(bounded(shapes.size()));
            if (!picked.contains(shape))
                picked.append(shape);
        }
        return picked;
    }

    // The shapes selected in the layer made current, as clicks select them.
    void select(SketchLayer *layer, const QList<SketchShape *> &shapes)
    {
        m_view->setCurrentLayer(layer, false);
        m_view->clearSelection();
        for (SketchShape *shape : shapes) {
            shape->setActiveHandle(SketchHandleInside);
            shape->setSelected(true);
        }
    }

    // One edit of the shapes as one step.
    void update(const QList<SketchShape *> &shapes, const QString &text, const std::function<void(SketchShape *)> &edit)
    {
        if (shapes.isEmpty())
            return;
        auto *command = new SketchCommandUpdate(m_view, shapes);
        for (SketchShape *shape : shapes)
            edit(shape);
        m_view->commandManager()->push(command, text);
    }

    QString editSome()
    {
        const QList<SketchShape *> shapes = someShapes(someLayer(), 40);
        const QColor colour = QColor::fromRgb(m_random.generate() & 0xffffff);
        const float dx = float(bounded(41) - 20);
        update(shapes, "moveSelection", [&](SketchShape *shape) {
            shape->setFill(SkinBrush(colour));
            shape->translate(dx, 0);
        });
        return QString("edit of %1").arg(shapes.size());
    }

    QString editStretch()
    {
        const QList<SketchShape *> shapes = someShapes(someLayer(), 600);
        const float opacity = float(20 + bounded(80)) / 100.0f;
        update(shapes, "changeShapeOpacity", [opacity](SketchShape *shape) { shape->setOpacity(opacity); });
        return QString("opacity of %1").arg(shapes.size());
    }

    QString paste()
    {
        SketchLayer *from = someLayer();
        const QList<SketchShape *> shapes = bounded(4) == 0 ? from->shapes() : someShapes(from, 300);
        select(from, shapes);
        m_view->copy();
        m_view->setCurrentLayer(someLayer(), false);
        m_view->paste();
        return QString("paste of %1").arg(shapes.size());
    }

    QString deleteSome()
    {
        SketchLayer *layer = someLayer();
        const QList<SketchShape *> shapes = someShapes(layer, 700);
        select(layer, shapes);
        m_view->deleteSelection();
        return QString("delete of %1").arg(shapes.size());
    }

    QString undo()
    {
        const int steps = 1 + bounded(3);
        for (int i = 0; i < steps; ++i)
            undoOnce(m_view);
        return QString("undo %1").arg(steps);
    }

    QString redo()
    {
        const int steps = 1 + bounded(2);
        for (int i = 0; i < steps; ++i)
            m_view->commandManager()->redo();
        return QString("redo %1").arg(steps);
    }

    QString place()
    {
        SketchLayer *layer = someLayer();
        select(layer, someShapes(layer, 300));
        const auto kind = SketchPlaceKind(bounded(4));
        m_view->placeSelection(kind);
        return QString("place %1").arg(int(kind));
    }

    QString groupOrUngroup()
    {
        SketchLayer *layer = someLayer();
        QList<SketchShape *> groups;
        for (SketchShape *shape : layer->shapes()) {
            if (shape->isGroup())
                groups.append(shape);
        }
        if (!groups.isEmpty() && bounded(2) == 0) {
            select(layer, {groups.at(bounded(groups.size()))});
            m_view->unGroupSelection();
            return "ungroup";
        }
        select(layer, someShapes(layer, 200));
        m_view->groupSelection();
        return "group";
    }

    QString deleteLayer()
    {
        if (m_view->document()->layers().size() < 2)
            return "no layer deleted";
        m_view->commandManager()->push(new SketchCommandRemove(m_view, QList<SketchLayer *>{someLayer()}),
                                       "deleteLayer");
        return "delete layer";
    }

    SketchDocumentView *m_view;
    QRandomGenerator m_random;
};

// Asks for the picture of every layer of the document, as the panel's
// repaint does, and hands the thumbnails turns of the event loop until
// every one is made; false when that takes more turns than any making can.
bool settle(SketchLayerThumbnails &thumbnails, QThreadPool &pool, const SketchDocument *document)
{
    for (int turn = 0; turn < 2000; ++turn) {
        for (const SketchLayer *layer : document->layers())
            shownThumbnail(thumbnails, layer);
        if (!thumbnails.hasWanted())
            return true;
        pool.waitForDone(20000);
        QCoreApplication::sendPostedEvents(&thumbnails, 0);
    }
    return false;
}

// The largest of the three mean differences per channel, in levels, between
// the thumbnail and the layer's export brought down to the same pixels by a
// smooth scaling, over the thumbnail's pixels that lie wholly on the paper
// (the export shows nothing beyond it).
double meanDifference(SketchDocument *document, int layerIndex)
{
    const SketchLayer *layer = document->layers().at(layerIndex);
    const QImage thumbnail = thumbnailOf(layer);
    QTransform toBox;
    float scale = 1.0f;
    if (!FittedShapes::fit(Box, layer->shapes(), &toBox, &scale))
        return 255.0;
    QRectF shapes;
    for (const SketchShape *shape : layer->shapes())
        shapes |= shape->rotation().mapRect(shape->boundingRect());
    const QRectF onPaper = toBox.mapRect(shapes & QRectF(QPointF(0, 0), QSizeF(Paper)));
    const QRect pixels(QPoint(qCeil(onPaper.left()), qCeil(onPaper.top())),
                       QPoint(qFloor(onPaper.right()) - 1, qFloor(onPaper.bottom()) - 1));
    if (pixels.isEmpty())
        return 255.0;

    const QImage exported = document->renderLayerToImage(layerIndex, false, "PNG", PageRenderer());
    QTransform toExport;
    float exportScale = 1.0f;
    if (!document->fittedTransform(QRectF(exported.rect()), &toExport, &exportScale))
        return 255.0;
    const QRect source = (toBox.inverted() * toExport).mapRect(QRectF(pixels)).toRect();
    QImage cut(source.size(), QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::white);
    QPainter(&cut).drawImage(-source.topLeft(), exported);
    const QImage expected = cut.scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    std::array<double, 3> sums = {0.0, 0.0, 0.0};
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb shown = thumbnail.pixel(pixels.left() + x, pixels.top() + y);
            const QRgb wanted = expected.pixel(x, y);
            sums[0] += qAbs(qRed(shown) - qRed(wanted));
            sums[1] += qAbs(qGreen(shown) - qGreen(wanted));
            sums[2] += qAbs(qBlue(shown) - qBlue(wanted));
        }
    }
    return *std::max_element(sums.begin(), sums.end()) / (pixels.width() * pixels.height());
}

} // namespace

class TestSketchLayerThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void looksLikeItsLayerMadeSmall_data();
    void looksLikeItsLayerMadeSmall();
    void madeOnAWorkerAsMadeAtOnce_data();
    void madeOnAWorkerAsMadeAtOnce();
    void aLaterChangeSupersedesAMaking();
    void aChangeWhileCopyingBeginsAnew();
    void madeAgainForAnotherRatio();
    void aMakingOutlivesNothing_data();
    void aMakingOutlivesNothing();
    void randomStepsBetweenBatches_data();
    void randomStepsBetweenBatches();
};

void TestSketchLayerThumbnails::looksLikeItsLayerMadeSmall_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("shapesPerLayer");
    // The generated pages of 1,000 and 10,000 shapes, in two layers; of the
    // page of 100,000 one layer, the other being its like.
    QTest::newRow("the 1,000-shape page") << 2 << 500;
    QTest::newRow("the 10,000-shape page") << 2 << 5000;
    QTest::newRow("a layer of the 100,000-shape page") << 1 << 50000;
    QTest::newRow("a few large shapes") << 2 << 0;
}

// Strokes 1 to 3 wide are a fiftieth of a pixel or so in a thumbnail of
// the page: they shade it as little as they cover it. Widened to a pixel,
// as a zoom below 1 widens thin lines, they showed a crowded layer as a box
// in the strokes' colour and large shapes with thick outlines.
void TestSketchLayerThumbnails::looksLikeItsLayerMadeSmall()
{
    QFETCH(int, layers);
    QFETCH(int, shapesPerLayer);
    SketchDocument document(nullptr);
    document.setPaperSize(Paper);
    if (shapesPerLayer > 0)
        fillGenerated(&document, layers, shapesPerLayer);
    else
        fillLarge(&document);
    QCOMPARE(document.layers().size(), layers);
    for (int i = 0; i < document.layers().size(); ++i) {
        const double difference = meanDifference(&document, i);
        QVERIFY2(difference <= 24.0, qPrintable(QString("%1: %2 levels in the mean")
                                                     .arg(document.layers().at(i)->name())
                                                     .arg(difference, 0, 'f', 1)));
    }
}

void TestSketchLayerThumbnails::madeOnAWorkerAsMadeAtOnce_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("edited");
    QTest::newRow("at ratio 1") << 1.0 << false;
    QTest::newRow("at ratio 2") << 2.0 << false;
    QTest::newRow("at ratio 1.5") << 1.5 << false;
    QTest::newRow("a run painted again after an edit") << 1.0 << true;
}

// The workers paint copies of the shapes, taken while the shapes may go on
// changing: the picture they make is the one made at once from the shapes
// themselves, pixel for pixel, with every look the painting treats apart
// (gradients, picture fills, blur, turned shapes and groups, text shown and
// text left out).
void TestSketchLayerThumbnails::madeOnAWorkerAsMadeAtOnce()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, edited);
    SketchDocument document(nullptr);
    SketchLayer *layer = fillEveryLook(&document, 700);
    SketchLayerThumbnails thumbnails(nullptr);
    shownThumbnail(thumbnails, layer, ratio);
    QVERIFY(thumbnails.hasWanted());
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails.hasWanted(), 20000);
    QCOMPARE(thumbnails.paintedShapeCount(), qint64(layer->shapes().size()));
    if (edited) {
        SketchShape *shape = layer->shapes().at(400);
        shape->setFill(SkinBrush(QColor(Qt::darkGreen)));
        shape->setOpacity(0.7f);
        shownThumbnail(thumbnails, layer, ratio);
        QTRY_VERIFY_WITH_TIMEOUT(!thumbnails.hasWanted(), 20000);
        QCOMPARE(thumbnails.paintedShapeCount(), qint64(layer->shapes().size() + 256));
    }
    const QImage made = shownThumbnail(thumbnails, layer, ratio);
    QVERIFY(!made.isNull());
    QVERIFY(made != QImage(made.size(), made.format()));
    QCOMPARE(made, madeAtOnce(layer, ratio));
}

// A change while a making waits for a worker supersedes it: the making
// asked for later is the one shown, and the earlier one never paints into
// the picture (its shapes are not counted).
void TestSketchLayerThumbnails::aLaterChangeSupersedesAMaking()
{
    SketchDocument document(nullptr);
    SketchLayer *layer = fillEveryLook(&document, 600);
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    SketchLayerThumbnails thumbnails(nullptr, &pool);
    shownThumbnail(thumbnails, layer);
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails.hasWanted(), 20000);
    const qint64 whole = thumbnails.paintedShapeCount();
    const QImage before = shownThumbnail(thumbnails, layer);

    PoolBlocker blocker(&pool);
    // A shape of the first run that shows in the thumbnail: the eleventh
    // lies wholly under others on the page, and, since the picture fills
    // above it are filled as paths, in the thumbnail too.
    SketchShape *shape = layer->shapes().at(43);
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::black)}) {
        shape->setFill(SkinBrush(colour));
        // Out of date, the picture shows what the shapes showed before.
        QCOMPARE(shownThumbnail(thumbnails, layer), before);
        QCoreApplication::sendPostedEvents(&thumbnails, 0);
        QVERIFY(thumbnails.isMaking());
    }
    blocker.release();
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails.hasWanted(), 20000);
    // One run of 256 shapes, painted once.
    QCOMPARE(thumbnails.paintedShapeCount(), whole + 256);
    const QImage after = shownThumbnail(thumbnails, layer);
    QVERIFY(after != before);
    QCOMPARE(after, madeAtOnce(layer, 1.0));
}

// The shapes of a crowded layer are copied a batch of runs at a time, and
// input may change them between two batches: the making then begins anew,
// and the picture shown is the layer as it ended, not a mix of the two.
void TestSketchLayerThumbnails::aChangeWhileCopyingBeginsAnew()
{
    SketchDocument document(nullptr);
    SketchLayer *layer = fillEveryLook(&document, 1500);
    SketchLayerThumbnails thumbnails(nullptr);
    shownThumbnail(thumbnails, layer);
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails.hasWanted(), 20000);
    for (SketchShape *shape : layer->shapes())
        shape->setOpacity(0.5f);
    // After the making's beginning and its first batch, which holds the
    // first run: every shape of that run made black.
    const QList<SketchShape *> firstRun = layer->shapes().mid(0, 256);
    BetweenEvents change(&thumbnails, 2, [firstRun]() {
        for (SketchShape *shape : firstRun)
            shape->setFill(SkinBrush(QColor(Qt::black)));
    });
    shownThumbnail(thumbnails, layer);
    QTRY_VERIFY_WITH_TIMEOUT(change.done && !thumbnails.hasWanted(), 20000);
    QCOMPARE(shownThumbnail(thumbnails, layer), madeAtOnce(layer, 1.0));
}

// A window moved to a screen of another device pixel ratio wants every
// picture at that ratio: it is made again, though the shapes stayed as they
// were, and back on the first screen once more.
void TestSketchLayerThumbnails::madeAgainForAnotherRatio()
{
    SketchDocument document(nullptr);
    SketchLayer *layer = fillEveryLook(&document, 300);
    SketchLayerThumbnails thumbnails(nullptr);
    for (qreal ratio : {1.0, 2.0, 1.0}) {
        shownThumbnail(thumbnails, layer, ratio);
        QVERIFY(thumbnails.hasWanted());
        QTRY_VERIFY_WITH_TIMEOUT(!thumbnails.hasWanted(), 20000);
        QCOMPARE(shownThumbnail(thumbnails, layer, ratio), madeAtOnce(layer, ratio));
    }
}

void TestSketchLayerThumbnails::aMakingOutlivesNothing_data()
{
    QTest::addColumn<QString>("going");
    QTest::addColumn<bool>("waiting");
    for (const char *going : {"the thumbnails", "the layer", "the document"}) {
        QTest::newRow(qPrintable(QString("%1 going, the making waiting").arg(going))) << QString(going) << true;
        QTest::newRow(qPrintable(QString("%1 going, the making running").arg(going))) << QString(going) << false;
    }
}

// The thumbnails, the layer or its document may go while a making waits
// for a worker or runs on one: the making touches none of them, the
// thumbnails going wait for one running, and every copy it painted is
// deleted (the sanitizers watch the rest).
void TestSketchLayerThumbnails::aMakingOutlivesNothing()
{
    QFETCH(QString, going);
    QFETCH(bool, waiting);
    const LiveCounts before;
    {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        auto document = std::make_unique<SketchDocument>(nullptr);
        SketchLayer *layer = fillEveryLook(document.get(), 1500);
        auto thumbnails = std::make_unique<SketchLayerThumbnails>(nullptr, &pool);
        std::unique_ptr<PoolBlocker> blocker(waiting ? new PoolBlocker(&pool) : nullptr);
        shownThumbnail(*thumbnails, layer);
        QCoreApplication::sendPostedEvents(thumbnails.get(), 0);
        QVERIFY(thumbnails->isMaking());
        if (going == "the thumbnails") {
            thumbnails.reset();
        } else if (going == "the layer") {
            document->layers().removeOne(layer);
            delete layer;
        } else {
            document.reset();
        }
        if (blocker)
            blocker->release();
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
        if (thumbnails) {
            QVERIFY(!thumbnails->hasWanted());
            QCOMPARE(thumbnails->paintedShapeCount(), qint64(0));
        }
    }
    QVERIFY2(liveCountsChange(before).isEmpty(), qPrintable(liveCountsChange(before)));
}

void TestSketchLayerThumbnails::randomStepsBetweenBatches_data()
{
    extraseeds::addSeedTable({1u, 7u, 2024u, 31337u});
}

// Random edits, undos, redos, pastes and deletions on several crowded
// layers, each coming in after a random number of the thumbnails' turns of
// the event loop (a making begun, a batch of shapes copied, a making ended
// taken), as input comes in between them. Shapes leave a layer between two
// batches of its making, and are deleted with the history undone: no batch
// reads a shape that is not in its layer at that moment (the sanitizers
// watch), and whenever the input rests, every layer's picture is the one
// made at once from the layer as it is.
void TestSketchLayerThumbnails::randomStepsBetweenBatches()
{
    QFETCH(quint32, seed);
    const int rounds = 120;
    const LiveCounts before;
    {
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        SketchDocumentView view;
        RandomSteps random(&view, seed);
        random.fill();
        SketchLayerThumbnails thumbnails(nullptr, &pool);
        QStringList steps;
        for (int round = 0; round < rounds; ++round) {
            // The panel repainted, now and then on a screen of another
            // density, which wants every picture anew.
            const qreal ratio = random.bounded(8) == 0 ? 2.0 : 1.0;
            for (const SketchLayer *layer : view.document()->layers())
                shownThumbnail(thumbnails, layer, ratio);
            const int turns = random.bounded(4);
            for (int turn = 0; turn < turns; ++turn) {
                // Now and then the worker is done by the next turn.
                if (random.bounded(3) == 0)
                    pool.waitForDone(20000);
                QCoreApplication::sendPostedEvents(&thumbnails, 0);
            }
            steps.append(random.step());
            if (round % 40 != 39)
                continue;
            const QString where = QString("round %1 after %2").arg(round).arg(steps.mid(steps.size() - 6).join(", "));
            QVERIFY2(settle(thumbnails, pool, view.document()), qPrintable(where));
            for (const SketchLayer *layer : view.document()->layers())
                QVERIFY2(shownThumbnail(thumbnails, layer) == madeAtOnce(layer, 1.0),
                         qPrintable(QString("%1: the picture of %2").arg(where, layer->name())));
        }
    }
    QVERIFY2(liveCountsChange(before).isEmpty(), qPrintable(liveCountsChange(before)));
}

QTEST_MAIN(TestSketchLayerThumbnails)
#include "tst_sketchlayerthumbnails.moc"
