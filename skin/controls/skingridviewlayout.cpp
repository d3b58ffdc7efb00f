// The grid's geometry: cell rectangles, hit tests, the layout of columns,
// rows and scroll bars, scrolling, the keyboard moves of the selection and
// the in-place editor.
#include "skin/controls/skingridview.h"

#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// The bar's thickness as its style (and style sheet) asks for, within any
// fixed size its owner gave it.
int barThickness(const QScrollBar *bar)
{
    // A style hint outside the bar's own limits is cut to them: a hint of 17 with a maximum height
    // of 12 gives 12.
    if (bar->orientation() == Qt::Horizontal)
        return qBound(bar->minimumHeight(), bar->sizeHint().height(), bar->maximumHeight());
    return qBound(bar->minimumWidth(), bar->sizeHint().width(), bar->maximumWidth());
}

// Columns and rows lie along their own axis alike: each begins where the
// one before ends, and the first visible one sits at the start of the cell
// area. The accessors read an item's start or end on screen and its size
// (0 while it is hidden).

template <typename Item, typename Start, typename Extent>
int itemAt(const QList<Item *> &items, int firstVisible, int pos, Start start, Extent extent)
{
    // -2 means no item, and -1 means the header before the first visible item. An empty list has
    // neither.
    if (items.isEmpty())
        return -2;
    const int first = qMax(firstVisible, 0);
    // Items before the first visible one are skipped, so scrolled-off items are never hit.
    for (int i = first; i < items.size(); ++i) {
        const int itemStart = start(items.at(i));
        // Starts only grow along the axis, so the first start past pos ends the search.
        if (itemStart > pos)
            break;
        // The end is inclusive. With a column at 30 of width 50 and the next at 80, pos 80 gives
        // the first column.
        if (pos <= itemStart + extent(items.at(i)))
            return i;
    }
    // A pos that is not negative but lies before the first visible item's start is in the header,
    // giving -1. Anything else, past the last item or negative, gives -2.
    return pos >= 0 && pos < start(items.at(first)) ? -1 : -2;
}

// The first item from the first visible one whose end passes the last
// pixel (partly shown counts), else the last item.
template <typename Item, typename End>
int lastShown(const QList<Item *> &items, int firstVisible, int lastPixel, End end)
{
    // Partly shown counts: the first item ending past the last pixel is the last visible one. An
    // empty list gives -1.
    for (int i = qMax(firstVisible, 0); i < items.size(); ++i) {
        if (end(items.at(i)) > lastPixel)
            return i;
    }
    // When every item ends within the view, the last item is the last visible one.
    return items.size() - 1;
}

// Sets each item's content position from the origin on.
template <typename Item, typename Place>
void placeAlong(const QList<Item *> &items, int origin, Place place)
{
    // Each place call returns the item's size, which moves the origin on: origin 30 with widths 50
    // and 40 places items at 30 and 80.
    for (Item *item : items)
        origin += place(item, origin);
}

int clampedFirst(int first, int count)
{
    // -1 marks no first item in an empty list; otherwise values are pulled into range, so first 7
    // of 5 items becomes 4.
    return count == 0 ? -1 : qBound(0, first, count - 1);
}

// What a first-visible setter makes of a request.
int requestedFirst(int requested, int count, const QScrollBar *bar)
{
    // With the bar hidden everything fits, so the first item is 0.
    if (bar->isHidden())
        return 0;
    // A negative request gives 0 and a too-large one the last index: 9 of 5 gives 4.
    return requested < 0 ? 0 : qMin(requested, count - 1);
}

} // namespace

// --- Geometry -----------------------------------------------------------------

int SkinGridView::horizontalOffset() const
{
    // The distance in content positions from the first column to the first visible one. Columns at
    // 30, 80 and 120, with the third first visible, give 90.
    if (!isValidColumn(m_firstVisibleColumn))
        return 0;
    return m_columns.at(m_firstVisibleColumn)->x() - m_columns.first()->x();
}

int SkinGridView::verticalOffset() const
{
    if (!isValidRow(m_firstVisibleRow))
        return 0;
    return m_rows.at(m_firstVisibleRow)->y() - m_rows.first()->y();
}

