// Rendering the document to images: the page, one layer, some shapes and the
// slices, their backgrounds and borders, and the image files they go to.
#include "support/documents.h"
#include "support/livecounts.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "model/files/filehelpers.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The colour the tests expect wherever paper shows on the default document, which never has its
// paper colour set in init.
const QRgb White = qRgb(255, 255, 255);

// Converting to ARGB32 makes pixel() carry alpha and lets two renders be compared with QCOMPARE
// whatever format the pixmap came back in.
QImage imageOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Where the fitted painting puts a page point.
QPointF fitted(const QSize &paper, const QPointF &p)
{
    // Inverts the page painting's layout: 3 pixels of margin on each side and one uniform scale.
    // For paper 200 x 100, w = 194, h = 94 and scale = min(0.97, 0.94) = 0.94. That gives tx = 6
    // and ty = 3, so page point (45, 35) lands at (48.3, 35.9), which is pixel (48, 36).
    const qreal w = paper.width() - 6.0;
    const qreal h = paper.height() - 6.0;
    const qreal scale = qMin(w / paper.width(), h / paper.height());
    const qreal tx = 3.0 + (w - paper.width() * scale) * 0.5;
    const qreal ty = 3.0 + (h - paper.height() * scale) * 0.5;
    return QPointF(tx + p.x() * scale, ty + p.y() * scale);
}

} // namespace

// Renders a 200 x 100 paper through the document's page, layer, shape and slice renders and checks
// chosen pixels and image sizes. Each test starts from a fresh view, and cleanup checks that
// deleting that view leaves the live object counts as init found them.
class TestRendering : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void pageFormatSpellings();
    void transparentPaper_data();
    void transparentPaper();
    void borderOnlyWhenAskedAndVisible();
    void pageShapesKeepMargin();
    void layerRenderShowsHiddenLayer();
    void shapesRenderCropsAtPageScale();
    void shapesRenderBackground();
    void shapesRenderOfRotatedShape();
    void shapesRenderOfNoShapes();
    void slicePixmapsWithoutSlices();
    void slicePixmapsFollowNumbers();
    void slicePixmapsOfSlicesOffPaper();
    void slicePixmapsAreTheBlocks_data();
    void slicePixmapsAreTheBlocks();
    void emptyPaperRendersNothing();
    void imagesSavedBySuffix_data();
    void imagesSavedBySuffix();

private:
    // Puts a box on m_layer unless another layer is given, and hides its stroke so only the fill
    // colour reaches the pixels.
    SketchShape *filledBox(const QRectF &r, const QColor &color, SketchLayer *layer = nullptr);

    // This is the only object cleanup deletes; the document and layer below are reached through it
    // and are not freed on their own.
    SketchDocumentView *m_view = nullptr;
    SketchDocument *m_document = nullptr;
    SketchLayer *m_layer = nullptr;
    // Counts taken in init, before the view exists, so anything a test creates and leaves alive
    // shows up as a difference in cleanup.
    LiveCounts m_counts;
};

void TestRendering::init()
{
    m_counts = LiveCounts();
    m_view = new SketchDocumentView;
    m_document = m_view->document();
    // Layer index 0, which renderLayerToPixmap(0, ...) addresses.
    m_layer = m_document->layers().first();
    // Every pixel position in the tests assumes this paper size.
    m_document->setPaperSize(QSize(200, 100));
}

void TestRendering::cleanup()
{
    delete m_view;
    m_view = nullptr;
    // Taken only after the view is gone, so shapes, layers and slices owned through it must
    // already be freed.
    const LiveCounts now;
    QVERIFY2(now == m_counts, qPrintable(describe(now) + " after, " + describe(m_counts) + " before"));
}

SketchShape *TestRendering::filledBox(const QRectF &r, const QColor &color, SketchLayer *layer)
{
    SketchShape *shape = makeBox(layer ? layer : m_layer, r);
    shape->setFill(SkinBrush(color));
    // Copies the current stroke and clears only its brush, keeping its other settings.
    SketchStroke none = shape->stroke();
    none.setBrush(SkinBrush::transparentBrush());
    shape->setStroke(none);
    return shape;
}

void TestRendering::pageFormatSpellings()
{
    filledBox(QRectF(20, 20, 50, 30), Qt::red);
    const QImage png = imageOf(m_document->renderToPixmap(true, "PNG"));
    QCOMPARE(png.size(), QSize(200, 100));
    // Upper case, lower case and a leading dot all name PNG for the page render, giving identical
    // images.
    QCOMPARE(imageOf(m_document->renderToPixmap(true, "png")), png);
    QCOMPARE(imageOf(m_document->renderToPixmap(true, ".png")), png);
    // (45, 35) is the centre of the red box, and after fitting it lands at pixel (48, 36).
    QCOMPARE(png.pixel(fitted(QSize(200, 100), QPointF(45, 35)).toPoint()), qRgb(255, 0, 0));
}

