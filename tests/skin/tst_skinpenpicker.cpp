// The pen table (sample pens, cell geometry, press and double-click) and the
// pen picker (its swatch mark, the popup's layout, and which ways of leaving
// the popup, by the mouse or the keys, take a pen and report it).
#include "skin/controls/skinpenpicker.h"
#include "skin/controls/skinpentable.h"
#include "skin/windows/skintheme.h"

#include "controlevents.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Only width and cap are set; colour and line style stay at the QPen defaults, which the table
// ignores when it matches a sample.
QPen samplePen(int width, Qt::PenCapStyle cap)
{
    QPen pen;
    pen.setWidth(width);
    pen.setCapStyle(cap);
    return pen;
}

// Reduces a pen to its width and whether its cap is round, so square and flat caps both read
// "other"; for example samplePen(5, Qt::SquareCap) gives "5 other".
QString penText(const QPen &pen)
{
    return QStringLiteral("%1 %2").arg(pen.widthF()).arg(pen.capStyle() == Qt::RoundCap ? "round" : "other");
}

// The picker's signals in the order they arrive.
class PickerLog : public QObject
{
public:
    // Both overloads of selectedPenChanged are connected, so one report shows up as two entries,
    // plus one for the width text; the expectations below fix their order ("changed" first for the
    // picker).
    explicit PickerLog(SkinPenPicker *picker)
    {
        connect(picker, qOverload<>(&SkinPenPicker::selectedPenChanged), this,
                [this] { entries.append("changed"); });
        connect(picker, qOverload<const QPen &>(&SkinPenPicker::selectedPenChanged), this,
                [this](const QPen &pen) { entries.append("changed " + penText(pen)); });
        connect(picker, &SkinPenPicker::selectedPenWidthChanged, this,
                [this](const QString &text) { entries.append("width " + text); });
    }

    // One string per signal, in arrival order; the tests compare the whole list, so the order
    // matters as much as the content.
    QStringList entries;
};

// The table's signals in the order they arrive.
class TableLog : public QObject
{
public:
    // The table's reports come as a pen entry and a bare entry; the expectations below show the
    // pen one arriving first, the reverse of the picker's order.
    explicit TableLog(SkinPenTable *table)
    {
        connect(table, qOverload<>(&SkinPenTable::selectedPenChanged), this,
                [this] { entries.append("changed"); });
        connect(table, qOverload<const QPen &>(&SkinPenTable::selectedPenChanged), this,
                [this](const QPen &pen) { entries.append("changed " + penText(pen)); });
        connect(table, qOverload<>(&SkinPenTable::selectedPenAccepted), this,
                [this] { entries.append("accepted"); });
        connect(table, qOverload<const QPen &>(&SkinPenTable::selectedPenAccepted), this,
                [this](const QPen &pen) { entries.append("accepted " + penText(pen)); });
    }

    // One string per signal, in arrival order.
    QStringList entries;
};

// Where a key goes: the open popup's focus, else the focused widget. (The
// offscreen platform leaves its focus window on a popup that has closed.)
QWidget *keyboardFocus()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

QWidget *popupOf(SkinPenPicker *picker)
{
    // Found by object name among the picker's children, so the popup window is owned by the picker
    // even though it is a top-level Qt::Popup; a null result here would crash the callers that
    // dereference it.
    return picker->findChild<QWidget *>(QStringLiteral("popupWindow"));
}

SkinPenTable *tableOf(SkinPenPicker *picker)
{
    // Searches recursively, so the table is found inside the popup; the first match is taken.
    return picker->findChild<SkinPenTable *>();
}

