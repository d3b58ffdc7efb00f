// The built-in images on a screen of a device pixel ratio of 2, as the
// program's start turns on high-DPI pictures: icons, style sheets and the
// images loaded straight from their paths take the "@2x" twin, cursors keep
// their hot spot on the drawing, and an image drawn centred in a cell sits
// there at its size, not at its pixels'.
#include "skin/controls/skingriditemdelegate.h"
#include "skin/windows/skintheme.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestSkinImages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadedStraightTheTwinIsTaken_data();
    void loadedStraightTheTwinIsTaken();
    void anImageWithoutATwinIsTakenAsItIs();
    void iconsTakeTheTwin();
    void iconsShowAtTheirOwnSize_data();
    void iconsShowAtTheirOwnSize();
    void cursorsKeepTheirHotSpotOnTheDrawing();
    void centredAtItsSizeNotItsPixels();
};

void TestSkinImages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestSkinImages::loadedStraightTheTwinIsTaken_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("the layers' eye") << ":/widgets/images/Eye.png" << QSize(16, 16);
    QTest::newRow("a message box's icon") << ":/widgets/images/Warning.png" << QSize(24, 24);
    QTest::newRow("a cursor") << ":/tools/images/Pen.png" << QSize(32, 32);
}

void TestSkinImages::loadedStraightTheTwinIsTaken()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image = skinImage(path);
    QCOMPARE(image.size(), size * 2);
    QCOMPARE(image.devicePixelRatio(), 2.0);
    const QPixmap pixmap = skinPixmap(path);
    QCOMPARE(pixmap.size(), size * 2);
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    const QImage tinted = skinTintedImage(path);
    QCOMPARE(tinted.size(), size * 2);
    QCOMPARE(tinted.devicePixelRatio(), 2.0);
}

void TestSkinImages::anImageWithoutATwinIsTakenAsItIs()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("plain.png");
    QImage plain(10, 10, QImage::Format_ARGB32);
    plain.fill(Qt::red);
    QVERIFY(plain.save(path));
    QCOMPARE(skinImage(path).size(), QSize(10, 10));
    QCOMPARE(skinImage(path).devicePixelRatio(), 1.0);
    QVERIFY(skinImage(folder.filePath("none.png")).isNull());
}

void TestSkinImages::iconsTakeTheTwin()
{
    const QIcon icon(QStringLiteral(":/actions/images/Undo.png"));
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QPixmap pixmap = icon.pixmap(16, 16);
    QCOMPARE(pixmap.size(), QSize(32, 32));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    // Tinted in the theme's colours, still from the twin.
    const QPixmap tinted = skinTintedIcon(QStringLiteral(":/widgets/images/Accept.png")).pixmap(16, 16);
    QCOMPARE(tinted.size(), QSize(32, 32));
}

// An icon's size is its picture's, whatever twin it holds: asked for at it,
// the icon gives the twin at the screen's ratio. Asked for at 16 x 16, Qt 5
// gives a small icon's twin at the twin's own size, twice too large.
void TestSkinImages::iconsShowAtTheirOwnSize_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("size");
    QTest::newRow("read from its path") << QIcon(":/designs/images/FillSolid.png") << QSize(100, 100)
                                        << QSize(19, 12);
    QTest::newRow("tinted, smaller than 16 x 16")
        << skinTintedIcon(QStringLiteral(":/widgets/images/ContextButton.png")) << QSize(16, 16) << QSize(7, 6);
    QTest::newRow("tinted, 16 x 16") << skinTintedIcon(QStringLiteral(":/widgets/images/Accept.png"))
                                     << QSize(16, 16) << QSize(16, 16);
    // A resource icon is tinted no larger than 16 x 16, its twin at twice that.
    QTest::newRow("tinted, 32 x 32") << skinTintedIcon(QStringLiteral(":/actions/images/Undo.png"))
                                     << QSize(100, 100) << QSize(16, 16);
    QTest::newRow("larger than asked for") << QIcon(":/designs/images/FillSolid.png") << QSize(10, 10)
                                           << QSize(10, 6);
}

void TestSkinImages::iconsShowAtTheirOwnSize()
{
    QFETCH(QIcon, icon);
    QFETCH(QSize, bound);
    QFETCH(QSize, size);
    QCOMPARE(skinIconSize(icon, bound), size);
    const QIcon::State state = icon.availableSizes(QIcon::Normal, QIcon::Off).isEmpty() ? QIcon::On : QIcon::Off;
    // Scaled down, the twin may come out a pixel short of twice the size.
    const QPixmap pixmap = icon.pixmap(size, QIcon::Normal, state);
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QVERIFY(qAbs(pixmap.width() - 2 * size.width()) <= 1 && qAbs(pixmap.height() - 2 * size.height()) <= 1);
}

// Qt 5's X platform puts the hot spot on the cursor picture's own pixels:
// on the twin it is given at twice the place.
void TestSkinImages::cursorsKeepTheirHotSpotOnTheDrawing()
{
    const QCursor cursor = skinCursor(QStringLiteral(":/tools/images/Pen.png"), 8, 0);
    QCOMPARE(cursor.pixmap().size(), QSize(64, 64));
    QCOMPARE(cursor.hotSpot(), QPoint(16, 0));
    const QImage drawn = cursor.pixmap().toImage();
    QCOMPARE(qAlpha(drawn.pixel(cursor.hotSpot())), 255);
}

void TestSkinImages::centredAtItsSizeNotItsPixels()
{
    QImage cell(44, 44, QImage::Format_ARGB32_Premultiplied);
    cell.setDevicePixelRatio(2.0);
    cell.fill(Qt::white);
    QImage red(32, 32, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    red.setDevicePixelRatio(2.0);
    {
        QPainter painter(&cell);
        SkinGridItemDelegate::drawPixmapCentered(&painter, QRectF(0, 0, 22, 22), QPixmap::fromImage(red));
    }
    // 16 x 16 on the page, 3 in from each edge of the 22 x 22 cell.
    QCOMPARE(QColor(cell.pixel(6, 6)), QColor(Qt::red));
    QCOMPARE(QColor(cell.pixel(37, 37)), QColor(Qt::red));
    QCOMPARE(QColor(cell.pixel(5, 5)), QColor(Qt::white));
    QCOMPARE(QColor(cell.pixel(38, 38)), QColor(Qt::white));
}

// Run as a screen of twice the density, with the high-DPI pictures the
// program's start turns on.
int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication application(argc, argv);
    TestSkinImages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_skinimages.moc"
