// The picture a document view keeps of its page: which parts are up to
// date, and how a scroll moves its pixels and what it leaves to paint.

#include "editor/pagepicture.h"

#include <QtTest>

namespace {

const QSize PictureSize(64, 48);

// A colour that tells every pixel's place apart.
QRgb placeColour(int x, int y)
{
    return qRgb(x * 3, y * 5, (x + y) % 256);
}

void paintPlaces(QImage *image)
{
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x)
            image->setPixel(x, y, placeColour(x, y));
    }
}

// A row for each ratio a desktop may take, its scale following its dots per
// inch: whole, and fractional ones that round the view onto device pixels.
void addDesktopRatios()
{
    QTest::addColumn<qreal>("ratio");
    for (qreal ratio : {1.0, 1.1, 1.25, 1.4, 1.5, 1.75, 1.8, 2.0, 2.5, 3.0})
        QTest::newRow(qPrintable(QString::number(ratio))) << ratio;
}

} // namespace

class TestPagePicture : public QObject
{
    Q_OBJECT

private slots:
    void keptWhileItFits();
    void outdatedPartsFollowInvalidation();
    void scrollMovesPixelsAndLeavesTheStripOutdated_data();
    void scrollMovesPixelsAndLeavesTheStripOutdated();
    void densePictureHoldsDevicePixels();
    void scrollAtAFractionalRatioMovesWholePixels();
    void pageOriginLiesOnWholePixelsWithAMargin_data();
    void pageOriginLiesOnWholePixelsWithAMargin();
    void marginIsNeverUpToDate();
    void aPaintedViewIsUpToDate_data();
    void aPaintedViewIsUpToDate();
};

void TestPagePicture::keptWhileItFits()
{
    PagePicture picture;
    QVERIFY(picture.isNull());
    QImage *image = picture.prepare(PictureSize, 96, 96);
    QVERIFY(image);
    QCOMPARE(image->size(), PictureSize);
    QCOMPARE(image->logicalDpiX(), 96);
    // A new picture shows nothing yet.
    QVERIFY(!picture.isUpToDate(QRect(0, 0, 1, 1)));
    picture.validate(image->rect());
    QVERIFY(picture.isUpToDate(image->rect()));

    QCOMPARE(picture.prepare(PictureSize, 96, 96), image);
    QVERIFY(picture.isUpToDate(image->rect()));
    // Another size or resolution makes a new one, wholly out of date.
    QVERIFY(picture.prepare(PictureSize + QSize(1, 0), 96, 96));
    QVERIFY(picture.outdatedPart(QRect(0, 0, 65, 48)) == QRegion(QRect(0, 0, 65, 48)));
    picture.validate(QRect(0, 0, 65, 48));
    QCOMPARE(picture.prepare(QSize(65, 48), 192, 192)->logicalDpiX(), 192);
    QVERIFY(!picture.isUpToDate(QRect(10, 10, 1, 1)));
    // Nothing to keep for an empty view; a released picture is made anew.
    QVERIFY(!picture.prepare(QSize(0, 10), 96, 96));
    picture.prepare(PictureSize, 96, 96);
    picture.validate(QRect(0, 0, 64, 48));
    picture.release();
    QVERIFY(picture.isNull());
    QVERIFY(picture.prepare(PictureSize, 96, 96));
    QVERIFY(!picture.isUpToDate(QRect(0, 0, 1, 1)));
}

void TestPagePicture::outdatedPartsFollowInvalidation()
{
    PagePicture picture;
    picture.prepare(PictureSize, 96, 96);
    picture.validate(QRect(0, 0, 64, 48));
    picture.invalidate(QRect(10, 10, 5, 5));
    QCOMPARE(picture.outdatedPart(QRect(0, 0, 64, 48)), QRegion(QRect(10, 10, 5, 5)));
    QCOMPARE(picture.outdatedPart(QRect(12, 0, 30, 11)), QRegion(QRect(12, 10, 3, 1)));
    // Beyond the picture there is nothing to paint.
    QVERIFY(picture.outdatedPart(QRect(64, 0, 10, 10)).isEmpty());
    picture.invalidate();
    QCOMPARE(picture.outdatedPart(QRect(1, 2, 3, 4)), QRegion(QRect(1, 2, 3, 4)));
}