QPushButton *buttonOf(SkinPenPicker *picker, const QString &text)
{
    // Matches on the button's visible text and returns the first hit, or null when no child has
    // that text.
    for (QPushButton *button : picker->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// How much black the swatch shows inside its white field, in pixels.
double markInk(const QImage &image, const QRect &field, int *touched = nullptr)
{
    // Each pixel adds (255 - grey) / 255: pure black adds 1, mid grey about 0.5, white 0, so
    // anti-aliased edges add fractions and the total approaches the mark's area in pixels.
    double ink = 0;
    int count = 0;
    // QRect bottom() and right() are inclusive, so the loops cover every row and column of the
    // field.
    for (int y = field.top(); y <= field.bottom(); ++y) {
        for (int x = field.left(); x <= field.right(); ++x) {
            const int level = qGray(image.pixel(x, y));
            // Any pixel that is not pure white counts as touched, however faint.
            if (level < 255)
                ++count;
            ink += (255 - level) / 255.0;
        }
    }
    if (touched)
        *touched = count;
    return ink;
}

} // namespace

class TestSkinPenPicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Table
    void startsOnTheThinnestRoundPen();
    void setSelectedPen_data();
    void setSelectedPen();
    void cellsTileTheWidget_data();
    void cellsTileTheWidget();
    void cellAt_data();
    void cellAt();
    void pressSelects_data();
    void pressSelects();
    void doubleClickAccepts();
    void paintsSamplesAndSelection();

    // Picker
    void startsWithARoundDefaultPen();
    void swatchMark_data();
    void swatchMark();
    void thinPenIsOneHardPixel_data();
    void thinPenIsOneHardPixel();
    void anyButtonShowsThePressedLook();
    void leftReleaseOpensThePopup_data();
    void leftReleaseOpensThePopup();
    void okTakesThePen();
    void okTakesTheCellClicked();
    void doubleClickTakesThePen();
    void cancelTakesNothing();
    void keysChooseATakeAndCancel();
    void okWithoutMatchingSampleKeepsThePen_data();
    void okWithoutMatchingSampleKeepsThePen();

private:
    // Sized as the table sits in the default 150 x 150 popup, so cell geometry here matches the
    // popup's.
    std::unique_ptr<SkinPenTable> makeTable();
    // The pen is set before any log is attached, so that setting is never part of a test's
    // expected reports.
    std::unique_ptr<SkinPenPicker> makePicker(const QPen &pen);
    void openPopup(SkinPenPicker *picker);
};

void TestSkinPenPicker::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // One theme for every test, set before any widget is built, so the skin colour checks below
    // all compare against the same colours.
    setSkinThemeStyle(Blue);
}

void TestSkinPenPicker::cleanup()
{
    // A popup left open would take the input of the next test.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

std::unique_ptr<SkinPenTable> TestSkinPenPicker::makeTable()
{
    auto table = std::make_unique<SkinPenTable>();
    // 142 x 118 gives 23 px columns and 29.25 px rows, the numbers used in the cell tests below.
    table->resize(142, 118);
    return table;
}

std::unique_ptr<SkinPenPicker> TestSkinPenPicker::makePicker(const QPen &pen)
{
    auto picker = std::make_unique<SkinPenPicker>();
    // A 40 x 22 swatch; the pixel checks in the swatch tests use coordinates inside this size.
    picker->setGeometry(100, 100, 40, 22);
    picker->setSelectedPen(pen);
    return picker;
}

void TestSkinPenPicker::openPopup(SkinPenPicker *picker)
{
    // A press and release at one point, as a click, opens the popup.
    pressAt(picker, QPointF(5, 5));
    releaseAt(picker, QPointF(5, 5));
    QVERIFY(popupOf(picker)->isVisible());
}

// --- Table -------------------------------------------------------------------

void TestSkinPenPicker::startsOnTheThinnestRoundPen()
{
    SkinPenTable table;
    // Index 0 is the 1 px round sample, the first cell of the grid.
    QCOMPARE(table.selectedIndex(), 0);
    QCOMPARE(penText(table.selectedPen()), QStringLiteral("1 round"));
}

void TestSkinPenPicker::setSelectedPen_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<int>("index");
    // Indexes run round widths 1 to 12 in cells 0 to 11, then square widths 1 to 12 in cells 12 to
    // 23; 12 square gives 11 + 12 = 23.
    QTest::newRow("1 round") << samplePen(1, Qt::RoundCap) << 0;
    QTest::newRow("12 round") << samplePen(12, Qt::RoundCap) << 11;
    QTest::newRow("1 square") << samplePen(1, Qt::SquareCap) << 12;
    QTest::newRow("12 square") << samplePen(12, Qt::SquareCap) << 23;
    // Flat caps, widths above 12 and width 0 have no sample, so the index is -1.
    QTest::newRow("12 flat") << samplePen(12, Qt::FlatCap) << -1;
    QTest::newRow("13 round") << samplePen(13, Qt::RoundCap) << -1;
    QTest::newRow("20 square") << samplePen(20, Qt::SquareCap) << -1;
    QTest::newRow("0 round") << samplePen(0, Qt::RoundCap) << -1;
    QPen coloured(QBrush(Qt::red), 3, Qt::DashLine, Qt::RoundCap, Qt::MiterJoin);
    // A red dashed 3 px round pen still matches cell 2, since only width and cap are compared.
    QTest::newRow("colour and style do not count") << coloured << 2;
}

