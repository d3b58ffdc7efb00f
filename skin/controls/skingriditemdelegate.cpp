/*
 * Paints a grid view in layers and runs its cell and row drag-and-drop. paint fills the background
 * and draws row strips and cells through paintCells. It then adds the column headers, the row
 * headers, the corner cell, the selection overlay, the scroll-bar corner, the border and the drop
 * indicator, and each later layer paints over the earlier ones. Cell and header text goes through
 * drawCellText, which takes a cached elided QStaticText from laidOutText. startDrag records the
 * drag's origin and drop cell on the view and runs a QDrag. dropCell later validates both ends and
 * rotates a cell or a row into the drop position through moveCell or moveRow.
 */
#include "skin/controls/skingriditemdelegate.h"

#include "model/skinbrush.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skintheme.h"

#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <QTextOption>

namespace {

bool isInside(const SkinGridView *view, int column, int row)
{
    // Header indices (-1) and anything past the ends fail, so headers can never be dragged or
    // dropped.
    return column >= 0 && column < view->columnCount() && row >= 0 && row < view->rowCount();
}

// Top to bottom.
void fillGradient(QPainter *painter, const QRectF &rect, const QColor &top, const QColor &bottom)
{
    SkinBrush(top, bottom, false).fillRect(painter, rect);
}

// The pixels a one-pixel pen outlines the rect with (its right and bottom
// lines fall on x + width and y + height), filled as four strips: the
// painter's line stroker takes tens of microseconds per cell.
void drawOutline(QPainter *painter, const QRect &rect, const QColor &color)
{
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    // Negative sizes draw nothing; a zero height draws only the top line.
    if (w < 0 || h < 0)
        return;
    // Each line is w + 1 wide because the outline covers x to x + w inclusive. For rect (0, 0, 10,
    // 5), the lines lie at rows 0 and 5, and the sides at columns 0 and 10 over rows 1 to 4.
    painter->fillRect(QRect(x, y, w + 1, 1), color);
    if (h == 0)
        return;
    painter->fillRect(QRect(x, y + h, w + 1, 1), color);
    // With h = 1 the top and bottom lines are adjacent, so no side pixels lie between them.
    if (h > 1) {
        painter->fillRect(QRect(x, y + 1, 1, h - 1), color);
        painter->fillRect(QRect(x + w, y + 1, 1, h - 1), color);
    }
}

void fillPolygon(QPainter *painter, const QPolygonF &polygon, const QColor &color)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPolygon(polygon);
}

// The mark of a selected item: a right-angled triangle in the top-right
// corner, larger in roomy cells.
void paintSelectionMark(QPainter *painter, const QRect &cellRect)
{
    if (cellRect.isEmpty())
        return;
    const qreal x = cellRect.x();
    const qreal y = cellRect.y();
    const qreal w = cellRect.width();
    // Cells whose smaller side exceeds 30 get a 15-pixel mark; all other cells get 7 pixels.
    const qreal s = qMin(cellRect.width(), cellRect.height()) > 30 ? 15 : 7;
    fillPolygon(painter, QPolygonF({QPointF(x + w, y + 1), QPointF(x + w, y + 1 + s), QPointF(x + w - s, y + 1)}),
                skinHighlightColor);
}

} // namespace

SkinGridItemDelegate::~SkinGridItemDelegate() = default;

// --- The whole view -------------------------------------------------------------

void SkinGridItemDelegate::paint(QPainter *painter, SkinGridView *view)
{
    const int w = view->width();
    const int h = view->height();
    // Built from corner points, so the fill covers the whole widget from (0, 0) to (w - 1, h - 1).
    painter->fillRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)), view->backgroundColor());
    paintCells(painter, view);

    const int firstColumn = view->firstVisibleColumn();
    const int firstRow = view->firstVisibleRow();
    if (view->isColumnHeaderVisible() && view->columnHeaderHeight() > 0 && view->columnCount() > 0
        && firstColumn >= 0) {
        for (int column = firstColumn; column <= view->lastVisibleColumn(); ++column)
            paintCell(painter, view, column, -1);
    }
    if (view->isRowHeaderVisible()) {
        if (view->rowHeaderWidth() > 0 && view->rowCount() > 0 && firstRow >= 0) {
            for (int row = firstRow; row <= view->lastVisibleRow(); ++row)
                paintCell(painter, view, -1, row);
        }
        // The corner cell (-1, -1) is painted only when both headers are shown and columns exist.
        if (view->isColumnHeaderVisible() && view->columnCount() > 0)
            paintCell(painter, view, -1, -1);
    }
    // The filled style is already painted by paintCell, so only the other styles need an overlay.
    if (view->selectionStyle() != SkinGridSelectionFilled)
        paintSelection(painter, view);

    const QRect corner = view->scrollBarCornerRect();
    if (!corner.isEmpty())
        painter->fillRect(corner, skinPanelColor);
    if (view->isBorderVisible())
        drawOutline(painter, QRect(QPoint(0, 0), QPoint(w - 2, h - 2)), skinBorderColor);
    if (view->isDragging())
        paintDropIndicator(painter, view);
}