void TestPagePicture::scrollMovesPixelsAndLeavesTheStripOutdated_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");

    QTest::newRow("down") << 0 << 7;
    QTest::newRow("up") << 0 << -9;
    QTest::newRow("right") << 5 << 0;
    QTest::newRow("left") << -11 << 0;
    QTest::newRow("both ways") << 3 << -4;
    QTest::newRow("one pixel") << 0 << 1;
    QTest::newRow("farther than the picture") << 0 << 60;
}

void TestPagePicture::scrollMovesPixelsAndLeavesTheStripOutdated()
{
    QFETCH(int, dx);
    QFETCH(int, dy);

    PagePicture picture;
    QImage *image = picture.prepare(PictureSize, 96, 96);
    paintPlaces(image);
    const QRect whole = image->rect();
    picture.validate(whole);
    // A part painted nowhere yet moves along as out of date.
    picture.invalidate(QRect(20, 20, 4, 4));
    picture.scroll(DevicePixels(1.0, QPoint(dx, dy)));

    QRegion expectedOutdated = QRegion(whole) - QRegion(whole.translated(dx, dy));
    expectedOutdated += QRegion(QRect(20, 20, 4, 4).translated(dx, dy)) & whole;
    QCOMPARE(picture.outdatedPart(whole), expectedOutdated);
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            if (expectedOutdated.contains(QPoint(x, y)))
                continue;
            if (image->pixel(x, y) != placeColour(x - dx, y - dy))
                QFAIL(qPrintable(QStringLiteral("(%1, %2) holds another pixel than (%3, %4)")
                                     .arg(x)
                                     .arg(y)
                                     .arg(x - dx)
                                     .arg(y - dy)));
        }
    }
}

// At 200 % the picture holds four device pixels for every view pixel, and
// the parts to paint are told in them.
void TestPagePicture::densePictureHoldsDevicePixels()
{
    PagePicture picture;
    QImage *image = picture.prepare(PictureSize, 96, 96, DevicePixels(2.0));
    QVERIFY(image);
    QCOMPARE(image->size(), PictureSize * 2);
    QCOMPARE(picture.outdatedPart(QRect(10, 10, 5, 5)), QRegion(QRect(20, 20, 10, 10)));
    picture.validate(image->rect());
    picture.invalidate(QRect(11, 12, 1, 1));
    QCOMPARE(picture.outdatedPart(QRect(10, 10, 5, 5)), QRegion(QRect(22, 24, 2, 2)));
    // Another density is another picture.
    QImage *other = picture.prepare(PictureSize, 96, 96, DevicePixels(1.5));
    QCOMPARE(other->size(), QSize(97, 73));
    QVERIFY(!picture.isUpToDate(QRect(0, 0, 1, 1)));
    // At 150 % a view pixel's edge may cut a device pixel: both view pixels
    // take it, and the neighbours of the pixels shown too, for a view that
    // lies at a fraction of a device pixel on its screen.
    QCOMPARE(picture.outdatedPart(QRect(1, 0, 1, 1)), QRegion(QRect(0, 0, 4, 3)));
}

// At 150 % a scroll by one view pixel is one and a half device pixels: the
// page's origin stays on whole device pixels, and the picture moves by one
// or two of them.
void TestPagePicture::scrollAtAFractionalRatioMovesWholePixels()
{
    PagePicture picture;
    QImage *image = picture.prepare(PictureSize, 96, 96, DevicePixels(1.5));
    paintPlaces(image);
    picture.validate(image->rect());
    int moved = 0;
    for (int anchor = 1; anchor <= 4; ++anchor) {
        const DevicePixels after(1.5, QPoint(anchor, 0));
        QCOMPARE(after.toDevice().map(QPointF(anchor, 0)), QPointF(after.deviceAnchor()));
        picture.scroll(after);
        moved = after.deviceAnchor().x();
        QCOMPARE(image->pixel(40, 7), placeColour(40 - moved, 7));
        QCOMPARE(picture.outdatedPart(QRect(QPoint(0, 0), PictureSize)) & QRect(0, 0, moved, 10),
                 QRegion(QRect(0, 0, moved, 10)));
    }
    QCOMPARE(moved, 6);
}

