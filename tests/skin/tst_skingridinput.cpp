// The grid's input: hover signals, presses by selection mode with the
// handled and context-menu flags, drag starts past the threshold, stretching
// a range, clicks, double clicks, the wheel, the keys and the hover tool tips.
#include "skin/gridfixture.h"

#include "skin/windows/skintheme.h"
#include "support/showntext.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

using namespace gridfixture;

namespace {

QString corners(const SkinGridSelection *s)
{
    return QString("%1,%2>%3,%4").arg(s->anchorColumn()).arg(s->anchorRow()).arg(s->currentColumn()).arg(s->currentRow());
}

// Three columns of 40 and four rows of 20 under both headers, every cell
// made; the view is larger than the cells.
void standardGrid(SkinGridView *grid)
{
    // Texts go row by row, so cell (column c, row r) holds the letter at r*3+c: (2,1) gets index
    // 5, "f", which doubleClicks reads back from the editor.
    fill(grid, 3, 4, QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    grid->resize(300, 200);
    // The layout is recomputed after the resize so that centreOf() and the press tests see the
    // cells where this size puts them.
    grid->updateLayout(false);
}

// Where the mouse is for a named place of the standard grid.
QPoint placeOf(const SkinGridView *grid, const QString &place)
{
    // "corner" is column -1, row -1, where the two headers cross; a press there selects everything
    // in the press tests.
    if (place == "corner")
        return centreOf(grid, -1, -1);
    // A point right of and below every cell, which the press tests expect to be reported as -2,-2.
    if (place == "nowhere")
        return QPoint(250, 150);
    // Any other place is "column,row", so "-1,2" is the row header of row 2 and "2,-1" the column
    // header of column 2.
    const QStringList parts = place.split(',');
    return centreOf(grid, parts.at(0).toInt(), parts.at(1).toInt());
}

// The keys that reach a widget, as its parent sees them.
class KeyCatcher : public QWidget
{
public:
    // Every key that reaches this parent, in order; returnEndsTheEditThere expects it empty after
    // the editor's Return and holding one Key_Return after the grid's own.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys.append(event->key());
        // Accepting stops the key here, so nothing above the catcher sees it.
        event->accept();
    }
};

// A grid that edits in a line edit of its own, as a subclass may.
class OwnEditorGrid : public SkinGridView
{
public:
    // The line edit is a child of the grid and stays hidden until an edit opens it.
    explicit OwnEditorGrid(QWidget *parent)
        : SkinGridView(parent),
          m_editor(new QLineEdit(this))
    {
        m_editor->hide();
    }
    // Overriding cellEditor() makes the grid edit in this line edit, so the Return tests also
    // cover an editor the grid did not make itself.
    QLineEdit *cellEditor() const override { return m_editor; }

private:
    QLineEdit *m_editor;
};

} // namespace

class TestSkinGridInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void hoverSignals();
    void presses_data();
    void presses();
    void handledPresses_data();
    void handledPresses();
    void dragStarts_data();
    void dragStarts();
    void dragStartsOnlyFromTheGridsOwnPress();
    void rangeStretchesSilently();
    void releaseClicks();
    void doubleClicks();
    void returnEndsTheEditThere_data();
    void returnEndsTheEditThere();
    void acceptSlotEndsTheEdit();
    void wheelScrollsAPage();
    void scrollBarCornerTakesNoInput();
    void elidedCellsShowTheirText();
    void elidedNamesShowAsTheyAre_data();
    void elidedNamesShowAsTheyAre();
    void tipsFollowTheCell();
};

void TestSkinGridInput::initTestCase()
{
    // Test mode keeps QStandardPaths away from the user's real locations for the whole run.
    QStandardPaths::setTestModeEnabled(true);
    setSkinThemeStyle(Black);
    registerGridTypes();
}

void TestSkinGridInput::cleanup()
{
    // Any tip a test left showing is hidden, and the next test waits until it has gone (up to 2
    // s), so a leftover label cannot satisfy a later QToolTip::isVisible() check.
    QToolTip::hideText();
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);
}

