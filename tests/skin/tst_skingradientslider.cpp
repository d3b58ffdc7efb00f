// The gradient bar: its geometry in floating point, the tracker hit order,
// selecting, adding, dragging and deleting stops with the mouse, the keys
// and the "Delete" menu, the fixed end stops, the add cursor, and the safe
// handling of an empty stop list, a selection past its end and a bar
// without span.
#include "skin/controls/skingradientslider.h"
#include "skin/windows/skintheme.h"

#include "controlevents.h"
#include "menuanswer.h"
#include "skinfixture.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// 112 x 40 gives a span of 100 pixels: position p has its tip at
// trunc(100 p + 6.5), the strip runs from y 23 to 39, the tips on y 23.
constexpr int Width = 112;
// The widget's bottom row is y 39, so a drag that reaches y Height is below the widget;
// draggingBelowDeletes depends on that.
constexpr int Height = 40;
// Row 32 lies inside the tracker strip (y 23 to 39), below the tips' row, so every press meant to
// hit or add a tracker uses it.
constexpr int StripY = 32;

// Builds a gradient that holds exactly the given positions in the given order, with no sorting.
// Stop i is coloured colours[i % 6], so index 0 is red, 1 green, 2 blue and 3 yellow. The colour
// names the tests expect in the log, such as "#00ff00" for index 1, follow from this.
SkinGradient makeGradient(const QList<float> &positions)
{
    SkinGradient gradient;
    // Clearing first means the result holds only the stops appended below, so an empty list gives
    // a gradient with no stops.
    gradient.stops().clear();
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 0; i < positions.size(); ++i)
        gradient.append(positions.at(i), colours[i % 6]);
    return gradient;
}

// The tip's x of a position on the 100-pixel span.
int tipX(float position)
{
    // The cast truncates: 0.5 gives int(56.5) = 56, 0.3 gives int(36.5) = 36, 0.6 gives 66, and
    // the ends 0 and 1 give 6 and 106.
    return int(100.0f * position + 6.5f);
}

// The slider's signals in the order they arrive.
class SliderLog : public QObject
{
public:
    // The two overloads of selectedTrackerChanged are logged apart, as "changed #rrggbb" through
    // QColor::name() and as a bare "changed". The logs show that the colour form arrives first.
    explicit SliderLog(SkinGradientSlider *slider)
    {
        connect(slider, qOverload<const QColor &>(&SkinGradientSlider::selectedTrackerChanged), this,
                [this](const QColor &c) { entries.append("changed " + c.name()); });
        connect(slider, qOverload<>(&SkinGradientSlider::selectedTrackerChanged), this,
                [this] { entries.append("changed"); });
        connect(slider, &SkinGradientSlider::selectedTrackerMoving, this, [this] { entries.append("moving"); });
        connect(slider, &SkinGradientSlider::selectedTrackerMoved, this, [this] { entries.append("moved"); });
        connect(slider, &SkinGradientSlider::selectedTrackerClicked, this, [this] { entries.append("clicked"); });
        connect(slider, &SkinGradientSlider::selectedTrackerDeleted, this, [this] { entries.append("deleted"); });
    }

    // Filled in emission order. Tests clear it, or compare it with mid() and last(), to check only
    // the part they care about.
    QStringList entries;
};

// Positions in ten-thousandths, so that a drag's float arithmetic compares
// with the plain decimals the tests write.
QList<int> rounded(const QList<float> &positions)
{
    // For example 0.64 becomes 6400 and 0.3f becomes 3000, so a float that is only near 0.3 still
    // compares equal.
    QList<int> result;
    for (float position : positions)
        result.append(qRound(position * 10000));
    return result;
}

// Reads the positions in list order as the slider holds them, not sorted, so a drag that leaves
// the list out of order shows up as such.
QList<int> positionsOf(SkinGradientSlider *slider)
{
    return rounded(slider->gradient().positions());
}

// The selected stop's position in ten-thousandths: 0.64 gives 6400, a clamped 1.0 gives 10000.
int selectedOf(SkinGradientSlider *slider)
{
    return qRound(slider->selectedPosition() * 10000);
}

} // namespace

// Each private slot is a test, and every slot named with _data supplies rows to the slot of the
// same name without it.
class TestSkinGradientSlider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void startsWithTwoWhiteStops();
    void geometry();
    void positionAtIsFractional_data();
    void positionAtIsFractional();
    void trackerAt_data();
    void trackerAt();
    void pressSelects_data();
    void pressSelects();
    void pressAdds_data();
    void pressAdds();
    void addedStopDragsInTheSamePress();
    void addDisabledAddsNothing();
    void dragMovesInnerStop();
    void dragKeepsTheListOrder();
    void endStopsAreFixed_data();
    void endStopsAreFixed();
    void dragEndingAboveTheStripReportsNothing();
    void draggingBelowDeletes();
    void deleteMenuRemovesInnerStop();
    void noMenuForEndStops();
    void deleteSelectsTheLeftNeighbour();
    void keysWorkTheStops();
    void setters();
    void emptyStopListIsSafe();
    void selectionPastTheEndIsSafe();
    void noSpanAddsAndMovesNothing_data();
    void noSpanAddsAndMovesNothing();
    void cursor_data();
    void cursor();
    void painting();