QRect SkinGridView::cellRect(int column, int row) const
{
    // Both -1 is the corner above the row headers, empty while there are no columns.
    if (column == -1 && row == -1) {
        if (m_columns.isEmpty())
            return QRect();
        return QRect(0, 0, m_rowHeaderWidth, m_columnHeaderHeight);
    }
    // Header rectangles start at x or y 0. They take the header size on one axis and the row's or
    // column's screen position on the other.
    if (column == -1 && isValidRow(row)) {
        const SkinGridRow *r = m_rows.at(row);
        return QRect(0, r->top(), m_rowHeaderWidth, r->height());
    }
    if (isValidColumn(column) && row == -1) {
        const SkinGridColumn *c = m_columns.at(column);
        return QRect(c->left(), 0, c->width(), m_columnHeaderHeight);
    }
    if (isValidColumn(column) && isValidRow(row)) {
        const SkinGridColumn *c = m_columns.at(column);
        const SkinGridRow *r = m_rows.at(row);
        return QRect(c->left(), r->top(), c->width(), r->height());
    }
    return QRect();
}

QRect SkinGridView::spanRect(int left, int top, int right, int bottom) const
{
    // Any invalid index, including a header's -1, gives an empty rectangle.
    if (!isValidColumn(left) || !isValidColumn(right) || !isValidRow(top) || !isValidRow(bottom))
        return QRect();
    // The bottom-right corner takes right() and bottom() less 1, treating them as one past the
    // last pixel, because this QRect constructor includes its corner point.
    return QRect(cellRect(left, top).topLeft(),
                 QPoint(m_columns.at(right)->right() - 1, m_rows.at(bottom)->bottom() - 1));
}

QRect SkinGridView::rowRect(int row) const
{
    // Row -1 is the column header strip, running to the last column's end. It is empty when the
    // header is hidden or there are no columns.
    if (row == -1) {
        if (!m_columnHeaderVisible || m_columns.isEmpty())
            return QRect();
        return QRect(QPoint(0, 0), QPoint(m_columns.last()->right() - 1, m_columnHeaderHeight - 1));
    }
    return spanRect(0, row, m_columns.size() - 1, row);
}

QRect SkinGridView::columnRect(int column) const
{
    // Column -1 is the row header strip, running down to the last row's end. It is empty when the
    // header is hidden or there are no rows.
    if (column == -1) {
        if (!m_rowHeaderVisible || m_rows.isEmpty())
            return QRect();
        return QRect(QPoint(0, 0), QPoint(m_rowHeaderWidth - 1, m_rows.last()->bottom() - 1));
    }
    return spanRect(column, 0, column, m_rows.size() - 1);
}

QRect SkinGridView::scrollBarCornerRect() const
{
    // The corner exists only while both bars show; it lies right of the horizontal bar and below
    // the vertical one.
    if (m_horizontalScrollBar->isHidden() || m_verticalScrollBar->isHidden())
        return QRect();
    return QRect(m_horizontalScrollBar->width(), m_verticalScrollBar->height(), m_verticalScrollBar->width(),
                 m_horizontalScrollBar->height());
}

int SkinGridView::columnAt(int x) const
{
    return itemAt(m_columns, m_firstVisibleColumn, x, [](const SkinGridColumn *c) { return c->left(); },
                  [](const SkinGridColumn *c) { return c->width(); });
}

int SkinGridView::rowAt(int y) const
{
    return itemAt(m_rows, m_firstVisibleRow, y, [](const SkinGridRow *r) { return r->top(); },
                  [](const SkinGridRow *r) { return r->height(); });
}

void SkinGridView::updateCell(int column, int row)
{
    // Two pixels of margin on each side make marks painted just past the cell's edge repaint too.
    update(cellRect(column, row).adjusted(-2, -2, 2, 2));
}

// --- Layout -------------------------------------------------------------------

void SkinGridView::shareColumnWidths()
{
    // Only the room-sharing mode sets widths here; other modes keep the columns' own widths.
    if (m_columnResizeMode != SkinGridColumnsShareRoom || m_columns.isEmpty())
        return;
    // The room is the widget width, less a shown vertical bar and a visible row header.
    int available = width();
    if (!m_verticalScrollBar->isHidden())
        available -= barThickness(m_verticalScrollBar);
    if (m_rowHeaderVisible)
        available -= m_rowHeaderWidth;
    const int count = m_columns.size();
    if (count == 1) {
        m_columns.first()->setWidth(available);
        return;
    }
    // Integer division leaves a remainder, which goes to the last column: 100 pixels over 3
    // columns gives 33, 33 and 34.
    const int share = available / count;
    for (int i = 0; i < count - 1; ++i)
        m_columns.at(i)->setWidth(share);
    m_columns.last()->setWidth(available - (count - 1) * share);
}

