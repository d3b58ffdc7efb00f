// Keeping windows on the screen: a rectangle past any edge of an area comes
// back inside by the least move, one larger than the area shows its top-left
// corner, and a window inside is left where it is (and unplaced, for the
// window manager).

#include "model/screenplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class TestScreenPlacement : public QObject
{
    Q_OBJECT

private slots:
    void fitsIntoTheArea_data();
    void fitsIntoTheArea();
    void findsTheScreenOfARectangle();
    void movesOnlyAWindowThatIsCut();
};

void TestScreenPlacement::fitsIntoTheArea_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    // A 1600 x 1000 screen less a 40-pixel panel at its top.
    const QRect area(0, 40, 1600, 960);
    QTest::newRow("inside") << QRect(100, 100, 300, 150) << area << QRect(100, 100, 300, 150);
    QTest::newRow("touching the right edge") << QRect(1300, 100, 300, 150) << area << QRect(1300, 100, 300, 150);
    QTest::newRow("35 past the right edge") << QRect(1335, 500, 300, 150) << area << QRect(1300, 500, 300, 150);
    QTest::newRow("past the left edge") << QRect(-120, 500, 300, 150) << area << QRect(0, 500, 300, 150);
    QTest::newRow("under the top panel") << QRect(200, 10, 300, 150) << area << QRect(200, 40, 300, 150);
    QTest::newRow("past the bottom edge") << QRect(200, 900, 300, 150) << area << QRect(200, 850, 300, 150);
    QTest::newRow("past a corner") << QRect(1500, 950, 300, 150) << area << QRect(1300, 850, 300, 150);
    QTest::newRow("wider than the area") << QRect(-50, 200, 1700, 150) << area << QRect(0, 200, 1700, 150);
    QTest::newRow("taller than the area") << QRect(30, 300, 200, 1200) << area << QRect(30, 40, 200, 1200);
    // A second screen right of the first.
    QTest::newRow("on a second screen") << QRect(3180, 300, 100, 100) << QRect(1600, 0, 1600, 1000)
                                        << QRect(3100, 300, 100, 100);
    QTest::newRow("no area") << QRect(-50, -50, 10, 10) << QRect() << QRect(-50, -50, 10, 10);
}

void TestScreenPlacement::fitsIntoTheArea()
{
    QFETCH(QRect, rect);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(fittedInto(rect, area), fitted);
}

void TestScreenPlacement::findsTheScreenOfARectangle()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(availableAreaFor(QRect(10, 10, 50, 50)), area);
    // Shown on no screen: the nearest one's.
    QCOMPARE(availableAreaFor(QRect(area.right() + 5000, area.bottom() + 5000, 50, 50)), area);
    QCOMPARE(keptOnScreen(QRect(area.right() - 10, area.bottom() - 10, 50, 40)),
             QRect(area.right() - 49, area.bottom() - 39, 50, 40));
}

void TestScreenPlacement::movesOnlyAWindowThatIsCut()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget inside;
    inside.resize(200, 100);
    keepOnScreen(&inside);
    // Nothing placed it: the window manager still may.
    QVERIFY(!inside.testAttribute(Qt::WA_Moved));

    QWidget cut;
    cut.setGeometry(area.right() - 50, area.bottom() - 20, 200, 100);
    keepOnScreen(&cut);
    QCOMPARE(cut.geometry(), QRect(area.right() - 199, area.bottom() - 99, 200, 100));

    // Only windows: a child keeps its place in its parent.
    QWidget parent;
    auto *child = new QWidget(&parent);
    child->setGeometry(area.right() + 100, 0, 50, 50);
    keepOnScreen(child);
    QCOMPARE(child->pos(), QPoint(area.right() + 100, 0));
    keepOnScreen(nullptr);
}

QTEST_MAIN(TestScreenPlacement)
#include "tst_screenplacement.moc"
