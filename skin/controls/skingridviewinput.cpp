// The grid's input: mouse presses, hovering, range stretching and drag
// starts, clicks, the wheel, the keys, hover tool tips, and drops.
#include "skin/controls/skingridview.h"

#include "model/geometry/geometry.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingriditemdelegate.h"
#include "skin/controls/skingridmouseevent.h"
#include "skin/controls/skingridselection.h"
#include "skin/windows/dropanswer.h"
#include "skin/windows/screenplacement.h"
#include "skin/windows/skinpainting.h"

#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// A drag starts once the mouse is this far from where it was pressed.
const float DragStartDistance = 2.0f;

} // namespace

void SkinGridView::paintEvent(QPaintEvent *)
{
    // Without a delegate nothing is painted, the focus frame included.
    if (!m_itemDelegate)
        return;
    QPainter painter(this);
    m_itemDelegate->paint(&painter, this);
    // Where the arrows act: the selection, or the whole view without one.
    if (hasFocus()) {
        const QRect selected = m_selection->rect();
        // The fallback frame sits inside the widget's edge. For a 100x50 widget, rect() spans
        // (0,0)-(99,49) and the adjusted frame spans (1,1)-(97,47).
        paintSkinFocusFrame(painter, selected.isEmpty() ? rect().adjusted(1, 1, -2, -2) : selected);
    }
}

// --- Presses ------------------------------------------------------------------

void SkinGridView::popUpContextMenu(const QPoint &globalPos)
{
    popupMenuInScreen(m_contextMenu, globalPos);
}

// Column or row -1 is a header, and both -1 is the corner. A -2 from the hit tests matches no
// case, so a press beside the cells selects nothing. With multi-selection, Shift extends and the
// corner selects all. Otherwise headers select only in the matching selection mode, modifiers are
// ignored and the corner does nothing.
void SkinGridView::selectOnPress(int column, int row, Qt::KeyboardModifiers modifiers)
{
    const bool onCell = column >= 0 && row >= 0;
    const bool onRowHeader = column == -1 && row >= 0;
    const bool onColumnHeader = column >= 0 && row == -1;
    if (m_multiSelection) {
        const bool extend = modifiers & Qt::ShiftModifier;
        if (column == -1 && row == -1)
            m_selection->selectAll();
        else if (onRowHeader)
            m_selection->selectRow(row, extend);
        else if (onColumnHeader)
            m_selection->selectColumn(column, extend);
        else if (onCell)
            selectByMode(column, row, extend);
        return;
    }
    if (onRowHeader && m_selectionMode == SkinGridSelectRows)
        m_selection->selectRow(row, false);
    else if (onColumnHeader && m_selectionMode == SkinGridSelectColumns)
        m_selection->selectColumn(column, false);
    else if (onCell)
        selectByMode(column, row, false);
}

void SkinGridView::mousePressEvent(QMouseEvent *event)
{
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    // Press state is reset before any early return. A press on the bar corner, or one a receiver
    // handles, therefore leaves m_pressTracked false, and no drag can start from it.
    m_mousePressed = true;
    m_pressPosition = event->localPos().toPoint();
    m_dragging = false;
    m_pressTracked = false;
    if (scrollBarCornerRect().contains(m_pressPosition))
        return;

    const int column = columnAt(m_pressPosition.x());
    const int row = rowAt(m_pressPosition.y());
    const bool rightButton = event->button() == Qt::RightButton;
    {
        // A receiver can take the press over by marking it handled. The grid then skips its own
        // selection and only repaints. A right press still opens the menu unless the receiver
        // suppressed it.
        SkinGridMouseEvent pressing(*event, column, row);
        emit cellMousePressing(&pressing);
        if (pressing.isHandled()) {
            update();
            if (rightButton && m_contextMenu && !pressing.isContextMenuSuppressed())
                popUpContextMenu(event->globalPos());
            return;
        }
    }

    // Recorded only for presses the grid handles itself; startDragOnMove drags from this cell.
    m_pressColumn = column;
    m_pressRow = row;
    m_pressTracked = true;
    // A right press moves the selection only when m_rightClickSelects is set and the grid is not
    // multi-selecting, so a right click on a range keeps the range for the menu.
    if (event->button() == Qt::LeftButton || (rightButton && m_rightClickSelects && !m_multiSelection)) {
        // An open edit is committed before the selection moves away from its cell.
        closeCellEditor(true);
        selectOnPress(column, row, event->modifiers());
    }
    update();

    // Emitted after the selection changed, so receivers see the new one; the menu opens last.
    SkinGridMouseEvent pressed(*event, column, row);
    emit cellMousePressed(&pressed);
    if (rightButton && m_contextMenu)
        popUpContextMenu(event->globalPos());
}