void TestSkinPenPicker::setSelectedPen()
{
    QFETCH(QPen, pen);
    QFETCH(int, index);
    auto table = makeTable();
    TableLog log(table.get());
    table->setSelectedPen(pen);
    QCOMPARE(table->selectedIndex(), index);
    // Setting the pen from code reports nothing.
    QCOMPARE(log.entries, QStringList());
    const QPen selected = table->selectedPen();
    if (index < 0) {
        // With no match the table hands back a default QPen, not the pen it was given.
        QCOMPARE(selected, QPen());
    } else {
        QCOMPARE(selected.width(), pen.width());
        QCOMPARE(selected.capStyle(), pen.capStyle());
        // A matched sample is always black, even when the pen passed in was red.
        QCOMPARE(selected.color(), QColor(Qt::black));
    }
}

void TestSkinPenPicker::cellsTileTheWidget_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("cellWidth");
    QTest::addColumn<qreal>("cellHeight");
    // 142 wide: (142 - 1) / 6 = 23.5, cut to 23; 118 high: (118 - 1) / 4 = 29.25 exactly.
    QTest::newRow("the popup's table") << QSize(142, 118) << qreal(23) << qreal(29.25);
    QTest::newRow("even") << QSize(121, 81) << qreal(20) << qreal(20);
    // 4 x 3: (4 - 1) / 6 = 0.5 cuts to 0 px columns, while (3 - 1) / 4 = 0.5 keeps its fraction.
    QTest::newRow("tiny") << QSize(4, 3) << qreal(0) << qreal(0.5);
}

// Whole-pixel columns, quarter rows; the last column and row take the rest.
void TestSkinPenPicker::cellsTileTheWidget()
{
    QFETCH(QSize, size);
    QFETCH(qreal, cellWidth);
    QFETCH(qreal, cellHeight);
    SkinPenTable table;
    table.resize(size);
    for (int i = 0; i < SkinPenTable::CellCount; ++i) {
        const QRectF cell = table.cellRect(i);
        // Six columns, filled row by row, so cell 7 is row 1, column 1.
        const int column = i % 6;
        const int row = i / 6;
        QCOMPARE(cell.topLeft(), QPointF(column * cellWidth, row * cellHeight));
        // For 142 wide the last column is 141 - 5 * 23 = 26 px.
        QCOMPARE(cell.width(), column < 5 ? cellWidth : size.width() - 1 - 5 * cellWidth);
        QCOMPARE(cell.height(), row < 3 ? cellHeight : size.height() - 1 - 3 * cellHeight);
    }
    // The grid ends one pixel short of the widget's far edges: cell 23's bottom-right corner sits
    // at (width - 1, height - 1).
    QCOMPARE(table.cellRect(23).bottomRight(), QPointF(size.width() - 1, size.height() - 1));
}

