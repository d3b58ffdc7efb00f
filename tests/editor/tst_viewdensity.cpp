// A document view on a high-density screen shows its page as on any other,
// only with more pixels: at 200 %, 150 % and 125 % (Qt's QT_SCALE_FACTOR,
// as a desktop set so scales a window) what the view shows, scaled down to
// one pixel per view pixel, is what it shows at 100 % but for
// antialiasing. The pages hold every kind of brush (linear, radial and
// conical gradients and pictures, in fills and strokes), text, blur and
// see-through shapes, few enough to paint on one thread at 100 % and a
// crowd that the view paints in bands.
//
// Qt takes the density of its screens once, as the program starts: each
// density runs in a child process of this test program, which shows the
// pages, scrolls them one wheel notch (the page's pixels move) and saves
// what the view shows; the test compares those pictures.

#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "model/sketchstroke.h"
#include "model/skinbrush.h"
#include "model/skingradient.h"

#include "support/childwait.h"
#include "support/crowdedpage.h"
#include "support/documents.h"
#include "support/pixels.h"
#include "support/shapes.h"
#include "support/viewpictures.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QSize ViewSize(700, 500);
const QSize PaperSize(842, 595);
// The environment variable that makes this program a child: the folder
// its pictures go to.
const char *const PicturesVariable = "LOOMDRAW_VIEW_DENSITY_PICTURES";
const QStringList Densities = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1.5"),
                               QStringLiteral("1.25")};

enum Page
{
    // A few large shapes, one of each brush.
    EveryBrush,
    // Hundreds of shapes of every kind, painted in bands.
    Crowd,
    // Text of every size and alignment alone.
    Text
};
const char *const PageNames[] = {"every brush", "crowd", "text"};

SkinBrush stops(int type, const QList<QPair<float, QColor>> &colours)
{
    SkinGradient gradient(colours.first().second);
    gradient.setLastColor(colours.last().second);
    for (int i = 1; i < colours.size() - 1; ++i)
        gradient.insert(i, colours.at(i).first, colours.at(i).second);
    return SkinBrush(type, gradient);
}

SkinBrush checker()
{
    QImage picture(48, 48, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x / 12 + y / 12) % 2 ? qRgb(40 + 4 * x, 200 - 3 * y, 120) : qRgb(250, 220, 60));
    }
    SkinBrush brush(SkinBrushImage);
    brush.setImageData(pngBytes(picture));
    return brush;
}

SketchStroke strokeOf(const SkinBrush &brush, int width, int style)
{
    SketchStroke stroke(Qt::black, width, style);
    stroke.setBrush(brush);
    return stroke;
}

SketchShape *panel(SketchLayer *layer, const QRectF &box, const SkinBrush &fill, const SketchStroke &stroke)
{
    SketchShape *shape = makeBox(layer, box);
    shape->setFill(fill);
    shape->setStroke(stroke);
    return shape;
}

void addText(SketchShape *shape, const QString &text, int pixelSize, int align, const QColor &colour)
{
    QFont font = shape->font();
    font.setPixelSize(pixelSize);
    shape->setFont(font);
    shape->setText(text);
    shape->setAlign(align);
    shape->setFontColor(colour);
}