private:
    std::unique_ptr<SkinGradientSlider> makeSlider(const QList<float> &positions);
};

// Runs once, before any slider is made, so the theme colours the painting checks compare with
// (skinButtonHoverTopColor) are those of the Gray style.
void TestSkinGradientSlider::initTestCase()
{
    // Keeps any standard paths the code under test looks up in test locations.
    QStandardPaths::setTestModeEnabled(true);
    setSkinThemeStyle(Gray);
}

// Sized so that the span is the 100 pixels tipX assumes. Setting the gradient also selects its
// first stop, as setters shows.
std::unique_ptr<SkinGradientSlider> TestSkinGradientSlider::makeSlider(const QList<float> &positions)
{
    auto slider = std::make_unique<SkinGradientSlider>();
    slider->resize(Width, Height);
    slider->setGradient(makeGradient(positions));
    return slider;
}

// A slider built without makeSlider keeps its default size and its default stop list.
void TestSkinGradientSlider::startsWithTwoWhiteStops()
{
    SkinGradientSlider slider;
    QCOMPARE(slider.gradient().positions(), QList<float>({0.0f, 1.0f}));
    QCOMPARE(slider.gradient().colors(), QList<QColor>({Qt::white, Qt::white}));
    QCOMPARE(slider.selectedIndex(), 0);
    QCOMPARE(slider.selectedColor(), QColor(Qt::white));
    QVERIFY(slider.isAddEnabled());
    // Mouse tracking lets buttonless moves reach the slider, which the cursor test needs.
    QVERIFY(slider.testAttribute(Qt::WA_MouseTracking));
    // Mouse events the slider receives are not passed on to its parent.
    QVERIFY(slider.testAttribute(Qt::WA_NoMousePropagation));
}

void TestSkinGradientSlider::geometry()
{
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    // The bar takes rows 0 to 22 and the strip rows 23 to 38 inclusive. Both start at x 6.5 and
    // are 100 wide.
    QCOMPARE(slider->gradientRect(), QRectF(6.5, 0, 100, 23));
    QCOMPARE(slider->trackerRect(), QRectF(6.5, 23, 100, 16));
    const QPolygonF pentagon = slider->trackerPolygon(1);
    // For position 0.5 the tip is at (56, 23). The sides fall 5.5 pixels out to y 28.5 and then
    // drop to y 39, so the body spans x 50.5 to 61.5, centred on the tip.
    QCOMPARE(pentagon, QPolygonF({QPointF(56, 23), QPointF(50.5, 28.5), QPointF(50.5, 39), QPointF(61.5, 39),
                                  QPointF(61.5, 28.5)}));
    const QList<QPolygonF> all = slider->trackerPolygons();
    QCOMPARE(all.size(), 3);
    // The end stops' tips are at tipX(0) = 6 and tipX(1) = 106.
    QCOMPARE(all.at(0).at(0), QPointF(6, 23));
    QCOMPARE(all.at(2).at(0), QPointF(106, 23));
}

void TestSkinGradientSlider::positionAtIsFractional_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<float>("position");
    // The argument is an offset along the span, not a widget x: 50 gives 0.5 and 25 gives 0.25.
    // The result is a float, not snapped to any step.
    QTest::newRow("middle") << 50 << 0.5f;
    QTest::newRow("a quarter") << 25 << 0.25f;
    // Offsets outside the span clamp to 0 and 1 instead of running past the ends.
    QTest::newRow("left of the span") << -20 << 0.0f;
    QTest::newRow("right of the span") << 130 << 1.0f;
}

void TestSkinGradientSlider::positionAtIsFractional()
{
    QFETCH(int, x);
    QFETCH(float, position);
    auto slider = makeSlider({0.0f, 1.0f});
    QCOMPARE(slider->positionAt(x), position);
}