void TestSkinPenPicker::cellAt_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("cell");
    QTest::newRow("origin") << QPoint(0, 0) << 0;
    // x 23 is both cell 0's right edge and cell 1's left; a shared edge belongs to the left cell.
    QTest::newRow("edge of 0 and 1") << QPoint(23, 10) << 0;
    QTest::newRow("past that edge") << QPoint(24, 10) << 1;
    // y 29 is still above the 29.25 row line, so column 5, row 0 gives cell 5.
    QTest::newRow("edge of 5 and 11") << QPoint(130, 29) << 5;
    // x 140 lies in the 26 px last column (115 to 141), row 1, so cell 11.
    QTest::newRow("wider last column") << QPoint(140, 40) << 11;
    QTest::newRow("last corner") << QPoint(141, 117) << 23;
    QTest::newRow("right of the grid") << QPoint(142, 50) << -1;
    QTest::newRow("above the grid") << QPoint(50, -1) << -1;
}

void TestSkinPenPicker::cellAt()
{
    QFETCH(QPoint, point);
    QFETCH(int, cell);
    auto table = makeTable();
    QCOMPARE(table->cellAt(point.x(), point.y()), cell);
}

void TestSkinPenPicker::pressSelects_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("selected");
    // (100, 70) is column 4 (92 to 115) and row 2 (70 / 29.25 is about 2.4), cell 16 = 12 + 4, the
    // 5 px square sample.
    QTest::newRow("left on cell 16") << QPointF(100, 70) << int(Qt::LeftButton)
                                     << QStringList{"changed 5 other", "changed"} << 16;
    // The right button also selects: (30, 40) is column 1, row 1, cell 7, the 8 px round sample.
    QTest::newRow("right on cell 7") << QPointF(30, 40) << int(Qt::RightButton)
                                     << QStringList{"changed 8 round", "changed"} << 7;
    // 23.4 rounds to the shared edge at x 23, which belongs to cell 0.
    QTest::newRow("rounds onto the shared edge") << QPointF(23.4, 10) << int(Qt::LeftButton)
                                                 << QStringList{"changed 1 round", "changed"} << 0;
    // A press outside the grid reports nothing and keeps the 4 px round pen set below, at index 3.
    QTest::newRow("outside") << QPointF(150, 10) << int(Qt::LeftButton) << QStringList() << 3;
}

void TestSkinPenPicker::pressSelects()
{
    QFETCH(QPointF, pos);
    QFETCH(int, button);
    QFETCH(QStringList, log);
    QFETCH(int, selected);
    auto table = makeTable();
    // Selected before the log is attached, so only the press's reports are recorded.
    table->setSelectedPen(samplePen(4, Qt::RoundCap));
    TableLog tableLog(table.get());
    pressAt(table.get(), pos, Qt::MouseButton(button));
    QCOMPARE(tableLog.entries, log);
    QCOMPARE(table->selectedIndex(), selected);
}

void TestSkinPenPicker::doubleClickAccepts()
{
    auto table = makeTable();
    // Cell 2 is selected by a press before logging starts.
    pressAt(table.get(), table->cellRect(2).center());
    TableLog log(table.get());
    doubleClickAt(table.get(), table->cellRect(20).center());
    // Cell 20 is the 9 px square sample; a double-click reports it as accepted, with no changed
    // report.
    QCOMPARE(log.entries, QStringList({"accepted 9 other", "accepted"}));
    // The accepted pen does not move the selection, which stays on cell 2.
    QCOMPARE(table->selectedIndex(), 2);
    doubleClickAt(table.get(), QPointF(-3, -3));
    // A double-click outside the grid adds nothing to the two entries.
    QCOMPARE(log.entries.size(), 2);
}

