// The colour table (palettes, swatch geometry, selection by press, by the
// keys and by colour, acceptance by double-click and by the keys, painting
// with its focus mark) and the colour slider (its
// lightness strip, cursor, drags and the disabled transparent state).
#include "skin/controls/skincolorslider.h"
#include "skin/controls/skincolortable.h"
#include "skin/windows/skintheme.h"

#include "controlevents.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// 20 x 20 cells at whole-pixel positions.
constexpr int TableWidth = 161;
// Columns are (161 - 1) / 8 = 20 pixels wide and rows (141 - 1) / 7 = 20 high, so every edge falls
// on a multiple of 20 and the bottom-right cell, index 55, ends at (160, 140).
constexpr int TableHeight = 141;

// The colour reported by the no-colour swatch, by palettes without colours and by a fresh slider;
// tests compare it through rgba() so that alpha takes part.
const QColor transparentBlack(0, 0, 0, 0);

// A press at a cell's centre keeps clear of the shared edges, where indexAt gives the lower index.
QPointF cellCentre(const SkinColorTable &table, int index)
{
    return table.cellRect(index).center();
}

// The colour the table emits for a press on the centre of `index`.
QColor pressedColor(SkinColorTable *table, int index)
{
    // The table has a signal overload with a colour and one without; this spy listens only to the
    // one that carries the colour.
    QSignalSpy spy(table, qOverload<const QColor &>(&SkinColorTable::selectedColorChanged));
    pressAt(table, cellCentre(*table, index));
    // Zero or several emissions give an invalid QColor, which fails any comparison with a real
    // palette colour.
    return spy.size() == 1 ? spy.at(0).at(0).value<QColor>() : QColor();
}

// The table's signals in the order they arrive, colours as #AARRGGBB.
class TableLog : public QObject
{
public:
    // Records all four signal overloads in one list, so a test sees both their order and their
    // pairing; a selecting press, for instance, shows as the coloured entry followed by the bare
    // one.
    explicit TableLog(SkinColorTable *table)
    {
        connect(table, qOverload<const QColor &>(&SkinColorTable::selectedColorChanged), this,
                [this](const QColor &c) { entries.append("changed " + c.name(QColor::HexArgb)); });
        connect(table, qOverload<>(&SkinColorTable::selectedColorChanged), this,
                [this] { entries.append("changed"); });
        connect(table, qOverload<const QColor &>(&SkinColorTable::selectedColorAccepted), this,
                [this](const QColor &c) { entries.append("accepted " + c.name(QColor::HexArgb)); });
        connect(table, qOverload<>(&SkinColorTable::selectedColorAccepted), this,
                [this] { entries.append("accepted"); });
    }

    QStringList entries;
};

// Sends a key press as the window system would and tells whether the
// receiver took it (an untaken one goes on to its parents).
bool takesKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Space gets the text " " that a real key press carries; the other keys used here carry none.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QCoreApplication::sendEvent(widget, &event);
    // A key event starts out accepted; a widget that does not handle the key ignores it, which
    // clears the flag read here.
    return event.isAccepted();
}

} // namespace

// QtTest runs each private slot in declaration order, and a slot with a matching _data function
// runs once per row that function adds.
class TestSkinColorTable : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase();

    // Table
    void cellsTileTheWidget_data();
    void cellsTileTheWidget();
    void indexAt_data();
    void indexAt();
    void pressSelects_data();
    void pressSelects();
    void pressOnSelectedSwatchEmitsAgain();
    void paletteColors_data();
    void paletteColors();
    void setSelectedColor_data();
    void setSelectedColor();
    void setPaletteKeepsTheSelectedIndex();
    void doubleClickAccepts();
    void keysChooseAndAccept_data();
    void keysChooseAndAccept();
    void focusMarksTheSelectedSwatch();
    void paintsSwatchesGridAndSelection();
    void paintsTheNoColorMark();
    void emptyPaletteShowsEmptyCells_data();
    void emptyPaletteShowsEmptyCells();

    // Slider
    void startsDisabledWithoutCursor();
    void samplesRunFromBlackToWhite_data();
    void samplesRunFromBlackToWhite();
    void cursorFollowsLightness_data();
    void cursorFollowsLightness();
    void transparentColorDisables();
    void leftDragTakesShades();
    void rightPressMovesButDoesNotDrag();
    void pointerIsRoundedAndClamped_data();
    void pointerIsRoundedAndClamped();
    void zeroWidthHasNoSamples();
    void showRebuildsForTheFinalWidth();
    void paintsRampAndCursor();
    void arrowKeysStepTheShade();

private:
    // Palette 0 is the one the data rows call General.
    std::unique_ptr<SkinColorTable> makeTable(int palette = 0);
    std::unique_ptr<SkinColorSlider> makeSlider(int width, const QColor &color);
};

void TestSkinColorTable::initTestCase()
{
    // Standard paths point at test locations, so nothing a widget reads or writes there touches
    // the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // The style is set before any widget is built, so every test paints under the same theme.
    setSkinThemeStyle(Black);
}

std::unique_ptr<SkinColorTable> TestSkinColorTable::makeTable(int palette)
{
    auto table = std::make_unique<SkinColorTable>();
    // This size gives the 20-pixel cells that the hard-coded points in the table tests rely on.
    table->resize(TableWidth, TableHeight);
    table->setPalette(palette);
    return table;
}

