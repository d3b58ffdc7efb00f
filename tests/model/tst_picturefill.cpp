// A picture stretched over a rectangle, worked out pixel by pixel: the same
// pixels as the painter's own drawing where a device pixel's centre lies
// clearly inside one picture pixel, and the same pixels wherever on the
// device the picture lies, also where a centre falls on the edge between two
// picture pixels (a zoom of 90 % on a screen of 110 %, say), where the
// painter's own arithmetic went either way.
#include "model/picturefill.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

// A picture whose every pixel differs from its neighbours.
QImage stripes(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgba(x * 16 % 256, y * 20 % 256, (x + y) * 8 % 256, 255));
    }
    return picture;
}

struct Setting
{
    QTransform transform;
    QRectF target;
    QRect clip; // none when empty
    qreal opacity = 1.0;
    // A shape the picture fills, as a clip in the target's units: an
    // ellipse in the target.
    bool shaped = false;
};

QImage drawn(const QImage &picture, const Setting &setting, bool own, bool *taken = nullptr)
{
    QImage device(400, 300, QImage::Format_ARGB32_Premultiplied);
    device.fill(Qt::white);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!setting.clip.isEmpty())
        painter.setClipRect(setting.clip);
    painter.setTransform(setting.transform);
    painter.setOpacity(setting.opacity);
    QPainterPath shape;
    if (setting.shaped)
        shape.addEllipse(setting.target.adjusted(2, 3, -4, -1));
    else
        shape.addRect(setting.target);
    const bool took = own && PictureFill::draw(&painter, setting.target, picture, shape);
    if (taken)
        *taken = took;
    if (!took) {
        if (setting.shaped)
            painter.setClipPath(shape, setting.clip.isEmpty() ? Qt::ReplaceClip : Qt::IntersectClip);
        painter.drawImage(setting.target, picture);
    }
    return device;
}

// Of the pixels of a that b holds `bOffset` further on.
int largestDifference(const QImage &a, const QImage &b, const QPoint &bOffset = QPoint())
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QPoint at = QPoint(x, y) + bOffset;
            if (!b.rect().contains(at))
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(at);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

Q_DECLARE_METATYPE(Setting)

class TestPictureFill : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsThePainterWould_data();
    void drawsAsThePainterWould();
    void movedByWholePixelsShowsTheSame_data();
    void movedByWholePixelsShowsTheSame();
    void clippedAnywhereShowsTheSame_data();
    void clippedAnywhereShowsTheSame();
    void rowByRowShowsTheWhole_data();
    void rowByRowShowsTheWhole();
    void leavesTheRestToThePainter();
};

// Stretches whose pixel centres lie well inside the picture's pixels: no
// arithmetic can choose another one there.
void TestPictureFill::drawsAsThePainterWould_data()
{
    QTest::addColumn<Setting>("setting");
    const QRectF target(3, 5, 16, 12);
    QTest::newRow("four device pixels to one") << Setting{QTransform(4, 0, 0, 4, 3.3, 7.7), target, QRect(), 1.0};
    QTest::newRow("wider than high") << Setting{QTransform(6, 0, 0, 3, 0.2, 0.2), target, QRect(), 1.0};
    QTest::newRow("shrunk") << Setting{QTransform(0.5, 0, 0, 0.5, 40.3, 20.3), QRectF(10, 10, 160, 120), QRect(),
                                       1.0};
    QTest::newRow("clipped") << Setting{QTransform(4, 0, 0, 4, 3.3, 7.7), target, QRect(30, 35, 41, 27), 1.0};
    QTest::newRow("see-through") << Setting{QTransform(4, 0, 0, 4, 3.3, 7.7), target, QRect(), 0.4};
    QTest::newRow("past the device's edges")
        << Setting{QTransform(8, 0, 0, 8, -40.3, -30.3), target, QRect(), 1.0};
    QTest::newRow("in a shape") << Setting{QTransform(4, 0, 0, 4, 3.3, 7.7), target, QRect(), 1.0, true};
    QTest::newRow("turned a quarter") << Setting{QTransform(0, 4, -4, 0, 90.3, 7.7), target, QRect(), 1.0};
    QTest::newRow("mirrored") << Setting{QTransform(-4, 0, 0, 4, 100.3, 7.7), target, QRect(), 1.0, true};
}

void TestPictureFill::drawsAsThePainterWould()
{
    QFETCH(Setting, setting);
    const QImage picture = stripes(16, 12);
    bool taken = false;
    const QImage own = drawn(picture, setting, true, &taken);
    QVERIFY(taken);
    // A pixel the rectangle's edge partly covers is filled as a path is,
    // whose corners the rasteriser takes to a 64th of a pixel where the
    // painter's rectangle takes them to a 65536th, and blended as a brush's
    // fill blends it: such a pixel may round up to three levels apart.
    QVERIFY(largestDifference(own, drawn(picture, setting, false)) <= 3);
}

// Pictures filling shapes of a page at the zooms and screens where a device
// pixel's centre falls on the edge of two picture pixels. The page is
// painted with its origin on whole device pixels at each scroll; the pixels
// a scroll moves must be those a paint where the page lies now gives.
void TestPictureFill::movedByWholePixelsShowsTheSame_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QPoint>("origin");
    // The zoom is a float, the screen's ratio a double.
    QTest::newRow("150 % at 140 %") << qreal(1.5f) * 1.4 << QRectF(377, 438, 96, 77) << QPoint(-858, -819);
    QTest::newRow("150 % at 180 %") << qreal(1.5f) * 1.8 << QRectF(377, 438, 96, 77) << QPoint(-977, -1140);
    QTest::newRow("90 % at 110 %") << qreal(0.9f) * 1.1 << QRectF(163, 516, 76, 54) << QPoint(-161, -510);
}