void TestSkinPenPicker::paintsSamplesAndSelection()
{
    // Tall cells keep the width labels at their bottoms clear of the samples.
    auto table = makeTable();
    // 401 high makes each row (401 - 1) / 4 = 100 px, so the row line falls at y 100.
    table->resize(142, 401);
    // 7 px square is cell 12 + 6 = 18.
    table->setSelectedPen(samplePen(7, Qt::SquareCap));
    const QImage image = paintedImage(table.get());
    // Cell 18 (7 px square) is highlighted; cell 11 (12 px round) is not.
    const QRectF selected = table->cellRect(18);
    // Two pixels in from the cell's corner is background, clear of the sample and of the grid
    // lines.
    QCOMPARE(image.pixelColor(int(selected.left()) + 2, int(selected.top()) + 2), skinHighlightColor);
    const QRectF round = table->cellRect(11);
    QCOMPARE(image.pixelColor(int(round.left()) + 2, int(round.top()) + 2), skinPanelColor);
    // The 12 px round sample covers its cell's centre.
    QCOMPARE(image.pixelColor(round.center().toPoint()), QColor(Qt::black));
    // The 1 px round sample is a single hard pixel.
    const QPoint centre = table->cellRect(0).center().toPoint();
    int dark = 0;
    // A 9 x 9 window around cell 0's centre; every pixel except one must be panel colour, and that
    // one must be black.
    for (int y = centre.y() - 4; y <= centre.y() + 4; ++y) {
        for (int x = centre.x() - 4; x <= centre.x() + 4; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel != skinPanelColor) {
                QCOMPARE(pixel, QColor(Qt::black));
                ++dark;
            }
        }
    }
    QCOMPARE(dark, 1);
    // Border and grid lines.
    QCOMPARE(image.pixelColor(0, 50), skinBorderColor);
    QCOMPARE(image.pixelColor(141, 50), skinBorderColor);
    QCOMPARE(image.pixelColor(50, 400), skinBorderColor);
    // x 23 is the first column line and y 100 the first row line.
    QCOMPARE(image.pixelColor(23, 50), skinBorderColor);
    QCOMPARE(image.pixelColor(10, 100), skinBorderColor);
}

// --- Picker ------------------------------------------------------------------

void TestSkinPenPicker::startsWithARoundDefaultPen()
{
    SkinPenPicker picker;
    QCOMPARE(penText(picker.selectedPen()), QStringLiteral("1 round"));
    // The default popup rectangle, before any setPopupRect call.
    QCOMPARE(picker.popupRect(), QRect(0, 0, 150, 150));
    // The picker keeps mouse events from reaching its parent.
    QVERIFY(picker.testAttribute(Qt::WA_NoMousePropagation));
    QWidget *popup = popupOf(&picker);
    QVERIFY(popup);
    // The popup exists from construction, as a hidden Qt::Popup window.
    QVERIFY(popup->windowFlags() & Qt::Popup);
    QVERIFY(!popup->isVisible());
    QVERIFY(buttonOf(&picker, "OK"));
    QVERIFY(buttonOf(&picker, "Cancel"));

    PickerLog log(&picker);
    // Setting the pen from code reports nothing.
    picker.setSelectedPen(samplePen(9, Qt::SquareCap));
    QCOMPARE(penText(picker.selectedPen()), QStringLiteral("9 other"));
    QCOMPARE(log.entries, QStringList());
}

void TestSkinPenPicker::swatchMark_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<double>("ink");
    const double pi = 3.14159265358979;
    // The expected ink is the mark's area: a 4 px round dot is a circle of radius 2, pi * 2 * 2.
    QTest::newRow("4 round") << samplePen(4, Qt::RoundCap) << pi * 4;
    QTest::newRow("4 square") << samplePen(4, Qt::SquareCap) << 16.0;
    QTest::newRow("7 round") << samplePen(7, Qt::RoundCap) << pi * 3.5 * 3.5;
    // Widths above 7 are drawn as 7, so 20 round expects the same area as 7 round.
    QTest::newRow("20 round shows as 7") << samplePen(20, Qt::RoundCap) << pi * 3.5 * 3.5;
    QTest::newRow("20 square shows as 7") << samplePen(20, Qt::SquareCap) << 49.0;
    // A flat cap is drawn as a square mark, the same 49 px as square.
    QTest::newRow("20 flat shows as 7") << samplePen(20, Qt::FlatCap) << 49.0;
}

