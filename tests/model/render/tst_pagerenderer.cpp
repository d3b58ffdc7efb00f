// The page renderer: culled and banded renders of crowded pages against the
// plain single-threaded paint of every shape, on fresh documents (so that
// the renderer itself fills the caches the bands read) and through the
// document's exports.
#include "support/allprocessors.h"
#include "support/crowdedpage.h"
#include "support/extraseeds.h"
#include "support/heapbytes.h"
#include "support/livecounts.h"
#include "support/oneprocessor.h"
#include "support/pixels.h"
#include "support/warmpool.h"

#include "app/sketchlayerthumbnails.h"
#include "editor/sketchdocumentview.h"
#include "model/render/fittedshapes.h"
#include "model/render/pagerenderer.h"
#include "model/render/sharedtasks.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchgroup.h"
#include "model/sketchslice.h"

#include <QPainter>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>


namespace {

constexpr int kShapes = 400;

// Where two pictures of one size differ: the largest channel difference and
// how many pixels differ at all.
struct Difference
{
    int largest = 0;
    int pixels = 0;
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference difference;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int d = qMax(qMax(qAbs(qRed(p[column]) - qRed(q[column])), qAbs(qGreen(p[column]) - qGreen(q[column]))),
                               qMax(qAbs(qBlue(p[column]) - qBlue(q[column])), qAbs(qAlpha(p[column]) - qAlpha(q[column]))));
            difference.largest = qMax(difference.largest, d);
            difference.pixels += d > 0 ? 1 : 0;
        }
    }
    return difference;
}

// A view holding a fresh crowded page: nothing painted, no cache filled.
std::unique_ptr<SketchDocumentView> crowdedView(const QSize &paper, quint32 seed, int shapes = kShapes)
{
    auto view = std::make_unique<SketchDocumentView>(nullptr);
    crowdedpage::fill(view->document(), paper, shapes, seed);
    return view;
}

QImage referencePage(const QSize &paper, quint32 seed, int shapes = kShapes)
{
    return crowdedView(paper, seed, shapes)->document()->renderToImage(true, "PNG", PageRenderer::reference());
}

// The shapes and, inside groups, their members.
QList<SketchShape *> everyShape(const QList<SketchShape *> &shapes)
{
    QList<SketchShape *> all;
    for (SketchShape *shape : shapes) {
        all.append(shape);
        if (shape->isGroup())
            all += everyShape(static_cast<SketchGroup *>(shape)->shapes());
    }
    return all;
}

int keptOutlines(const QList<SketchShape *> &shapes)
{
    int kept = 0;
    for (const SketchShape *shape : everyShape(shapes))
        kept += shape->keepsOutline() ? 1 : 0;
    return kept;
}

int keptTextOutlines(const QList<SketchShape *> &shapes)
{
    int kept = 0;
    for (const SketchShape *shape : everyShape(shapes))
        kept += shape->keepsTextOutlines() ? 1 : 0;
    return kept;
}

// The blurred pictures are kept by design, whatever paints them.
qint64 blurPictureBytes(const QList<SketchShape *> &shapes)
{
    qint64 bytes = 0;
    for (const SketchShape *shape : everyShape(shapes)) {
        if (const QImage *image = shape->cachedBlurImage())
            bytes += image->sizeInBytes();
    }
    return bytes;
}

// The paints other than the view's own, by name, of the view's page.
void paintTheWay(const QString &way, SketchDocumentView *view)
{
    SketchDocument *document = view->document();
    const QList<SketchShape *> shapes = document->layers().first()->shapes();
    if (way == "page") {
        document->renderToImage(true, "PNG");
    } else if (way == "layer") {
        document->renderLayerToPixmap(0, false, "JPG");
    } else if (way == "shapes") {
        document->renderShapesToPixmap(shapes.mid(0, 300), false, "PNG");
    } else if (way == "slices") {
        document->slicePixmaps();
    } else if (way == "print") {
        QImage sheet(document->paperSize(), QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::white);
        view->print(&sheet);
    } else if (way == "thumbnail") {
        QImage cell(22, 22, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::white);
        QPainter painter(&cell);
        FittedShapes::paint(&painter, QRectF(2, 2, 18, 18), shapes);
    } else if (way == "panel thumbnail") {
        SketchLayerThumbnails thumbnails(nullptr);
        QImage cell(22, 22, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::white);
        QPainter painter(&cell);
        thumbnails.paint(&painter, QRectF(2, 2, 18, 18), document->layers().first());
        thumbnails.makeWanted();
        thumbnails.paint(&painter, QRectF(2, 2, 18, 18), document->layers().first());
    }
}

// A picture of the size with a resolution of so many dots per inch.
QImage pictureAt(const QSize &size, int dpi)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    picture.setDotsPerMeterX(qRound(dpi / 0.0254));
    picture.setDotsPerMeterY(qRound(dpi / 0.0254));
    return picture;
}

// Opaque boxes side by side on the layer, so many across, each with a
// text in the font, filled from its glyphs' outlines where the paint
// makes it 64 pixels high or more.
QList<SketchShape *> textBoxes(SketchLayer *layer, int columns, int count, const QFont &font)
{
    for (int i = 0; i < count; ++i) {
        SketchShape *box = addBox(layer, (i % columns) * 64, (i / columns) * 40, 60, 36, Qt::white);
        box->setFont(font);
        box->setText(QStringLiteral("Oi %1!").arg(i));
    }
    return layer->shapes();
}