void TestRendering::transparentPaper_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QRgb>("corner");
    // A transparent paper stays transparent only in PNG spellings; the other formats get white
    // corners.
    QTest::newRow("PNG") << "PNG" << qRgba(0, 0, 0, 0);
    QTest::newRow(".png") << ".png" << qRgba(0, 0, 0, 0);
    QTest::newRow("JPG") << "JPG" << White;
    QTest::newRow(".jpeg") << ".jpeg" << White;
    QTest::newRow("bmp") << "bmp" << White;
}

void TestRendering::transparentPaper()
{
    QFETCH(QString, format);
    QFETCH(QRgb, corner);
    m_document->setPaperColor(SkinBrush::transparentBrush());
    filledBox(QRectF(50, 25, 100, 50), Qt::blue);
    const QImage page = imageOf(m_document->renderToPixmap(false, format));
    QCOMPARE(page.pixel(0, 0), corner);
    // The page centre maps to itself: fitted(200 x 100, (100, 50)) = (6 + 94, 3 + 47).
    QCOMPARE(page.pixel(100, 50), qRgb(0, 0, 255));
    // An opaque paper is painted whatever the format.
    m_document->setPaperColor(SkinBrush(QColor(Qt::yellow)));
    QCOMPARE(imageOf(m_document->renderToPixmap(false, format)).pixel(0, 0), qRgb(255, 255, 0));
}

void TestRendering::borderOnlyWhenAskedAndVisible()
{
    m_document->setPaperBorder(SketchStroke(Qt::red, 4, SketchStrokeSquare));
    // Pixel (1, 50) lies in the 3-pixel margin left of the page, where only the 4-wide border can
    // reach.
    QCOMPARE(imageOf(m_document->renderToPixmap(true, "PNG")).pixel(1, 50), qRgb(255, 0, 0));
    QCOMPARE(imageOf(m_document->renderToPixmap(false, "PNG")).pixel(1, 50), White);
    // The layer render also draws the border when asked, here at the right-hand margin.
    QCOMPARE(imageOf(m_document->renderLayerToPixmap(0, true, "PNG")).pixel(198, 50), qRgb(255, 0, 0));
    SketchStroke invisible = m_document->paperBorder();
    invisible.setBrush(SkinBrush::transparentBrush());
    m_document->setPaperBorder(invisible);
    // A border whose brush is transparent draws nothing even when the border is asked for.
    QCOMPARE(imageOf(m_document->renderToPixmap(true, "PNG")).pixel(1, 50), White);
}

void TestRendering::pageShapesKeepMargin()
{
    // Covers the whole paper, so any white pixel left in the render belongs to the margin.
    filledBox(QRectF(0, 0, 200, 100), Qt::black);
    const QImage page = imageOf(m_document->renderToPixmap(false, "PNG"));
    // Columns 0 to 2 and rows 0 to 2 are the margin that fitted() reserves.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(page.pixel(i, 50), White);
        QCOMPARE(page.pixel(100, i), White);
    }
    QCOMPARE(page.pixel(100, 50), qRgb(0, 0, 0));
}

void TestRendering::layerRenderShowsHiddenLayer()
{
    filledBox(QRectF(10, 10, 40, 40), Qt::red);
    SketchLayer *hidden = new SketchLayer(m_document, "Hidden");
    hidden->setVisible(false);
    // Appended after the first layer, so the hidden layer is index 1.
    m_document->layers().append(hidden);
    filledBox(QRectF(120, 40, 40, 40), Qt::blue, hidden);
    const QSize paper(200, 100);
    // (30, 30) maps to (34.2, 31.2), which is pixel (34, 31), and (140, 60) maps to (137.6, 59.4),
    // which is pixel (138, 59).
    const QPoint red = fitted(paper, QPointF(30, 30)).toPoint();
    const QPoint blue = fitted(paper, QPointF(140, 60)).toPoint();

    const QImage page = imageOf(m_document->renderToPixmap(false, "PNG"));
    QCOMPARE(page.pixel(red), qRgb(255, 0, 0));
    // The page render leaves out the invisible layer.
    QCOMPARE(page.pixel(blue), White);
    const QImage layer1 = imageOf(m_document->renderLayerToPixmap(1, false, "PNG"));
    // A layer render draws its layer even when that layer is hidden.
    QCOMPARE(layer1.pixel(blue), qRgb(0, 0, 255));
    QCOMPARE(layer1.pixel(red), White);
    // Index 2 has no layer, and the render is paper only; index -1 gives the same image.
    const QImage blank = imageOf(m_document->renderLayerToPixmap(2, false, "PNG"));
    QCOMPARE(inkedPixels(blank, White), 0);
    QCOMPARE(imageOf(m_document->renderLayerToPixmap(-1, false, "PNG")), blank);
}