void SkinGridView::layoutColumns()
{
    // The first visible column is pulled into range before placing, so it stays a valid index
    // after the column count changed.
    m_firstVisibleColumn = clampedFirst(m_firstVisibleColumn, m_columns.size());
    // Columns are placed from the row header's right edge, or from 0 while it is hidden.
    placeAlong(m_columns, m_rowHeaderVisible ? m_rowHeaderWidth : 0, [](SkinGridColumn *c, int x) {
        c->setX(x);
        return c->width();
    });
}

void SkinGridView::layoutRows()
{
    m_firstVisibleRow = clampedFirst(m_firstVisibleRow, m_rows.size());
    // Rows are placed below the column header while it shows, else from 0.
    placeAlong(m_rows, m_columnHeaderVisible ? m_columnHeaderHeight : 0, [](SkinGridRow *r, int y) {
        r->setY(y);
        return r->height();
    });
}

// The follow flag is off while the value is set. The value-change handlers return while their flag
// is off, so they do not scroll again or close the editor.
void SkinGridView::moveBarQuietly(QScrollBar *bar, bool *following, int value)
{
    *following = false;
    bar->setValue(value);
    *following = true;
}

// Shows, ranges and places both bars; true when the vertical one changed
// between shown and hidden.
bool SkinGridView::placeScrollBars()
{
    const bool verticalWasShown = !m_verticalScrollBar->isHidden();
    const int w = width();
    const int h = height();
    // A bar is needed when the last item's content end passes the widget's width or height. A
    // disabled bar never shows.
    const bool showHorizontal = m_horizontalScrollBarEnabled && !m_columns.isEmpty()
        && m_columns.last()->x() + m_columns.last()->width() > w;
    const bool showVertical = m_verticalScrollBarEnabled && !m_rows.isEmpty()
        && m_rows.last()->y() + m_rows.last()->height() > h;

    // The range is set without the bars scrolling the grid: the scroll
    // position is re-applied once the layout is done. A hidden bar goes back
    // to 0, where the grid stands while it is hidden.
    m_followHorizontalBar = false;
    // The range runs over item indices, 0 to count - 1, because a bar's value is the first visible
    // column or row.
    m_horizontalScrollBar->setRange(0, showHorizontal ? m_columns.size() - 1 : 0);
    m_followHorizontalBar = true;
    m_followVerticalBar = false;
    m_verticalScrollBar->setRange(0, showVertical ? m_rows.size() - 1 : 0);
    m_followVerticalBar = true;

    const int hbH = barThickness(m_horizontalScrollBar);
    const int vbW = barThickness(m_verticalScrollBar);
    // With both bars, each stops where the other begins and they share the bottom-right corner; a
    // bar shown alone spans its whole edge.
    if (showHorizontal && showVertical) {
        m_horizontalScrollBar->setGeometry(QRect(QPoint(0, h - hbH), QPoint(w - vbW, h - 1)));
        m_verticalScrollBar->setGeometry(QRect(QPoint(w - vbW, 0), QPoint(w - 1, h - hbH)));
    } else if (showHorizontal) {
        m_horizontalScrollBar->setGeometry(QRect(QPoint(0, h - hbH), QPoint(w - 1, h - 1)));
    } else if (showVertical) {
        m_verticalScrollBar->setGeometry(QRect(QPoint(w - vbW, 0), QPoint(w - 1, h - 1)));
    }
    m_horizontalScrollBar->setVisible(showHorizontal);
    m_verticalScrollBar->setVisible(showVertical);
    // The two bars' rectangles overlap in one pixel where they meet, and raising keeps the
    // vertical bar on top there.
    m_verticalScrollBar->raise();
    // Only a change of the vertical bar is reported, since only it changes the room the columns
    // share.
    return showVertical != verticalWasShown;
}

void SkinGridView::updateLayout(bool repaint)
{
    // Showing or hiding the vertical bar changes the room the columns share
    // and so, possibly, whether the horizontal bar is needed: one more pass.
    for (int pass = 0; pass < 2; ++pass) {
        shareColumnWidths();
        layoutColumns();
        layoutRows();
        if (!placeScrollBars())
            break;
    }
    // Re-applied without moving the bars. The first visible indices are checked against the new
    // counts and bar visibility, and the last visible ones are recomputed for the new size.
    setFirstVisibleColumn(m_firstVisibleColumn, false, repaint);
    setFirstVisibleRow(m_firstVisibleRow, false, repaint);
    if (repaint)
        update();
}

// --- Scrolling ----------------------------------------------------------------