// Every shape straight through one painter on the picture itself.
void paintPlainly(QImage *picture, const QList<SketchShape *> &shapes)
{
    QPainter painter(picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (SketchShape *shape : shapes) {
        painter.setTransform(shape->rotation());
        shape->paint(&painter, 1.0f, false);
    }
}

} // namespace

class TestPageRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_counts = LiveCounts(); }
    void cleanup();

    void bandsEqualTheWholePaint_data();
    void bandsEqualTheWholePaint();
    void bandsOfARowEqualTheWholePaint_data();
    void bandsOfARowEqualTheWholePaint();
    void cullingChangesNoPixel_data();
    void cullingChangesNoPixel();
    void rendersAgainAlike();
    void whatIsWorthTheThreads_data();
    void whatIsWorthTheThreads();
    void exportsUseTheRenderer();
    void slicesAndShapesAlike();
    void concurrentRendersOfOneDocument();
    void edgeCases();
    void bandsKeepThePictureResolution_data();
    void bandsKeepThePictureResolution();
    void bandsShareOneTakingOfThePixels_data();
    void bandsShareOneTakingOfThePixels();
    void outlinesKeptOnlyWhereWorthIt();
    void whatPaintsKeep_data();
    void whatPaintsKeep();
    void theMagnifiedViewKeepsWhatItPaints();
    void largeTextAlikeWhateverTheThreadDrewBefore_data();
    void largeTextAlikeWhateverTheThreadDrewBefore();
    void throughAPainterKeepsAClipOfAnyShape_data();
    void throughAPainterKeepsAClipOfAnyShape();
    void largeThenSmallPaintLeavesNoOutlines();
    void paintsAtTwoResolutionsAtOnce();
    void theViewAloneKeepsTextOutlines();
    void oneBandOnOneProcessor();
    void placementsHoldFewBytesPerShape();
    void culledPlacementsAreTheUnhiddenShapes();

private:
    LiveCounts m_counts;
};

void TestPageRenderer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Qt sizes its pool by the machine's processors, whatever a launcher
    // such as taskset allows, and a run of many thumbnails starts a thread
    // for each of its tasks up to that size. The tests that warm every
    // thread the pool may have, before they count the heap, would draw the
    // page once on each of eight threads held to one processor: a thread
    // for each processor the test may run on is all a paint keeps busy.
    QThreadPool::globalInstance()->setMaxThreadCount(SharedTasks::usableProcessors());
}

void TestPageRenderer::cleanup()
{
    const LiveCounts now;
    QVERIFY2(now == m_counts, qPrintable(describe(now) + " after, " + describe(m_counts) + " before"));
}

void TestPageRenderer::bandsEqualTheWholePaint_data()
{
    QTest::addColumn<QSize>("paper");
    QTest::addColumn<int>("bands");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("default paper, 2 bands") << QSize(842, 595) << 2 << 1u;
    QTest::newRow("default paper, 3 bands") << QSize(842, 595) << 3 << 2u;
    QTest::newRow("default paper, one per thread") << QSize(842, 595) << 0 << 3u;
    QTest::newRow("tall paper, 7 bands") << QSize(300, 1000) << 7 << 4u;
    QTest::newRow("wide thin paper, 16 bands") << QSize(1000, 37) << 16 << 5u;
    QTest::newRow("small paper, more bands than rows") << QSize(64, 40) << 9 << 6u;
    QTest::newRow("square paper, 5 bands") << QSize(257, 257) << 5 << 7u;
    // Pages whose bands cut picture fills a row or two from a shape's tip,
    // and turned ones, where bands came out up to 99 levels off.
    QTest::newRow("default paper, 16 bands") << QSize(842, 595) << 16 << 50u;
    QTest::newRow("small paper, 3 bands") << QSize(64, 40) << 3 << 88u;
    QTest::newRow("wide thin paper, 15 bands") << QSize(1000, 37) << 15 << 202u;
    QTest::newRow("square paper, 10 bands") << QSize(257, 257) << 10 << 214u;
    QTest::newRow("square paper, 14 bands") << QSize(257, 257) << 14 << 269u;
    // Further pages: the paper and the bands (0, one per thread, to 16)
    // taken from the seed.
    const QList<QSize> papers{QSize(842, 595), QSize(300, 1000), QSize(1000, 37), QSize(64, 40), QSize(257, 257)};
    const QList<quint32> seeds = extraseeds::withOwn({1u, 2u, 3u, 4u, 5u, 6u, 7u, 50u, 88u, 202u, 214u, 269u});
    for (quint32 seed : seeds.mid(12))
        QTest::addRow("seed %u", seed) << papers.at(int(seed % 5)) << int(seed % 17) << seed;
}

void TestPageRenderer::bandsEqualTheWholePaint()
{
    QFETCH(QSize, paper);
    QFETCH(int, bands);
    QFETCH(quint32, seed);
    const QImage whole = referencePage(paper, seed);
    const auto view = crowdedView(paper, seed);
    const QImage banded = view->document()->renderToImage(true, "PNG", PageRenderer(bands, true));
    QCOMPARE(banded.size(), paper);
    const Difference difference = compare(banded, whole);
    // Only rounding where a gradient span is cut at a band's edge.
    QVERIFY2(difference.largest <= 1, qPrintable(QString("largest difference %1").arg(difference.largest)));
    QVERIFY2(difference.pixels <= paper.width() * 2 * qMax(1, bands),
             qPrintable(QString("%1 pixels differ").arg(difference.pixels)));
}