void TestSkinPenPicker::swatchMark()
{
    QFETCH(QPen, pen);
    QFETCH(double, ink);
    auto picker = makePicker(pen);
    const QImage image = paintedImage(picker.get());
    // The swatch's inner white field, from (3, 3) to (35, 17), 33 x 15 px; the 1.5 px tolerance
    // absorbs anti-aliasing.
    const QRect field(QPoint(3, 3), QPoint(35, 17));
    QVERIFY(qAbs(markInk(image, field) - ink) < 1.5);
    // Centred on the swatch.
    QCOMPARE(image.pixelColor(20, 11), QColor(Qt::black));
    QCOMPARE(image.pixelColor(4, 4), QColor(Qt::white));
}

void TestSkinPenPicker::thinPenIsOneHardPixel_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::newRow("round") << samplePen(1, Qt::RoundCap);
    QTest::newRow("square") << samplePen(1, Qt::SquareCap);
}

// Even with a round cap a 1 px pen shows as one black pixel, not a blur.
void TestSkinPenPicker::thinPenIsOneHardPixel()
{
    QFETCH(QPen, pen);
    auto picker = makePicker(pen);
    const QImage image = paintedImage(picker.get());
    int touched = 0;
    // Exactly 1.0 ink over exactly one touched pixel means a single fully black pixel with no grey
    // fringe.
    QCOMPARE(markInk(image, QRect(QPoint(3, 3), QPoint(35, 17)), &touched), 1.0);
    QCOMPARE(touched, 1);
}

void TestSkinPenPicker::anyButtonShowsThePressedLook()
{
    auto picker = makePicker(samplePen(3, Qt::RoundCap));
    // The raised look before any press.
    QVERIFY(paintedImage(picker.get()).pixelColor(1, 1) != skinButtonPressedTopColor);
    pressAt(picker.get(), QPointF(5, 5), Qt::RightButton);
    QImage image = paintedImage(picker.get());
    // A right press shows the pressed colours on top (1, 1) and on the border at the left (0),
    // right (39 = width - 1) and bottom (21 = height - 1) edges.
    QCOMPARE(image.pixelColor(1, 1), skinButtonPressedTopColor);
    QCOMPARE(image.pixelColor(0, 5), skinButtonPressedBorderColor);
    QCOMPARE(image.pixelColor(39, 5), skinButtonPressedBorderColor);
    QCOMPARE(image.pixelColor(5, 21), skinButtonPressedBorderColor);
    releaseAt(picker.get(), QPointF(5, 5), Qt::RightButton);
    // The release restores the raised look.
    QVERIFY(paintedImage(picker.get()).pixelColor(1, 1) != skinButtonPressedTopColor);
    // Only the left button opens the popup.
    QVERIFY(!popupOf(picker.get())->isVisible());
}

void TestSkinPenPicker::leftReleaseOpensThePopup_data()
{
    QTest::addColumn<QRect>("popupRect");
    QTest::addColumn<QRect>("table");
    QTest::addColumn<QRect>("ok");
    QTest::addColumn<QRect>("cancel");
    // The table is the popup less 4 px on each side and 32 px below (150 - 8 = 142, 150 - 32 =
    // 118).
    QTest::newRow("default") << QRect(0, 0, 150, 150) << QRect(4, 4, 142, 118) << QRect(0, 125, 70, 20)
                             << QRect(75, 125, 70, 20);
    // The buttons are 70 x 20 at 25 px above the bottom: Cancel ends 5 px from the right edge (125
    // + 70 = 200 - 5) and OK sits 75 px to its left.
    QTest::newRow("larger, moved") << QRect(-10, 5, 200, 180) << QRect(4, 4, 192, 148) << QRect(50, 155, 70, 20)
                                   << QRect(125, 155, 70, 20);
}