void TestRendering::shapesRenderCropsAtPageScale()
{
    SketchShape *a = filledBox(QRectF(20, 10, 30, 20), Qt::red);
    SketchShape *b = filledBox(QRectF(100, 60, 40, 30), Qt::blue);
    filledBox(QRectF(60, 30, 10, 10), Qt::green);
    const QImage cut = imageOf(m_document->renderShapesToPixmap({a, b}, false, "PNG"));
    // The union (20, 10) to (140, 90) grown by 2 on every side.
    QCOMPARE(cut.size(), QSize(124, 84));
    // Cut pixel (2, 2) is page point (20, 10), the top-left corner of a, because the cut starts at
    // (18, 8).
    QCOMPARE(cut.pixel(2, 2), qRgb(255, 0, 0));
    QCOMPARE(cut.pixel(1, 1), White);
    // Pixel (121, 81) is page point (139, 89), the last pixel of b; one pixel further is the grown
    // edge.
    QCOMPARE(cut.pixel(121, 81), qRgb(0, 0, 255));
    QCOMPARE(cut.pixel(122, 82), White);
    // Shapes not in the list are not drawn.
    QCOMPARE(cut.pixel(62 - 18, 32 - 8), White);

    // At the page's edge the cut keeps to the page.
    SketchShape *edge = filledBox(QRectF(0, 0, 10, 10), Qt::red);
    // The box grown by 2 would start at (-2, -2), but it is clipped to the page, leaving (0, 0) to
    // (12, 12).
    QCOMPARE(m_document->renderShapesToPixmap({edge}, false, "PNG").size(), QSize(12, 12));
}

void TestRendering::shapesRenderBackground()
{
    // Unlike renderToPixmap, where the spellings agree, the shapes render treats "png" and ".png"
    // as non-PNG formats and fills in white.
    m_document->setPaperColor(SkinBrush::transparentBrush());
    SketchShape *a = filledBox(QRectF(20, 20, 30, 30), Qt::red);
    QCOMPARE(imageOf(m_document->renderShapesToPixmap({a}, false, "PNG")).pixel(0, 0), qRgba(0, 0, 0, 0));
    // Only "PNG" as it is counts as PNG here.
    QCOMPARE(imageOf(m_document->renderShapesToPixmap({a}, false, "png")).pixel(0, 0), White);
    QCOMPARE(imageOf(m_document->renderShapesToPixmap({a}, false, ".png")).pixel(0, 0), White);
}

void TestRendering::shapesRenderOfRotatedShape()
{
    SketchShape *bar = filledBox(QRectF(50, 45, 100, 10), Qt::red);
    bar->centerRotatePoint();
    bar->setRotateAngle(0.25f);
    // The upright bar spans x 95 to 105 and y 0 to 100; grown by 2 that is 14 wide, and the height
    // is held to the page's 100.
    const QImage cut = imageOf(m_document->renderShapesToPixmap({bar}, false, "PNG"));
    // Drawn upright: 10 wide and 100 high, the page cutting it at 0 and 100.
    QCOMPARE(cut.size(), QSize(14, 100));
    QCOMPARE(cut.pixel(7, 50), qRgb(255, 0, 0));
}