// Shapes the raster engine could paint from the bounds of the clip in
// force, each on a page cut into bands of one row: a picture stretched over
// a shape (a clip path of one run of pixels in a row was taken for a wholly
// covered rectangle), turned or mirrored, and a blurred picture stretched
// to the page. Nothing here is a gradient: every band paints exactly the
// whole.
void TestPageRenderer::bandsOfARowEqualTheWholePaint_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("picture fill") << "picture";
    QTest::newRow("turned picture fill") << "turned";
    QTest::newRow("mirrored picture fill") << "mirrored";
    QTest::newRow("blurred") << "blurred";
}

void TestPageRenderer::bandsOfARowEqualTheWholePaint()
{
    QFETCH(QString, kind);
    const QSize paper(120, 90);
    SketchDocumentView view(nullptr);
    SketchDocument *document = view.document();
    document->setPaperSize(paper);
    SketchLayer *layer = document->layers().first();
    // Small shapes all over the page, their edges and tips at every
    // fraction of a row.
    for (int i = 0; i < 40; ++i) {
        const QRectF box(3.3 + (i * 37) % 100 + 0.17 * i, 2.7 + (i * 23) % 70 + 0.29 * i, 5 + (i % 7) * 3.1,
                         kind == "blurred" ? 30 + (i % 9) * 5.3 : 4 + (i % 5) * 2.3);
        // Ellipses, bubbles and wedges, whose tips leave a single pixel in
        // their last row.
        SketchShape *shape = i % 3 == 0 ? makeEllipse(layer, box)
            : i % 3 == 1 ? makeBubble(layer, box, 4, box.center() + QPointF(3, 9))
                         : makePath(layer, {box.topLeft(), box.topRight(), QPointF(box.center().x(), box.bottom() + 0.05)});
        shape->setStroke(SketchStroke(Qt::transparent, 1, SketchStrokeRound));
        if (kind == "blurred") {
            shape->setFill(SkinBrush(QColor(40 * i, 200, 90)));
            shape->setBlur(1 + i % 3);
        } else {
            shape->setFill(pictureBrush());
        }
        if (kind == "turned") {
            shape->centerRotatePoint();
            shape->setRotateAngle(0.07f + 0.11f * i);
        } else if (kind == "mirrored") {
            shape->centerRotatePoint();
            shape->setRotateAngle(0.5f);
        }
    }
    const QImage whole = document->renderToImage(false, "PNG", PageRenderer::reference());
    const QImage banded = document->renderToImage(false, "PNG", PageRenderer(paper.height(), false));
    const Difference difference = compare(banded, whole);
    QVERIFY2(difference.largest == 0, qPrintable(QString("largest difference %1 in %2 pixels")
                                                     .arg(difference.largest)
                                                     .arg(difference.pixels)));
}

void TestPageRenderer::cullingChangesNoPixel_data()
{
    QTest::addColumn<int>("shapes");
    QTest::newRow("crowded") << kShapes;
    QTest::newRow("very crowded") << 3 * kShapes;
}

// Shapes are skipped or clipped only where opaque shapes above paint over
// them, so one band with culling gives the plain paint exactly.
void TestPageRenderer::cullingChangesNoPixel()
{
    QFETCH(int, shapes);
    const QSize paper(600, 400);
    const QImage whole = referencePage(paper, 11, shapes);
    const auto view = crowdedView(paper, 11, shapes);
    const QImage culled = view->document()->renderToImage(true, "PNG", PageRenderer(1, true));
    const Difference difference = compare(culled, whole);
    QCOMPARE(difference.largest, 0);
}

// The second render reads the caches the first one filled.
void TestPageRenderer::rendersAgainAlike()
{
    const auto view = crowdedView(QSize(500, 300), 21);
    SketchDocument *document = view->document();
    const QImage first = document->renderToImage(false, "PNG", PageRenderer(4, true));
    QCOMPARE(compare(document->renderToImage(false, "PNG", PageRenderer(4, true)), first).largest, 0);
    QVERIFY(compare(document->renderToImage(false, "PNG", PageRenderer::reference()), first).largest <= 1);
}

// The page and layer pictures of the exports are the renderer's, with the
// same background and border rules.
void TestPageRenderer::whatIsWorthTheThreads_data()
{
    QTest::addColumn<int>("shapes");
    QTest::addColumn<qint64>("pixels");
    QTest::addColumn<bool>("banded");

    QTest::newRow("a few small shapes") << 5 << qint64(5 * 400) << false;
    QTest::newRow("a crowd of small shapes") << 500 << qint64(500 * 400) << true;
    // Magnified, a few shapes cover the view many times over.
    QTest::newRow("a few shapes over the whole view") << 4 << qint64(4 * 900 * 650) << true;
}

void TestPageRenderer::whatIsWorthTheThreads()
{
    QFETCH(int, shapes);
    QFETCH(qint64, pixels);
    QFETCH(bool, banded);
#ifdef Q_OS_LINUX
    // The renderer counts the processors this thread may run on: a launcher
    // holding the test to one would leave nothing worth the threads.
    const AllProcessors widened;
#endif
    if (SharedTasks::threadsFor(QThreadPool::globalInstance()) < 2)
        QSKIP("One worker thread or one processor only: nothing is ever banded.");
    QCOMPARE(PageRenderer().paintsInBands(QSize(900, 650), shapes, pixels), banded);
    // A renderer told its bands paints in them whatever it is given.
    QVERIFY(PageRenderer(3, true).paintsInBands(QSize(900, 650), 1, 10));
    QVERIFY(!PageRenderer(1, true).paintsInBands(QSize(900, 650), shapes, pixels));
}