void TestSkinPenPicker::leftReleaseOpensThePopup()
{
    QFETCH(QRect, popupRect);
    QFETCH(QRect, table);
    QFETCH(QRect, ok);
    QFETCH(QRect, cancel);
    auto picker = makePicker(samplePen(11, Qt::SquareCap));
    picker->setPopupRect(popupRect);
    QCOMPARE(picker->popupRect(), popupRect);
    openPopup(picker.get());
    QWidget *popup = popupOf(picker.get());
    // The popup rectangle is placed relative to the picker's last row, y 21 of the 22 px swatch,
    // in global coordinates.
    QCOMPARE(popup->geometry(), popupRect.translated(picker->mapToGlobal(QPoint(0, 21))));
    QCOMPARE(tableOf(picker.get())->geometry(), table);
    QCOMPARE(buttonOf(picker.get(), "OK")->geometry(), ok);
    QCOMPARE(buttonOf(picker.get(), "Cancel")->geometry(), cancel);
    // The table opens on the current pen.
    QCOMPARE(tableOf(picker.get())->selectedIndex(), 22);
}

void TestSkinPenPicker::okTakesThePen()
{
    QPen pen = samplePen(5, Qt::RoundCap);
    // Red only checks that OK goes through; penText reports width and cap alone.
    pen.setColor(Qt::red);
    auto picker = makePicker(pen);
    openPopup(picker.get());
    PickerLog log(picker.get());
    buttonOf(picker.get(), "OK")->click();
    // The picker reports in this order: bare change, the pen, then the width text with a "px"
    // suffix.
    QCOMPARE(log.entries, QStringList({"changed", "changed 5 round", "width 5px"}));
    QVERIFY(!popupOf(picker.get())->isVisible());
    QCOMPARE(penText(picker->selectedPen()), QStringLiteral("5 round"));

    // Unchanged or not, OK reports again.
    openPopup(picker.get());
    buttonOf(picker.get(), "OK")->click();
    // Three more entries for the second OK, six in all.
    QCOMPARE(log.entries.size(), 6);
}

// From the keyboard: Space opens the popup with the keys on the samples,
// an arrow moves the choice (taking nothing), Return takes it as a
// double-click does, Escape leaves without taking, and Return on OK takes
// as a click on it; the keys come back to the swatch each time.
void TestSkinPenPicker::keysChooseATakeAndCancel()
{
    // A real shown and active window is needed so focus and key routing behave as for a user.
    QWidget window;
    auto *picker = new SkinPenPicker(&window);
    picker->setGeometry(10, 10, 40, 22);
    picker->setSelectedPen(samplePen(2, Qt::RoundCap));
    window.resize(200, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    picker->setFocus(Qt::TabFocusReason);
    QCOMPARE(picker->focusPolicy(), Qt::TabFocus);
    PickerLog log(picker);
    // Each key goes where the application would send it, the open popup first.
    const auto key = [](int code) { QTest::keyClick(keyboardFocus(), Qt::Key(code)); };

    key(Qt::Key_Space);
    QVERIFY(popupOf(picker)->isVisible());
    QCOMPARE(QApplication::focusWidget(), tableOf(picker));
    key(Qt::Key_Right);
    // The popup opened on 2 px round, index 1; Right moves to index 2, 3 px round, and reports
    // nothing.
    QCOMPARE(tableOf(picker)->selectedIndex(), 2);
    QCOMPARE(log.entries, QStringList());
    key(Qt::Key_Return);
    QCOMPARE(log.entries, QStringList({"changed", "changed 3 round", "width 3px"}));
    QTRY_VERIFY(!popupOf(picker)->isVisible());
    QCOMPARE(QApplication::focusWidget(), picker);

    // Return on the swatch also opens the popup.
    key(Qt::Key_Return);
    QVERIFY(popupOf(picker)->isVisible());
    // Down moves one row, from index 2 to 8; Escape then discards it.
    key(Qt::Key_Down);
    key(Qt::Key_Escape);
    QTRY_VERIFY(!popupOf(picker)->isVisible());
    QCOMPARE(log.entries.size(), 3);
    QCOMPARE(penText(picker->selectedPen()), QStringLiteral("3 round"));
    QCOMPARE(QApplication::focusWidget(), picker);

    key(Qt::Key_Space);
    // The popup reopens on 3 px round, index 2; Down selects index 8, 9 px round, which OK then
    // takes.
    key(Qt::Key_Down);
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), buttonOf(picker, "OK"));
    key(Qt::Key_Return);
    QTRY_VERIFY(!popupOf(picker)->isVisible());
    QCOMPARE(log.entries.mid(3), QStringList({"changed", "changed 9 round", "width 9px"}));
}