void TestRendering::shapesRenderOfNoShapes()
{
    m_document->setPaperBorder(SketchStroke(Qt::red, 1, SketchStrokeSquare));
    filledBox(QRectF(20, 20, 30, 30), Qt::blue);
    // With no shapes listed, the whole page is rendered at page scale with no margin: the 1-wide
    // border sits on the outermost pixels and no shape is drawn.
    const QImage whole = imageOf(m_document->renderShapesToPixmap({}, true, "PNG"));
    QCOMPARE(whole.size(), QSize(200, 100));
    QCOMPARE(whole.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(whole.pixel(199, 99), qRgb(255, 0, 0));
    QCOMPARE(whole.pixel(30, 30), White);
}

void TestRendering::slicePixmapsWithoutSlices()
{
    filledBox(QRectF(20, 20, 30, 30), Qt::blue);
    // With no slices there is a single image, equal to the page render without its border.
    const QList<QPixmap> images = m_document->slicePixmaps();
    QCOMPARE(images.size(), 1);
    QCOMPARE(imageOf(images.first()), imageOf(m_document->renderToPixmap(false, "PNG")));
    // slicePixmaps leaves a slice grid on the document even when it had no slices.
    QVERIFY(m_document->sliceGrid());
}

void TestRendering::slicePixmapsFollowNumbers()
{
    m_document->setPaperBorder(SketchStroke(Qt::red, 3, SketchStrokeSquare));
    filledBox(QRectF(0, 0, 200, 100), Qt::green);
    // The slice splits the page into a 200 x 20 band above it, 50 x 80 strips left and right of
    // it, and a 100 x 40 block below it.
    addSlice(m_document, QRect(50, 20, 100, 40));
    const QList<QPixmap> images = m_document->slicePixmaps();
    // This order is the slice numbering: the top band, the left strip, the slice itself, the right
    // strip, then the block below.
    const QList<QSize> sizes{{200, 20}, {50, 80}, {100, 40}, {50, 80}, {100, 40}};
    QCOMPARE(images.size(), sizes.size());
    const QImage page = imageOf(m_document->renderToPixmap(false, "PNG"));
    for (int i = 0; i < images.size(); ++i)
        QCOMPARE(images.at(i).size(), sizes.at(i));
    // Cut from one rendering without the border.
    QCOMPARE(imageOf(images.at(2)), page.copy(50, 20, 100, 40));
    // The top band comes from a render without the 3-wide red border, so its pixel at row 1
    // matches the borderless page.
    QCOMPARE(imageOf(images.at(0)).pixel(100, 1), page.pixel(100, 1));
}

void TestRendering::slicePixmapsOfSlicesOffPaper()
{
    addSlice(m_document, QRect(150, 50, 100, 100));
    // Lies wholly beyond the 200 x 100 paper.
    addSlice(m_document, QRect(500, 500, 10, 10));
    m_document->updateSliceGrid();
    const QList<SketchSlice *> sorted = m_document->sortedSlices();
    const QList<QPixmap> images = m_document->slicePixmaps();
    // The slice sticking out is cut at the page; the one off it keeps its
    // number, the last, and has no image.
    const int sticking = sorted.indexOf(m_document->slices().first());
    const int outside = sorted.indexOf(m_document->slices().last());
    QCOMPARE(outside, sorted.size() - 1);
    // The off-page slice keeps its place in the sorted list but adds no image, so there is one
    // image fewer than sorted slices.
    QCOMPARE(images.size(), sorted.size() - 1);
    // (150, 50, 100, 100) clipped to the paper leaves 50 x 50.
    QCOMPARE(images.at(sticking).size(), QSize(50, 50));

    // Moved wholly off the left of the paper, so neither user slice covers any of the page and
    // only the whole page comes back.
    m_document->slices().first()->setRect(QRect(-300, 0, 100, 100));
    m_document->updateSliceGrid();
    const QList<QPixmap> pageOnly = m_document->slicePixmaps();
    QCOMPARE(pageOnly.size(), 1);
    QCOMPARE(pageOnly.first().size(), QSize(200, 100));
}

void TestRendering::slicePixmapsAreTheBlocks_data()
{
    QTest::addColumn<QList<QRect>>("slices");
    QTest::addColumn<QList<QRect>>("images");
    // On a paper of 200 x 100.
    QTest::newRow("negative size alone: the page")
        << QList<QRect>{{40, 40, -12, -12}} << QList<QRect>{{0, 0, 200, 100}};
    // Slices with a zero or negative width or height cut nothing, leaving the page as one image.
    QTest::newRow("zero and negative sizes: the page")
        << QList<QRect>{{40, 40, 0, 30}, {60, 60, -30, 10}} << QList<QRect>{{0, 0, 200, 100}};
    QTest::newRow("negative beside a real one")
        << QList<QRect>{{150, 50, -20, -20}, {0, 0, 100, 100}} << QList<QRect>{{0, 0, 100, 100}, {100, 0, 100, 100}};
    // The later one shares cells with the first and gets no block.
    QTest::newRow("overlapping")
        << QList<QRect>{{0, 0, 100, 100}, {50, 0, 100, 100}} << QList<QRect>{{0, 0, 100, 100}, {100, 0, 100, 100}};
}

void TestRendering::slicePixmapsAreTheBlocks()
{
    QFETCH(QList<QRect>, slices);
    QFETCH(QList<QRect>, images);
    filledBox(QRectF(0, 0, 200, 100), Qt::green);
    filledBox(QRectF(20, 20, 30, 30), Qt::blue);
    for (const QRect &rect : slices) {
        // The slice is added with a 1 x 1 rect, and the row's values are then handed to it field
        // by field.
        SketchSlice *slice = addSlice(m_document, QRect(0, 0, 1, 1));
        slice->setX(rect.x());
        slice->setY(rect.y());
        slice->setWidth(rect.width());
        slice->setHeight(rect.height());
    }
    const QImage page = imageOf(m_document->renderToPixmap(false, "PNG"));
    const QList<QPixmap> cut = m_document->slicePixmaps();
    // Each cut image must equal the matching rectangle copied out of one borderless page render.
    QCOMPARE(cut.size(), images.size());
    for (int i = 0; i < cut.size(); ++i)
        QCOMPARE(imageOf(cut.at(i)), page.copy(images.at(i)));
}

void TestRendering::emptyPaperRendersNothing()
{
    filledBox(QRectF(0, 0, 10, 10), Qt::red);
    addSlice(m_document, QRect(0, 0, 5, 5));
    // A zero size, a zero height and a negative width each count as empty paper.
    for (const QSize &size : {QSize(0, 0), QSize(100, 0), QSize(-20, 50)}) {
        m_document->setPaperSize(size);
        QVERIFY(m_document->renderToPixmap(true, "PNG").isNull());
        QVERIFY(m_document->renderLayerToPixmap(0, true, "JPG").isNull());
        QVERIFY(m_document->renderShapesToPixmap(m_document->shapes(), true, "PNG").isNull());
        QVERIFY(m_document->slicePixmaps().isEmpty());
        // Saving the null pixmap that empty paper renders fails and returns false.
        QVERIFY(!savePixmapToFile(m_document->renderToPixmap(true, "PNG"), QDir::temp().filePath("never.png")));
    }
}

void TestRendering::imagesSavedBySuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "page.png" << QByteArray("png");
    QTest::newRow("JPEG") << "page.JPEG" << QByteArray("jpeg");
    // Both spellings of JPEG are written as jpeg.
    QTest::newRow("jpg") << "page.jpg" << QByteArray("jpeg");
    QTest::newRow("bmp") << "page.bmp" << QByteArray("bmp");
    // A suffix with no matching format here, and no suffix at all, both fall back to PNG.
    QTest::newRow("gif") << "page.gif" << QByteArray("png");
    QTest::newRow("none") << "page" << QByteArray("png");
}

