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

QTEST_MAIN(TestPagePicture)
#include "tst_pagepicture.moc"