void TestSkinGradientSlider::trackerAt_data()
{
    QTest::addColumn<QList<float>>("positions");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("tracker");
    QTest::newRow("first") << QList<float>{0.0f, 1.0f} << QPoint(6, 35) << 0;
    QTest::newRow("last") << QList<float>{0.0f, 1.0f} << QPoint(106, 35) << 1;
    // Tracker bodies for stops at 0 and 1 cover x 0.5 to 11.5 and 100.5 to 111.5, so x 56 hits
    // neither.
    QTest::newRow("empty strip") << QList<float>{0.0f, 1.0f} << QPoint(56, 35) << -1;
    // Row 10 is in the bar, above the strip, where no tracker is hit.
    QTest::newRow("in the bar") << QList<float>{0.0f, 1.0f} << QPoint(6, 10) << -1;
    // The tip of 0.05 is at int(11.5) = 11, so its body spans 5.5 to 16.5 and overlaps the first
    // stop's body. x 9 lies in both, and the inner stop wins.
    QTest::newRow("inner over the first") << QList<float>{0.0f, 0.05f, 1.0f} << QPoint(9, 35) << 1;
    // The tip of 0.95 is at 101, with its body from 95.5 to 106.5. x 104 also lies in the last
    // stop's body, and again the inner stop wins.
    QTest::newRow("inner over the last") << QList<float>{0.0f, 0.95f, 1.0f} << QPoint(104, 35) << 1;
    // The tips of 0.5 and 0.52 are at 56 and 58, so x 56 lies in both bodies. The lower index, 1,
    // wins.
    QTest::newRow("lower inner wins") << QList<float>{0.0f, 0.5f, 0.52f, 1.0f} << QPoint(56, 35) << 1;
    // Both stops sit at 0.5 with tips at 56, and the first stop wins over the last.
    QTest::newRow("first over the last") << QList<float>{0.5f, 0.5f} << QPoint(56, 35) << 0;
}

// Inner trackers before the ends, the lower index first, the first stop
// before the last.
void TestSkinGradientSlider::trackerAt()
{
    QFETCH(QList<float>, positions);
    QFETCH(QPoint, point);
    QFETCH(int, tracker);
    auto slider = makeSlider(positions);
    QCOMPARE(slider->trackerAt(point), tracker);
}

void TestSkinGradientSlider::pressSelects_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

void TestSkinGradientSlider::pressSelects()
{
    QFETCH(int, button);
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    SliderLog log(slider.get());
    // x 57.4 is inside the body of the 0.5 tracker but not on its tip, which tests a fractional
    // press point. Both buttons select.
    pressAt(slider.get(), QPointF(57.4, StripY), Qt::MouseButton(button));
    QCOMPARE(slider->selectedIndex(), 1);
    QCOMPARE(log.entries, QStringList({"changed #00ff00", "changed"}));
    // A press on a tracker only selects: the stop count stays 3.
    QCOMPARE(slider->gradient().count(), 3);
}

void TestSkinGradientSlider::pressAdds_data()
{
    QTest::addColumn<QList<float>>("positions");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QList<float>>("after");
    QTest::addColumn<QStringList>("log");
    const QList<float> two{0.0f, 1.0f};
    // x 35 adds 0.3, x 6 adds 0.01 and x 104 adds 0.99 in these rows, that is the press's x less
    // 5, divided by 100. The new stop at index 1 takes green from the stop at 1.0.
    QTest::newRow("between the ends") << two << 35 << StripY << QList<float>{0.0f, 0.3f, 1.0f}
                                      << QStringList{"changed #00ff00", "changed"};
    // The new stop is coloured like its right-hand neighbour.
    QTest::newRow("between inner stops")
        << QList<float>{0.0f, 0.2f, 0.8f, 1.0f} << 55 << StripY << QList<float>{0.0f, 0.2f, 0.5f, 0.8f, 1.0f}
        << QStringList{"changed #0000ff", "changed"};
    // End stops off the bar leave its ends free of trackers.
    const QList<float> wide{-1.0f, 2.0f};
    // The tips of stops at -1 and 2 are at -93 and 206, off the widget. x 5 would map to 0 and
    // adds nothing, while x 6 maps to 0.01 and adds.
    QTest::newRow("within 5 px of the left end") << wide << 5 << StripY << wide << QStringList();
    QTest::newRow("left of the strip") << wide << 1 << StripY << wide << QStringList();
    QTest::newRow("just inside the left end") << wide << 6 << StripY << QList<float>{-1.0f, 0.01f, 2.0f}
                                              << QStringList{"changed #00ff00", "changed"};
    // x 105 would map to 1.0 at the right end and adds nothing. x 104 maps to 0.99 and adds.
    QTest::newRow("at the right end") << wide << 105 << StripY << wide << QStringList();
    QTest::newRow("just inside the right end") << wide << 104 << StripY << QList<float>{-1.0f, 0.99f, 2.0f}
                                               << QStringList{"changed #00ff00", "changed"};
    // Presses in the bar never add.
    QTest::newRow("in the bar") << two << 35 << 20 << two << QStringList();
    // Row 23 is the tips' row: a press there adds nothing, so adding starts below it.
    QTest::newRow("on the strip's top edge") << two << 35 << 23 << two << QStringList();
    // A press where a stop lies hits that stop's tracker instead.
    QTest::newRow("at an existing position") << QList<float>{0.0f, 0.5f, 1.0f} << 55 << StripY
                                             << QList<float>{0.0f, 0.5f, 1.0f}
                                             << QStringList{"changed #00ff00", "changed"};
    // The stops are listed 0.9 then 0.1. x 55 maps to 0.5, yet the row expects nothing added and
    // nothing emitted.
    QTest::newRow("misordered stops leave no gap") << QList<float>{0.9f, 0.1f} << 55 << StripY
                                                   << QList<float>{0.9f, 0.1f} << QStringList();
}