// The view's transform (zoom, then the scroll in view pixels) followed by
// the picture's puts the page's origin exactly on the whole device pixel the
// picture names, margin or not, at every ratio a desktop may take: the page
// painted at one scroll and moved is then painted at the same places as at
// the next.
void TestPagePicture::pageOriginLiesOnWholePixelsWithAMargin_data()
{
    addDesktopRatios();
}

void TestPagePicture::pageOriginLiesOnWholePixelsWithAMargin()
{
    QFETCH(qreal, ratio);
    for (int margin : {0, 96}) {
        for (int scroll = -2000; scroll <= 40; scroll += 7) {
            const DevicePixels pixels(ratio, QPoint(scroll, scroll / 3), margin);
            const QTransform view(1.5, 0, 0, 1.5, scroll, scroll / 3);
            const QPointF origin = (view * pixels.toDevice()).map(QPointF(0, 0));
            QCOMPARE(origin, QPointF(pixels.deviceAnchor()));
            // The view's corner, shifted by less than half a device pixel.
            QVERIFY(pixels.toDevice(QRect(0, 0, 10, 10)).left() >= margin - 1);
        }
    }
}

// The margin round the view holds nothing the view shows: what a scroll
// takes into it is out of date when a scroll back brings it into view.
void TestPagePicture::marginIsNeverUpToDate()
{
    PagePicture picture;
    const int margin = 8;
    QImage *image = picture.prepare(PictureSize, 96, 96, DevicePixels(1.0, QPoint(), margin));
    QCOMPARE(image->size(), PictureSize + QSize(2 * margin, 2 * margin));
    const QRect view(QPoint(0, 0), PictureSize);
    picture.validate(image->rect());
    QVERIFY(picture.isUpToDate(view));
    // The view's pixels lie inside the margin.
    QCOMPARE(picture.outdatedPart(view), QRegion());
    picture.invalidate(QRect(0, 0, 1, 1));
    QCOMPARE(picture.outdatedPart(view), QRegion(QRect(margin, margin, 1, 1)));
    picture.validate(image->rect());
    // Five to the right and back: the five columns the first scroll took
    // past the view's right edge come back out of date.
    picture.scroll(DevicePixels(1.0, QPoint(5, 0), margin));
    picture.scroll(DevicePixels(1.0, QPoint(0, 0), margin));
    QCOMPARE(picture.outdatedPart(view),
             QRegion(QRect(margin + PictureSize.width() - 5, margin, 5, PictureSize.height())));
}

void TestPagePicture::aPaintedViewIsUpToDate_data()
{
    addDesktopRatios();
}

// What a repaint paints of the view is up to date afterwards, at any
// scroll: at a ratio that rounds the view's corner onto device pixels, the
// pixels shown reach a little past the view's own, and a strip of them
// left out of date was painted again by every later paint.
void TestPagePicture::aPaintedViewIsUpToDate()
{
    QFETCH(qreal, ratio);
    const QRect view(QPoint(0, 0), PictureSize);
    for (int scroll = -40; scroll <= 0; scroll += 3) {
        PagePicture picture;
        QVERIFY(picture.prepare(PictureSize, 96, 96, DevicePixels(ratio, QPoint(scroll, scroll / 3), 96)));
        picture.validate(picture.outdatedPart(view));
        QVERIFY2(picture.isUpToDate(view), qPrintable(QString("scrolled by %1").arg(scroll)));
    }
}

QTEST_MAIN(TestPagePicture)
#include "tst_pagepicture.moc"