void SkinGridItemDelegate::paintCells(QPainter *painter, SkinGridView *view)
{
    const int firstRow = view->firstVisibleRow();
    // With no visible row, even the row backgrounds are skipped.
    if (firstRow < 0)
        return;
    const int lastRow = view->lastVisibleRow();
    // The row strips go down first, so the cells paint over them.
    for (int row = firstRow; row <= lastRow; ++row)
        paintRowBackground(painter, view, row);
    const int firstColumn = view->firstVisibleColumn();
    if (firstColumn < 0)
        return;
    const int lastColumn = view->lastVisibleColumn();
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            paintCell(painter, view, column, row);
    }
}

// --- Cells and headers ----------------------------------------------------------

void SkinGridItemDelegate::paintCell(QPainter *painter, SkinGridView *view, int column, int row)
{
    const QRect cell = cellRect(view, column, row);
    // Cells of zero width or height, such as hidden columns or rows, are skipped.
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    const QRectF rect(cell);
    const SkinGridSelection *selection = view->selection();
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();

    if (column == -1 && row == -1) {
        fillGradient(painter, rect, skinButtonTopColor, skinButtonBottomColor);
        drawOutline(painter, cell, skinButtonBorderColor);
        // The select-all mark.
        fillPolygon(painter,
                    QPolygonF({QPointF(x + w - 4, y + h - 4), QPointF(x + w - 4, y + h - 12),
                               QPointF(x + w - 12, y + h - 4)}),
                    Qt::gray);
        return;
    }
    if (row == -1) {
        const SkinGridColumn *gridColumn = view->columns().at(column);
        // The column header is highlighted only in cell selection mode; the row header has no such
        // mode test.
        if (view->isColumnHeaderHighlight() && selection->containsColumn(column) && view->selectionMode() == SkinGridSelectCells)
            fillGradient(painter, rect, skinSelectionLightColor, skinSelectionColor);
        else
            fillGradient(painter, rect, skinButtonTopColor, skinButtonBottomColor);
        drawOutline(painter, cell, skinButtonBorderColor);
        QString text = gridColumn->headerText();
        drawCellText(painter, view, text, gridColumn->headerAlignment(), rect, skinMenuTextColor);
        return;
    }
    if (column == -1) {
        const SkinGridRow *gridRow = view->rows().at(row);
        if (view->isRowHeaderHighlight() && selection->containsRow(row))
            fillGradient(painter, rect, skinSelectionLightColor, skinSelectionColor);
        else
            painter->fillRect(rect, skinButtonTopColor);
        drawOutline(painter, cell, skinButtonBorderColor);
        QString text = gridRow->text();
        drawCellText(painter, view, text, gridRow->alignment(), rect, skinMenuTextColor);
        return;
    }

    const bool selected = selection->contains(column, row);
    // Fills columns x + 1 to x + w - 1, leaving column x and the outline's column x + w free.
    const QRectF inside(x + 1, y + 1, w - 1, h - 1);
    if (selected && view->selectionStyle() == SkinGridSelectionFilled) {
        painter->fillRect(inside, view->selectedCellColor());
    } else if (!selected) {
        const QColor background = view->cellBackgroundColor(column, row);
        if (background.alpha() > 0)
            painter->fillRect(inside, background);
    }
    paintCellText(painter, view, column, row);
    // Selected cells are always outlined, even with grid lines hidden.
    if (view->isGridLinesVisible() || selected)
        drawOutline(painter, cell, view->gridLineColor());
}