void TestPageRenderer::exportsUseTheRenderer()
{
    const QSize paper(420, 300);
    const auto view = crowdedView(paper, 31);
    SketchDocument *document = view->document();
    for (const QString &format : {QStringLiteral("PNG"), QStringLiteral("JPG")}) {
        const QImage whole = document->renderToImage(true, format, PageRenderer::reference());
        QVERIFY(compare(document->renderToPixmap(true, format).toImage(), whole).largest <= 1);
        const QImage layer = document->renderLayerToImage(0, false, format, PageRenderer::reference());
        QVERIFY(compare(document->renderLayerToPixmap(0, false, format).toImage(), layer).largest <= 1);
    }
}

void TestPageRenderer::slicesAndShapesAlike()
{
    const auto view = crowdedView(QSize(400, 300), 41);
    SketchDocument *document = view->document();
    const QImage page = document->renderToImage(false, "PNG", PageRenderer::reference());
    const QList<QPixmap> slices = document->slicePixmaps();
    const QList<SketchSlice *> sorted = document->sortedSlices();
    QCOMPARE(slices.size(), sorted.size());
    for (int i = 0; i < slices.size(); ++i) {
        const QRect onPage = sorted.at(i)->rect() & page.rect();
        if (onPage.isEmpty())
            continue;
        QVERIFY(compare(slices.at(i).toImage(), page.copy(onPage)).largest <= 1);
    }
    // The selected-shapes picture at page scale, culled among those shapes.
    const QList<SketchShape *> some = document->layers().first()->shapes().mid(50, 120);
    const QImage cut = document->renderShapesToPixmap(some, false, "PNG").toImage();
    QVERIFY(!cut.isNull());
    auto reference = crowdedView(QSize(400, 300), 41);
    const QList<SketchShape *> same = reference->document()->layers().first()->shapes().mid(50, 120);
    QImage plain(QSize(400, 300), QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::transparent);
    {
        QPainter painter(&plain);
        reference->document()->paperColor().fillRect(&painter, QRectF(plain.rect()));
    }
    PageRenderer::reference().paint(&plain, same, QTransform(), 1.0f);
    QRect crop;
    for (const SketchShape *shape : same)
        crop |= shape->rotation().mapRect(shape->boundingRect()).toAlignedRect();
    crop = crop.adjusted(-2, -2, 2, 2) & plain.rect();
    QCOMPARE(cut.size(), crop.size());
    QVERIFY(compare(cut, plain.copy(crop)).largest <= 1);
}

// Several threads rendering the same (prepared) document at once, as a
// batch of exports may: every picture equals the first.
void TestPageRenderer::concurrentRendersOfOneDocument()
{
    const auto view = crowdedView(QSize(300, 200), 51);
    SketchDocument *document = view->document();
    const QImage first = document->renderToImage(false, "PNG", PageRenderer(3, true));
    // Threads of the standard library, whose start and end a race detector
    // follows, unlike the hand-overs inside Qt's pool.
    std::vector<QImage> pictures(4);
    std::vector<std::thread> runs;
    for (QImage &picture : pictures)
        runs.emplace_back([&picture, document]() {
            picture = document->renderToImage(false, "PNG", PageRenderer(3, true));
        });
    for (std::thread &run : runs)
        run.join();
    for (const QImage &picture : pictures)
        QCOMPARE(compare(picture, first).largest, 0);
}