// --- Moves ----------------------------------------------------------------------

void SkinGridView::hoverTo(int column, int row)
{
    // The same cell again sends no signals, so moving within a cell stays quiet.
    if (column == m_hoverColumn && row == m_hoverRow)
        return;
    // The old cell is looked up before the members change. cell() may give null, so enter and
    // leave go out only for real cells, while hoverCellChanged is sent with either side possibly
    // null.
    SkinGridCell *previous = cell(m_hoverColumn, m_hoverRow);
    m_hoverColumn = column;
    m_hoverRow = row;
    if (previous)
        emit cellMouseLeave(previous);
    SkinGridCell *current = cell(column, row);
    if (current)
        emit cellMouseEnter(current);
    emit hoverCellChanged(previous, current);
    // Each change of cell prepares that cell's tip afresh.
    prepareTooltip(column, row);
}

void SkinGridView::startDragOnMove(const QPoint &pos)
{
    // A press a receiver handled left pressColumn/pressRow at an earlier
    // press: no drag may start from there.
    if (!m_pressTracked || m_dragging || !m_dragEnabled || m_selection->isEmpty())
        return;
    if (!isCellDragEnabled(m_pressColumn, m_pressRow))
        return;
    // Within DragStartDistance (2) pixels of the press point no drag begins; at 3 pixels away one
    // may.
    if (pointDistance(m_pressPosition, pos) <= DragStartDistance)
        return;
    if (m_itemDelegate)
        m_itemDelegate->startDrag(this, m_pressColumn, m_pressRow, true);
}

void SkinGridView::stretchRangeTo(const QPoint &pos)
{
    // A select-all range has nothing to stretch.
    if (m_selection->isAll())
        return;
    // Any negative hit result, header (-1) or outside (-2), is taken as column or row 0, so
    // dragging onto a header stretches to the first cell.
    const int column = qMax(columnAt(pos.x()), 0);
    const int row = qMax(rowAt(pos.y()), 0);
    if (column == m_selection->currentColumn() && row == m_selection->currentRow())
        return;
    // A range of whole rows keeps its columns, and one of whole columns keeps its rows; only the
    // free axis follows the pointer.
    const bool wholeRows = m_selection->spansAllColumns();
    const bool wholeColumns = m_selection->spansAllRows();
    if (!wholeRows)
        m_selection->setCurrentColumn(column);
    if (!wholeColumns)
        m_selection->setCurrentRow(row);
    update();
}

void SkinGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    // With no button held, a move only tracks hover, and held buttons without the left one do
    // nothing. A left drag stretches the range when multi-selecting and otherwise may start a
    // drag, so multi-selection grids never start drags here.
    if (event->buttons() == Qt::NoButton)
        hoverTo(columnAt(pos.x()), rowAt(pos.y()));
    else if (!(event->buttons() & Qt::LeftButton))
        return;
    else if (m_multiSelection)
        stretchRangeTo(pos);
    else
        startDragOnMove(pos);
}

// --- Release, double click, wheel, keys --------------------------------------------

