/*
 * Paints the material dialog's grid cells: a cell with data gets the selected colour or its own
 * background, then its material's thumbnail stretched over the cell, then a grid-line rectangle on
 * top. The thumbnail is cached on the material and rendered again when the cell's pixel size or
 * the device pixel ratio changes.
 */
#include "materials/sketchmaterialdialoggriditemdelegate.h"

#include "materials/sketchmaterial.h"
#include "model/render/imagehelpers.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"

#include <QImage>
#include <QPainter>

SketchMaterialDialogGridItemDelegate::~SketchMaterialDialogGridItemDelegate() = default;

void SketchMaterialDialogGridItemDelegate::paintCell(QPainter *painter, SkinGridView *view, int column, int row)
{
    const SkinGridCell *cell = view->cell(column, row);
    if (!cell || !cell->data())
        return;
    const QRect r = cellRect(view, column, row);
    // Starts one pixel in at the top left, so the fill leaves those edges to the outline drawn
    // last.
    const QRect inner(QPoint(r.left() + 1, r.top() + 1), r.bottomRight());
    const QColor background = view->cellBackgroundColor(column, row);
    // Selection wins over the background; a fully transparent background fills nothing.
    if (view->selection()->contains(column, row))
        painter->fillRect(inner, view->selectedCellColor());
    else if (background.alpha() > 0)
        painter->fillRect(inner, background);
    paintCellText(painter, view, column, row);
    painter->setPen(view->gridLineColor());
    painter->setBrush(Qt::NoBrush);
    painter->drawRects(&r, 1);
}

void SketchMaterialDialogGridItemDelegate::paintCellText(QPainter *painter, SkinGridView *view, int column,
                                                         int row)
{
    auto *material = qobject_cast<SketchMaterial *>(view->cellData(column, row));
    if (!material)
        return;
    const QRect r = cellRect(view, column, row);
    if (r.isEmpty())
        return;
    const qreal ratio = devicePixelRatioOf(painter);
    const QImage *kept = material->thumbnail();
    // A 120 by 120 cell at ratio 2 needs a 240 by 240 image; a kept one of another size or ratio
    // is dropped and rendered again.
    if (kept && (kept->size() != (QSizeF(r.size()) * ratio).toSize() || kept->devicePixelRatio() != ratio))
        material->setThumbnail(nullptr);
    const QImage *thumbnail = material->thumbnail();
    if (!thumbnail)
        thumbnail = material->updateThumbnail(r.width(), r.height(), ratio);
    if (thumbnail && !thumbnail->isNull())
        painter->drawImage(r, *thumbnail, thumbnail->rect());
}