void SkinGridItemDelegate::paintCellText(QPainter *painter, SkinGridView *view, int column, int row)
{
    const SkinGridCell *cell = view->cell(column, row);
    if (!cell)
        return;
    QString text = cell->text();
    drawCellText(painter, view, text, cell->alignment(), cellRect(view, column, row), cell->textColor());
}

void SkinGridItemDelegate::paintRowBackground(QPainter *painter, SkinGridView *view, int row)
{
    if (row < 0 || row >= view->rowCount() || view->columnCount() == 0 || view->firstVisibleColumn() < 0)
        return;
    const SkinGridRow *gridRow = view->rows().at(row);
    // Zero-height rows paint no strip.
    if (gridRow->height() == 0)
        return;
    // The strip runs from the first visible column's left edge to just before the last one's right
    // edge, and over the row's height minus its last pixel.
    const QRect strip(QPoint(view->columns().at(view->firstVisibleColumn())->left(), gridRow->top()),
                      QPoint(view->columns().at(view->lastVisibleColumn())->right() - 1, gridRow->bottom() - 1));
    // A selected row's visible selection colour replaces the row's own background.
    if (view->selection()->containsRow(row) && view->selectionColor().alpha() > 0)
        painter->fillRect(strip, view->selectionColor());
    else if (gridRow->backgroundColor().alpha() > 0)
        painter->fillRect(strip, gridRow->backgroundColor());
}

void SkinGridItemDelegate::paintColumnBackground(QPainter *, SkinGridView *, int)
{
}

// --- Overlays -------------------------------------------------------------------

void SkinGridItemDelegate::paintSelection(QPainter *painter, SkinGridView *view)
{
    const SkinGridSelection *selection = view->selection();
    if (selection->isEmpty())
        return;
    // Clamped so a missing first row or column (-1) does not index the lists. A last index of -1
    // leaves the loops below empty.
    const int firstColumn = qMax(view->firstVisibleColumn(), 0);
    const int lastColumn = view->lastVisibleColumn();
    const int firstRow = qMax(view->firstVisibleRow(), 0);
    const int lastRow = view->lastVisibleRow();

    if (view->selectionStyle() == SkinGridSelectionRange) {
        // An opaque selection colour shows as the rows' strips instead.
        if (view->selectionColor().alpha() != 0)
            return;
        const QRect range = cellRect(view, selection->left(), selection->top())
                                .united(cellRect(view, selection->right(), selection->bottom()));
        if (range.isEmpty())
            return;
        const QPoint cellsOrigin(view->columns().at(firstColumn)->left(), view->rows().at(firstRow)->top());
        painter->save();
        // The clip starts at the cells' origin so the tint and frame never cover the headers.
        painter->setClipRect(QRect(cellsOrigin, QSize(view->width() - cellsOrigin.x(), view->height() - cellsOrigin.y())));
        // The anchor cell stays untinted inside the translucent range.
        const QRegion tinted = QRegion(range).subtracted(
            QRegion(cellRect(view, selection->anchorColumn(), selection->anchorRow())));
        for (const QRect &part : tinted)
            painter->fillRect(part, QColor(198, 214, 239, 150));
        // The 3-pixel pen is centred on the range's edges, so it spreads one pixel to either side
        // of them.
        painter->setPen(QPen(Qt::black, 3));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(range);
        painter->restore();
        return;
    }
    if (view->selectionStyle() != SkinGridSelectionMarked)
        return;
    switch (view->selectionMode()) {
    case SkinGridSelectRows:
        for (int row = firstRow; row <= lastRow; ++row) {
            if (selection->containsRow(row))
                paintSelectionMark(painter, cellRect(view, view->columnCount() - 1, row));
        }
        break;
    case SkinGridSelectColumns:
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (selection->containsColumn(column))
                paintSelectionMark(painter, cellRect(view, column, 0));
        }
        break;
    default:
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                if (selection->contains(column, row))
                    paintSelectionMark(painter, cellRect(view, column, row));
            }
        }
        break;
    }
}

