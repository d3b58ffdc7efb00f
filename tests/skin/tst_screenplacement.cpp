// Keeping windows on the screen: a rectangle past any edge of an area comes
// back inside by the least move, one larger than the area shows its top-left
// corner, and a window inside is left where it is (and unplaced, for the
// window manager).

#include "skin/windows/screenplacement.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <QtTest>

namespace {

class ShowCounter : public QObject
{
public:
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

} // namespace

class TestScreenPlacement : public QObject
{
    Q_OBJECT

private slots:
    void fitsIntoTheArea_data();
    void fitsIntoTheArea();
    void findsTheScreenOfARectangle();
    void movesOnlyAWindowThatIsCut();
    void popupMenuStaysOnScreen();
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

void TestScreenPlacement::popupMenuStaysOnScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QMenu menu;
    menu.addAction("A rather long first entry");
    menu.addAction("Second");
    menu.addAction("Third");
    QSignalSpy aboutToShow(&menu, &QMenu::aboutToShow);
    ShowCounter counter;
    menu.installEventFilter(&counter);

    popupMenuInScreen(&menu, area.bottomRight() - QPoint(5, 5));
    QVERIFY(menu.isVisible());
    QVERIFY(menu.width() > 5 && menu.height() > 5);
    QCOMPARE(menu.geometry().right(), area.right());
    QCOMPARE(menu.geometry().bottom(), area.bottom());
    QCOMPARE(aboutToShow.count(), 1);

    // A second call moves the visible menu and refreshes it without a second show.
    const QPoint nearTopLeft = area.topLeft() + QPoint(10, 20);
    popupMenuInScreen(&menu, nearTopLeft);
    QCOMPARE(menu.geometry().topLeft(), nearTopLeft);
    QCOMPARE(aboutToShow.count(), 2);
    QCOMPARE(counter.shows, 1);

    // Only the edge that would cut it is corrected.
    popupMenuInScreen(&menu, QPoint(area.right() - 2, area.top() + 5));
    QCOMPARE(menu.geometry().right(), area.right());
    QCOMPARE(menu.geometry().top(), area.top() + 5);

    popupMenuInScreen(nullptr, QPoint());
    menu.hide();
}

QTEST_MAIN(TestScreenPlacement)
#include "tst_screenplacement.moc"