void TestSkinGradientSlider::pressAdds()
{
    QFETCH(QList<float>, positions);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QList<float>, after);
    QFETCH(QStringList, log);
    auto slider = makeSlider(positions);
    SliderLog spy(slider.get());
    // No button is passed here, unlike the explicit Qt::RightButton presses elsewhere.
    pressAt(slider.get(), QPointF(x, y));
    QCOMPARE(positionsOf(slider.get()), rounded(after));
    QCOMPARE(spy.entries, log);
}

void TestSkinGradientSlider::addedStopDragsInTheSamePress()
{
    auto slider = makeSlider({0.0f, 1.0f});
    SliderLog log(slider.get());
    // Adds 0.3 at index 1 and selects it, within the same press.
    pressAt(slider.get(), QPointF(35, StripY));
    QCOMPARE(slider->selectedIndex(), 1);
    // A 10-pixel move shifts the new stop by 0.1, from 0.3 to 0.4, with no second press needed.
    moveTo(slider.get(), QPointF(45, StripY), Qt::LeftButton);
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 0.4f, 1.0f}));
    releaseAt(slider.get(), QPointF(45, StripY));
    // One move gives one "moving", and the release gives one "moved".
    QCOMPARE(log.entries, QStringList({"changed #00ff00", "changed", "moving", "moved"}));
}

void TestSkinGradientSlider::addDisabledAddsNothing()
{
    auto slider = makeSlider({0.0f, 1.0f});
    // With adding off, a left press on the empty strip leaves two stops. It selects nothing
    // either, since the log stays empty.
    slider->setAddEnabled(false);
    QVERIFY(!slider->isAddEnabled());
    SliderLog log(slider.get());
    pressAt(slider.get(), QPointF(35, StripY));
    QCOMPARE(slider->gradient().count(), 2);
    // A right press never adds.
    slider->setAddEnabled(true);
    // With adding back on, a right press on the empty strip still adds nothing and emits nothing.
    pressAt(slider.get(), QPointF(35, StripY), Qt::RightButton);
    QCOMPARE(slider->gradient().count(), 2);
    QCOMPARE(log.entries, QStringList());
}

// The stop keeps the pointer's distance from its tip while it follows: it
// does not jump when the drag starts.
void TestSkinGradientSlider::dragMovesInnerStop()
{
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    SliderLog log(slider.get());
    // The press lands 2 pixels right of the tip at 56, at x 58.
    pressAt(slider.get(), QPointF(tipX(0.5f) + 2, StripY));
    // Moving to the press point keeps 0.5, so the 2-pixel offset is not applied as a jump.
    moveTo(slider.get(), QPointF(tipX(0.5f) + 2, StripY), Qt::LeftButton);
    QCOMPARE(selectedOf(slider.get()), 5000);
    // Ten pixels further gives 0.6.
    moveTo(slider.get(), QPointF(tipX(0.5f) + 12, StripY), Qt::LeftButton);
    QCOMPARE(selectedOf(slider.get()), 6000);
    // An inner stop clamps to 0 and 1 when the pointer goes far outside the widget.
    moveTo(slider.get(), QPointF(-50, StripY), Qt::LeftButton);
    QCOMPARE(selectedOf(slider.get()), 0);
    moveTo(slider.get(), QPointF(300, StripY), Qt::LeftButton);
    QCOMPARE(selectedOf(slider.get()), 10000);
    releaseAt(slider.get(), QPointF(300, StripY));
    // Four moves give four "moving", and the release adds a single "moved".
    QCOMPARE(log.entries,
             QStringList({"changed #00ff00", "changed", "moving", "moving", "moving", "moving", "moved"}));
}

void TestSkinGradientSlider::dragKeepsTheListOrder()
{
    auto slider = makeSlider({0.0f, 0.3f, 0.6f, 1.0f});
    // Selects the stop at 0.3 (index 1) by its tip at 36.
    pressAt(slider.get(), QPointF(tipX(0.3f), StripY));
    moveTo(slider.get(), QPointF(tipX(0.3f) + 50, StripY), Qt::LeftButton);
    releaseAt(slider.get(), QPointF(tipX(0.3f) + 50, StripY));
    // After moving 50 pixels the stop is at 0.8 but stays at index 1, so the list is no longer
    // sorted.
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 0.8f, 0.6f, 1.0f}));
    // The colour travels with its stop at index 1.
    QCOMPARE(slider->gradient().colors().at(1), QColor(Qt::green));
}

void TestSkinGradientSlider::endStopsAreFixed_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0;
    QTest::newRow("last") << 1;
}