std::unique_ptr<SkinColorSlider> TestSkinColorTable::makeSlider(int width, const QColor &color)
{
    auto slider = std::make_unique<SkinColorSlider>();
    // A 13-pixel height puts the cursor's centre row at y 6 and its 9-pixel box on rows 2 to 10.
    slider->resize(width, 13);
    // The colour is set after the resize, so the samples and cursor are built for that width.
    slider->setSelectedColor(color);
    return slider;
}

// --- Table -------------------------------------------------------------------

void TestSkinColorTable::cellsTileTheWidget_data()
{
    // 161 x 141 gives whole 20-pixel cells; 150 x 101 gives 149 / 8 = 18.625 by 100 / 7, about
    // 14.29; 5 x 4 gives cells under a pixel, 0.5 by 3 / 7.
    QTest::addColumn<QSize>("size");
    QTest::newRow("whole cells") << QSize(TableWidth, TableHeight);
    QTest::newRow("fractional cells") << QSize(150, 101);
    QTest::newRow("smaller than the grid") << QSize(5, 4);
}

// The cells cover (0, 0) to (W - 1, H - 1) without gap or overlap, in even
// shares apart from the last column and row.
void TestSkinColorTable::cellsTileTheWidget()
{
    QFETCH(QSize, size);
    SkinColorTable table;
    table.resize(size);
    // One pixel is taken off each dimension, so the grid spans (0, 0) to (W - 1, H - 1) and the
    // outer lines sit on the last pixel column and row.
    const float cellWidth = float(size.width() - 1) / 8;
    const float cellHeight = float(size.height() - 1) / 7;
    for (int i = 0; i < SkinColorTable::CellCount; ++i) {
        const QRectF cell = table.cellRect(i);
        const int column = i % 8;
        const int row = i / 8;
        // Float QCOMPARE is fuzzy, so small rounding in the widget's positions passes while a
        // wrong share does not.
        QCOMPARE(float(cell.x()), column * cellWidth);
        QCOMPARE(float(cell.y()), row * cellHeight);
        if (column < 7) {
            QCOMPARE(float(cell.width()), cellWidth);
            // Neighbouring cells share an edge: the right of one is the left of the next, with no
            // one-pixel gap.
            QCOMPARE(cell.right(), table.cellRect(i + 1).left());
        } else {
            // The last column ends exactly on the last pixel column, whatever the share comes to.
            QCOMPARE(cell.right(), qreal(size.width() - 1));
        }
        if (row < 6) {
            QCOMPARE(float(cell.height()), cellHeight);
            // Rows are checked within an absolute 1e-4, so a row that starts any noticeable
            // distance from where the one above ends fails.
            QVERIFY(qAbs(cell.bottom() - table.cellRect(i + 8).top()) < 1e-4);
        } else {
            QVERIFY(qAbs(cell.bottom() - (size.height() - 1)) < 1e-4);
        }
    }
}

void TestSkinColorTable::indexAt_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("index");
    QTest::newRow("top left corner") << QPoint(0, 0) << 0;
    QTest::newRow("inside cell 1") << QPoint(30, 10) << 1;
    // A point on a shared edge belongs to the lower index: x 20 is both the right of cell 0 and
    // the left of cell 1, and 0 wins; the same holds for y 20 and for the corner.
    QTest::newRow("edge of 0 and 1") << QPoint(20, 10) << 0;
    QTest::newRow("edge of 0 and 8") << QPoint(10, 20) << 0;
    QTest::newRow("corner of 0, 1, 8, 9") << QPoint(20, 20) << 0;
    // (21, 21) is one pixel into column 1 and row 1, which is 1 + 8 = 9.
    QTest::newRow("just past the edge") << QPoint(21, 21) << 9;
    QTest::newRow("bottom right corner") << QPoint(TableWidth - 1, TableHeight - 1) << 55;
    // Points past the last pixel or left of 0 are off the grid and give -1.
    QTest::newRow("right of the grid") << QPoint(TableWidth, 0) << -1;
    QTest::newRow("below the grid") << QPoint(0, TableHeight) << -1;
    QTest::newRow("left of the grid") << QPoint(-1, 5) << -1;
}

void TestSkinColorTable::indexAt()
{
    QFETCH(QPoint, point);
    QFETCH(int, index);
    auto table = makeTable();
    QCOMPARE(table->indexAt(point.x(), point.y()), index);
}

void TestSkinColorTable::pressSelects_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("index");
    // (50, 30) falls in column 50 / 20 = 2 of row 1, which is 8 + 2 = 10.
    QTest::newRow("inside a swatch") << QPointF(50, 30) << int(Qt::LeftButton) << 10;
    // Press positions are rounded before the lookup: 19.6 becomes 20, the edge that goes to cell
    // 0, and 20.5 becomes 21, inside cell 1.
    QTest::newRow("rounds onto the shared edge") << QPointF(19.6, 5) << int(Qt::LeftButton) << 0;
    QTest::newRow("rounds past the shared edge") << QPointF(20.5, 5) << int(Qt::LeftButton) << 1;
    QTest::newRow("outside every swatch") << QPointF(TableWidth + 3, 5) << int(Qt::LeftButton) << -1;
    // Only the left button selects; the other buttons leave the table without a selection.
    QTest::newRow("right button") << QPointF(50, 30) << int(Qt::RightButton) << -1;
    QTest::newRow("middle button") << QPointF(50, 30) << int(Qt::MiddleButton) << -1;
}