void TestSkinGridInput::hoverSignals()
{
    SkinGridView grid;
    standardGrid(&grid);
    grid.clearCell(2, 0, false);
    // Clearing the text alone leaves the cell in place; deleting the row's last cell object is
    // what leaves (2,0) with no cell at all.
    delete grid.rows().at(0)->cells().takeLast(); // (2,0) is missing now
    GridRecorder recorder(&grid);
    moveTo(&grid, centreOf(&grid, 0, 0));
    // The hover signal reads "old>new"; null stands where there was or is no cell.
    QCOMPARE(recorder.take(), QString("enter:0,0 hover:null>0,0"));
    moveTo(&grid, centreOf(&grid, 1, 0));
    QCOMPARE(recorder.take(), QString("leave:0,0 enter:1,0 hover:0,0>1,0"));
    moveTo(&grid, centreOf(&grid, 1, 0) + QPoint(3, 2));
    // A move that stays inside the same cell emits nothing.
    QCOMPARE(recorder.take(), QString());
    moveTo(&grid, QPoint(250, 10));
    // At (250,10) the pointer is on no cell, so the hover goes to null.
    QCOMPARE(recorder.take(), QString("leave:1,0 hover:1,0>null"));
    moveTo(&grid, centreOf(&grid, 2, 0));
    QCOMPARE(recorder.take(), QString("hover:null>null"));
    // Over the missing cell the hover signal stays null>null, yet the hover position still names
    // column 2, row 0.
    QCOMPARE(grid.hoverColumn(), 2);
    QCOMPARE(grid.hoverRow(), 0);
    // A held button stretches or drags instead of hovering.
    moveTo(&grid, centreOf(&grid, 0, 2), Qt::RightButton);
    QCOMPARE(recorder.take(), QString());
}

void TestSkinGridInput::presses_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<bool>("rightSelects");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("emitted");
    QTest::addColumn<QString>("selection");
    // Buttons go in as int, as the "button" column is declared int.
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // Before each press the anchor and current cell are (0,0).
    QTest::newRow("cell") << 0 << true << false << "1,2" << left << false << "pressing:1,2 selection pressed:1,2" << "1,2>1,2";
    // Shift keeps the (0,0) anchor and only moves the current cell.
    QTest::newRow("cell with shift") << 0 << true << false << "1,2" << left << true << "pressing:1,2 selection pressed:1,2" << "0,0>1,2";
    // In cell mode a row header press selects the whole row: columns 0 to 2 of row 2.
    QTest::newRow("row header") << 0 << true << false << "-1,2" << left << false << "pressing:-1,2 selection pressed:-1,2" << "0,2>2,2";
    QTest::newRow("row header with shift") << 0 << true << false << "-1,2" << left << true << "pressing:-1,2 selection pressed:-1,2" << "0,0>2,2";
    QTest::newRow("column header") << 0 << true << false << "2,-1" << left << false << "pressing:2,-1 selection pressed:2,-1" << "2,0>2,3";
    QTest::newRow("corner") << 0 << true << false << "corner" << left << false << "pressing:-1,-1 selection pressed:-1,-1" << "0,0>2,3";
    // A press on no cell still reports where it was pressed but emits no selection change.
    QTest::newRow("nowhere") << 0 << true << false << "nowhere" << left << false << "pressing:-2,-2 pressed:-2,-2" << "0,0>0,0";
    // Row mode (1) widens the pressed cell to its whole row; column mode (2) below widens to whole
    // columns.
    QTest::newRow("row mode, cell") << 1 << true << false << "1,2" << left << false << "pressing:1,2 selection pressed:1,2" << "0,2>2,2";
    QTest::newRow("column mode, cell with shift") << 2 << true << false << "2,1" << left << true << "pressing:2,1 selection pressed:2,1" << "0,0>2,3";
    // With single selection a header press selects only when the mode matches the header;
    // otherwise the selection stays at (0,0).
    QTest::newRow("single, row header in cell mode") << 0 << false << false << "-1,2" << left << false << "pressing:-1,2 pressed:-1,2" << "0,0>0,0";
    QTest::newRow("single, row header in row mode") << 1 << false << false << "-1,2" << left << true << "pressing:-1,2 selection pressed:-1,2" << "0,2>2,2";
    QTest::newRow("single, column header in row mode") << 1 << false << false << "1,-1" << left << false << "pressing:1,-1 pressed:1,-1" << "0,0>0,0";
    QTest::newRow("single, column header in column mode") << 2 << false << false << "1,-1" << left << false << "pressing:1,-1 selection pressed:1,-1" << "1,0>1,3";
    QTest::newRow("single, corner") << 0 << false << false << "corner" << left << false << "pressing:-1,-1 pressed:-1,-1" << "0,0>0,0";
    // With single selection, Shift is ignored and the press selects just the cell.
    QTest::newRow("single, cell with shift") << 0 << false << false << "2,3" << left << true << "pressing:2,3 selection pressed:2,3" << "2,3>2,3";
    // A right press selects only when right-click selecting is on, and then only with single
    // selection, as the last two rows show.
    QTest::newRow("right") << 0 << true << false << "1,2" << right << false << "pressing:1,2 pressed:1,2" << "0,0>0,0";
    QTest::newRow("right selecting, single") << 1 << false << true << "1,2" << right << false << "pressing:1,2 selection pressed:1,2" << "0,2>2,2";
    QTest::newRow("right selecting, multi") << 1 << true << true << "1,2" << right << false << "pressing:1,2 pressed:1,2" << "0,0>0,0";
}