void TestPageRenderer::edgeCases()
{
    const auto view = crowdedView(QSize(100, 80), 61, 40);
    SketchDocument *document = view->document();
    // No picture, no shapes, a null picture: nothing painted, nothing broken.
    const PageRenderer renderer(4, true);
    renderer.paint(nullptr, document->shapes(), QTransform(), 1.0f);
    QImage none;
    renderer.paint(&none, document->shapes(), QTransform(), 1.0f);
    QVERIFY(none.isNull());
    QImage blank(10, 10, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    renderer.paint(&blank, {}, QTransform(), 1.0f);
    QCOMPARE(inkedPixels(blank, qRgb(255, 255, 255)), 0);
    // A picture of one row, split into as many bands as asked for at most.
    QImage row(50, 1, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::white);
    PageRenderer(8, true).paint(&row, document->shapes(), QTransform::fromScale(0.5, 0.5), 0.5f);
    QImage plainRow(50, 1, QImage::Format_ARGB32_Premultiplied);
    plainRow.fill(Qt::white);
    PageRenderer::reference().paint(&plainRow, document->shapes(), QTransform::fromScale(0.5, 0.5), 0.5f);
    QVERIFY(compare(row, plainRow).largest <= 1);
    // An empty paper still gives a null picture.
    document->setPaperSize(QSize(0, 80));
    QVERIFY(document->renderToImage(true, "PNG").isNull());
}

// An export leaves no outline behind but on the selected shapes; a hit test
// keeps the outline of the shape it looked at closely; painting is the same
// whether the outline was kept or built for the moment.
void TestPageRenderer::outlinesKeptOnlyWhereWorthIt()
{
    const auto view = crowdedView(QSize(400, 300), 71, 200);
    SketchDocument *document = view->document();
    const QList<SketchShape *> shapes = document->layers().first()->shapes();
    SketchShape *selected = shapes.at(3);
    selected->setSelected(true);
    const QImage first = document->renderToImage(false, "PNG");
    for (const SketchShape *shape : shapes)
        QCOMPARE(shape->keepsOutline(), shape == selected);

    SketchShape *probed = shapes.at(7);
    const QPointF inside = probed->boundingRect().center();
    probed->hitTest(float(inside.x()), float(inside.y()));
    QVERIFY(probed->keepsOutline());
    QVERIFY(!shapes.at(8)->keepsOutline());
    QCOMPARE(compare(document->renderToImage(false, "PNG"), first).largest, 0);
}

void TestPageRenderer::bandsKeepThePictureResolution_data()
{
    QTest::addColumn<int>("bands");
    QTest::newRow("one band") << 1;
    QTest::newRow("five bands") << 5;
}

// A picture of another resolution than the screen's is painted alike
// through the bands or not; a font given in points comes out at the same
// size on it as on any other.
void TestPageRenderer::bandsKeepThePictureResolution()
{
    QFETCH(int, bands);
    SketchDocumentView view;
    SketchLayer *layer = view.document()->layers().first();
    QFont font = *SketchGlobals::defaultFont();
    font.setPointSizeF(11.0);
    QList<SketchShape *> shapes;
    for (int i = 0; i < 12; ++i) {
        SketchShape *box = addBox(layer, 10 + (i % 4) * 95, 10 + (i / 4) * 95, 90, 90, Qt::white);
        box->setFont(font);
        box->setText(QStringLiteral("Tall words in points"));
        shapes.append(box);
    }
    QImage plain = pictureAt(QSize(400, 300), 192);
    paintPlainly(&plain, shapes);
    QImage banded = pictureAt(QSize(400, 300), 192);
    PageRenderer(bands, true).paint(&banded, shapes, QTransform(), 1.0f);
    QVERIFY2(compare(banded, plain).largest <= 1, qPrintable(QString("%1 pixels differ").arg(compare(banded, plain).pixels)));
    // The resolution does not size the text: at 96 dpi it comes out alike.
    QImage ordinary = pictureAt(QSize(400, 300), 96);
    paintPlainly(&ordinary, shapes);
    QCOMPARE(compare(ordinary, plain).pixels, 0);
}

void TestPageRenderer::bandsShareOneTakingOfThePixels_data()
{
    QTest::addColumn<int>("bands");
    QTest::newRow("one band") << 1;
    QTest::newRow("six bands") << 6;
}

// The pixels are taken once, on the calling thread, and the bands paint
// into them: a picture counts one detach for the whole paint (taking them
// in every band would count one per band, unsynchronised).
void TestPageRenderer::bandsShareOneTakingOfThePixels()
{
    QFETCH(int, bands);
    const auto view = crowdedView(QSize(300, 200), 81, 120);
    QImage picture(300, 200, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    const qint64 before = picture.cacheKey();
    PageRenderer(bands, true).paint(&picture, view->document()->layers().first()->shapes(), QTransform(), 1.0f);
    QCOMPARE(picture.cacheKey() - before, qint64(1));
}

void TestPageRenderer::whatPaintsKeep_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QString>("way");
    for (const float zoom : {1.0f, 2.0f, 8.0f}) {
        for (const char *way : {"page", "layer", "shapes", "slices", "print", "thumbnail", "panel thumbnail"})
            QTest::addRow("%s at zoom %g", way, double(zoom)) << zoom << QString(way);
    }
}

// Whatever the view's zoom, an export, a print, the slice images or a
// thumbnail keep no outline but the selected shape's, and leave no more
// than the shapes' bounds and laid-out texts behind: a few hundred bytes
// a shape (the blurred pictures aside, which are kept by design).
void TestPageRenderer::whatPaintsKeep()
{
    QFETCH(float, zoom);
    QFETCH(QString, way);
    const int count = 900;
    // Fonts and glyphs are made once for each thread that draws them: the
    // way is taken once, and every thread a band may run on paints the
    // same shapes first, and stays. The ways paint the page at its own
    // resolution, whatever the view's zoom, and so do they.
    const auto warm = crowdedView(QSize(400, 300), 90, count);
    warm->setZoom(zoom);
    paintTheWay(way, warm.get());
    const QList<SketchShape *> warmShapes = warm->document()->layers().first()->shapes();
    const WarmPool pool(QThreadPool::globalInstance(), [&] {
        QImage picture = pictureAt(QSize(400, 300), 96);
        PageRenderer(1, false).paint(&picture, warmShapes, QTransform(), 1.0f);
    });
    QVERIFY2(pool.isWarm(), "The pool could not start every thread it may have");
    const auto view = crowdedView(QSize(400, 300), 91, count);
    view->setZoom(zoom);
    const QList<SketchShape *> shapes = view->document()->layers().first()->shapes();
    SketchShape *selected = shapes.at(5);
    selected->setSelected(true);
    const qint64 before = heapBytesInUse();
    paintTheWay(way, view.get());
    const qint64 left = heapBytesInUse() - before - blurPictureBytes(shapes);
    QVERIFY(selected->keepsOutline());
    QCOMPARE(keptOutlines(shapes), 1);
    const qint64 perShape = left / everyShape(shapes).size();
    QVERIFY2(perShape <= 300, qPrintable(QString("%1 bytes a shape left behind").arg(perShape)));
}

// The view's own repaint keeps the outlines of what it paints while it is
// magnified, and of nothing at zoom 1; painting from a kept outline looks
// the same as from one built for the moment.
void TestPageRenderer::theMagnifiedViewKeepsWhatItPaints()
{
    const auto view = crowdedView(QSize(400, 300), 95, 200);
    view->resize(300, 200);
    const QList<SketchShape *> shapes = view->document()->layers().first()->shapes();
    QImage shown(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&shown);
    QCOMPARE(keptOutlines(shapes), 0);

    view->setZoom(2.0f);
    QImage magnified(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&magnified);
    const int kept = keptOutlines(shapes);
    QVERIFY(kept > 0);
    QVERIFY(kept < everyShape(shapes).size());
    QImage again(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&again);
    QCOMPARE(compare(again, magnified).largest, 0);
    QCOMPARE(keptOutlines(shapes), kept);
}

// Text large on the picture is filled from its glyphs' outlines, which the
// font face of each thread hands out a fraction of a pixel apart depending
// on what that thread drew before with the face. A paint after the same
// text was drawn small, one on another thread that did the same, and the
// bands of a paint on the pool's threads all agree with the first paint.
void TestPageRenderer::largeTextAlikeWhateverTheThreadDrewBefore_data()
{
    QTest::addColumn<bool>("decorated");
    QTest::newRow("plain") << false;
    QTest::newRow("underlined, struck and overlined") << true;
}

void TestPageRenderer::largeTextAlikeWhateverTheThreadDrewBefore()
{
    QFETCH(bool, decorated);
    SketchDocumentView view;
    SketchLayer *layer = view.currentLayer();
    QFont font = *SketchGlobals::defaultFont();
    font.setPixelSize(14);
    font.setUnderline(decorated);
    font.setStrikeOut(decorated);
    font.setOverline(decorated);
    const auto box = [&](const QRectF &r, const QString &text, int align) {
        SketchShape *shape = makeBox(layer, r);
        shape->setFill(SkinBrush(QColor(250, 240, 200)));
        shape->setText(text);
        shape->setFont(font);
        shape->setAlign(align);
        return shape;
    };
    box(QRectF(5, 5, 60, 70), QStringLiteral("many\nlines of\ntext below"), SketchTextAlignCenter);
    box(QRectF(70, 5, 40, 70), QStringLiteral("Unbreakablewordrunningout"), 2);
    box(QRectF(115, 5, 50, 80), QStringLiteral("vertical"), SketchTextAlignVertical);
    const QList<SketchShape *> members = {box(QRectF(10, 90, 40, 30), QStringLiteral("Hey!"), 0),
                                          box(QRectF(60, 95, 40, 30), QStringLiteral("Wow"), 1)};
    for (SketchShape *member : members)
        layer->shapes().removeOne(member);
    SketchGroup *group = groupShapes(layer, members);
    group->setText(QStringLiteral("group text"));
    group->setFont(font);
    const QList<SketchShape *> shapes = layer->shapes();

    // Magnified eight times: every glyph well above the largest picture.
    QTransform base;
    base.scale(8.0, 8.0);
    const auto render = [&](const PageRenderer &renderer) {
        QImage picture = pictureAt(QSize(1600, 1200), 96);
        renderer.paint(&picture, shapes, base, 8.0f);
        return picture;
    };
    const auto drawOtherText = [&font] {
        for (int size : {14, 30, 9}) {
            QFont other = font;
            other.setPixelSize(size);
            QImage scratch = pictureAt(QSize(300, 100), 96);
            QPainter painter(&scratch);
            painter.setFont(other);
            painter.drawText(QRectF(0, 0, 300, 100), Qt::AlignCenter,
                             QStringLiteral("many lines of text below Unbreakablewordrunningout vertical Hey! Wow"));
        }
    };
    const QImage first = render(PageRenderer::reference());
    drawOtherText();
    QCOMPARE(compare(render(PageRenderer::reference()), first).largest, 0);
    QImage elsewhere;
    std::thread([&] {
        drawOtherText();
        elsewhere = render(PageRenderer::reference());
    }).join();
    QCOMPARE(compare(elsewhere, first).largest, 0);
    QCOMPARE(compare(render(PageRenderer(6, false)), first).largest, 0);
}

void TestPageRenderer::throughAPainterKeepsAClipOfAnyShape_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    QTest::newRow("a rectangle") << 0 << QPoint(50, 40) << QPoint(90, 40);
    QTest::newRow("two rectangles corner to corner") << 1 << QPoint(30, 30) << QPoint(70, 30);
    QTest::newRow("an ellipse") << 2 << QPoint(50, 50) << QPoint(14, 14);
}