void TestSkinColorTable::pressSelects()
{
    QFETCH(QPointF, pos);
    QFETCH(int, button);
    QFETCH(int, index);
    auto table = makeTable(0);
    TableLog log(table.get());
    pressAt(table.get(), pos, Qt::MouseButton(button));
    QCOMPARE(table->selectedIndex(), index);
    // A fresh table has no selection, so a press that selects nothing must emit nothing and leave
    // selectedColor invalid.
    if (index < 0) {
        QVERIFY(log.entries.isEmpty());
        QVERIFY(!table->selectedColor().isValid());
        return;
    }
    const QColor color = table->selectedColor();
    // A selecting press fires the coloured overload first and then the bare one.
    QCOMPARE(log.entries, QStringList({"changed " + color.name(QColor::HexArgb), "changed"}));
}

void TestSkinColorTable::keysChooseAndAccept_data()
{
    // The swatch pressed first (-1: none), the key, and then.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("index");
    // "changed", "accepted" or "" for no signal.
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("taken");
    const int none = int(Qt::NoModifier);
    // With nothing selected, Down selects swatch 0 instead of stepping from an index.
    QTest::newRow("the first arrow, the first swatch") << -1 << int(Qt::Key_Down) << none << 0 << "changed" << true;
    QTest::newRow("Right along the row") << 3 << int(Qt::Key_Right) << none << 4 << "changed" << true;
    // Left and Right step through the index order, so they run off the end of a row onto the next
    // one and back.
    QTest::newRow("Right onto the next row") << 7 << int(Qt::Key_Right) << none << 8 << "changed" << true;
    QTest::newRow("Left onto the row above") << 8 << int(Qt::Key_Left) << none << 7 << "changed" << true;
    // Down and Up move by a row of eight.
    QTest::newRow("Down a row") << 3 << int(Qt::Key_Down) << none << 11 << "changed" << true;
    QTest::newRow("Up a row") << 11 << int(Qt::Key_Up) << none << 3 << "changed" << true;
    // A step that would leave the grid keeps the selection and emits nothing, but still takes the
    // key, so the key does not reach a parent.
    QTest::newRow("Up in the top row stays, taken") << 3 << int(Qt::Key_Up) << none << 3 << "" << true;
    QTest::newRow("Right at the last stays, taken") << 55 << int(Qt::Key_Right) << none << 55 << "" << true;
    // 50 + 8 = 58 is past 55, so Down stays.
    QTest::newRow("Down in the last row stays") << 50 << int(Qt::Key_Down) << none << 50 << "" << true;
    QTest::newRow("Space accepts") << 10 << int(Qt::Key_Space) << none << 10 << "accepted" << true;
    QTest::newRow("Return accepts") << 10 << int(Qt::Key_Return) << none << 10 << "accepted" << true;
    // Enter is the keypad key and arrives with the keypad modifier.
    QTest::newRow("Enter accepts") << 10 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 10 << "accepted" << true;
    // Accepting needs a selection; without one, Space is left for the parents.
    QTest::newRow("Space with nothing selected") << -1 << int(Qt::Key_Space) << none << -1 << "" << false;
    // Modified arrows, and keys the table has no use for, go untaken.
    QTest::newRow("Shift and an arrow are not the table's")
        << 3 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 3 << "" << false;
    QTest::newRow("Escape is not the table's") << 3 << int(Qt::Key_Escape) << none << 3 << "" << false;
}

// The keys do what the mouse does: an arrow selects a neighbour as a press
// on it, Space or Enter accepts the selected swatch as a double-click.
void TestSkinColorTable::keysChooseAndAccept()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, index);
    QFETCH(QString, signal);
    QFETCH(bool, taken);
    auto table = makeTable(0);
    // Tab focus only, so a click does not take the focus; sendEvent reaches the table without it.
    QCOMPARE(table->focusPolicy(), Qt::TabFocus);
    if (start >= 0)
        pressAt(table.get(), cellCentre(*table, start));
    TableLog log(table.get());
    QCOMPARE(takesKey(table.get(), key, Qt::KeyboardModifiers(modifiers)), taken);
    QCOMPARE(table->selectedIndex(), index);
    QStringList expected;
    if (!signal.isEmpty()) {
        // The colour is read after the key, so it is the one of the newly selected swatch.
        const QString colour = table->selectedColor().name(QColor::HexArgb);
        expected = QStringList{signal + QLatin1Char(' ') + colour, signal};
    }
    // An empty expectation means the key must emit nothing at all.
    QCOMPARE(log.entries, expected);
}

// While the table has the focus the selected swatch carries a dotted mark
// inside its frame; without a selection the mark runs round the table.
void TestSkinColorTable::focusMarksTheSelectedSwatch()
{
    QWidget window;
    auto *table = new SkinColorTable(&window);
    table->setGeometry(0, 0, TableWidth, TableHeight);
    // A second focusable widget to hand the focus to, so the table can be grabbed both with and
    // without it.
    auto *other = new QPushButton(&window);
    other->setGeometry(0, TableHeight + 2, 40, 20);
    window.show();
    // Focus changes only take effect in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QRect cell = table->cellRect(10).toAlignedRect();
    // The first pass selects swatch 10; the second sets a colour that no swatch holds, which
    // clears the selection (setSelectedColor gives -1 for it).
    for (const int selected : {10, -1}) {
        if (selected >= 0)
            pressAt(table, cellCentre(*table, selected));
        else
            table->setSelectedColor(QColor(1, 2, 3));
        // Moving the focus away first keeps the plain grab free of any mark left from the previous
        // pass.
        other->setFocus();
        const QImage plain = table->grab().toImage();
        table->setFocus(Qt::TabFocusReason);
        const QImage focused = table->grab().toImage();
        int changed = 0;
        int changedOutside = 0;
        // Every pixel that differs between the two grabs is counted, and those outside cell 10 are
        // also counted separately.
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == focused.pixel(x, y))
                    continue;
                ++changed;
                changedOutside += !cell.contains(x, y);
            }
        }
        // More than ten changed pixels shows that the mark is drawn at all.
        QVERIFY(changed > 10);
        if (selected >= 0)
            QCOMPARE(changedOutside, 0);
        else
            QVERIFY(changedOutside > 0);
    }
}