void TestSkinGridInput::presses()
{
    QFETCH(int, mode);
    QFETCH(bool, multi);
    QFETCH(bool, rightSelects);
    QFETCH(QString, place);
    QFETCH(int, button);
    QFETCH(bool, shift);
    QFETCH(QString, emitted);
    QFETCH(QString, selection);
    SkinGridView grid;
    standardGrid(&grid);
    grid.setSelectionMode(mode);
    grid.setMultiSelection(multi);
    grid.setRightClickSelects(rightSelects);
    // The (0,0) selection is made before the recorder attaches, so its own signal is not in the
    // recorded text.
    grid.selection()->select(0, 0, false);
    GridRecorder recorder(&grid);
    press(&grid, placeOf(&grid, place), Qt::MouseButton(button), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(recorder.take(), emitted);
    QCOMPARE(corners(grid.selection()), selection);
    // Every press, even one on no cell or one that selects nothing, leaves the grid pressed and
    // keeps the exact press point.
    QVERIFY(grid.isMousePressed());
    QCOMPARE(grid.pressPosition(), placeOf(&grid, place));
}

void TestSkinGridInput::handledPresses_data()
{
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("suppressed");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("emitted");
    QTest::addColumn<bool>("menuShown");
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // The receiver handles the press and does not suppress the menu, so the right press still
    // opens it.
    QTest::newRow("handled right press") << true << false << right << "pressing:1,1" << true;
    QTest::newRow("handled and suppressed") << true << true << right << "pressing:1,1" << false;
    QTest::newRow("handled left press") << true << false << left << "pressing:1,1" << false;
    // Only a handled press asks whether the menu is suppressed.
    QTest::newRow("suppressed but not handled") << false << true << right << "pressing:1,1 selection pressed:1,1" << true;
    QTest::newRow("left press") << false << false << left << "pressing:1,1 selection pressed:1,1" << false;
}

void TestSkinGridInput::handledPresses()
{
    QFETCH(bool, handled);
    QFETCH(bool, suppressed);
    QFETCH(int, button);
    QFETCH(QString, emitted);
    QFETCH(bool, menuShown);
    SkinGridView grid;
    standardGrid(&grid);
    // Right-click selecting works with single selection only, so both are set for an unhandled
    // right press to select (1,1).
    grid.setRightClickSelects(true);
    grid.setMultiSelection(false);
    QMenu menu;
    menu.addAction("Item");
    QSignalSpy shown(&menu, SIGNAL(aboutToShow()));
    grid.setContextMenu(&menu);
    // A selection away from (1,1) lets the test tell a handled press, which keeps it, from one
    // that moves it.
    grid.selection()->select(2, 3, false);
    GridRecorder recorder(&grid);
    // The recorder's flags make the receiver mark presses as handled and ask for the context menu
    // to be suppressed.
    recorder.handlePresses = handled;
    recorder.suppressMenus = suppressed;
    press(&grid, centreOf(&grid, 1, 1), Qt::MouseButton(button));
    QCOMPARE(recorder.take(), emitted);
    QCOMPARE(menu.isVisible(), menuShown);
    QCOMPARE(shown.count(), menuShown ? 1 : 0);
    // A handled press changes neither the selection nor the pressed cell.
    QCOMPARE(corners(grid.selection()), handled ? QString("2,3>2,3") : QString("1,1>1,1"));
    QCOMPARE(grid.pressColumn(), handled ? -1 : 1);
    // The right press may have opened the popup; it is closed before the menu goes out of scope.
    menu.hide();
}

void TestSkinGridInput::dragStarts_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("gridDrags");
    QTest::addColumn<bool>("cellDrags");
    QTest::addColumn<QString>("starts");
    // Each "starts" entry is what the delegate noted at a drag start from cell (1,2); an empty
    // string means no drag began.
    QTest::newRow("2 pixels") << QPoint(2, 0) << true << true << "";
    QTest::newRow("3 pixels") << QPoint(0, -3) << true << true << "1,2,1";
    QTest::newRow("2 by 2 pixels") << QPoint(2, 2) << true << true << "1,2,1";
    // A drag needs both the grid's drag flag and the cell's own flag; either one off starts
    // nothing.
    QTest::newRow("grid does not drag") << QPoint(5, 0) << false << true << "";
    QTest::newRow("cell does not drag") << QPoint(5, 0) << true << false << "";
}