// A caller's clip stays as it was: the shapes paint inside it only, not in
// the box around it, and the painter has it back afterwards.
void TestPageRenderer::throughAPainterKeepsAClipOfAnyShape()
{
    QFETCH(int, shape);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    QPainterPath clip;
    if (shape == 0)
        clip.addRect(20, 20, 60, 40);
    else if (shape == 1)
        clip.addRegion(QRegion(10, 10, 40, 40) + QRegion(50, 50, 40, 40));
    else
        clip.addEllipse(QRectF(10, 10, 80, 80));
    SketchDocumentView view;
    SketchShape *box = addBox(view.currentLayer(), 0, 0, 100, 100, Qt::blue);
    SketchShape *small = addBox(view.currentLayer(), 40, 30, 20, 20, Qt::red);
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setClipPath(clip);
    const QPainterPath before = painter.clipPath();
    PageRenderer::Style style;
    PlacedShapes entries = PageRenderer::placed({box, small}, QTransform());
    // An area of its own narrows the small box further.
    entries.setArea(1, QRect(40, 30, 10, 20));
    PageRenderer::paintThrough(&painter, entries, style);
    QCOMPARE(painter.clipPath(), before);
    painter.end();
    QCOMPARE(picture.pixel(inside), qRgb(0, 0, 255));
    QCOMPARE(picture.pixel(outside), qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(45, 40), clip.contains(QPointF(45.5, 40.5)) ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(55, 40), clip.contains(QPointF(55.5, 40.5)) ? qRgb(0, 0, 255) : qRgb(255, 255, 255));
}

