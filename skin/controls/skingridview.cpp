// The grid's construction, its settings, and its columns, rows and cells.
// Layout, scrolling, keyboard moves and the editor are in
// skingridviewlayout.cpp; mouse, wheel, keys, tool tips and drops in
// skingridviewinput.cpp.
#include "skin/controls/skingridview.h"

#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingriditemdelegate.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/windows/skintheme.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

namespace {

// What a cell that has not been made answers for its alignment, and the cell alignment that
// setColumnCount gives the columns it appends.
const int DefaultCellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Thickness the bars start with, before the first layout places them.
void giveBarItsThickness(QScrollBar *bar)
{
    // The bar keeps its length and takes the hint only across it: the height for a horizontal bar,
    // the width for a vertical one.
    const QSize hint = bar->sizeHint();
    if (bar->orientation() == Qt::Horizontal)
        bar->resize(bar->width(), hint.height());
    else
        bar->resize(hint.width(), bar->height());
}

} // namespace

// The timers, the bars and the editor are children of the grid, so QWidget deletes them. The
// selection and the delegate are deleted by the destructor. The delegate made here is the built-in
// one that m_holdsBuiltInDelegate refers to.
SkinGridView::SkinGridView(QWidget *parent)
    : QWidget(parent),
      m_showTooltipTimer(new QTimer(this)),
      m_hideTooltipTimer(new QTimer(this)),
      m_selection(new SkinGridSelection(this)),
      m_itemDelegate(new SkinGridItemDelegate),
      m_backgroundColor(Qt::white),
      m_gridLineColor(skinGridLineColor),
      m_selectionColor(Qt::transparent),
      m_selectedCellColor(Qt::transparent),
      m_defaultRowColor(Qt::transparent),
      m_horizontalScrollBar(new QScrollBar(Qt::Horizontal, this)),
      m_verticalScrollBar(new QScrollBar(Qt::Vertical, this)),
      m_cellEditor(new QLineEdit(this))
{
    // Both timers fire once per start: the show timer half a second after it is started, the hide
    // timer one second after.
    m_showTooltipTimer->setSingleShot(true);
    m_showTooltipTimer->setInterval(500);
    connect(m_showTooltipTimer, SIGNAL(timeout()), this, SLOT(autoShowTooltip()));
    m_hideTooltipTimer->setSingleShot(true);
    m_hideTooltipTimer->setInterval(1000);
    connect(m_hideTooltipTimer, SIGNAL(timeout()), this, SLOT(autoHideTooltip()));

    // Each bar starts hidden with an empty range, so neither can scroll until the layout gives it
    // one.
    for (QScrollBar *bar : {m_horizontalScrollBar, m_verticalScrollBar}) {
        bar->hide();
        bar->setRange(0, 0);
        giveBarItsThickness(bar);
    }
    connect(m_horizontalScrollBar, SIGNAL(valueChanged(int)), this, SLOT(hScrollBarValueChanged(int)));
    connect(m_verticalScrollBar, SIGNAL(valueChanged(int)), this, SLOT(vScrollBarValueChanged(int)));

    m_cellEditor->hide();

    // Without tracking, Qt sends moves only while a button is down, and hovering would never
    // change the hover cell or start a tool tip.
    setMouseTracking(true);
    // Without this, Qt delivers none of the drag and drop events to the grid.
    setAcceptDrops(true);
    // Mouse events the grid does not accept stop here instead of reaching the parent widgets.
    setAttribute(Qt::WA_NoMousePropagation);
    // A click gives the grid the keys unless its owner takes the click focus
    // away (a panel clicked while a text is being typed elsewhere).
    setFocusPolicy(Qt::StrongFocus);
}

SkinGridView::~SkinGridView()
{
    // clear() runs before the deletes because it empties the selection and lays out, and both need
    // m_selection still alive.
    clear();
    delete m_selection;
    delete m_itemDelegate;
}