void TestSkinGridInput::dragStarts()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, gridDrags);
    QFETCH(bool, cellDrags);
    QFETCH(QString, starts);
    SkinGridView grid;
    // The delegate records each drag start it is told of, in order, in its starts list.
    auto *delegate = new NotingDelegate;
    grid.setItemDelegate(delegate);
    standardGrid(&grid);
    grid.setMultiSelection(false);
    grid.setDragEnabled(gridDrags);
    grid.setCellDragEnabled(1, 2, cellDrags);
    const QPoint from = centreOf(&grid, 1, 2);
    press(&grid, from);
    moveTo(&grid, from + offset, Qt::LeftButton);
    QCOMPARE(delegate->starts.join(' '), starts);
    QCOMPARE(grid.isDragging(), !starts.isEmpty());
    if (grid.isDragging()) {
        // Once dragging, further moves start nothing more.
        moveTo(&grid, from + offset * 3, Qt::LeftButton);
        QCOMPARE(delegate->starts.size(), 1);
    }

    // The next press ends it.
    press(&grid, from);
    QVERIFY(!grid.isDragging());
}

void TestSkinGridInput::dragStartsOnlyFromTheGridsOwnPress()
{
    SkinGridView grid;
    auto *delegate = new NotingDelegate;
    grid.setItemDelegate(delegate);
    standardGrid(&grid);
    grid.setMultiSelection(false);
    grid.setDragEnabled(true);
    grid.setCellDragEnabled(0, 0, true);
    grid.setCellDragEnabled(2, 3, true);
    // This click leaves (0,0) selected and pressed, so a drag from an earlier press would have a
    // cell to start from.
    click(&grid, centreOf(&grid, 0, 0));
    // A receiver takes the next press (say, on a layer's eye); moving on
    // must not drag the cell pressed before.
    GridRecorder recorder(&grid);
    recorder.handlePresses = true;
    const QPoint eye = centreOf(&grid, 2, 3);
    // The recorder takes this press, which, as handledPresses shows, leaves the grid with no
    // pressed cell, so the move that follows has nothing to drag.
    press(&grid, eye);
    moveTo(&grid, eye + QPoint(10, 0), Qt::LeftButton);
    QVERIFY(delegate->starts.isEmpty());

    // An empty selection starts nothing either.
    recorder.handlePresses = false;
    grid.selection()->clear();
    // In row mode with single selection a column header press selects nothing, so the move below
    // runs with an empty selection.
    grid.setSelectionMode(1);
    press(&grid, centreOf(&grid, 2, -1));
    moveTo(&grid, centreOf(&grid, 2, -1) + QPoint(10, 0), Qt::LeftButton);
    QVERIFY(grid.selection()->isEmpty());
    QVERIFY(delegate->starts.isEmpty());
}

