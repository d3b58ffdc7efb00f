/*
 * Paints each material cell in layers: the base delegate's cell, then a translucent name strip
 * with a border line, then a green corner triangle for imported materials. paintCellText renders
 * the thumbnail and caches it on the material. dropCell checks the drop's target and origin
 * against the view's item count before the base moves anything.
 */
#include "materials/sketchmaterialgriditemdelegate.h"

#include "materials/sketchmaterial.h"
#include "model/render/imagehelpers.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skintheme.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

// The name strip's height along the bottom of a cell.
const int NameStripHeight = 18;
// White at alpha 180 of 255, so the thumbnail shows faintly through the strip.
const QColor NameStripColor(255, 255, 255, 180);

// Cells are counted row by row: in a 3-column view, column 1 of row 2 is index 7.
int linearIndex(const SkinGridView *view, int column, int row)
{
    return row * view->columnCount() + column;
}

// A negative column or row, as a drop outside the grid gives, counts as outside.
bool isInside(const SkinGridView *view, int column, int row)
{
    return column >= 0 && column < view->columnCount() && row >= 0 && row < view->rowCount();
}

} // namespace

SketchMaterialGridItemDelegate::~SketchMaterialGridItemDelegate() = default;

SketchMaterial *SketchMaterialGridItemDelegate::materialAt(const SkinGridView *view, int column, int row)
{
    // Null when the cell holds no data or data that is no material.
    return qobject_cast<SketchMaterial *>(view->cellData(column, row));
}

void SketchMaterialGridItemDelegate::paintCell(QPainter *painter, SkinGridView *view, int column, int row)
{
    // The base cell is painted first, so the strip and the mark lie over it.
    SkinGridItemDelegate::paintCell(painter, view, column, row);
    const SkinGridCell *cell = view->cell(column, row);
    if (!cell || !cell->data())
        return;
    const QRect rect = cellRect(view, column, row);
    const int left = rect.left();
    const int right = rect.right();
    const int bottom = rect.bottom();
    QString text = cell->text();
    if (!text.isEmpty()) {
        // The bottom 18 pixels, one pixel in from the side edges; for a cell from y 0 to 99 the
        // strip spans y 82 to 99.
        const QRect strip(QPoint(left + 1, bottom - NameStripHeight + 1), QPoint(right - 1, bottom));
        painter->fillRect(strip, NameStripColor);
        // A one-pixel line in the skin's border colour along the strip's top row.
        painter->fillRect(QRect(QPoint(left + 1, strip.top()), QPoint(right, strip.top())), skinBorderColor);
        drawCellText(painter, view, text, Qt::AlignCenter, QRectF(strip), Qt::black);
    }
    const SketchMaterial *material = qobject_cast<const SketchMaterial *>(cell->data());
    if (material && material->isImported()) {
        // save and restore keep the pen and brush changes from reaching later cells.
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::green);
        // A right triangle with 11-pixel legs in the bottom-right corner, reaching one pixel past
        // the cell's right and bottom edges.
        painter->drawPolygon(
            QPolygon({QPoint(right + 1, bottom - 10), QPoint(right - 10, bottom + 1), QPoint(right + 1, bottom + 1)}));
        painter->restore();
    }
}

void SketchMaterialGridItemDelegate::paintCellText(QPainter *painter, SkinGridView *view, int column, int row)
{
    SketchMaterial *material = materialAt(view, column, row);
    if (!material)
        return;
    const QRect rect = cellRect(view, column, row);
    if (rect.isEmpty())
        return;
    // Cells follow the panel's width, and the window the screen's device
    // pixel ratio: a thumbnail of other pixels is stale.
    const qreal ratio = devicePixelRatioOf(painter);
    const QImage *kept = material->thumbnail();
    // A 100 by 100 cell at ratio 1.5 needs a 150 by 150 image; a kept one of another size or ratio
    // is dropped.
    if (kept && (kept->size() != (QSizeF(rect.size()) * ratio).toSize() || kept->devicePixelRatio() != ratio))
        material->setThumbnail(nullptr);
    const QImage *thumbnail = material->thumbnail();
    if (!thumbnail)
        thumbnail = material->updateThumbnail(rect.width(), rect.height(), ratio);
    if (thumbnail && !thumbnail->isNull())
        painter->drawImage(rect.topLeft(), *thumbnail);
}

QString SketchMaterialGridItemDelegate::cellText(SkinGridView *view, int column, int row)
{
    const SketchMaterial *material = materialAt(view, column, row);
    return material ? material->dragText() : QString();
}

void SketchMaterialGridItemDelegate::dropCell(SkinGridView *view, int column, int row, bool emitSignals)
{
    const int items = view->itemCount();
    // With 7 items in 3 columns, column 2 of row 2 is index 8: a drop there is refused, and so is
    // a drag begun there.
    const bool pastTarget = isInside(view, column, row) && linearIndex(view, column, row) >= items;
    const bool pastOrigin = isInside(view, view->dragColumn(), view->dragRow())
        && linearIndex(view, view->dragColumn(), view->dragRow()) >= items;
    if (pastTarget || pastOrigin) {
        // Outside the grid the base moves nothing and only ends the drag.
        SkinGridItemDelegate::dropCell(view, -1, -1, emitSignals);
        return;
    }
    // Both cells hold items, so the base makes the move.
    SkinGridItemDelegate::dropCell(view, column, row, emitSignals);
}