void SkinGridView::setUpAsCardGrid()
{
    setCursor(Qt::ArrowCursor);
    setSelectionMode(SkinGridSelectCells);
    setSelectionStyle(SkinGridSelectionFilled);
    setRightClickSelects(true);
    setMultiSelection(false);
    setColumnHeaderVisible(false);
    setRowHeaderVisible(false);
    // The bar counts rows, so a page step of 1 makes a click in its trough scroll by one row.
    verticalScrollBar()->setPageStep(1);
}

void SkinGridView::setUpAsListGrid()
{
    setCursor(Qt::ArrowCursor);
    setSelectionMode(SkinGridSelectRows);
    setSelectionStyle(SkinGridSelectionMarked);
    setRightClickSelects(true);
    setMultiSelection(false);
    setColumnHeaderVisible(false);
    setRowHeaderVisible(false);
    setHorizontalScrollBarEnabled(false);
}

void SkinGridView::setItemDelegate(SkinGridItemDelegate *delegate)
{
    // Installing the held delegate again must not reach the delete below.
    if (delegate == m_itemDelegate)
        return;
    // Only the delegate the constructor made is deleted. The flag never turns back on, so a
    // caller's delegate that is replaced later is left to the caller.
    if (m_holdsBuiltInDelegate)
        delete m_itemDelegate;
    m_holdsBuiltInDelegate = false;
    m_itemDelegate = delegate;
}

// --- Settings that repaint ---------------------------------------------------

namespace {

// Writes the value only when it differs and reports whether it did, so each setter below repaints
// only on a real change.
template <typename T>
bool store(T *field, const T &value)
{
    if (*field == value)
        return false;
    *field = value;
    return true;
}

} // namespace

void SkinGridView::setColumnHeaderVisible(bool visible)
{
    if (store(&m_columnHeaderVisible, visible))
        update();
}

void SkinGridView::setColumnHeaderHeight(int height)
{
    // A negative height is stored as 0. Setting -5 twice stores 0 once and repaints once, since
    // the second call finds 0 already stored.
    if (store(&m_columnHeaderHeight, qMax(height, 0)))
        update();
}

void SkinGridView::setRowHeaderVisible(bool visible)
{
    if (store(&m_rowHeaderVisible, visible))
        update();
}

void SkinGridView::setRowHeaderWidth(int width)
{
    if (store(&m_rowHeaderWidth, qMax(width, 0)))
        update();
}

void SkinGridView::setGridLinesVisible(bool visible)
{
    if (store(&m_gridLinesVisible, visible))
        update();
}

void SkinGridView::setBorderVisible(bool visible)
{
    if (store(&m_borderVisible, visible))
        update();
}

void SkinGridView::setBackgroundColor(const QColor &color)
{
    if (store(&m_backgroundColor, color))
        update();
}

void SkinGridView::setGridLineColor(const QColor &color)
{
    if (store(&m_gridLineColor, color))
        update();
}

// --- Columns ----------------------------------------------------------------

// Inserted objects carry their position, so the test takes no search.
bool SkinGridView::holdsColumn(const SkinGridColumn *column) const
{
    // The bounds check runs first so that at() never leaves the list. The pointer comparison
    // rejects an object whose stale index happens to name another column's slot.
    return isValidColumn(column->index()) && m_columns.at(column->index()) == column;
}

bool SkinGridView::holdsRow(const SkinGridRow *row) const
{
    return isValidRow(row->index()) && m_rows.at(row->index()) == row;
}

void SkinGridView::renumberColumns(int from)
{
    // Entries before `from` keep their positions, so only the moved tail is renumbered.
    for (int i = from; i < m_columns.size(); ++i)
        m_columns.at(i)->setIndex(i);
}

SkinGridColumn *SkinGridView::addColumn(const QString &headerText, int width, int cellAlignment)
{
    auto *column = new SkinGridColumn(this);
    column->setHeaderText(headerText);
    column->setWidth(width);
    column->setCellAlignment(cellAlignment);
    appendColumn(column);
    return column;
}