void TestSkinGridInput::rangeStretchesSilently()
{
    SkinGridView grid;
    standardGrid(&grid);
    press(&grid, centreOf(&grid, 0, 1));
    // The spy starts after the press, so only the moves are counted, and stretching the range
    // emits no selectionChanged at all.
    QSignalSpy changed(&grid, SIGNAL(selectionChanged()));
    moveTo(&grid, centreOf(&grid, 1, 1), Qt::LeftButton);
    moveTo(&grid, centreOf(&grid, 1, 2), Qt::LeftButton);
    QCOMPARE(corners(grid.selection()), QString("0,1>1,2"));
    // Over the headers the range reaches the first column or row.
    moveTo(&grid, QPoint(10, 10), Qt::LeftButton);
    QCOMPARE(corners(grid.selection()), QString("0,1>0,0"));
    moveTo(&grid, centreOf(&grid, 2, 3), Qt::LeftButton);
    QCOMPARE(corners(grid.selection()), QString("0,1>2,3"));
    QCOMPARE(changed.count(), 0);

    // Whole rows keep their columns.
    grid.setSelectionMode(1);
    // In row mode the anchor is column 0 of row 1 and the current cell column 2 of row 3,
    // whichever column the pointer is in.
    press(&grid, centreOf(&grid, 1, 1));
    moveTo(&grid, centreOf(&grid, 0, 3), Qt::LeftButton);
    QCOMPARE(corners(grid.selection()), QString("0,1>2,3"));
    // Everything selected stays so.
    press(&grid, centreOf(&grid, -1, -1));
    moveTo(&grid, centreOf(&grid, 1, 1), Qt::LeftButton);
    QCOMPARE(corners(grid.selection()), QString("0,0>2,3"));
}

void TestSkinGridInput::releaseClicks()
{
    SkinGridView grid;
    // Only one text is given here; the click on (2,1) below emits no clicked, unlike the click on
    // (0,0).
    fill(&grid, 3, 2, {"a"});
    grid.resize(300, 200);
    grid.updateLayout(false);
    GridRecorder recorder(&grid);
    click(&grid, centreOf(&grid, 0, 0));
    QVERIFY(!grid.isMousePressed());
    QCOMPARE(recorder.take(), QString("pressing:0,0 selection pressed:0,0 clicked:0,0"));
    click(&grid, centreOf(&grid, 2, 1));
    QCOMPARE(recorder.take(), QString("pressing:2,1 selection pressed:2,1"));
    // A right click neither selects nor emits clicked.
    click(&grid, centreOf(&grid, 0, 0), Qt::RightButton);
    QCOMPARE(recorder.take(), QString("pressing:0,0 pressed:0,0"));
    // The release decides where the click lands.
    press(&grid, centreOf(&grid, 1, 1));
    release(&grid, centreOf(&grid, 0, 0));
    QCOMPARE(recorder.take(), QString("pressing:1,1 selection pressed:1,1 clicked:0,0"));
}