void TestSkinColorTable::pressOnSelectedSwatchEmitsAgain()
{
    auto table = makeTable(0);
    TableLog log(table.get());
    pressAt(table.get(), cellCentre(*table, 3));
    pressAt(table.get(), cellCentre(*table, 3));
    // Two presses, two entries each: pressing the swatch that is already selected emits both
    // overloads again.
    QCOMPARE(log.entries.size(), 4);
    QCOMPARE(table->selectedIndex(), 3);
}

void TestSkinColorTable::paletteColors_data()
{
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");
    // Palettes 0, 1 and 2 hold colours; 3, 5 and -1 hold none, and every swatch of those gives
    // transparent black.
    QTest::newRow("General first") << 0 << 0 << QColor(0, 0, 0);
    QTest::newRow("General white") << 0 << 7 << QColor(255, 255, 255);
    QTest::newRow("General row 1") << 0 << 8 << QColor(207, 42, 39);
    QTest::newRow("General row 5 end") << 0 << 47 << QColor(89, 30, 0);
    QTest::newRow("General before the mark") << 0 << 54 << QColor(32, 18, 77);
    // Swatch 55 of palette 0 is the no-colour swatch and emits transparent black.
    QTest::newRow("General no colour") << 0 << 55 << transparentBlack;
    QTest::newRow("Human first") << 1 << 0 << QColor(248, 233, 216);
    QTest::newRow("Human row 3") << 1 << 27 << QColor(130, 79, 26);
    QTest::newRow("Human last") << 1 << 55 << QColor(189, 149, 123);
    QTest::newRow("Nature end of row 0") << 2 << 7 << QColor(0, 76, 31);
    QTest::newRow("Nature row 4") << 2 << 39 << QColor(1, 179, 214);
    QTest::newRow("Nature last") << 2 << 55 << QColor(148, 114, 64);
    QTest::newRow("palette 3") << 3 << 20 << transparentBlack;
    QTest::newRow("palette 5") << 5 << 0 << transparentBlack;
    QTest::newRow("palette -1") << -1 << 55 << transparentBlack;
}

// Read back as a user gets them: the colour a press on the swatch emits.
void TestSkinColorTable::paletteColors()
{
    QFETCH(int, palette);
    QFETCH(int, index);
    QFETCH(QColor, color);
    auto table = makeTable(palette);
    // paletteNumber returns the number as set, even one without colours such as 5 or -1.
    QCOMPARE(table->paletteNumber(), palette);
    const QColor emitted = pressedColor(table.get(), index);
    // rgba() compares the 32-bit ARGB value, so alpha takes part while the colour spec does not.
    QCOMPARE(emitted.rgba(), color.rgba());
    QCOMPARE(table->selectedIndex(), index);
    QCOMPARE(table->selectedColor().rgba(), color.rgba());
}

void TestSkinColorTable::setSelectedColor_data()
{
    QTest::addColumn<int>("palette");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("index");
    QTest::newRow("single swatch") << 0 << QColor(207, 42, 39) << 8;
    QTest::newRow("no such swatch") << 0 << QColor(1, 2, 3) << -1;
    // Transparent black finds swatch 55 while opaque black finds swatch 0: the lookup matches
    // alpha as well as red, green and blue, as the half-transparent row also shows.
    QTest::newRow("no colour swatch") << 0 << transparentBlack << 55;
    QTest::newRow("black is not the no colour swatch") << 0 << QColor(0, 0, 0) << 0;
    QTest::newRow("alpha counts") << 0 << QColor(207, 42, 39, 128) << -1;
    // An invalid colour matches no swatch.
    QTest::newRow("invalid colour") << 0 << QColor() << -1;
    // Where a palette holds a colour twice, the earlier index is expected: (189, 149, 123) sits at
    // 55 as well as 12 per paletteColors, and 12 comes back.
    QTest::newRow("Human twice, first row") << 1 << QColor(248, 233, 216) << 0;
    QTest::newRow("Human twice, second row") << 1 << QColor(189, 149, 123) << 12;
    QTest::newRow("Human twice, lower rows") << 1 << QColor(255, 251, 196) << 33;
    QTest::newRow("Nature twice") << 2 << QColor(67, 105, 24) << 20;
    QTest::newRow("Nature twice again") << 2 << QColor(101, 148, 46) << 12;
    // In a palette without colours every swatch is transparent black, so the first one, 0,
    // matches.
    QTest::newRow("empty palette") << 5 << transparentBlack << 0;
}

void TestSkinColorTable::setSelectedColor()
{
    QFETCH(int, palette);
    QFETCH(QColor, color);
    QFETCH(int, index);
    auto table = makeTable(palette);
    // Swatch 40 is selected first, so each row shows setSelectedColor replacing or clearing an
    // existing selection.
    pressAt(table.get(), cellCentre(*table, 40));
    QSignalSpy changed(table.get(), qOverload<>(&SkinColorTable::selectedColorChanged));
    QSignalSpy accepted(table.get(), qOverload<>(&SkinColorTable::selectedColorAccepted));
    table->setSelectedColor(color);
    QCOMPARE(table->selectedIndex(), index);
    // Setting the colour from code emits neither overload of either signal.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(accepted.size(), 0);
}