// Selected and recoloured, never dragged or deleted; a release over the
// strip counts as a click on them.
void TestSkinGradientSlider::endStopsAreFixed()
{
    QFETCH(int, index);
    auto slider = makeSlider({0.0f, 1.0f});
    // The tips are at 6 for index 0 and 106 for index 1.
    const int x = tipX(float(index));
    SliderLog log(slider.get());
    pressAt(slider.get(), QPointF(x, StripY));
    QCOMPARE(slider->selectedIndex(), index);
    // A move across the strip and then below the widget neither moves nor deletes an end stop.
    moveTo(slider.get(), QPointF(56, StripY), Qt::LeftButton);
    moveTo(slider.get(), QPointF(56, Height + 20), Qt::LeftButton);
    // Releasing back over the strip reports "clicked", not "moved".
    releaseAt(slider.get(), QPointF(x, StripY));
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 1.0f}));
    // Index 0 is red and index 1 green, after makeGradient's colour cycle.
    const QString colour = index == 0 ? "changed #ff0000" : "changed #00ff00";
    QCOMPARE(log.entries, QStringList({colour, "changed", "clicked"}));

    // Setting a position and deleting are both ignored for an end stop. Only the colour setter
    // takes effect.
    slider->setSelectedPosition(0.5f);
    slider->deleteSelectedTracker();
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 1.0f}));
    slider->setSelectedColor(Qt::black);
    QCOMPARE(slider->gradient().colors().at(index), QColor(Qt::black));
    // Still three entries: none of these setter calls emits anything.
    QCOMPARE(log.entries.size(), 3);
}

// The last move above the strip clears "moved": the release reports
// neither a move nor a click.
void TestSkinGradientSlider::dragEndingAboveTheStripReportsNothing()
{
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    pressAt(slider.get(), QPointF(tipX(0.5f), StripY));
    // The press was on the tip at 56 with no offset, so x 70 puts the stop at 0.64.
    moveTo(slider.get(), QPointF(70, StripY), Qt::LeftButton);
    SliderLog log(slider.get());
    // The spy starts only now. A move into the bar, at row 10, leaves the position at 0.64 and
    // emits no "moving".
    moveTo(slider.get(), QPointF(80, 10), Qt::LeftButton);
    // After the last move ended above the strip, the release emits neither "moved" nor "clicked".
    releaseAt(slider.get(), QPointF(80, 10));
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(selectedOf(slider.get()), 6400);
}

void TestSkinGradientSlider::draggingBelowDeletes()
{
    auto slider = makeSlider({0.0f, 0.3f, 0.6f, 1.0f});
    SliderLog log(slider.get());
    // The stop at 0.6 (index 2, blue) is selected by its tip at 66. The move 5 pixels right
    // follows as a drag.
    pressAt(slider.get(), QPointF(tipX(0.6f), StripY));
    moveTo(slider.get(), QPointF(tipX(0.6f) + 5, StripY), Qt::LeftButton);
    // The bottom row itself still drags.
    moveTo(slider.get(), QPointF(tipX(0.6f) + 5, Height - 1), Qt::LeftButton);
    QCOMPARE(slider->gradient().count(), 4);
    // Reaching row 40, just below the widget, deletes the stop at once, before any release. The
    // selection falls to index 1.
    moveTo(slider.get(), QPointF(tipX(0.6f) + 5, Height), Qt::LeftButton);
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 0.3f, 1.0f}));
    QCOMPARE(slider->selectedIndex(), 1);
    // The drag is over: further moves and the release change nothing.
    moveTo(slider.get(), QPointF(20, StripY), Qt::LeftButton);
    releaseAt(slider.get(), QPointF(20, StripY));
    // Two "moving" and then "deleted". The selection change after the delete emits no "changed".
    QCOMPARE(log.entries, QStringList({"changed #0000ff", "changed", "moving", "moving", "deleted"}));
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 0.3f, 1.0f}));
}

void TestSkinGradientSlider::deleteMenuRemovesInnerStop()
{
    auto slider = makeSlider({0.0f, 0.3f, 0.6f, 1.0f});
    SliderLog log(slider.get());
    // The right press selects the stop at 0.3 (index 1) by its tip at 36.
    pressAt(slider.get(), QPointF(tipX(0.3f), StripY), Qt::RightButton);
    // Set up between press and release, so it is in place when the release brings up the menu.
    MenuAnswer *answer = MenuAnswer::choosing(QStringLiteral("Delete"), this);
    releaseAt(slider.get(), QPointF(tipX(0.3f), StripY), Qt::RightButton);
    QVERIFY(answer->shown);
    // The menu has exactly one entry.
    QCOMPARE(answer->texts, QStringList({"Delete"}));
    delete answer;
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 0.6f, 1.0f}));
    // Index 0 is the left neighbour of the deleted index 1.
    QCOMPARE(slider->selectedIndex(), 0);
    QCOMPARE(log.entries, QStringList({"changed #00ff00", "changed", "deleted"}));
}