void TestSkinGridInput::doubleClicks()
{
    SkinGridView grid;
    standardGrid(&grid);
    doubleClick(&grid, centreOf(&grid, 2, 1));
    // The editor opens over the double-clicked cell; its tool tip names the cell, and its text is
    // that cell's "f".
    QVERIFY(!grid.cellEditor()->isHidden());
    QCOMPARE(grid.cellEditor()->toolTip(), QString("2,1"));
    QCOMPARE(grid.cellEditor()->text(), QString("f"));
    grid.closeCellEditor(false);
    // A double click on a header, or with the right button, opens no editor.
    doubleClick(&grid, centreOf(&grid, 2, -1));
    QVERIFY(grid.cellEditor()->isHidden());
    doubleClick(&grid, centreOf(&grid, 0, 0), Qt::RightButton);
    QVERIFY(grid.cellEditor()->isHidden());

    grid.setEditOnDoubleClick(false);
    GridRecorder recorder(&grid);
    doubleClick(&grid, centreOf(&grid, 1, 3));
    QVERIFY(grid.cellEditor()->isHidden());
    // Each click of the pair emits clicked, and the double click itself reports the cell in
    // between.
    QCOMPARE(recorder.take(), QString("pressing:1,3 selection pressed:1,3 clicked:1,3 double:1,3 clicked:1,3"));
    // The anchor is reported, wherever the second click lands.
    grid.selection()->select(0, 1, false);
    // A bare double-click event, with no press before it, reports the selection's anchor (0,1),
    // not the cell (2,2) under the pointer.
    sendMouse(&grid, QEvent::MouseButtonDblClick, centreOf(&grid, 2, 2), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(recorder.take(), QString("selection double:0,1"));
    grid.selection()->clear();
    recorder.take();
    // With no selection there is no anchor to report, so nothing is emitted.
    sendMouse(&grid, QEvent::MouseButtonDblClick, centreOf(&grid, 2, 2), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(recorder.take(), QString());
}

// Return or Enter ends the in-place edit with the text typed, gives the
// grid the focus back, and goes no further: the panel or dialog round the
// grid would take it for its own.
void TestSkinGridInput::returnEndsTheEditThere_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("ownEditor");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    QTest::newRow("Return, a subclass's editor") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Enter, a subclass's editor") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
}

void TestSkinGridInput::returnEndsTheEditThere()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, ownEditor);
    KeyCatcher parent;
    parent.resize(320, 220);
    // The grid is a child of the catcher, so any key the grid and its editor leave unaccepted
    // travels up to the catcher's keys list.
    SkinGridView *grid = ownEditor ? new OwnEditorGrid(&parent) : new SkinGridView(&parent);
    standardGrid(grid);
    parent.show();
    parent.activateWindow();
    // Keyboard focus only lands in an active window, so the test waits for activation before
    // typing.
    QVERIFY(QTest::qWaitForWindowActive(&parent));
    QSignalSpy changed(grid, &SkinGridView::cellTextChanged);
    doubleClick(grid, centreOf(grid, 2, 1));
    QLineEdit *editor = grid->cellEditor();
    QVERIFY(editor->isVisible());
    // Focus reaches the editor through the event loop, so the test polls for it instead of
    // checking at once.
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // Selecting the old "f" first makes the typed "xy" replace it instead of joining it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("xy"));
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(editor->isHidden());
    QCOMPARE(grid->cellText(2, 1), QString("xy"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(QApplication::focusWidget(), grid);
    // The editor's Return must stop inside the grid, so the catcher has received nothing.
    QCOMPARE(parent.keys, QList<int>());
    // The grid's own Return, with no edit open, still goes on.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(parent.keys, QList<int>{Qt::Key_Return});
}

// The slot that Return goes through ends an edit for an owner too, which
// connects it by its signature as the grid's other receivers are.
void TestSkinGridInput::acceptSlotEndsTheEdit()
{
    SkinGridView grid;
    standardGrid(&grid);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QAction done(&grid);
    // The string-based connect returns false unless acceptCellEditorText() is declared as a slot;
    // QVERIFY checks that it is.
    QVERIFY(connect(&done, SIGNAL(triggered()), &grid, SLOT(acceptCellEditorText())));
    QSignalSpy changed(&grid, &SkinGridView::cellTextChanged);
    // editCell() opens the editor from code, with no double click.
    grid.editCell(1, 2);
    QLineEdit *editor = grid.cellEditor();
    QVERIFY(editor->isVisible());
    editor->setText(QStringLiteral("zz"));
    done.trigger();
    QVERIFY(editor->isHidden());
    QCOMPARE(grid.cellText(1, 2), QString("zz"));
    QCOMPARE(changed.count(), 1);
    // With no edit open it does nothing.
    done.trigger();
    QCOMPARE(changed.count(), 1);
}

void TestSkinGridInput::wheelScrollsAPage()
{
    SkinGridView grid;
    hideHeaders(&grid);
    fill(&grid, 2, 100);
    grid.resize(200, 100);
    grid.updateLayout(false);
    wheel(&grid, QPoint(10, 10), -120);
    // With 2 columns, 100 rows and a 100-pixel view, one notch down (-120) brings row 10 to the
    // top, and the vertical bar's value counts rows, so it also reads 10.
    QCOMPARE(grid.firstVisibleRow(), 10);
    QCOMPARE(grid.verticalScrollBar()->value(), 10);
    wheel(&grid, QPoint(10, 10), -120);
    wheel(&grid, QPoint(10, 10), 120);
    // One notch down then one up returns to row 10: negative deltas scroll down, positive ones up.
    QCOMPARE(grid.firstVisibleRow(), 10);
    // A touch pad's opening and closing events turn nothing.
    wheel(&grid, QPoint(10, 10), 0);
    QCOMPARE(grid.firstVisibleRow(), 10);
    wheel(&grid, QPoint(10, 10), 120);
    wheel(&grid, QPoint(10, 10), 120);
    // Two notches up from row 10 end at row 0, not below it.
    QCOMPARE(grid.firstVisibleRow(), 0);

    // Without a vertical bar the wheel turns the columns.
    SkinGridView wide;
    hideHeaders(&wide);
    fill(&wide, 30, 2);
    wide.resize(200, 100);
    wide.updateLayout(false);
    // 30 columns in 200 pixels overflow sideways while 2 rows fit, so only the horizontal
    // direction has anywhere to go.
    QVERIFY(wide.verticalScrollBar()->isHidden());
    wheel(&wide, QPoint(10, 10), -240);
    QCOMPARE(wide.firstVisibleColumn(), 10);

    SkinGridView small;
    fill(&small, 1, 1);
    small.resize(200, 100);
    small.updateLayout(false);
    // One cell fits the view, so the wheel has nothing to scroll.
    wheel(&small, QPoint(10, 10), -120);
    QCOMPARE(small.firstVisibleRow(), 0);
}

void TestSkinGridInput::scrollBarCornerTakesNoInput()
{
    SkinGridView grid;
    // 20 columns and 40 rows overflow a 200 by 150 view both ways, so both bars show and leave a
    // square between them.
    fill(&grid, 20, 40);
    grid.resize(200, 150);
    grid.updateLayout(false);
    const QRect corner = grid.scrollBarCornerRect();
    QVERIFY(!corner.isEmpty());
    grid.setEditOnDoubleClick(false);
    grid.selection()->select(0, 0, false);
    GridRecorder recorder(&grid);
    // The bars cover most of the square; press where they leave it open.
    const QPoint inside = corner.bottomRight() - QPoint(1, 1);
    // No child widget sits at the chosen point, so the mouse events go to the grid itself.
    QVERIFY(grid.childAt(inside) == nullptr);
    click(&grid, inside);
    sendMouse(&grid, QEvent::MouseButtonDblClick, inside, Qt::LeftButton, Qt::LeftButton);
    // Neither the click nor the double click emits anything, and the (0,0) selection is untouched.
    QCOMPARE(recorder.take(), QString());
    QCOMPARE(corners(grid.selection()), QString("0,0>0,0"));
}

void TestSkinGridInput::elidedCellsShowTheirText()
{
    SkinGridView grid;
    hideHeaders(&grid);
    const QString longText = "A text far too long for a cell of forty pixels";
    fill(&grid, 3, 2, {"abc", longText, "fits"}, 60);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The long text is cut to fit its cell; the short one comes back unchanged.
    QVERIFY(grid.elidedCellText(1, 0).length() < longText.length());
    QCOMPARE(grid.elidedCellText(0, 0), QString("abc"));

    moveTo(&grid, centreOf(&grid, 2, 0));
    // A cell whose text fits starts no tip timer and has no hover tip.
    QVERIFY(!grid.showTooltipTimer()->isActive());
    QCOMPARE(grid.hoverToolTip(), QString());

    QElapsedTimer clock;
    clock.start();
    moveTo(&grid, centreOf(&grid, 1, 0));
    QCOMPARE(grid.hoverToolTip(), longText);
    // The whole, uncut text becomes the hover tip, shown after a 500 ms delay.
    QCOMPARE(grid.showTooltipTimer()->interval(), 500);
    // Only the timer shows the tip.
    QVERIFY(grid.showTooltipTimer()->isActive());
    QVERIFY(!QToolTip::isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 2000);
    // A coarse timer may fire up to 5 % before its interval.
    QVERIFY(clock.elapsed() >= 475);
    QCOMPARE(QToolTip::text(), longText);
    // Once the tip shows, a second timer of 1000 ms is running to take it away.
    QVERIFY(grid.hideTooltipTimer()->isActive());
    QCOMPARE(grid.hideTooltipTimer()->interval(), 1000);
    const qint64 shownAt = clock.elapsed();
    // Qt takes the label away a moment after it is told to.
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 3000);
    // 950 ms allows the same 5 % early firing as the 1000 ms hide timer.
    QVERIFY(clock.elapsed() - shownAt >= 950);
    // Once the tip is taken away the hover tip is cleared as well.
    QCOMPARE(grid.hoverToolTip(), QString());
}