void buildEveryBrush(SketchDocument *document)
{
    SketchLayer *layer = document->layers().first();
    const SketchStroke black(Qt::black, 3, SketchStrokeSquare);
    panel(layer, QRectF(20, 20, 391, 268),
          stops(SkinBrushLinear, {{0, QColor("#d02020")}, {0.5f, QColor("#f0e040")}, {1, QColor("#2040d0")}}), black);
    panel(layer, QRectF(431, 20, 391, 268), stops(SkinBrushRadial, {{0, QColor("#ffff80")}, {1, QColor("#106030")}}),
          black);
    panel(layer, QRectF(20, 307, 391, 268),
          stops(SkinBrushConical, {{0, Qt::red}, {0.33f, QColor(0, 192, 0)}, {0.66f, Qt::blue}, {1, Qt::red}}),
          black);
    panel(layer, QRectF(431, 307, 391, 268), checker(), black);
    // Strokes of every brush and style, over the panels.
    SketchShape *wave = makePath(layer, {{60, 120}, {200, 60}, {330, 200}, {520, 90}, {700, 230}}, false, true);
    wave->setStroke(strokeOf(stops(SkinBrushLinear, {{0, Qt::magenta}, {1, Qt::cyan}}), 12, SketchStrokeRound));
    SketchShape *spike = makePath(layer, {{120, 380}, {300, 400}, {130, 420}});
    spike->setFill(SkinBrush(QColor(255, 255, 255, 120)));
    spike->setStroke(strokeOf(stops(SkinBrushRadial, {{0, Qt::black}, {1, Qt::yellow}}), 9, SketchStrokeSquare));
    SketchShape *ring = makeEllipse(layer, QRectF(520, 360, 200, 150));
    ring->setFill(SkinBrush(QColor(30, 60, 200, 90)));
    ring->setStroke(strokeOf(checker(), 14, SketchStrokeRound));
    // Turned, see-through, blurred, grouped.
    SketchShape *turned = panel(layer, QRectF(300, 230, 160, 90),
                                stops(SkinBrushRadial, {{0, Qt::white}, {1, QColor(120, 40, 160)}}),
                                SketchStroke(Qt::darkBlue, 2, SketchStrokeRound));
    turned->centerRotatePoint();
    turned->setRotateAngle(0.08f);
    turned->setOpacity(0.7f);
    SketchShape *blurred = makeEllipse(layer, QRectF(600, 120, 120, 90));
    blurred->setFill(stops(SkinBrushLinear, {{0, Qt::darkGreen}, {1, Qt::yellow}}));
    blurred->setBlur(3);
    SketchShape *left = panel(layer, QRectF(60, 480, 70, 60), stops(SkinBrushConical, {{0, Qt::cyan}, {1, Qt::red}}),
                              SketchStroke(Qt::black, 1, SketchStrokeRound));
    SketchShape *right = makeEllipse(layer, QRectF(140, 470, 80, 80));
    right->setFill(checker());
    SketchGroup *group = groupShapes(layer, {left, right});
    group->setSelected(false);
    group->centerRotatePoint();
    group->setRotateAngle(0.05f);
    // Text small and large (large text is filled from its outlines).
    SketchShape *bubble = makeBubble(layer, QRectF(470, 40, 300, 110), 4, QPointF(560, 190));
    bubble->setFill(SkinBrush(Qt::white));
    addText(bubble, QStringLiteral("Look out!"), 48, 1, QColor(20, 20, 120));
    SketchShape *note = panel(layer, QRectF(40, 190, 250, 80), SkinBrush(QColor(255, 255, 255, 200)), black);
    addText(note, QStringLiteral("Small print in its box,\nthree lines\nof it"), 13, 0, Qt::black);
}

void buildText(SketchDocument *document)
{
    SketchLayer *layer = document->layers().first();
    const SketchStroke none = strokeOf(SkinBrush::transparentBrush(), 1, SketchStrokeRound);
    const int sizes[] = {9, 11, 13, 16, 20, 28, 40, 64};
    for (int i = 0; i < 8; ++i) {
        SketchShape *box = panel(layer, QRectF(20 + (i % 2) * 410, 20 + (i / 2) * 140, 390, 130),
                                 SkinBrush::transparentBrush(), none);
        addText(box, QStringLiteral("Wham! The quick brown fox jumps over the lazy dog"), sizes[i], i % 3,
                QColor(30 + 25 * i, 40, 160 - 15 * i));
    }
    SketchShape *vertical = panel(layer, QRectF(330, 60, 120, 400), SkinBrush::transparentBrush(), none);
    addText(vertical, QStringLiteral("Columns"), 22, 3, Qt::darkRed);
}

void buildPage(SketchDocumentView *view, int page)
{
    SketchDocument *document = view->document();
    switch (page) {
    case EveryBrush:
        document->setPaperSize(PaperSize);
        buildEveryBrush(document);
        break;
    case Crowd:
        crowdedpage::fill(document, PaperSize, 400, 54);
        break;
    default:
        document->setPaperSize(PaperSize);
        buildText(document);
        break;
    }
    view->setPaperBorder(SketchStroke(QColor(40, 40, 200), 3, SketchStrokeSquare));
    view->updateScrollBars();
}

QString pictureName(const QString &folder, int page)
{
    return QDir(folder).filePath(QStringLiteral("page%1.png").arg(page));
}