void TestSkinGradientSlider::noMenuForEndStops()
{
    auto slider = makeSlider({0.0f, 1.0f});
    // Both end stops are tried on the same slider. A right press selects each one, but the release
    // shows no menu.
    for (int index : {0, 1}) {
        pressAt(slider.get(), QPointF(tipX(float(index)), StripY), Qt::RightButton);
        MenuAnswer answer;
        releaseAt(slider.get(), QPointF(tipX(float(index)), StripY), Qt::RightButton);
        // A menu would be up by now: run in the release, or popped up by it.
        QVERIFY(!answer.shown);
        QVERIFY(!QApplication::activePopupWidget());
    }
    // Nor over the bar with an inner stop selected.
    auto three = makeSlider({0.0f, 0.5f, 1.0f});
    pressAt(three.get(), QPointF(tipX(0.5f), StripY), Qt::RightButton);
    MenuAnswer answer;
    // The release comes over the bar at row 10, not the strip, so no menu appears and nothing is
    // deleted.
    releaseAt(three.get(), QPointF(tipX(0.5f), 10), Qt::RightButton);
    QVERIFY(!answer.shown);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(three->gradient().count(), 3);
}

void TestSkinGradientSlider::deleteSelectsTheLeftNeighbour()
{
    auto slider = makeSlider({0.0f, 0.2f, 0.4f, 0.6f, 1.0f});
    // The press and release on the tip at 66 select the stop at 0.6, index 3.
    pressAt(slider.get(), QPointF(tipX(0.6f), StripY));
    releaseAt(slider.get(), QPointF(tipX(0.6f), StripY));
    QSignalSpy deleted(slider.get(), &SkinGradientSlider::selectedTrackerDeleted);
    // The first call removes index 3 and the second removes 0.4, leaving 0, 0.2 and 1 with index 1
    // selected.
    slider->deleteSelectedTracker();
    slider->deleteSelectedTracker();
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 0.2f, 1.0f}));
    QCOMPARE(slider->selectedIndex(), 1);
    // Removes 0.2 and moves the selection to index 0.
    slider->deleteSelectedTracker();
    QCOMPARE(slider->selectedIndex(), 0);
    // Now the first stop is selected: nothing more goes.
    slider->deleteSelectedTracker();
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 1.0f}));
    // Three deletions, three signals. The refused fourth call emits nothing.
    QCOMPARE(deleted.count(), 3);
}

// The keys do what the mouse does: Left and Right press the neighbouring
// tracker as it stands (whatever the list order), Space or Enter clicks the
// selected one, Delete is the menu's "Delete".
void TestSkinGradientSlider::keysWorkTheStops()
{
    // Red at 0, green at 1, blue at 0.7, yellow at 0.3.
    auto slider = makeSlider({0.0f, 1.0f, 0.7f, 0.3f});
    SliderLog log(slider.get());
    // Sends the key straight to the slider and returns whether the slider accepted it.
    const auto press = [&slider](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(slider.get(), &event);
        return event.isAccepted();
    };
    // From the stop at 0, Right goes to the nearest position to the right, 0.3, which is index 3
    // (yellow).
    QVERIFY(press(Qt::Key_Right));
    QCOMPARE(slider->selectedIndex(), 3);
    QCOMPARE(log.entries, QStringList({"changed #ffff00", "changed"}));
    // The next two presses reach 0.7 at index 2 and then 1.0 at index 1.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QCOMPARE(slider->selectedIndex(), 1);
    // Nothing right of the last: taken, nothing said.
    QVERIFY(press(Qt::Key_Right));
    // Six entries, two for each of the three selections, and none for the refused move.
    QCOMPARE(log.entries.size(), 6);
    // Left from 1.0 goes back to 0.7 at index 2, bringing the log to eight entries.
    QVERIFY(press(Qt::Key_Left));
    QCOMPARE(slider->selectedIndex(), 2);
    QVERIFY(press(Qt::Key_Space));
    QVERIFY(press(Qt::Key_Enter, Qt::KeypadModifier));
    // Space and keypad Enter each emit one "clicked", as log entries 8 and 9.
    QCOMPARE(log.entries.mid(8), QStringList({"clicked", "clicked"}));
    QVERIFY(press(Qt::Key_Delete));
    // Delete removes 0.7 at index 2 and leaves the other stops in their list order.
    QCOMPARE(slider->gradient().positions(), QList<float>({0.0f, 1.0f, 0.3f}));
    QCOMPARE(log.entries.last(), QStringLiteral("deleted"));
    // The end stops stay.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    // Two Lefts walk back to the stop at 0, at index 0.
    QCOMPARE(slider->selectedIndex(), 0);
    press(Qt::Key_Delete);
    // Delete on an end stop removes nothing, although the key is taken.
    QCOMPARE(slider->gradient().count(), 3);
    // Not the slider's.
    QVERIFY(!press(Qt::Key_Right, Qt::ShiftModifier));
    QVERIFY(!press(Qt::Key_Up));
    QCOMPARE(slider->selectedIndex(), 0);
}