void SkinGridView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    m_mousePressed = false;
    const QPoint pos = event->localPos().toPoint();
    // The click goes to the cell under the release point, not the press point, and only for the
    // left button outside the bar corner.
    if (event->button() == Qt::LeftButton && !scrollBarCornerRect().contains(pos)) {
        if (SkinGridCell *c = cell(columnAt(pos.x()), rowAt(pos.y())))
            emit cellClicked(c);
    }
    update();
}

void SkinGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    if (event->button() != Qt::LeftButton || scrollBarCornerRect().contains(pos))
        return;
    // Editing opens on the cell under the pointer, body cells only. Without editing, the signal
    // names the selection's anchor, whatever was double-clicked.
    if (m_editOnDoubleClick) {
        const int column = columnAt(pos.x());
        const int row = rowAt(pos.y());
        if (column >= 0 && row >= 0)
            editCell(column, row);
    } else if (SkinGridCell *anchor = m_selection->anchorCell()) {
        emit cellDoubleClicked(anchor);
    }
}

void SkinGridView::wheelEvent(QWheelEvent *event)
{
    QWidget::wheelEvent(event);
    const QPoint angle = event->angleDelta();
    // A vertical turn wins; a sideways turn is used only when there is no vertical one.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Touch pads open and close their scrolls with events that turn nothing.
    if (delta == 0)
        return;
    QScrollBar *bar = nullptr;
    // The vertical bar takes the wheel whenever it shows, so a sideways turn scrolls rows too. The
    // horizontal bar is used only while the vertical one is hidden.
    if (!m_verticalScrollBar->isHidden())
        bar = m_verticalScrollBar;
    else if (!m_horizontalScrollBar->isHidden())
        bar = m_horizontalScrollBar;
    if (!bar)
        return;
    // Each event moves a whole page however far the wheel turned. A positive delta lowers the
    // value toward the first column or row. The bars' values are first visible indices, so
    // pageStep counts rows or columns.
    bar->setValue(bar->value() + (delta > 0 ? -bar->pageStep() : bar->pageStep()));
    event->accept();
}

void SkinGridView::keyPressEvent(QKeyEvent *event)
{
    // The base handler leaves the event ignored. Only the keys handled below accept it, so other
    // keys reach the parent.
    QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape is accepted only when it discards an open edit; otherwise it stays ignored for
        // the window around the grid.
        if (cellEditor() && !cellEditor()->isHidden()) {
            closeCellEditor(false);
            event->accept();
        }
        return;
    case Qt::Key_Left:
        moveLeft();
        break;
    case Qt::Key_Right:
        moveRight();
        break;
    case Qt::Key_Up:
        moveUp();
        break;
    case Qt::Key_Down:
        moveDown();
        break;
    default:
        return;
    }
    event->accept();
}

void SkinGridView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    autoHideTooltip();
}

void SkinGridView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show re-runs the whole layout, because bar visibility and shared column widths depend on the
    // widget size.
    updateLayout(true);
}

void SkinGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // As on show, the column widths and the bars follow the new size.
    updateLayout(true);
}

// --- Tool tips ------------------------------------------------------------------

void SkinGridView::prepareTooltip(int column, int row)
{
    // Cleared first, so a tip prepared for an earlier cell can never show for this one.
    m_hoverToolTip.clear();
    // Moving on from a cell whose tip shows only takes the tip away.
    if (QToolTip::isVisible()) {
        autoHideTooltip();
        return;
    }
    // An explicit tip wins. Otherwise the full text is offered only when the shown text was
    // elided, that is, when its length differs from the full text's.
    QString text = cellToolTip(column, row);
    if (text.isEmpty()) {
        const QString full = cellText(column, row);
        // A tip guesses rich text from the first tag: a name that holds
        // one is escaped into rich text that shows it as it is.
        if (elidedCellText(column, row).length() != full.length())
            text = Qt::mightBeRichText(full) ? Qt::convertFromPlainText(full, Qt::WhiteSpacePre) : full;
    }
    if (text.isEmpty()) {
        autoHideTooltip();
        return;
    }
    // Kept for autoShowTooltip, which shows nothing while this is empty.
    m_hoverToolTip = text;
    m_showTooltipTimer->start();
}