void SkinGridItemDelegate::paintDropIndicator(QPainter *painter, SkinGridView *view)
{
    const int column = view->dropColumn();
    const int row = view->dropRow();
    // The drop target is shown only for a cell inside the grid that accepts drops.
    if (!isInside(view, column, row) || !view->isCellDropEnabled(column, row))
        return;
    QRect target;
    switch (view->selectionMode()) {
    case SkinGridSelectRows:
        target = view->rowRect(row);
        break;
    case SkinGridSelectColumns:
        target = view->columnRect(column);
        break;
    default:
        target = cellRect(view, column, row);
        break;
    }
    if (target.isEmpty())
        return;
    painter->save();
    // Inset by 1 so the outline lies inside the target's edges.
    drawOutline(painter, target.adjusted(1, 1, -1, -1), skinHighlightColor);
    painter->restore();
}

// --- Dragging -------------------------------------------------------------------

QString SkinGridItemDelegate::cellText(SkinGridView *view, int column, int row)
{
    return view->cellText(column, row);
}

QPixmap SkinGridItemDelegate::dragPixmap(SkinGridView *view, int column, int row)
{
    // The canvas is the size of the whole view, so view coordinates from cellRect can be used
    // before cropping.
    QPixmap canvas(view->size());
    if (canvas.isNull())
        return canvas;
    // Transparent so the drag picture shows only the text.
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        paintCellText(&painter, view, column, row);
    }
    return canvas.copy(cellRect(view, column, row));
}

void SkinGridItemDelegate::startDrag(SkinGridView *view, int column, int row, bool emitSignals)
{
    if (!isInside(view, column, row))
        return;
    view->setDragging(true);
    view->setDragColumn(column);
    view->setDragRow(row);
    // The drop position starts at the drag's origin.
    view->setDropColumn(column);
    view->setDropRow(row);
    if (emitSignals)
        emit view->cellDraging();

    auto *drag = new QDrag(view); // deleted by Qt once the drag is over
    auto *data = new QMimeData;
    data->setText(cellText(view, column, row));
    drag->setMimeData(data);
    const QPixmap pixmap = dragPixmap(view, column, row);
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        // The hot spot is the picture's centre, so the pointer holds the cell by its middle.
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    }
    // exec blocks until the drop or the cancel, so cellDraged is emitted only after the drag has
    // finished.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    if (emitSignals)
        emit view->cellDraged();
}

void SkinGridItemDelegate::moveCell(SkinGridView *view, int column, int row)
{
    const int columns = view->columnCount();
    // Cells are indexed row-major: with 4 columns, cell (1, 2) is 2 * 4 + 1 = 9.
    const int from = view->dragRow() * columns + view->dragColumn();
    const int to = row * columns + column;
    if (from == to)
        return;
    SkinGridCell saved(view, -1, -1);
    view->cellAtIndex(from)->copyTo(&saved);
    const int step = from < to ? 1 : -1;
    // Rotates the cells between the two ends by one place. From 2 to 5, cells 3, 4 and 5 move into
    // 2, 3 and 4, and the saved cell 2 lands in 5.
    for (int index = from; index != to; index += step)
        view->cellAtIndex(index + step)->copyTo(view->cellAtIndex(index));
    saved.copyTo(view->cellAtIndex(to));
    // The selection follows the moved cell to its new flat index.
    view->selection()->selectCell(to, false);
}

void SkinGridItemDelegate::moveRow(SkinGridView *view, int row)
{
    const int from = view->dragRow();
    if (from == row)
        return;
    const QList<SkinGridRow *> &rows = view->rows();
    SkinGridRow saved(view);
    rows.at(from)->copyTo(&saved);
    const int step = from < row ? 1 : -1;
    // The same rotation as moveCell, applied to whole rows.
    for (int index = from; index != row; index += step)
        rows.at(index + step)->copyTo(rows.at(index));
    saved.copyTo(rows.at(row));
    view->selection()->selectRow(row, false);
}