void TestSkinGradientSlider::setters()
{
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    SliderLog log(slider.get());
    pressAt(slider.get(), QPointF(tipX(0.5f), StripY));
    releaseAt(slider.get(), QPointF(tipX(0.5f), StripY));
    // Clears the entries from selecting by mouse, so that only setter signals would show.
    log.entries.clear();
    slider->setSelectedColor(QColor(1, 2, 3));
    QCOMPARE(slider->selectedColor(), QColor(1, 2, 3));
    // Positions set from code clamp to 0 and 1, just as dragging does.
    slider->setSelectedPosition(1.7f);
    QCOMPARE(selectedOf(slider.get()), 10000);
    slider->setSelectedPosition(-3.0f);
    QCOMPARE(selectedOf(slider.get()), 0);
    // Neither setter emits anything.
    QCOMPARE(log.entries, QStringList());

    // A new stop list selects its first stop.
    slider->setGradient(makeGradient({0.0f, 0.25f, 1.0f}));
    QCOMPARE(slider->selectedIndex(), 0);
    QCOMPARE(slider->selectedColor(), QColor(Qt::red));
    QCOMPARE(log.entries, QStringList());
}

// A stop list from outside may be empty: only the bar is painted, nothing
// is hit or added, and every reader and setter stays inside the list.
void TestSkinGradientSlider::emptyStopListIsSafe()
{
    // A slider whose stop list is empty.
    auto slider = makeSlider({});
    SliderLog log(slider.get());
    // With no stop to read, the colour is transparent and the position 0.
    QCOMPARE(slider->selectedColor(), QColor(Qt::transparent));
    QCOMPARE(selectedOf(slider.get()), 0);
    QVERIFY(slider->trackerPolygons().isEmpty());
    QCOMPARE(slider->trackerAt(QPointF(6, 35)), -1);
    slider->setSelectedColor(Qt::red);
    slider->setSelectedPosition(0.5f);
    slider->deleteSelectedTracker();
    // Left presses, drags and right clicks all change nothing and emit nothing.
    pressAt(slider.get(), QPointF(35, StripY));
    moveTo(slider.get(), QPointF(45, StripY), Qt::LeftButton);
    releaseAt(slider.get(), QPointF(45, StripY));
    pressAt(slider.get(), QPointF(45, StripY), Qt::RightButton);
    MenuAnswer answer;
    releaseAt(slider.get(), QPointF(45, StripY), Qt::RightButton);
    QVERIFY(!answer.shown);
    QCOMPARE(slider->gradient().count(), 0);
    QCOMPARE(log.entries, QStringList());

    // The bar outline is painted, no tracker.
    const QImage image = paintedImage(slider.get());
    // Rows 24 to 39 hold no black pixel, so no tracker outline is drawn.
    QCOMPARE(skintest::countColour(image, Qt::black, QRect(0, 24, Width, 16)), 0);
    // Rows 0 to 23 hold black, which is the bar's outline.
    QVERIFY(skintest::countColour(image, Qt::black, QRect(0, 0, Width, 24)) > 0);
}

void TestSkinGradientSlider::selectionPastTheEndIsSafe()
{
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    // The press on the tip at 106 selects the last stop, at index 2.
    pressAt(slider.get(), QPointF(tipX(1.0f), StripY));
    releaseAt(slider.get(), QPointF(tipX(1.0f), StripY));
    QCOMPARE(slider->selectedIndex(), 2);
    // The owner shortens the list under the selection.
    slider->gradient().removeAt(2);
    QCOMPARE(slider->selectedColor(), QColor(Qt::transparent));
    QCOMPARE(selectedOf(slider.get()), 0);
    slider->setSelectedColor(Qt::black);
    slider->setSelectedPosition(0.2f);
    // The colour setter, the position setter and delete all leave both remaining stops unchanged.
    slider->deleteSelectedTracker();
    QCOMPARE(slider->gradient().colors(), QList<QColor>({Qt::red, Qt::green}));
    QCOMPARE(positionsOf(slider.get()), rounded({0.0f, 0.5f}));
    // Painting with the selection out of range must still complete.
    paintedImage(slider.get());
}

void TestSkinGradientSlider::noSpanAddsAndMovesNothing_data()
{
    QTest::addColumn<int>("width");
    // Each of these widths leaves the bar with no span for presses to map onto.
    QTest::newRow("12 px") << 12;
    QTest::newRow("5 px") << 5;
    QTest::newRow("not laid out") << 0;
}