void SkinGridView::setFirstVisibleColumn(int column, bool syncScrollBar, bool repaint)
{
    // The columns are placed again only when the first visible one actually changes.
    const int value = requestedFirst(column, m_columns.size(), m_horizontalScrollBar);
    if (value != m_firstVisibleColumn) {
        m_firstVisibleColumn = value;
        layoutColumns();
    }
    // The last visible column is recomputed on every call, since a resize changes it even when the
    // first one stays.
    m_lastVisibleColumn = lastShown(m_columns, m_firstVisibleColumn, width() - 1,
                                    [](const SkinGridColumn *c) { return c->right(); });
    // Moved quietly, so the bar follows without calling back into this method.
    if (syncScrollBar && !m_horizontalScrollBar->isHidden())
        moveBarQuietly(m_horizontalScrollBar, &m_followHorizontalBar, m_firstVisibleColumn);
    if (repaint)
        update();
}

void SkinGridView::setFirstVisibleRow(int row, bool syncScrollBar, bool repaint)
{
    // Rows mirror columns: the same clamping, with the last visible row measured against the
    // widget height.
    const int value = requestedFirst(row, m_rows.size(), m_verticalScrollBar);
    if (value != m_firstVisibleRow) {
        m_firstVisibleRow = value;
        layoutRows();
    }
    m_lastVisibleRow = lastShown(m_rows, m_firstVisibleRow, height() - 1,
                                 [](const SkinGridRow *r) { return r->bottom(); });
    if (syncScrollBar && !m_verticalScrollBar->isHidden())
        moveBarQuietly(m_verticalScrollBar, &m_followVerticalBar, m_firstVisibleRow);
    if (repaint)
        update();
}

void SkinGridView::scrollToColumn(int column)
{
    // Scrolls and repaints, moving the bar to match.
    setFirstVisibleColumn(column, true, true);
}

void SkinGridView::scrollToRow(int row)
{
    setFirstVisibleRow(row, true, true);
}

void SkinGridView::hScrollBarValueChanged(int value)
{
    // Ignored while moveBarQuietly or placeScrollBars set the bar themselves.
    if (!m_followHorizontalBar)
        return;
    setFirstVisibleColumn(value, false, true);
    // The open edit is discarded, since the editor keeps its place while the cells move.
    closeCellEditor(false);
}

void SkinGridView::vScrollBarValueChanged(int value)
{
    if (!m_followVerticalBar)
        return;
    setFirstVisibleRow(value, false, true);
    closeCellEditor(false);
}

void SkinGridView::ensureSelectionVisible()
{
    if (m_selection->isEmpty())
        return;
    const int column = m_selection->anchorColumn();
    // Only the anchor cell is brought into view, not the whole range.
    if (column < m_firstVisibleColumn)
        scrollToColumn(column);
    else if (column > lastVisibleColumn())
        setFirstVisibleColumn(column + m_firstVisibleColumn - lastVisibleColumn(), true, true);
    const int row = m_selection->anchorRow();
    if (row < m_firstVisibleRow)
        scrollToRow(row);
    else if (row > lastVisibleRow())
        setFirstVisibleRow(row + m_firstVisibleRow - lastVisibleRow(), true, true);
}

// --- Keyboard moves -----------------------------------------------------------

void SkinGridView::selectByMode(int column, int row, bool extend)
{
    // Row mode ignores the column and column mode ignores the row; any other mode selects the
    // single cell.
    switch (m_selectionMode) {
    case SkinGridSelectRows:
        m_selection->selectRow(row, extend);
        break;
    case SkinGridSelectColumns:
        m_selection->selectColumn(column, extend);
        break;
    default:
        m_selection->select(column, row, extend);
        break;
    }
}

void SkinGridView::moveLeft()
{
    if (m_selection->isEmpty())
        return;
    int column = m_selection->anchorColumn();
    int row = m_selection->anchorRow();
    // At the first cell the move stops.
    if (column == 0 && row == 0)
        return;
    // From the first column the move wraps to the last column of the row above: (0,3) goes to
    // (last,2).
    if (column == 0) {
        column = columnCount() - 1;
        --row;
    } else {
        --column;
    }
    selectByMode(column, row, false);
    // Only the column decides the scroll; the grid scrolls to it when it lies left of the first
    // visible one.
    if (column < m_firstVisibleColumn)
        scrollToColumn(column);
    else
        update();
}

