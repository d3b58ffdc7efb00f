/*
 * Paints the frame cells of a grid view and supplies their drag text. Both work through
 * materialAt(), which turns a cell's data into a SketchMaterial, or null for an empty cell or one
 * holding other data. Painting fills unselected cells white and draws the material's thumbnail
 * stretched over the cell. The thumbnail is rebuilt when it is missing or was made for another
 * device pixel ratio.
 */
#include "app/sketchframegriditemdelegate.h"

#include "materials/sketchmaterial.h"
#include "model/render/imagehelpers.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridview.h"

#include <QImage>
#include <QPainter>

SketchFrameGridItemDelegate::~SketchFrameGridItemDelegate() = default;

SketchMaterial *SketchFrameGridItemDelegate::materialAt(const SkinGridView *view, int column, int row)
{
    const SkinGridCell *cell = view->cell(column, row);
    // A missing cell and data that is not a material both give null.
    return cell ? qobject_cast<SketchMaterial *>(cell->data()) : nullptr;
}

void SketchFrameGridItemDelegate::paintCellText(QPainter *painter, SkinGridView *view, int column, int row)
{
    SketchMaterial *material = materialAt(view, column, row);
    if (!material)
        return;
    const SkinGridCell *cell = view->cell(column, row);
    const QRect rect = cell->rect();
    // A selected cell keeps whatever the view painted beneath it.
    if (!cell->isSelected())
        painter->fillRect(rect, Qt::white);
    // Made once, at the cell's size on the screen's pixels; again only for
    // a screen of another device pixel ratio.
    const qreal ratio = devicePixelRatioOf(painter);
    const QImage *thumbnail = material->thumbnail();
    if (!thumbnail || thumbnail->devicePixelRatio() != ratio)
        thumbnail = material->updateThumbnail(rect.width(), rect.height(), ratio);
    if (thumbnail && !thumbnail->isNull())
        painter->drawImage(QRectF(rect), *thumbnail, QRectF(thumbnail->rect()));
}

QString SketchFrameGridItemDelegate::cellText(SkinGridView *view, int column, int row)
{
    const SketchMaterial *material = materialAt(view, column, row);
    return material ? material->dragText() : QString();
}