// The child: each page shown, scrolled one notch down, saved as the view
// shows it, in device pixels.
int paintPages(const QString &folder)
{
    for (int page = EveryBrush; page <= Text; ++page) {
        SketchDocumentView view;
        view.resize(ViewSize);
        buildPage(&view, page);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return 2;
        QWheelEvent wheel(QPointF(300, 200), QPointF(view.mapToGlobal(QPoint(300, 200))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        if (view.verticalScrollBar()->value() != 50)
            return 3;
        const QImage shown = viewpictures::shownPicture(view);
        const QRect viewport =
            viewpictures::devicePixelsWithin(viewpictures::pageViewport(view), view.devicePixelRatioF());
        if (shown.isNull() || !shown.copy(viewport).save(pictureName(folder, page)))
            return 4;
    }
    return 0;
}

// The picture at one pixel per view pixel, each the mean of the device
// pixels over it.
QImage scaledDown(const QImage &picture, const QSize &size)
{
    QImage plain = picture.convertToFormat(QImage::Format_ARGB32);
    plain.setDevicePixelRatio(1.0);
    return plain.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The largest difference of a channel's mean over blocks of 16 x 16 pixels
// (the last ones of a row or column smaller), and where.
int largestBlockDifference(const QImage &a, const QImage &b, QPoint *where)
{
    constexpr int Block = 16;
    int largest = 0;
    for (int top = 0; top < a.height(); top += Block) {
        for (int left = 0; left < a.width(); left += Block) {
            const QRect block = QRect(left, top, Block, Block) & a.rect();
            long sums[2][4] = {};
            for (int y = block.top(); y <= block.bottom(); ++y) {
                for (int x = block.left(); x <= block.right(); ++x) {
                    const QRgb p[2] = {a.pixel(x, y), b.pixel(x, y)};
                    for (int i = 0; i < 2; ++i) {
                        sums[i][0] += qRed(p[i]);
                        sums[i][1] += qGreen(p[i]);
                        sums[i][2] += qBlue(p[i]);
                        sums[i][3] += qAlpha(p[i]);
                    }
                }
            }
            const long count = long(block.width()) * block.height();
            for (int channel = 0; channel < 4; ++channel) {
                const int difference = int(std::labs(sums[0][channel] - sums[1][channel]) / count);
                if (difference > largest) {
                    largest = difference;
                    *where = block.topLeft();
                }
            }
        }
    }
    return largest;
}

} // namespace

class TestViewDensity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageShowsAsAtOneToOne_data();
    void pageShowsAsAtOneToOne();

private:
    QTemporaryDir m_folder;
};

// Every density's child paints all pages at once, all children side by side.
void TestViewDensity::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString &density : Densities) {
        const QString folder = m_folder.filePath(density);
        QVERIFY(QDir().mkpath(folder));
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(PicturesVariable), folder);
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), density);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(), QStringList());
        children.push_back(std::move(child));
    }
    for (int i = 0; i < int(children.size()); ++i) {
        QProcess &child = *children[size_t(i)];
        QVERIFY2(child.waitForFinished(childWaitMilliseconds), qPrintable(Densities.at(i)));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(QStringLiteral("at %1: exit code %2").arg(Densities.at(i)).arg(child.exitCode())));
    }
}

void TestViewDensity::pageShowsAsAtOneToOne_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("density");
    // The most the mean of a channel over a block of 16 x 16 pixels may
    // differ: the edges of shapes and glyphs fall on other pixels. Text
    // drawn small is laid out anew for its device pixels, its glyphs a
    // little wider or narrower.
    QTest::addColumn<int>("tolerance");
    for (int page = EveryBrush; page <= Text; ++page) {
        for (const QString &density : Densities.mid(1)) {
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(QString::fromLatin1(PageNames[page]), density)))
                << page << density << (page == Text ? 31 : 40);
        }
    }
}

void TestViewDensity::pageShowsAsAtOneToOne()
{
    QFETCH(int, page);
    QFETCH(QString, density);
    QFETCH(int, tolerance);
    const QImage plain(pictureName(m_folder.filePath(QStringLiteral("1")), page));
    const QImage dense(pictureName(m_folder.filePath(density), page));
    QVERIFY(!plain.isNull() && !dense.isNull());
    const qreal ratio = density.toDouble();
    // The page's view pixels within the dense picture's device pixels.
    QVERIFY2(qAbs(dense.width() - plain.width() * ratio) <= 2 && qAbs(dense.height() - plain.height() * ratio) <= 2,
             qPrintable(QStringLiteral("%1 x %2 at %3").arg(dense.width()).arg(dense.height()).arg(density)));
    const QImage down = scaledDown(dense, plain.size());
    QPoint where;
    const int largest = largestBlockDifference(down, plain.convertToFormat(QImage::Format_ARGB32), &where);
    if (largest > tolerance) {
        const QString saved = QDir::temp().filePath(QStringLiteral("viewdensity-%1-%2.png").arg(page).arg(density));
        down.save(saved);
        QFAIL(qPrintable(QStringLiteral("a block at (%1, %2) is %3 levels apart (scaled down: %4)")
                             .arg(where.x())
                             .arg(where.y())
                             .arg(largest)
                             .arg(saved)));
    }
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    const QString folder = qEnvironmentVariable(PicturesVariable);
    if (!folder.isEmpty()) {
        QStandardPaths::setTestModeEnabled(true);
        return paintPages(folder);
    }
    TestViewDensity test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewdensity.moc"