void TestSkinColorTable::setPaletteKeepsTheSelectedIndex()
{
    auto table = makeTable(0);
    pressAt(table.get(), cellCentre(*table, 10));
    // The index survives a palette change, and the colour becomes the new palette's colour at that
    // index.
    table->setPalette(1);
    QCOMPARE(table->paletteNumber(), 1);
    QCOMPARE(table->selectedIndex(), 10);
    QCOMPARE(table->selectedColor(), QColor(233, 194, 165));
    // Palette 9 has no colours, so the kept index 10 now reads as transparent black.
    table->setPalette(9);
    QCOMPARE(table->selectedIndex(), 10);
    QCOMPARE(table->selectedColor().rgba(), transparentBlack.rgba());
}

void TestSkinColorTable::doubleClickAccepts()
{
    auto table = makeTable(0);
    pressAt(table.get(), cellCentre(*table, 3));
    TableLog log(table.get());
    // The right button double-clicks too; the accepted colour, #ffff9900, is the one painted at
    // the centre of cell 9 in paintsSwatchesGridAndSelection, while the selection stays on 3.
    doubleClickAt(table.get(), cellCentre(*table, 9), Qt::RightButton);
    QCOMPARE(log.entries, QStringList({"accepted #ffff9900", "accepted"}));
    QCOMPARE(table->selectedIndex(), 3);
    // A double-click off the grid accepts nothing, so the log keeps its two entries.
    doubleClickAt(table.get(), QPointF(-4, 5));
    QCOMPARE(log.entries.size(), 2);
}

void TestSkinColorTable::paintsSwatchesGridAndSelection()
{
    auto table = makeTable(0);
    pressAt(table.get(), cellCentre(*table, 9));
    const QImage image = paintedImage(table.get());
    // Cell 9 covers (20, 20) to (40, 40): a highlight frame on its edges,
    // black frames just outside and inside, its colour within.
    QCOMPARE(image.pixelColor(30, 30), QColor(255, 153, 0));
    // (30, 20) lies on cell 9's top edge and (40, 30) on its right one.
    QCOMPARE(image.pixelColor(30, 20), skinHighlightColor);
    QCOMPARE(image.pixelColor(40, 30), skinHighlightColor);
    QCOMPARE(image.pixelColor(30, 19), QColor(Qt::black));
    QCOMPARE(image.pixelColor(30, 21), QColor(Qt::black));
    QCOMPARE(image.pixelColor(41, 30), QColor(Qt::black));
    QCOMPARE(image.pixelColor(39, 30), QColor(Qt::black));
    // Grid lines elsewhere, the outline, and the swatch colours.
    QCOMPARE(image.pixelColor(100, 60), QColor(Qt::black));
    // x 0 and x 160 are the left and right outline.
    QCOMPARE(image.pixelColor(0, 70), QColor(Qt::black));
    QCOMPARE(image.pixelColor(TableWidth - 1, 70), QColor(Qt::black));
    // (110, 70) is inside cell 8 * 3 + 5 = 29.
    QCOMPARE(image.pixelColor(110, 70), QColor(111, 168, 220));
    // Cells 0 and 7 show palette 0's black and white, as paletteColors reads them.
    QCOMPARE(image.pixelColor(10, 10), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(150, 10), QColor(255, 255, 255));
}

void TestSkinColorTable::paintsTheNoColorMark()
{
    auto table = makeTable(0);
    QImage image = paintedImage(table.get());
    // Cell 55 covers (140, 120) to (160, 140); the mark runs from its bottom
    // left to its top right.
    QCOMPARE(image.pixelColor(144, 124), QColor(Qt::white));
    QCOMPARE(image.pixelColor(156, 136), QColor(Qt::white));
    QCOMPARE(image.pixelColor(150, 131), QColor(Qt::red));
    QCOMPARE(image.pixelColor(143, 138), QColor(Qt::red));
    QCOMPARE(image.pixelColor(157, 124), QColor(Qt::red));

    // Palette 1 has an opaque colour at 55, so the cell is filled with it and neither the mark nor
    // the white ground shows.
    table->setPalette(1);
    image = paintedImage(table.get());
    QCOMPARE(image.pixelColor(150, 131), QColor(189, 149, 123));
    QCOMPARE(image.pixelColor(144, 124), QColor(189, 149, 123));
}