void SkinGridView::insertColumn(int index, SkinGridColumn *column)
{
    // The null check must come first, because holdsColumn dereferences the column.
    if (!column || holdsColumn(column))
        return;
    // An index of 99 with 3 columns becomes 3, an append.
    index = qBound(0, index, m_columns.size());
    column->setGrid(this);
    m_columns.insert(index, column);
    renumberColumns(index);
    // A row whose cell list ends at or before the index gets no cell, because cellAt makes its
    // missing cells later with the right columns. For a row with cells [c0, c1, c2] and an insert
    // at 1, the new cell takes column 1, and c1 and c2 are renumbered to 2 and 3.
    for (SkinGridRow *row : qAsConst(m_rows)) {
        QList<SkinGridCell *> &cells = row->cells();
        if (cells.size() <= index)
            continue;
        cells.insert(index, new SkinGridCell(this, index, row->index()));
        for (int i = index + 1; i < cells.size(); ++i)
            cells.at(i)->setColumn(i);
    }
}

void SkinGridView::appendColumn(SkinGridColumn *column)
{
    insertColumn(m_columns.size(), column);
}

void SkinGridView::removeColumn(int index)
{
    if (!isValidColumn(index))
        return;
    delete m_columns.takeAt(index);
    renumberColumns(index);
    for (SkinGridRow *row : qAsConst(m_rows)) {
        QList<SkinGridCell *> &cells = row->cells();
        if (cells.size() <= index)
            continue;
        // The cell that followed now fills the removed slot, so renumbering starts at the index
        // itself.
        delete cells.takeAt(index);
        for (int i = index; i < cells.size(); ++i)
            cells.at(i)->setColumn(i);
    }
}

void SkinGridView::setColumnCount(int count)
{
    // Below 1 every row goes too, since rows are only taken while there are columns.
    if (count < 1) {
        clear();
    } else {
        while (m_columns.size() > count)
            removeColumn(m_columns.size() - 1);
        while (m_columns.size() < count)
            addColumn(QString(), m_defaultColumnWidth, DefaultCellAlignment);
    }
    updateLayout(true);
}

// --- Rows -------------------------------------------------------------------

void SkinGridView::renumberRows(int from)
{
    for (int i = from; i < m_rows.size(); ++i)
        m_rows.at(i)->setIndex(i);
}

SkinGridRow *SkinGridView::addRow()
{
    auto *row = new SkinGridRow(this);
    appendRow(row);
    return row;
}

SkinGridRow *SkinGridView::addRow(const QString &text)
{
    SkinGridRow *row = addRow();
    if (row->index() >= 0 && !m_columns.isEmpty())
        setCellText(0, row->index(), text);
    return row;
}

SkinGridRow *SkinGridView::addRow(const QStringList &texts)
{
    SkinGridRow *row = addRow();
    // The match must be exact. With 3 columns and 2 texts, no cell gets a text, but the row is
    // still added.
    if (row->index() >= 0 && texts.size() == m_columns.size()) {
        for (int column = 0; column < texts.size(); ++column)
            setCellText(column, row->index(), texts.at(column));
    }
    return row;
}

void SkinGridView::insertRow(int index, SkinGridRow *row)
{
    // Refusing rows while there are no columns keeps every row in the grid able to hold a cell.
    if (!row || m_columns.isEmpty() || holdsRow(row))
        return;
    index = qBound(0, index, m_rows.size());
    row->setGrid(this);
    m_rows.insert(index, row);
    renumberRows(index);
}

void SkinGridView::appendRow(SkinGridRow *row)
{
    insertRow(m_rows.size(), row);
}

void SkinGridView::removeRow(int index)
{
    if (!isValidRow(index))
        return;
    delete m_rows.takeAt(index);
    renumberRows(index);
}