// An export four times larger than the page fills its texts from their
// glyphs' outlines, made for that paint alone: a small paint after it finds
// nothing of them left on the heap, whatever the export took.
void TestPageRenderer::largeThenSmallPaintLeavesNoOutlines()
{
    const int columns = 24;
    const int count = 384;
    const QSize page(columns * 64, count / columns * 40);
    QFont font = *SketchGlobals::defaultFont();
    font.setPixelSize(18);
    const auto paintLargeThenSmall = [&](const QList<SketchShape *> &shapes, qint64 *afterLarge) {
        const qint64 before = heapBytesInUse();
        {
            QImage large = pictureAt(page * 4, 96);
            PageRenderer().paint(&large, shapes, QTransform::fromScale(4.0, 4.0), 4.0f);
        }
        *afterLarge = heapBytesInUse() - before;
        QImage small = pictureAt(page, 96);
        PageRenderer().paint(&small, shapes, QTransform(), 1.0f);
    };
    qint64 afterLarge = 0;
    // Fonts and glyphs are made once for each thread that draws them, and
    // a band may run on any thread of the pool: every one of them draws the
    // same texts small and large first (a corner of the large picture
    // holds every glyph), and stays.
    SketchDocument warm(nullptr);
    const QList<SketchShape *> warmShapes = textBoxes(warm.layers().first(), columns, count, font);
    paintLargeThenSmall(warmShapes, &afterLarge);
    const WarmPool pool(QThreadPool::globalInstance(), [&] {
        for (qreal scale : {1.0, 4.0}) {
            QImage corner = pictureAt(page, 96);
            PageRenderer(1, false).paint(&corner, warmShapes, QTransform::fromScale(scale, scale), float(scale));
        }
    });
    QVERIFY2(pool.isWarm(), "The pool could not start every thread it may have");
    SketchDocument document(nullptr);
    const QList<SketchShape *> shapes = textBoxes(document.layers().first(), columns, count, font);
    const qint64 before = heapBytesInUse();
    paintLargeThenSmall(shapes, &afterLarge);
    QCOMPARE(keptTextOutlines(shapes), 0);
    const qint64 perShape = (heapBytesInUse() - before) / count;
    QVERIFY2(perShape <= 300, qPrintable(QString("%1 bytes a shape left behind, %2 after the large paint")
                                             .arg(perShape)
                                             .arg(afterLarge / count)));
}

// Two paints of the same shapes at once on pictures of two resolutions and
// scales, where a font given in points comes out large: each paint fills
// outlines of its own, and each picture comes out as it does painted alone.
void TestPageRenderer::paintsAtTwoResolutionsAtOnce()
{
    SketchDocument document(nullptr);
    QFont font = *SketchGlobals::defaultFont();
    font.setPointSizeF(14.0);
    const QList<SketchShape *> shapes = textBoxes(document.layers().first(), 6, 36, font);
    const auto render = [&shapes](int dpi) {
        QImage picture = pictureAt(QSize(1540, 960), dpi);
        const qreal scale = dpi / 24.0;
        PageRenderer(3, true).paint(&picture, shapes, QTransform::fromScale(scale, scale), float(scale));
        return picture;
    };
    const QImage alone96 = render(96);
    const QImage alone150 = render(150);
    QVERIFY(compare(alone96, alone150).pixels > 1000);
    for (int round = 0; round < 3; ++round) {
        QImage at96;
        QImage at150;
        // Threads of the standard library, which a race detector follows.
        std::thread first([&] { at96 = render(96); });
        std::thread second([&] { at150 = render(150); });
        first.join();
        second.join();
        QCOMPARE(compare(at96, alone96).largest, 0);
        QCOMPARE(compare(at150, alone150).largest, 0);
    }
}