void SkinGridItemDelegate::dropCell(SkinGridView *view, int column, int row, bool emitSignals)
{
    const int dragColumn = view->dragColumn();
    const int dragRow = view->dragRow();
    // The lists may have changed since the drag began: both ends must still
    // lie inside the grid.
    const bool allowed = isInside(view, column, row) && isInside(view, dragColumn, dragRow)
        && view->isCellDragEnabled(dragColumn, dragRow) && view->isCellDropEnabled(column, row);
    if (allowed) {
        // In column mode nothing moves, yet cellDroped is still emitted.
        if (view->selectionMode() == SkinGridSelectCells)
            moveCell(view, column, row);
        else if (view->selectionMode() == SkinGridSelectRows)
            moveRow(view, row);
        if (emitSignals)
            emit view->cellDroped();
    }
    // The drag state is cleared whether or not the drop was allowed.
    view->setDragging(false);
    view->setDropColumn(-1);
    view->setDropRow(-1);
    view->update();
}

QRect SkinGridItemDelegate::cellRect(SkinGridView *view, int column, int row)
{
    return view->cellRect(column, row);
}

// --- Helpers --------------------------------------------------------------------

void SkinGridItemDelegate::drawCellText(QPainter *painter, SkinGridView *view, QString &text, int alignment,
                                        QRectF rect, const QColor &color)
{
    // The 4-pixel left padding applies for every alignment.
    rect.setLeft(rect.left() + 4);
    const LaidOutText &laidOut = laidOutText(view, text, alignment, rect);
    // The caller's string is overwritten with the elided text.
    text = laidOut.elided;
    if (text.isEmpty())
        return;
    painter->setPen(color);
    // Setting even the same font makes the painter rebuild its text state.
    if (painter->font() != view->font())
        painter->setFont(view->font());
    // Placed as a one-line layout of the rect would place it.
    const QSizeF size = laidOut.layout.size();
    qreal x = rect.left();
    // Horizontal placement uses the elided text's advance. With left 14, width 96 and an advance
    // of 40, centring gives x = 14 + 28 = 42.
    if (alignment & Qt::AlignRight)
        x = rect.right() - laidOut.advance;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - laidOut.advance) / 2;
    qreal y = rect.top();
    if (alignment & Qt::AlignBottom)
        y = rect.bottom() - size.height();
    else if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - size.height()) / 2;
    painter->drawStaticText(QPointF(x, y), laidOut.layout);
}

const SkinGridItemDelegate::LaidOutText &SkinGridItemDelegate::laidOutText(SkinGridView *view, const QString &text,
                                                                            int alignment, QRectF rect)
{
    const QFont &font = view->font();
    // Alignment is not part of the key because elision ignores it, and only whether the height is
    // positive affects the result. The returned reference holds only until the next call, which
    // may clear the cache.
    const QString key = font.key() + QLatin1Char('\n') + QString::number(int(rect.width())) + QLatin1Char('\n')
                        + QString::number(int(rect.height() > 0)) + QLatin1Char('\n') + text;
    auto found = m_laidOutTexts.constFind(key);
    if (found != m_laidOutTexts.constEnd())
        return *found;
    // Bounded: a long list scrolled through does not keep every text.
    if (m_laidOutTexts.size() >= 4096)
        m_laidOutTexts.clear();
    LaidOutText laidOut;
    laidOut.elided = elideCellText(view, text, alignment, rect);
    laidOut.layout.setText(laidOut.elided);
    laidOut.layout.setTextFormat(Qt::PlainText);
    laidOut.layout.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.layout.prepare(QTransform(), font);
    // The advance drives horizontal alignment in drawCellText.
    laidOut.advance = QFontMetricsF(font).horizontalAdvance(laidOut.elided);
    return *m_laidOutTexts.insert(key, laidOut);
}

QString SkinGridItemDelegate::elideCellText(SkinGridView *view, const QString &text, int, QRectF rect)
{
    // Texts under 4 characters are never elided, even in an empty rect.
    if (text.length() < 4)
        return text;
    if (rect.width() <= 0 || rect.height() <= 0)
        return QString();
    // Elided to the rect's width truncated to whole pixels.
    return QFontMetrics(view->font()).elidedText(text, Qt::ElideRight, int(rect.width()));
}

void SkinGridItemDelegate::drawPixmapCentered(QPainter *painter, QRectF rect, const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    // Centred at its size on the page: an "@2x" picture takes half its pixels.
    const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatioF();
    // Half the leftover space on each side centres the picture; any overflow is split equally past
    // both edges.
    painter->drawPixmap(QPointF(rect.x() + (rect.width() - size.width()) * 0.5,
                                rect.y() + (rect.height() - size.height()) * 0.5),
                        pixmap);
}
