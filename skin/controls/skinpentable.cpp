/*
 * Implements the grid of sample pens shown in the pen picker's popup. The constructor fills m_pens
 * with widths cycling from 1 to 12, round-capped for the first twelve and square-capped after.
 * m_selectedIndex marks the highlighted sample, -1 for none. Clicks and navigation keys move the
 * selection through selectCell, which emits selectedPenChanged. A double-click, or a press key
 * while a cell is selected, emits selectedPenAccepted instead. cellRect derives every cell from
 * the current size and is shared by hit testing, samples, highlight, grid lines and focus cell, so
 * they always line up.
 */
#include "skin/controls/skinpentable.h"

#include "skin/controls/skinswatch.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skintheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Samples cover widths 1 to WidthCount before the cap changes.
constexpr int WidthCount = 12;

} // namespace

SkinPenTable::SkinPenTable(QWidget *parent)
    : QWidget(parent)
{
    for (int i = 0; i < CellCount; ++i) {
        // Index 13 gives width 2 with a square cap.
        m_pens[i].setWidth(i % WidthCount + 1);
        m_pens[i].setCapStyle(i < WidthCount ? Qt::RoundCap : Qt::SquareCap);
    }
    setFocusPolicy(Qt::TabFocus);
}

QPen SkinPenTable::selectedPen() const
{
    // Callers wanting to know whether anything is selected check selectedIndex first, since this
    // default pen is also a valid pen.
    if (m_selectedIndex < 0)
        return QPen();
    return m_pens[m_selectedIndex];
}

void SkinPenTable::setSelectedPen(const QPen &pen)
{
    // Reset first, so a pen with no match, such as width 15 or a flat cap, leaves nothing
    // selected.
    m_selectedIndex = -1;
    for (int i = 0; i < CellCount; ++i) {
        // Only cap and integer width are compared; colour and other properties are ignored, and
        // the first match wins.
        if (m_pens[i].capStyle() == pen.capStyle() && m_pens[i].width() == pen.width()) {
            m_selectedIndex = i;
            return;
        }
    }
}

QRectF SkinPenTable::cellRect(int index) const
{
    const int right = width() - 1;
    const int bottom = height() - 1;
    // The columns are whole pixels wide, the rows are not.
    const float cellWidth = float(right / ColumnCount);
    // Rows are a quarter of `bottom` each: a bottom of 117 gives rows 29.25 high.
    const float cellHeight = float(bottom * 0.25);
    const int column = index % ColumnCount;
    const int row = index / ColumnCount;
    // The last column and row stretch to `right` and `bottom`, so the grid ends flush with the
    // widget.
    const float w = column == ColumnCount - 1 ? right - (ColumnCount - 1) * cellWidth : cellWidth;
    const float h = row == RowCount - 1 ? bottom - (RowCount - 1) * cellHeight : cellHeight;
    return QRectF(cellWidth * column, cellHeight * row, w, h);
}

int SkinPenTable::cellAt(int x, int y) const
{
    for (int i = 0; i < CellCount; ++i) {
        const QRectF rect = cellRect(i);
        // Edges are inclusive, so a point on a shared border goes to the lower index, the first
        // one found.
        if (x >= rect.left() && x <= rect.right() && y >= rect.top() && y <= rect.bottom())
            return i;
    }
    // A point outside every cell gives -1, which the callers ignore.
    return -1;
}

int SkinPenTable::cellAtEvent(const QMouseEvent *event) const
{
    // The event position is rounded to the nearest whole pixel before the lookup.
    return cellAt(qRound(event->localPos().x()), qRound(event->localPos().y()));
}

void SkinPenTable::mousePressEvent(QMouseEvent *event)
{
    const int index = cellAtEvent(event);
    // Pressing the selected cell again still emits selectedPenChanged.
    if (index >= 0)
        selectCell(index);
}

void SkinPenTable::selectCell(int index)
{
    // The index must be in range, as the callers ensure.
    m_selectedIndex = index;
    update();
    emit selectedPenChanged(m_pens[index]);
    emit selectedPenChanged();
}

void SkinPenTable::keyPressEvent(QKeyEvent *event)
{
    // A non-negative result is the cell a navigation key leads to.
    const int index = skinTableCellAfterKey(event, m_selectedIndex, ColumnCount, CellCount);
    if (index >= 0) {
        // Staying on the same cell emits nothing, but the key is still consumed.
        if (index != m_selectedIndex)
            selectCell(index);
        event->accept();
    } else if (isSkinPressKey(event) && m_selectedIndex >= 0) {
        emit selectedPenAccepted(m_pens[m_selectedIndex]);
        emit selectedPenAccepted();
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SkinPenTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press before a double-click has already selected this cell, so the accepted pen is also
    // the highlighted one.
    const int index = cellAtEvent(event);
    if (index < 0)
        return;
    emit selectedPenAccepted(m_pens[index]);
    emit selectedPenAccepted();
}

void SkinPenTable::paintSample(QPainter *painter, int index) const
{
    const QRectF cell = cellRect(index);
    const QPen &pen = m_pens[index];
    const int w = pen.width();
    const qreal half = w * 0.5;
    const QPointF centre = cell.center();
    painter->setRenderHint(QPainter::Antialiasing, w != 1);
    // A 1 px circle is a pixel; filled as an ellipse it may cover no pixel
    // centre at all and vanish.
    if (pen.capStyle() == Qt::RoundCap && w > 1) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        painter->drawEllipse(QRectF(centre.x() - half, centre.y() - half, w, w));
    } else {
        // Truncated to whole pixels: width 1 centred at (20.5, 15) fills (20, 14, 1, 1).
        painter->fillRect(QRect(int(centre.x() - half), int(centre.y() - half), w, w), Qt::black);
    }
    painter->setPen(Qt::black);
    painter->drawText(cell, Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom,
                      QStringLiteral("%1px").arg(w));
}

void SkinPenTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame(QPoint(0, 0), QPoint(width() - 2, height() - 2));
    painter.fillRect(frame, skinPanelColor);
    // The highlight goes under the samples, which are drawn over it.
    if (m_selectedIndex >= 0)
        painter.fillRect(cellRect(m_selectedIndex), skinHighlightColor);
    for (int i = 0; i < CellCount; ++i)
        paintSample(&painter, i);

    // Samples may have left antialiasing on; grid lines are drawn without it so they stay one
    // pixel wide.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(skinBorderColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    for (int row = 0; row < RowCount - 1; ++row) {
        // Row lines sit on the truncated bottom of each row, column lines on the truncated right
        // edge.
        const int y = int(cellRect(row * ColumnCount).bottom());
        painter.drawLine(0, y, width() - 1, y);
    }
    for (int column = 0; column < ColumnCount - 1; ++column) {
        const int x = int(cellRect(column).right());
        painter.drawLine(x, 0, x, height() - 1);
    }
    if (hasFocus())
        paintSkinFocusCell(painter, m_selectedIndex >= 0 ? cellRect(m_selectedIndex) : QRectF(frame));
}