// The outlines of texts painted large are kept on the shapes for the view's
// repaints alone: not by an export or a print, not for a shape that changed,
// not once the view paints them small again.
void TestPageRenderer::theViewAloneKeepsTextOutlines()
{
    SketchDocumentView view;
    view.resize(300, 200);
    QFont font = *SketchGlobals::defaultFont();
    font.setPixelSize(18);
    const QList<SketchShape *> shapes = textBoxes(view.currentLayer(), 10, 60, font);
    QImage shown(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&shown);
    QCOMPARE(keptTextOutlines(shapes), 0);

    // Four times larger: filled from outlines, made for the paint alone.
    QImage large = pictureAt(view.paperSize() * 4, 96);
    PageRenderer().paint(&large, shapes, QTransform::fromScale(4.0, 4.0), 4.0f);
    view.setZoom(4.0f);
    QImage sheet = pictureAt(view.paperSize() * 4, 96);
    QPainter printer(&sheet);
    printer.scale(4.0, 4.0);
    PageRenderer::paintThrough(&printer, PageRenderer::placed(shapes, printer.transform()), PageRenderer::Style());
    printer.end();
    QCOMPARE(keptTextOutlines(shapes), 0);

    // The view magnified keeps those it shows, and shows them alike again.
    view.render(&shown);
    const int kept = keptTextOutlines(shapes);
    QVERIFY(kept > 0);
    QVERIFY(kept < shapes.size());
    QImage again(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&again);
    QCOMPARE(compare(again, shown).largest, 0);
    QCOMPARE(keptTextOutlines(shapes), kept);

    // A changed shape drops its outlines; the next repaint keeps them anew.
    SketchShape *changed = nullptr;
    for (SketchShape *shape : shapes) {
        if (shape->keepsTextOutlines())
            changed = shape;
    }
    changed->setText(QStringLiteral("Hey"));
    QVERIFY(!changed->keepsTextOutlines());
    QCOMPARE(keptTextOutlines(shapes), kept - 1);
    view.render(&again);
    QVERIFY(changed->keepsTextOutlines());

    // Zoomed out, the text is small: nothing is kept, shown or not.
    view.setZoom(2.0f);
    QCOMPARE(keptTextOutlines(shapes), 0);
    view.render(&shown);
    QCOMPARE(keptTextOutlines(shapes), 0);
}

// Held to one processor, as a launcher such as taskset holds it, a page
// that is worth the threads anywhere else is painted in one band on the
// calling thread.
void TestPageRenderer::oneBandOnOneProcessor()
{
#ifdef Q_OS_LINUX
    // Wherever the test is held to one processor already, it is let go
    // first: the page is then painted in bands to compare with.
    const AllProcessors widened;
    const auto view = crowdedView(QSize(842, 595), 31, 2 * kShapes);
    SketchDocument *document = view->document();
    const QImage banded = document->renderToImage(false, "PNG", PageRenderer());
    const PageRenderer automatic;
    const QSize paper(842, 595);
    if (SharedTasks::threadsFor(QThreadPool::globalInstance()) < 2)
        QSKIP("One worker thread or one processor only: nothing is ever banded.");
    QVERIFY(automatic.paintsInBands(paper, 2 * kShapes, qint64(paper.width()) * paper.height()));

    bool bandsOnOne = true;
    QImage single;
    {
        const OneProcessor narrowed;
        QVERIFY(narrowed.isNarrowed());
        bandsOnOne = automatic.paintsInBands(paper, 2 * kShapes, qint64(paper.width()) * paper.height());
        // Every band on this thread: a worker of the pool would have to run
        // another band meanwhile.
        single = document->renderToImage(false, "PNG", PageRenderer());
    }
    QVERIFY(!bandsOnOne);
    QVERIFY(compare(single, banded).largest <= 1);
#else
    QSKIP("the processors allowed are read on Linux only");
#endif
}

// A paint of a crowded page holds, beside its shapes, a few dozen bytes per
// shape: the shapes not turned share the page's one transform.
void TestPageRenderer::placementsHoldFewBytesPerShape()
{
    const auto view = crowdedView(QSize(842, 595), 41, 3 * kShapes);
    const QList<SketchShape *> shapes = view->document()->visibleShapes();
    int turned = 0;
    for (const SketchShape *shape : shapes)
        turned += shape->isTurned() ? 1 : 0;
    QTransform base;
    base.translate(3, 3);
    base.scale(0.99, 0.99);
    const qint64 before = heapBytesInUse();
    const PlacedShapes placements = PageRenderer::placed(shapes, base);
    const qint64 held = heapBytesInUse() - before;
    QCOMPARE(placements.size(), shapes.size());
    const qint64 allowed = qint64(shapes.size()) * 40 + qint64(turned + 1) * 2 * qint64(sizeof(QTransform)) + 1024;
    QVERIFY2(held <= allowed, qPrintable(QStringLiteral("%1 bytes for %2 shapes, %3 turned").arg(held).arg(shapes.size()).arg(turned)));
    for (int i = 0; i < shapes.size(); ++i) {
        QCOMPARE(placements.shape(i), shapes.at(i));
        QCOMPARE(placements.transform(i), shapes.at(i)->rotation() * base);
    }
}

// The renderer's own culling places the shapes the view's pass keeps, in
// the same order, each with the area the view would clip it to.
void TestPageRenderer::culledPlacementsAreTheUnhiddenShapes()
{
    const auto view = crowdedView(QSize(600, 400), 43, 2 * kShapes);
    const QList<SketchShape *> shapes = view->document()->visibleShapes();
    const QRect picture(0, 0, 600, 400);
    VisibleShapes forTheView(picture);
    VisibleShapes forThePaint(picture);
    forThePaint.reserve(shapes.size());
    for (SketchShape *shape : shapes) {
        const QTransform transform = shape->rotation();
        forTheView.offer(shape, transform);
        forThePaint.offer(shape, transform);
    }
    const QVector<VisibleShapes::Entry> unhidden = forTheView.unhidden();
    const PlacedShapes placed = forThePaint.takeUnhidden();
    QVERIFY(unhidden.size() < shapes.size());
    QCOMPARE(placed.size(), unhidden.size());
    for (int i = 0; i < placed.size(); ++i) {
        QCOMPARE(placed.shape(i), unhidden.at(i).shape);
        QCOMPARE(placed.transform(i), unhidden.at(i).transform);
        QCOMPARE(placed.area(i), unhidden.at(i).visibleArea);
    }
}

QTEST_MAIN(TestPageRenderer)
#include "tst_pagerenderer.moc"