// Every render goes to a file in the format that the file's suffix names; a
// transparent paper stays transparent only in PNG.
void TestRendering::imagesSavedBySuffix()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    m_document->setPaperColor(SkinBrush::transparentBrush());
    SketchShape *shape = filledBox(QRectF(50, 25, 100, 50), Qt::blue);
    addSlice(m_document, QRect(0, 0, 100, 50));
    const bool png = format == "png";
    // The render takes the upper-case name, "JPEG" or "BMP", and "PNG" for the PNG rows.
    const QString renderFormat = png ? QStringLiteral("PNG") : QString::fromLatin1(format).toUpper();
    // The page and the layer: their corners are far from any shape.
    const QList<QPixmap> renders{m_document->renderToPixmap(false, renderFormat),
                                 m_document->renderLayerToPixmap(0, false, renderFormat)};
    QList<QPixmap> all = renders;
    // The shapes render asks for the border, and the slices add one image per block.
    all += m_document->renderShapesToPixmap({shape}, true, renderFormat);
    all += m_document->slicePixmaps();
    for (int i = 0; i < all.size(); ++i) {
        // Prefixing the index keeps each render's file separate within the one directory.
        const QString file = dir.filePath(QString::number(i) + name);
        QVERIFY(savePixmapToFile(all.at(i), file));
        QImageReader reader(file);
        // QImageReader reads the format from the file's contents, so this checks what was written,
        // not just the name.
        QCOMPARE(reader.format(), format);
        const QImage read = reader.read();
        QCOMPARE(read.size(), all.at(i).size());
        // Only the page and layer renders have corners known to be plain paper.
        if (i < renders.size()) {
            const QRgb corner = read.convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
            if (png) {
                QCOMPARE(qAlpha(corner), 0);
            } else {
                QCOMPARE(qAlpha(corner), 255);
                // Lossy JPEG may shift white slightly, hence the margin below 255.
                QVERIFY2(qRed(corner) > 245 && qGreen(corner) > 245 && qBlue(corner) > 245,
                         qPrintable(QString::number(corner, 16)));
            }
        }
    }
}

QTEST_MAIN(TestRendering)
#include "tst_rendering.moc"