void TestSkinGradientSlider::noSpanAddsAndMovesNothing()
{
    QFETCH(int, width);
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    slider->resize(width, Height);
    // With no span, positionAt gives 0.
    QCOMPARE(slider->positionAt(3), 0.0f);
    SliderLog log(slider.get());
    // Sweeps presses from 2 pixels left of the widget to 2 pixels past its right edge, and none of
    // them adds a stop.
    for (int x = -2; x < width + 3; ++x)
        pressAt(slider.get(), QPointF(x, StripY));
    QCOMPARE(slider->gradient().count(), 3);
    // Select the inner stop and try to drag it.
    slider->setGradient(makeGradient({0.0f, 0.5f, 1.0f}));
    // The tip is read from the polygon, because tipX assumes the 100-pixel span.
    const QPointF tip = slider->trackerPolygon(1).at(0);
    pressAt(slider.get(), QPointF(tip.x(), StripY));
    // The press may not select index 1 when trackers overlap. If it does, a 3-pixel drag leaves
    // the stop at 0.5.
    if (slider->selectedIndex() == 1) {
        moveTo(slider.get(), QPointF(tip.x() + 3, StripY), Qt::LeftButton);
        QCOMPARE(selectedOf(slider.get()), 5000);
    }
    releaseAt(slider.get(), QPointF(tip.x() + 3, StripY));
    // No drag signal is emitted at any point.
    QVERIFY(!log.entries.contains("moving"));
    QVERIFY(!log.entries.contains("moved"));
    paintedImage(slider.get());
}

void TestSkinGradientSlider::cursor_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("add");
    QTest::newRow("empty strip") << QPoint(30, StripY) << true;
    // The tracker's tip column is not an add point.
    QTest::newRow("tracker") << QPoint(tipX(0.5f), StripY) << false;
    // The bounding box of a tracker counts, not only its pentagon.
    QTest::newRow("beside a tracker's tip") << QPoint(tipX(0.5f) + 4, 24) << false;
    QTest::newRow("bar") << QPoint(30, 10) << false;
    // x 2 lies left of anywhere a press would add.
    QTest::newRow("left of the strip") << QPoint(2, StripY) << false;
}

void TestSkinGradientSlider::cursor()
{
    QFETCH(QPoint, point);
    QFETCH(bool, add);
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    // A buttonless move, which reaches the slider through mouse tracking.
    moveTo(slider.get(), point, Qt::NoButton);
    const QCursor cursor = slider->cursor();
    if (add) {
        // The add cursor is a 16-by-16 bitmap with its hot spot at the top-left corner.
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), QPoint(0, 0));
        QCOMPARE(cursor.pixmap().size(), QSize(16, 16));
    } else {
        QCOMPARE(cursor.shape(), Qt::ArrowCursor);
    }
    // The cursor follows the pointer, whether adding is on or not.
    slider->setAddEnabled(false);
    moveTo(slider.get(), QPoint(30, StripY), Qt::NoButton);
    QCOMPARE(slider->cursor().shape(), Qt::BitmapCursor);
}

void TestSkinGradientSlider::painting()
{
    auto slider = makeSlider({0.0f, 0.5f, 1.0f});
    QImage image = paintedImage(slider.get());
    // The bar runs from the first colour to the last.
    QVERIFY(image.pixelColor(8, 10).red() > 240 && image.pixelColor(8, 10).blue() < 15);
    QVERIFY(image.pixelColor(56, 10).green() > 240);
    QVERIFY(image.pixelColor(105, 10).blue() > 240 && image.pixelColor(105, 10).red() < 15);
    // Each tracker's swatch shows its stop's colour.
    QCOMPARE(image.pixelColor(tipX(0.5f), 33), QColor(Qt::green));
    QCOMPARE(image.pixelColor(tipX(0.0f), 33), QColor(Qt::red));
    // Unselected trackers are white around the swatch, with no black tip.
    QCOMPARE(image.pixelColor(tipX(0.5f), 38), QColor(Qt::white));
    QCOMPARE(image.pixelColor(tipX(0.5f), 27), QColor(Qt::white));

    // Held down, the selected tracker fills in the hover colour and shows a
    // black tip.
    pressAt(slider.get(), QPointF(tipX(0.5f), StripY));
    image = paintedImage(slider.get());
    QCOMPARE(image.pixelColor(tipX(0.5f), 38), skinButtonHoverTopColor);
    QCOMPARE(image.pixelColor(tipX(0.5f), 27), QColor(Qt::black));
    releaseAt(slider.get(), QPointF(tipX(0.5f), StripY));
    // After the release the fill is white again, while the black tip stays as long as the stop is
    // selected.
    image = paintedImage(slider.get());
    QCOMPARE(image.pixelColor(tipX(0.5f), 38), QColor(Qt::white));
    QCOMPARE(image.pixelColor(tipX(0.5f), 27), QColor(Qt::black));
}

// Runs every private slot in the order they are declared, feeding each test from its _data rows.
QTEST_MAIN(TestSkinGradientSlider)
#include "tst_skingradientslider.moc"