void TestSkinColorTable::emptyPaletteShowsEmptyCells_data()
{
    QTest::addColumn<int>("palette");
    QTest::newRow("3") << 3;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void TestSkinColorTable::emptyPaletteShowsEmptyCells()
{
    QFETCH(int, palette);
    auto table = makeTable(palette);
    const QImage image = paintedImage(table.get());
    // The centre of cell 0 gives the empty-cell colour, which must differ from black, the grid
    // colour.
    const QColor background = image.pixelColor(cellCentre(*table, 0).toPoint());
    QVERIFY(background != QColor(Qt::black));
    // Every cell shows that same colour, and a press on any of them emits transparent black.
    for (int i = 0; i < SkinColorTable::CellCount; ++i) {
        QCOMPARE(image.pixelColor(cellCentre(*table, i).toPoint()), background);
        QCOMPARE(pressedColor(table.get(), i).rgba(), transparentBlack.rgba());
    }
    // (20, 10) is on the line between cells 0 and 1, and (10, 120) on the one between rows 5 and
    // 6: the grid is drawn even without colours.
    QCOMPARE(image.pixelColor(20, 10), QColor(Qt::black));
    QCOMPARE(image.pixelColor(10, 120), QColor(Qt::black));
}

// --- Slider ------------------------------------------------------------------

void TestSkinColorTable::startsDisabledWithoutCursor()
{
    SkinColorSlider slider;
    QVERIFY(!slider.isEnabled());
    QCOMPARE(slider.selectedColor().rgba(), transparentBlack.rgba());
    // A missing cursor is reported as (-1, -1).
    QCOMPARE(slider.cursorPos(), QPoint(-1, -1));
    QVERIFY(slider.samples().isEmpty());
}

void TestSkinColorTable::samplesRunFromBlackToWhite_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    // Widths from 1 pixel up; the fifth row's colour is half transparent, yet its samples are
    // still checked to be opaque.
    QTest::newRow("1 px") << 1 << QColor(200, 30, 30);
    QTest::newRow("2 px") << 2 << QColor(200, 30, 30);
    QTest::newRow("100 px red") << 100 << QColor(200, 30, 30);
    QTest::newRow("255 px blue") << 255 << QColor(20, 60, 220);
    QTest::newRow("300 px half transparent") << 300 << QColor(20, 160, 60, 100);
    QTest::newRow("170 px grey") << 170 << QColor(90, 90, 90);
}

void TestSkinColorTable::samplesRunFromBlackToWhite()
{
    QFETCH(int, width);
    QFETCH(QColor, color);
    auto slider = makeSlider(width, color);
    const QVector<QColor> samples = slider->samples();
    // One sample per pixel column from 0 to the width inclusive, so 100 pixels give 101.
    QCOMPARE(samples.size(), width + 1);
    QCOMPARE(samples.first(), QColor(0, 0, 0));
    QCOMPARE(samples.last(), QColor(255, 255, 255));
    for (int i = 1; i < samples.size(); ++i) {
        // Each sample after the first is opaque (the first is checked as black), and lightness
        // never falls along the strip.
        QCOMPARE(samples.at(i).alpha(), 255);
        QVERIFY(samples.at(i).lightness() >= samples.at(i - 1).lightness());
    }
    const QColor middle = samples.at(width / 2);
    // Only strips of 100 pixels or more have the hue at their middle checked, within 2 of the
    // colour's.
    if (width >= 100)
        QVERIFY(qAbs(middle.hslHue() - color.hslHue()) <= 2);

    // moveCursor to the right end selects white and to the left end black: the selected colour
    // becomes the sample under the cursor.
    slider->moveCursor(width, 0);
    QCOMPARE(slider->selectedColor(), QColor(255, 255, 255));
    slider->moveCursor(0, 0);
    QCOMPARE(slider->selectedColor(), QColor(0, 0, 0));
}

void TestSkinColorTable::cursorFollowsLightness_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("x");
    QTest::newRow("black") << 100 << QColor(0, 0, 0) << 0;
    QTest::newRow("white") << 100 << QColor(255, 255, 255) << 100;
    // Cursor x is lightness * width / 255 in integer arithmetic; for grey 128 on a 255-wide strip
    // this gives 128 exactly.
    QTest::newRow("middle grey, 255 wide") << 255 << QColor(128, 128, 128) << 128;
    // (200, 30, 30) has lightness (200 + 30) / 2 = 115, and 115 * 100 / 255 = 45.09 truncates to
    // 45.
    QTest::newRow("red, truncated") << 100 << QColor(200, 30, 30) << 45;
    // Any alpha above zero keeps the slider enabled with a cursor.
    QTest::newRow("alpha 1 has a cursor") << 100 << QColor(255, 255, 255, 1) << 100;
}

void TestSkinColorTable::cursorFollowsLightness()
{
    QFETCH(int, width);
    QFETCH(QColor, color);
    QFETCH(int, x);
    auto slider = makeSlider(width, color);
    QCOMPARE(slider->cursorPos(), QPoint(x, 6));
    // The cursor box is 9 x 9 and centred on the cursor: 4 pixels either side of x, rows 2 to 10.
    QCOMPARE(slider->cursorRect(), QRect(x - 4, 2, 9, 9));
    QVERIFY(slider->isEnabled());
    // The selected colour stays as given, alpha included, instead of becoming the sample under the
    // cursor.
    QCOMPARE(slider->selectedColor(), color);
}

void TestSkinColorTable::transparentColorDisables()
{
    auto slider = makeSlider(100, QColor(200, 30, 30));
    QVERIFY(slider->isEnabled());
    // Alpha 0 disables the slider and removes the cursor, yet the strip is still built: 101
    // samples for 100 pixels.
    slider->setSelectedColor(QColor(200, 30, 30, 0));
    QVERIFY(!slider->isEnabled());
    QCOMPARE(slider->cursorPos(), QPoint(-1, -1));
    QCOMPARE(slider->samples().size(), 101);
    // The strip keeps the hue of the transparent colour, so its middle is well saturated.
    QVERIFY(slider->samples().at(50).hslSaturation() > 100);

    slider->setSelectedColor(transparentBlack);
    // Transparent black yields a pure grey strip, with red, green and blue equal in every sample.
    for (const QColor &sample : slider->samples())
        QVERIFY(sample.red() == sample.green() && sample.green() == sample.blue());
    // A disabled widget takes no mouse input.
    QSignalSpy changing(slider.get(), &SkinColorSlider::selectedColorChanging);
    pressAt(slider.get(), QPointF(50, 6));
    releaseAt(slider.get(), QPointF(50, 6));
    QCOMPARE(changing.size(), 0);
    QCOMPARE(slider->selectedColor().rgba(), transparentBlack.rgba());
    QImage image = paintedImage(slider.get());
    // No pixel of the cursor's centre row has the highlight colour, so no cursor is painted.
    for (int x = 0; x < image.width(); ++x)
        QVERIFY(image.pixelColor(x, 6) != skinHighlightColor);

    // Alpha 1 is enough to enable the slider again.
    slider->setSelectedColor(QColor(10, 10, 10, 1));
    QVERIFY(slider->isEnabled());
}