void SkinGridView::setRowCount(int count)
{
    // Unlike setColumnCount, this keeps the columns.
    if (count < 1) {
        qDeleteAll(m_rows);
        m_rows.clear();
        m_selection->clear();
    } else {
        while (m_rows.size() > count)
            removeRow(m_rows.size() - 1);
        // The column check ends the loop: with no columns, addRow appends nothing and the row
        // count would never grow.
        while (m_rows.size() < count && !m_columns.isEmpty())
            addRow();
    }
    updateLayout(true);
}

void SkinGridView::deleteRowsAndColumns()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    qDeleteAll(m_columns);
    m_columns.clear();
}

void SkinGridView::clear()
{
    deleteRowsAndColumns();
    m_selection->clear();
    updateLayout(true);
}

// --- Cells ------------------------------------------------------------------

SkinGridCell *SkinGridView::cell(int column, int row) const
{
    if (!isValidColumn(column) || !isValidRow(row))
        return nullptr;
    const QList<SkinGridCell *> &cells = m_rows.at(row)->cells();
    // A row's cell list may end before the column, and then nothing is made.
    return column < cells.size() ? cells.at(column) : nullptr;
}

SkinGridCell *SkinGridView::cellAt(int column, int row)
{
    if (!isValidColumn(column) || !isValidRow(row))
        return nullptr;
    QList<SkinGridCell *> &cells = m_rows.at(row)->cells();
    // Every missing cell up to the column is made, so a list position always equals its cell's
    // column. A row with 1 cell asked for column 3 gets cells 1, 2 and 3.
    while (cells.size() <= column)
        cells.append(new SkinGridCell(this, cells.size(), row));
    return cells.at(column);
}

SkinGridCell *SkinGridView::cellByIndex(int index) const
{
    // With no columns cellCount is 0, so this returns before any division by zero. Otherwise index
    // 7 with 3 columns gives column 1, row 2.
    if (index < 0 || index >= cellCount())
        return nullptr;
    return cell(index % columnCount(), index / columnCount());
}

SkinGridCell *SkinGridView::appendItemCell()
{
    // With 3 columns, 2 rows and 6 items counted, 6 % 3 == 0 and 6 / 3 >= 2, so a row is added and
    // the cell (0, 2) is returned with 7 counted. With 4 items counted, the cell (1, 1) comes back
    // and no row is added.
    const int items = m_itemCount;
    const int columns = columnCount();
    // This also keeps the modulo and the divisions below away from zero.
    if (columns < 1)
        return nullptr;
    if (items % columns == 0 && items / columns >= rowCount())
        addRow();
    m_itemCount = items + 1;
    return cellAt(items % columns, items / columns);
}

SkinGridCell *SkinGridView::cellAtIndex(int index)
{
    if (index < 0 || index >= cellCount())
        return nullptr;
    return cellAt(index % columnCount(), index / columnCount());
}

QString SkinGridView::cellText(int column, int row) const
{
    const SkinGridCell *c = cell(column, row);
    return c ? c->text() : QString();
}

int SkinGridView::cellAlignment(int column, int row) const
{
    const SkinGridCell *c = cell(column, row);
    return c ? c->alignment() : DefaultCellAlignment;
}

QColor SkinGridView::cellBackgroundColor(int column, int row) const
{
    const SkinGridCell *c = cell(column, row);
    return c ? c->backgroundColor() : QColor(Qt::transparent);
}

bool SkinGridView::isCellDragEnabled(int column, int row) const
{
    const SkinGridCell *c = cell(column, row);
    return c ? c->isDragEnabled() : m_dragEnabled;
}

bool SkinGridView::isCellDropEnabled(int column, int row) const
{
    const SkinGridCell *c = cell(column, row);
    return c ? c->isDropEnabled() : m_dropEnabled;
}

QString SkinGridView::cellUserText(int column, int row) const
{
    const SkinGridCell *c = cell(column, row);
    return c ? c->userText() : QString();
}