void SkinGridView::moveRight()
{
    if (m_selection->isEmpty())
        return;
    int column = m_selection->anchorColumn();
    int row = m_selection->anchorRow();
    const int lastColumn = columnCount() - 1;
    // At the last cell the move stops; from the last column it wraps to column 0 of the next row.
    if (column == lastColumn && row == rowCount() - 1)
        return;
    if (column == lastColumn) {
        column = 0;
        ++row;
    } else {
        ++column;
    }
    selectByMode(column, row, false);
    // Past the right edge, the view moves on by one column.
    if (column > lastVisibleColumn())
        setFirstVisibleColumn(m_firstVisibleColumn + 1, true, true);
    else
        update();
}

void SkinGridView::moveUp()
{
    // Stops at the first row; vertical moves never wrap.
    if (m_selection->isEmpty() || m_selection->anchorRow() == 0)
        return;
    const int row = m_selection->anchorRow() - 1;
    selectByMode(m_selection->anchorColumn(), row, false);
    if (row < m_firstVisibleRow)
        scrollToRow(row);
    else
        update();
}

void SkinGridView::moveDown()
{
    // Stops at the last row, and scrolls one row when the new row lies past the last visible one.
    if (m_selection->isEmpty() || m_selection->anchorRow() == rowCount() - 1)
        return;
    const int row = m_selection->anchorRow() + 1;
    selectByMode(m_selection->anchorColumn(), row, false);
    if (row > lastVisibleRow())
        setFirstVisibleRow(m_firstVisibleRow + 1, true, true);
    else
        update();
}

// --- In-place editor ----------------------------------------------------------

QLineEdit *SkinGridView::cellEditor() const
{
    return m_cellEditor;
}

void SkinGridView::editCell(int column, int row)
{
    if (!isValidColumn(column) || !isValidRow(row))
        return;
    const SkinGridCell *c = cell(column, row);
    QLineEdit *editor = cellEditor();
    const QRect rect = cellRect(column, row);
    // A read-only cell, a missing editor or an empty rectangle, as for a hidden column of width 0,
    // opens nothing.
    if ((c && c->isReadOnly()) || !editor || rect.isEmpty())
        return;
    // The tool tip keeps the cell as "column,row", for example "3,12", which closeCellEditor reads
    // back to know where to store the text.
    editor->setToolTip(QString("%1,%2").arg(column).arg(row));
    // With a visible selection color, the editor is inset one pixel at top and left: a 50x18 cell
    // at (30,20) gives 49x17 at (31,21). Otherwise it grows one pixel right and down, to 51x19.
    if (m_selectionColor.alpha() != 0)
        editor->setGeometry(rect.adjusted(1, 1, 0, 0));
    else
        editor->setGeometry(rect.adjusted(0, 0, 1, 1));
    editor->setText(cellText(column, row));
    // Return ends the edit here, in whichever editor cellEditor() gives: a
    // line edit passes the key on after its returnPressed(), and the panel
    // or dialog round the grid would take it as its own (a section folding,
    // a default button pressing). Installed again, a filter stays one.
    editor->installEventFilter(this);
    editor->show();
    editor->setFocus();
}

void SkinGridView::closeCellEditor(bool accept)
{
    QLineEdit *editor = cellEditor();
    if (!editor || editor->isHidden())
        return;
    // The editor is hidden and focus returns to the grid even when the text is discarded.
    editor->hide();
    setFocus();
    if (!accept)
        return;
    // The tool tip names the cell the editor was opened on.
    const QStringList parts = editor->toolTip().split(QLatin1Char(','));
    if (parts.size() != 2)
        return;
    bool columnOk = false;
    bool rowOk = false;
    // Parsed in base 10; a tool tip that does not parse leaves the cell as it was.
    const int column = parts.at(0).toInt(&columnOk, 10);
    const int row = parts.at(1).toInt(&rowOk, 10);
    // Rows or columns removed while the editor was open may have taken the
    // cell with them.
    if (!columnOk || !rowOk || !isValidColumn(column) || !isValidRow(row))
        return;
    const QString text = editor->text();
    // Unchanged text stores nothing and sends no signal.
    if (cellText(column, row) == text)
        return;
    // The text is stored before the repaint, and the signal comes last, so receivers read the new
    // text.
    setCellText(column, row, text);
    updateCell(column, row);
    emit cellTextChanged(cell(column, row));
}

void SkinGridView::acceptCellEditorText()
{
    closeCellEditor(true);
}

bool SkinGridView::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the current cell editor are looked at; any other object this grid
    // filters passes through.
    if (event->type() == QEvent::KeyPress && watched && watched == cellEditor()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Both the main Return key and keypad Enter accept. Returning true keeps the key from the
        // editor and from the windows around the grid.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            acceptCellEditorText();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