void TestSkinPenPicker::okTakesTheCellClicked()
{
    auto picker = makePicker(samplePen(2, Qt::RoundCap));
    openPopup(picker.get());
    SkinPenTable *table = tableOf(picker.get());
    PickerLog log(picker.get());
    pressAt(table, table->cellRect(17).center());
    // A click on cell 17, the 6 px square sample, only moves the table's choice; the picker
    // reports nothing and the popup stays open.
    releaseAt(table, table->cellRect(17).center());
    QCOMPARE(log.entries, QStringList());
    QVERIFY(popupOf(picker.get())->isVisible());
    buttonOf(picker.get(), "OK")->click();
    QCOMPARE(log.entries, QStringList({"changed", "changed 6 other", "width 6px"}));
    QCOMPARE(penText(picker->selectedPen()), QStringLiteral("6 other"));
}

void TestSkinPenPicker::doubleClickTakesThePen()
{
    auto picker = makePicker(samplePen(2, Qt::RoundCap));
    openPopup(picker.get());
    SkinPenTable *table = tableOf(picker.get());
    PickerLog log(picker.get());
    const QPointF cell = table->cellRect(9).center();
    pressAt(table, cell);
    releaseAt(table, cell);
    // Cell 9 is the 10 px round sample; the press and release before the double-click add no
    // reports of their own.
    doubleClickAt(table, cell);
    QCOMPARE(log.entries, QStringList({"changed", "changed 10 round", "width 10px"}));
    QVERIFY(!popupOf(picker.get())->isVisible());
}

void TestSkinPenPicker::cancelTakesNothing()
{
    auto picker = makePicker(samplePen(2, Qt::RoundCap));
    openPopup(picker.get());
    SkinPenTable *table = tableOf(picker.get());
    // Selects cell 20 in the table, which Cancel must throw away.
    pressAt(table, table->cellRect(20).center());
    PickerLog log(picker.get());
    buttonOf(picker.get(), "Cancel")->click();
    QVERIFY(!popupOf(picker.get())->isVisible());
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(penText(picker->selectedPen()), QStringLiteral("2 round"));
}

void TestSkinPenPicker::okWithoutMatchingSampleKeepsThePen_data()
{
    QTest::addColumn<QPen>("pen");
    // 20 px and 13 px have no sample, and neither has a flat cap at any width.
    QTest::newRow("20 px") << samplePen(20, Qt::RoundCap);
    QTest::newRow("13 px") << samplePen(13, Qt::SquareCap);
    QTest::newRow("flat cap") << samplePen(4, Qt::FlatCap);
}

// A stroke the table has no sample for must not turn into a 1 px square
// one, and be recorded as an edit, just because the user pressed OK.
void TestSkinPenPicker::okWithoutMatchingSampleKeepsThePen()
{
    QFETCH(QPen, pen);
    auto picker = makePicker(pen);
    openPopup(picker.get());
    // No cell is chosen, and the corner of cell 0 shows panel colour, not the highlight.
    QCOMPARE(tableOf(picker.get())->selectedIndex(), -1);
    QCOMPARE(paintedImage(tableOf(picker.get())).pixelColor(3, 3), skinPanelColor);
    PickerLog log(picker.get());
    buttonOf(picker.get(), "OK")->click();
    QVERIFY(!popupOf(picker.get())->isVisible());
    QCOMPARE(log.entries, QStringList());
    // The whole QPen is compared, so nothing in it is rewritten by OK.
    QCOMPARE(picker->selectedPen(), pen);
}

QTEST_MAIN(TestSkinPenPicker)
#include "tst_skinpenpicker.moc"