void TestSkinGridInput::elidedNamesShowAsTheyAre_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bold markup") << "<b>A name far too long for a cell of forty pixels</b>";
    QTest::newRow("an entity") << "<i>R&amp;D</i> notes, a name far too long for a cell";
    QTest::newRow("plain") << "A name far too long for a cell of forty pixels";
}

// A cell's tip shows its whole text as it is, whatever markup it holds.
void TestSkinGridInput::elidedNamesShowAsTheyAre()
{
    QFETCH(QString, text);
    SkinGridView grid;
    hideHeaders(&grid);
    fill(&grid, 3, 2, {"abc", text, "fits"}, 60);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    moveTo(&grid, centreOf(&grid, 1, 0));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 2000);
    const QLabel *tip = nullptr;
    // QToolTip gives no access to its label, so the visible top-level widget of the internal
    // QTipLabel class is looked up by class name.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = qobject_cast<const QLabel *>(widget);
    }
    QVERIFY(tip);
    // Spaces that keep it on one line show as spaces.
    QCOMPARE(shownLabelText(tip).replace(QChar::Nbsp, ' '), text);
    // The tip is hidden, and the test waits for it to go, before the next data row runs.
    QToolTip::hideText();
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 3000);
}

void TestSkinGridInput::tipsFollowTheCell()
{
    SkinGridView grid;
    hideHeaders(&grid);
    fill(&grid, 3, 2, {"a", "b", "c"}, 60);
    // Explicit tips are set on the first two cells, whose short texts are not cut.
    grid.setCellToolTip(0, 0, "first tip");
    grid.setCellToolTip(1, 0, "second tip");
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    moveTo(&grid, centreOf(&grid, 0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 2000);
    QCOMPARE(QToolTip::text(), QString("first tip"));
    // Moving on while a tip shows only takes it away; the next cell's tip
    // waits for the next move onto a cell.
    moveTo(&grid, centreOf(&grid, 1, 0));
    QCOMPARE(grid.hoverToolTip(), QString());
    QVERIFY(!grid.showTooltipTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);

    // A pending tip is dropped when the mouse leaves its cell or the grid.
    moveTo(&grid, centreOf(&grid, 0, 0));
    QVERIFY(grid.showTooltipTimer()->isActive());
    moveTo(&grid, centreOf(&grid, 2, 1));
    QVERIFY(!grid.showTooltipTimer()->isActive());
    moveTo(&grid, centreOf(&grid, 1, 0));
    QVERIFY(grid.showTooltipTimer()->isActive());
    // A Leave event sent straight to the grid stands for the mouse leaving it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&grid, &leave);
    QVERIFY(!grid.showTooltipTimer()->isActive());
    // Pending events are processed so a tip that was still due would have had its chance to show.
    QCoreApplication::processEvents();
    QVERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestSkinGridInput)
#include "tst_skingridinput.moc"
#include "moc_gridfixture.cpp"