void TestSkinColorTable::leftDragTakesShades()
{
    auto slider = makeSlider(100, QColor(200, 30, 30));
    const QVector<QColor> samples = slider->samples();
    QSignalSpy changing(slider.get(), &SkinColorSlider::selectedColorChanging);
    QSignalSpy changed(slider.get(), &SkinColorSlider::selectedColorChanged);

    // The y of the press does not matter, since the cursor stays on row 6; the press alone moves
    // the cursor and reports the shade as changing.
    pressAt(slider.get(), QPointF(10, 2));
    QCOMPARE(slider->cursorPos(), QPoint(10, 6));
    QCOMPARE(slider->selectedColor(), samples.at(10));
    QCOMPARE(changing.size(), 1);

    // Moving with the left button held drags: another changing signal, and still no changed.
    moveTo(slider.get(), QPointF(30, 0), Qt::LeftButton);
    QCOMPARE(slider->cursorPos(), QPoint(30, 6));
    QCOMPARE(slider->selectedColor(), samples.at(30));
    QCOMPARE(changing.size(), 2);
    QCOMPARE(changed.size(), 0);

    // The release position counts too: letting go at x 0 moves to black and emits changed once,
    // with no further changing.
    releaseAt(slider.get(), QPointF(0, 6));
    QCOMPARE(slider->selectedColor(), QColor(0, 0, 0));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changing.size(), 2);
    // The strip still shows the hue it was built from.
    QCOMPARE(slider->samples(), samples);

    // After the release, a move without a button neither moves the cursor nor emits.
    moveTo(slider.get(), QPointF(70, 6), Qt::NoButton);
    QCOMPARE(slider->cursorPos(), QPoint(0, 6));
    QCOMPARE(changing.size(), 2);
}

void TestSkinColorTable::rightPressMovesButDoesNotDrag()
{
    auto slider = makeSlider(100, QColor(200, 30, 30));
    const QVector<QColor> samples = slider->samples();
    QSignalSpy changing(slider.get(), &SkinColorSlider::selectedColorChanging);
    QSignalSpy changed(slider.get(), &SkinColorSlider::selectedColorChanged);

    // A right press moves the cursor and reports changing, as a left press does.
    pressAt(slider.get(), QPointF(20, 6), Qt::RightButton);
    QCOMPARE(slider->cursorPos(), QPoint(20, 6));
    QCOMPARE(slider->selectedColor(), samples.at(20));
    QCOMPARE(changing.size(), 1);

    // A move with the right button held is not a drag, so the cursor stays at 20.
    moveTo(slider.get(), QPointF(60, 6), Qt::RightButton);
    QCOMPARE(slider->cursorPos(), QPoint(20, 6));
    QCOMPARE(changing.size(), 1);

    // The right release moves the cursor to its own position, 60, and emits changed.
    releaseAt(slider.get(), QPointF(60, 6), Qt::RightButton);
    QCOMPARE(slider->cursorPos(), QPoint(60, 6));
    QCOMPARE(slider->selectedColor(), samples.at(60));
    QCOMPARE(changed.size(), 1);
}

void TestSkinColorTable::pointerIsRoundedAndClamped_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<int>("cursorX");
    // Presses left of 0 or right of the width clamp to the ends of the strip; y 40 is below the
    // widget and still lands on row 6.
    QTest::newRow("left of the strip") << qreal(-20) << 0;
    QTest::newRow("right of the strip") << qreal(150) << 100;
    // A fractional x is rounded: 10.5 gives 11 and 10.49 gives 10.
    QTest::newRow("half rounds up") << qreal(10.5) << 11;
    QTest::newRow("below half rounds down") << qreal(10.49) << 10;
    QTest::newRow("negative half rounds up") << qreal(-0.5) << 0;
}

void TestSkinColorTable::pointerIsRoundedAndClamped()
{
    QFETCH(qreal, x);
    QFETCH(int, cursorX);
    auto slider = makeSlider(100, QColor(200, 30, 30));
    pressAt(slider.get(), QPointF(x, 40));
    QCOMPARE(slider->cursorPos(), QPoint(cursorX, 6));
    QCOMPARE(slider->selectedColor(), slider->samples().at(cursorX));
    // moveCursor uses the ints it is given, clamping x to 0..100 and y to 0..13, the full width
    // and height inclusive, so y 99 comes back as 13; unlike a press, it keeps the y.
    slider->moveCursor(int(x), 99);
    QCOMPARE(slider->cursorPos(), QPoint(qBound(0, int(x), 100), 13));
}