QObject *SkinGridView::cellData(int column, int row) const
{
    const SkinGridCell *c = cell(column, row);
    return c ? c->data() : nullptr;
}

QString SkinGridView::cellToolTip(int column, int row) const
{
    const SkinGridCell *c = cell(column, row);
    return c ? c->toolTip() : QString();
}

QString SkinGridView::elidedCellText(int column, int row) const
{
    if (!m_itemDelegate)
        return cellText(column, row);
    // The delegate takes a non-const view, so the const query casts its constness away.
    auto *self = const_cast<SkinGridView *>(this);
    // The 4-pixel inset is the one drawCellText applies, so the elided text matches what is
    // painted.
    const QRectF rect = QRectF(m_itemDelegate->cellRect(self, column, row)).adjusted(4, 0, 0, 0);
    return m_itemDelegate->elideCellText(self, cellText(column, row), cellAlignment(column, row), rect);
}

void SkinGridView::setCellText(int column, int row, const QString &text)
{
    if (SkinGridCell *c = cellAt(column, row))
        c->setText(text);
}

void SkinGridView::setCellAlignment(int column, int row, int alignment)
{
    if (SkinGridCell *c = cellAt(column, row))
        c->setAlignment(alignment);
}

void SkinGridView::setCellBackgroundColor(int column, int row, const QColor &color)
{
    if (SkinGridCell *c = cellAt(column, row))
        c->setBackgroundColor(color);
}

void SkinGridView::setCellDragEnabled(int column, int row, bool enabled)
{
    if (SkinGridCell *c = cellAt(column, row))
        c->setDragEnabled(enabled);
}

void SkinGridView::setCellDropEnabled(int column, int row, bool enabled)
{
    if (SkinGridCell *c = cellAt(column, row))
        c->setDropEnabled(enabled);
}

void SkinGridView::setCellUserText(int column, int row, const QString &text)
{
    if (SkinGridCell *c = cellAt(column, row))
        c->setUserText(text);
}

void SkinGridView::setCellData(int column, int row, QObject *data)
{
    if (SkinGridCell *c = cellAt(column, row))
        c->setData(data);
}

void SkinGridView::setCellToolTip(int column, int row, const QString &text)
{
    if (SkinGridCell *c = cellAt(column, row))
        c->setToolTip(text);
}

void SkinGridView::clearCellTexts()
{
    // Only existing cells are touched, and none are made.
    for (SkinGridRow *row : qAsConst(m_rows)) {
        for (SkinGridCell *c : row->cells())
            c->setText(QString());
    }
}

void SkinGridView::clearCell(int column, int row, bool shiftFollowing)
{
    if (!isValidColumn(column) || !isValidRow(row))
        return;
    if (SkinGridCell *c = cell(column, row))
        c->reset();
    if (!shiftFollowing)
        return;
    const int count = cellCount();
    // The shift starts at the cell after the cleared one, in linear order. With 2 columns holding
    // A B / C D, clearing (0, 0) copies B, C and D back one position, and the last reset leaves B
    // C / D and an empty cell. A missing cell resets the one before it, so a gap also moves back.
    for (int index = row * columnCount() + column + 1; index < count; ++index) {
        if (const SkinGridCell *next = cellByIndex(index))
            next->copyTo(cellAtIndex(index - 1));
        else if (SkinGridCell *previous = cellByIndex(index - 1))
            previous->reset();
    }
    // The last cell's content now lives one position earlier, so the cell itself is emptied.
    if (SkinGridCell *last = cellByIndex(count - 1))
        last->reset();
}

int SkinGridView::dragIndex() const
{
    // The current column count is used, so a drag from (2, 1) in 3 columns gives 5.
    return m_dragColumn < 0 || m_dragRow < 0 ? -1 : m_dragRow * columnCount() + m_dragColumn;
}

int SkinGridView::dropIndex() const
{
    return m_dropColumn < 0 || m_dropRow < 0 ? -1 : m_dropRow * columnCount() + m_dropColumn;
}
