// The layers panel's thumbnails as pictures: a thumbnail looks like its
// layer exported and brought down to the thumbnail's size, on the crowded
// generated pages the benchmarks draw and on a page of a few large shapes.
#include "bench/generatedpage.h"
#include "support/shapes.h"

#include "app/sketchlayerthumbnails.h"
#include "model/fittedshapes.h"
#include "model/pagerenderer.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"

#include <QPainter>
#include <QStandardPaths>
#include <QtMath>
#include <QtTest>

#include <array>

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

QTEST_MAIN(TestSketchLayerThumbnails)
#include "tst_sketchlayerthumbnails.moc"