// A slider that is not laid out yet has nothing to show or take: no samples,
// no cursor, and no division by its width.
void TestSkinColorTable::zeroWidthHasNoSamples()
{
    // Width 0 gives no samples and no cursor, but the opaque colour keeps the slider enabled.
    auto slider = makeSlider(0, QColor(200, 30, 30));
    QVERIFY(slider->samples().isEmpty());
    QCOMPARE(slider->cursorPos(), QPoint(-1, -1));
    QVERIFY(slider->isEnabled());
    // Showing the slider builds no samples for a zero width.
    slider->show();
    QVERIFY(slider->samples().isEmpty());
    // With no samples, moveCursor, the press and the release all leave the colour as set and the
    // cursor absent.
    slider->moveCursor(0, 6);
    pressAt(slider.get(), QPointF(0, 6));
    releaseAt(slider.get(), QPointF(0, 6));
    QCOMPARE(slider->selectedColor(), QColor(200, 30, 30));
    QCOMPARE(slider->cursorPos(), QPoint(-1, -1));
    // Painting at zero width is exercised too.
    slider->grab();

    // Once the slider has a width, setting the colour builds 40 + 1 samples.
    slider->resize(40, 13);
    slider->setSelectedColor(QColor(200, 30, 30));
    QCOMPARE(slider->samples().size(), 41);
}

void TestSkinColorTable::showRebuildsForTheFinalWidth()
{
    auto slider = makeSlider(50, QColor(20, 60, 220));
    // Resizing a hidden slider keeps the samples built for 50 pixels.
    slider->resize(200, 13);
    QCOMPARE(slider->samples().size(), 51);
    // Showing the slider rebuilds the samples for 200 pixels and places the cursor again: (20, 60,
    // 220) has lightness (220 + 20) / 2 = 120, and 120 * 200 / 255 = 94.
    slider->show();
    QCOMPARE(slider->samples().size(), 201);
    QCOMPARE(slider->cursorPos().x(), QColor(20, 60, 220).lightness() * 200 / 255);
}

void TestSkinColorTable::paintsRampAndCursor()
{
    // Grey 128 puts the cursor at 128 * 100 / 255 = 50.
    auto slider = makeSlider(100, QColor(128, 128, 128));
    const QImage image = paintedImage(slider.get());
    // Row 1 shows the ramp, with each column painted in its sample.
    QCOMPARE(image.pixelColor(50, 1), slider->samples().at(50));
    // The frame takes column 0, column 99 (the last of 100) and row 0, all in the border colour.
    QCOMPARE(image.pixelColor(0, 6), skinBorderColor);
    QCOMPARE(image.pixelColor(99, 6), skinBorderColor);
    QCOMPARE(image.pixelColor(30, 0), skinBorderColor);
    // The cursor at x 50: highlight inside a black ring, all within its
    // rectangle.
    QCOMPARE(image.pixelColor(50, 6), skinHighlightColor);
    // (50, 2) is the top row of the cursor box, in the black ring.
    QCOMPARE(image.pixelColor(50, 2), QColor(Qt::black));
    const QRect cursor = slider->cursorRect();
    for (int y = 0; y < image.height(); ++y) {
        // The frame columns at either end are left out; everywhere else, any highlight or black
        // pixel must belong to the cursor box.
        for (int x = 1; x < image.width() - 1; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == skinHighlightColor || pixel == QColor(Qt::black))
                QVERIFY2(cursor.contains(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
    }
}

// Left and Right step the cursor a pixel column as a drag does: every press
// (held keys repeat) reports the shade as changing, letting go of the key
// reports it changed, once.
void TestSkinColorTable::arrowKeysStepTheShade()
{
    auto slider = makeSlider(100, QColor(128, 128, 128));
    const QVector<QColor> samples = slider->samples();
    // Grey 128 starts the cursor at 50.
    const int x = slider->cursorPos().x();
    QSignalSpy changing(slider.get(), &SkinColorSlider::selectedColorChanging);
    QSignalSpy changed(slider.get(), &SkinColorSlider::selectedColorChanged);
    // Sends a key event with the given auto-repeat flag and tells whether the slider took it.
    const auto send = [&slider](QEvent::Type type, int key, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(slider.get(), &event);
        return event.isAccepted();
    };
    // The first press steps one column left and selects that column's sample.
    QVERIFY(send(QEvent::KeyPress, Qt::Key_Left, false));
    QCOMPARE(slider->cursorPos().x(), x - 1);
    QCOMPARE(slider->selectedColor(), samples.at(x - 1));
    // A release flagged as auto-repeat belongs to a held key and emits no changed.
    QVERIFY(send(QEvent::KeyRelease, Qt::Key_Left, true));
    // The repeated press steps again: two changing signals so far, and no changed yet.
    QVERIFY(send(QEvent::KeyPress, Qt::Key_Left, true));
    QCOMPARE(slider->cursorPos().x(), x - 2);
    QCOMPARE(changing.size(), 2);
    QCOMPARE(changed.size(), 0);
    // The real release, not flagged as auto-repeat, reports the shade as changed once, at the
    // column reached.
    QVERIFY(send(QEvent::KeyRelease, Qt::Key_Left, false));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(slider->selectedColor(), samples.at(x - 2));
    // A release without its press reports nothing.
    send(QEvent::KeyRelease, Qt::Key_Right, false);
    QCOMPARE(changed.size(), 1);
    // Other keys are not the strip's.
    QVERIFY(!send(QEvent::KeyPress, Qt::Key_Up, false));
    QCOMPARE(changing.size(), 2);

    // Without a cursor (a transparent colour) nothing moves.
    auto empty = makeSlider(100, transparentBlack);
    QSignalSpy emptyChanging(empty.get(), &SkinColorSlider::selectedColorChanging);
    // The colour's alpha of 0 leaves no cursor for the key to move.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(empty.get(), &right);
    QCOMPARE(empty->cursorPos(), QPoint(-1, -1));
    QCOMPARE(emptyChanging.size(), 0);
}

QTEST_MAIN(TestSkinColorTable)
#include "tst_skincolortable.moc"