void TestPictureFill::movedByWholePixelsShowsTheSame()
{
    QFETCH(qreal, scale);
    QFETCH(QRectF, target);
    QFETCH(QPoint, origin);
    // Opaque, as a picture file decodes.
    const QImage picture = stripes(16, 12).convertToFormat(QImage::Format_RGB32);
    const Setting first{QTransform(scale, 0, 0, scale, origin.x(), origin.y()), target, QRect(0, 0, 400, 300), 1.0, true};
    const QImage before = drawn(picture, first, true);
    int moves = 0;
    for (int dx = -56; dx <= 56; dx += 4) {
        for (int dy = -20; dy <= 20; dy += 10) {
            const Setting moved{QTransform(scale, 0, 0, scale, origin.x() + dx, origin.y() + dy), target,
                                QRect(0, 0, 400, 300), 1.0, true};
            const QImage after = drawn(picture, moved, true);
            // Neighbouring picture pixels differ by 8 levels and more; the
            // shape's antialiased edge may round a level apart.
            QVERIFY2(largestDifference(before, after, QPoint(dx, dy)) <= 2,
                     qPrintable(QStringLiteral("moved by %1, %2").arg(dx).arg(dy)));
            ++moves;
        }
    }
    QVERIFY(moves > 100);
}

// The page is painted in parts, each clipped to its own (a band, the strip
// a scroll brings in, a shape's visible part): a device pixel shows the
// same picture pixel whatever part of the page its paint covers.
void TestPictureFill::clippedAnywhereShowsTheSame_data()
{
    movedByWholePixelsShowsTheSame_data();
}

void TestPictureFill::clippedAnywhereShowsTheSame()
{
    QFETCH(qreal, scale);
    QFETCH(QRectF, target);
    QFETCH(QPoint, origin);
    const QImage picture = stripes(16, 12).convertToFormat(QImage::Format_RGB32);
    const QTransform transform(scale, 0, 0, scale, origin.x(), origin.y());
    const QRect shown = transform.mapRect(target).toAlignedRect().adjusted(30, 20, -30, -20);
    const QImage whole = drawn(picture, Setting{transform, target, QRect(), 1.0, true}, true);
    for (int step = 0; step < 40; ++step) {
        const QRect clip = shown.adjusted(-step, -2 * step, step, step);
        const QImage part = drawn(picture, Setting{transform, target, clip, 1.0, true}, true);
        QVERIFY(largestDifference(whole.copy(shown), part.copy(shown)) <= 2);
    }
}

// A page painted in bands a row high, or in the strips a scroll brings
// in, fills each row of a shape with the picture as one paint of the page
// whole does: the shape is filled, not clipped to (a clip of a single run
// of pixels in a row was taken for a wholly covered one), and no clip's
// bounds take part in what a pixel shows. The wedge's tip leaves a single
// pixel in its last row, a little of which it covers.
void TestPictureFill::rowByRowShowsTheWhole_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::newRow("upright") << QTransform(0.9333, 0, 0, 0.9333, 3.2, 4.7);
    QTest::newRow("turned") << QTransform().translate(60.3, 10.1).rotate(31).scale(1.7, 1.7);
    QTest::newRow("mirrored") << QTransform(-1.3, 0, 0, 1.3, 190.4, 6.6);
}

void TestPictureFill::rowByRowShowsTheWhole()
{
    QFETCH(QTransform, transform);
    const QImage picture = stripes(16, 12);
    const QRectF target(20, 10, 64, 48);
    QPainterPath wedge;
    wedge.addPolygon(QPolygonF({QPointF(20.4, 10.2), QPointF(83.6, 10.2), QPointF(50.3, 57.05)}));
    const auto paint = [&](bool rowByRow) {
        QImage device(200, 160, QImage::Format_ARGB32_Premultiplied);
        device.fill(Qt::transparent);
        for (int y = 0; y < (rowByRow ? device.height() : 1); ++y) {
            QPainter painter(&device);
            painter.setRenderHint(QPainter::Antialiasing);
            if (rowByRow)
                painter.setClipRect(QRect(0, y, device.width(), 1));
            painter.setTransform(transform);
            if (!PictureFill::draw(&painter, target, picture, wedge))
                return QImage();
        }
        return device;
    };
    const QImage whole = paint(false);
    const QImage rows = paint(true);
    QVERIFY(!whole.isNull() && !rows.isNull());
    QCOMPARE(largestDifference(rows, whole), 0);
    QVERIFY(whole != QImage(whole.size(), whole.format()));
}

// Smoothed pictures, perspective and painters that keep the picture as it
// is are the painter's.
void TestPictureFill::leavesTheRestToThePainter()
{
    const QImage picture = stripes(16, 12);
    const QRectF target(3, 5, 16, 12);
    QImage device(200, 160, QImage::Format_ARGB32_Premultiplied);
    device.fill(Qt::white);
    {
        QPainter painter(&device);
        QTransform perspective;
        perspective.setMatrix(1, 0, 0.001, 0, 1, 0, 0, 0, 1);
        painter.setTransform(perspective);
        QVERIFY(!PictureFill::draw(&painter, target, picture));
        painter.setTransform(QTransform::fromScale(2, 2));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QVERIFY(!PictureFill::draw(&painter, target, picture));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        QVERIFY(!PictureFill::draw(&painter, target, QImage()));
        QVERIFY(PictureFill::draw(&painter, target, picture));
    }
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    QPainter painter(&writer);
    QVERIFY(!PictureFill::draw(&painter, target, picture));
}

QTEST_MAIN(TestPictureFill)
#include "tst_picturefill.moc"