void SkinGridView::autoShowTooltip()
{
    // Does nothing while a tip is up or none is pending; a tip it shows starts the hide timer.
    if (QToolTip::isVisible() || m_hoverToolTip.isEmpty())
        return;
    // Shown at the cursor's current screen position, not where the hover began.
    QToolTip::showText(QCursor::pos(), m_hoverToolTip, this);
    m_hideTooltipTimer->start();
}

void SkinGridView::autoHideTooltip()
{
    // Stopping both timers and clearing the text leaves nothing pending to show.
    m_showTooltipTimer->stop();
    m_hideTooltipTimer->stop();
    m_hoverToolTip.clear();
    if (QToolTip::isVisible())
        QToolTip::hideText();
}

// --- Drops ------------------------------------------------------------------------

bool SkinGridView::isOwnDrag(const QDropEvent *event) const
{
    // A drag of this grid that ended elsewhere leaves the flag set until the
    // next press: only the source tells a later drop from outside apart.
    return m_dragging && event->source() == this;
}

bool SkinGridView::takesOutsideDrops() const
{
    // Any connection to gridDroped counts as the owner taking outside drops; with none, outside
    // text is refused.
    return isSignalConnected(QMetaMethod::fromSignal(&SkinGridView::gridDroped));
}

bool SkinGridView::takeDrag(QDragMoveEvent *event)
{
    // Text is all a grid takes. Its own cells move; what comes from
    // elsewhere (another grid, another program) only an owner that takes
    // such drops can use, and only as a copy.
    const bool text = event->mimeData() && event->mimeData()->hasText();
    // QDragEnterEvent derives from QDragMoveEvent, so enter and move share this test. Data without
    // text is refused whoever sends it.
    if (text && (isOwnDrag(event) || takesOutsideDrops()))
        return acceptDragAsCopy(event, this);
    refuseDrag(event);
    return false;
}

void SkinGridView::dragEnterEvent(QDragEnterEvent *event)
{
    takeDrag(event);
}

void SkinGridView::dragMoveEvent(QDragMoveEvent *event)
{
    // A refused drag does not move the drop mark.
    if (!takeDrag(event))
        return;
    const QPoint pos = event->pos();
    const int column = columnAt(pos.x());
    const int row = rowAt(pos.y());
    // Repaints only when the drop target changes cell. The target is kept as it comes, so it can
    // be a header (-1) or nothing (-2).
    if (column == m_dropColumn && row == m_dropRow)
        return;
    m_dropColumn = column;
    m_dropRow = row;
    update();
}

void SkinGridView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    // Only the grid's own drag resets the drop target and tells receivers it left.
    if (!m_dragging)
        return;
    m_dropColumn = -1;
    m_dropRow = -1;
    emit cellDragLeave();
    update();
}

void SkinGridView::dropEvent(QDropEvent *event)
{
    QWidget::dropEvent(event);
    // An own drag drops on the cell the last drag move recorded, not at the event's position. It
    // returns before the reset at the end, which only outside drops reach.
    if (isOwnDrag(event)) {
        if (m_itemDelegate && isCellDropEnabled(m_dropColumn, m_dropRow)) {
            acceptDragAsCopy(event, this);
            m_itemDelegate->dropCell(this, m_dropColumn, m_dropRow, true);
        } else {
            refuseDrag(event);
        }
        return;
    }
    // Whatever the owner takes of data from elsewhere, it takes a copy.
    emit gridDroped(event);
    if (event->isAccepted())
        acceptDragAsCopy(event, this);
    else
        refuseDrag(event);
    // Drag state and the drop mark are cleared after an outside drop, whether it was taken or
    // refused.
    m_dragging = false;
    m_dropColumn = -1;
    m_dropRow = -1;
    update();
}
