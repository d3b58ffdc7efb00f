/*
 * Paints each catalogue card. The card is white, inset 8 px in its cell and outlined in the grid
 * line colour, and it holds a gray preview area with the material's thumbnail, a hover veil, and
 * the name and price along the bottom. paintCell fills the card, hands the contents to
 * paintCellText, and draws the border last. The rect helpers derive every part from the cell rect.
 */
#include "materials/sketchmateriallistviewgriditemdelegate.h"

#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialfile.h"
#include "materials/sketchmateriallistview.h"
#include "model/render/imagehelpers.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridview.h"

#include <QImage>
#include <QPainter>

namespace {

const QColor PreviewColor(128, 128, 128);
const QColor HoverVeilColor(98, 98, 98, 120);
const QColor PressedVeilColor(98, 98, 98, 220);

SketchMaterialFile *fileAt(const SkinGridView *view, int column, int row)
{
    return qobject_cast<SketchMaterialFile *>(view->cellData(column, row));
}

} // namespace

SketchMaterialListViewGridItemDelegate::~SketchMaterialListViewGridItemDelegate() = default;

QRect SketchMaterialListViewGridItemDelegate::cardRect(const QRect &r)
{
    // For a 120 by 150 cell at (0,0), right is 119 and bottom is 149, so the card spans (8,8) to
    // (111,141).
    return QRect(QPoint(r.left() + 8, r.top() + 8), QPoint(r.right() - 8, r.bottom() - 8));
}

QRect SketchMaterialListViewGridItemDelegate::previewRect(const QRect &r)
{
    // For the same cell, the preview spans (16,16) to (103,121): 88 by 106 pixels.
    return QRect(QPoint(r.left() + 16, r.top() + 16), QPoint(r.right() - 16, r.bottom() - 28));
}

QRectF SketchMaterialListViewGridItemDelegate::nameRect(const QRect &r)
{
    // This starts at y 121, runs 20 high and is as wide as the preview (88). The price rect, from
    // x 63 to 102, overlaps its right part.
    return QRectF(r.left() + 16, r.bottom() - 28, previewRect(r).width(), 20);
}

QRectF SketchMaterialListViewGridItemDelegate::priceRect(const QRect &r)
{
    return QRectF(r.right() - 56, r.bottom() - 28, 40, 20);
}

void SketchMaterialListViewGridItemDelegate::paintCell(QPainter *painter, SkinGridView *view, int column, int row)
{
    const SkinGridCell *cell = view->cell(column, row);
    // Cells past the last card draw nothing, so the grid background shows.
    if (!cell || !cell->data())
        return;
    const QRect card = cardRect(cellRect(view, column, row));
    painter->fillRect(card, Qt::white);
    paintCellText(painter, view, column, row);
    painter->setPen(view->gridLineColor());
    painter->setBrush(Qt::NoBrush);
    // The border is drawn after the contents so nothing paints over it.
    painter->drawRects(&card, 1);
}

void SketchMaterialListViewGridItemDelegate::paintCellText(QPainter *painter, SkinGridView *view, int column,
                                                           int row)
{
    SketchMaterialFile *file = fileAt(view, column, row);
    // A file without materials gets only the white card and its border, with no name or price.
    if (!file || file->materials().isEmpty())
        return;
    SketchMaterial *preview = file->materials().first();
    const QRect r = cellRect(view, column, row);
    const QRect area = previewRect(r);
    painter->fillRect(area, PreviewColor);

    const qreal ratio = devicePixelRatioOf(painter);
    const QImage *kept = preview->thumbnail();
    // A kept thumbnail is used only if it matches the area in device pixels. An 88 by 106 area at
    // ratio 2 needs 176 by 212, so any other size or ratio drops it and it is made again.
    if (kept && (kept->size() != (QSizeF(area.size()) * ratio).toSize() || kept->devicePixelRatio() != ratio))
        preview->setThumbnail(nullptr);
    const QImage *thumbnail = preview->thumbnail();
    if (!thumbnail)
        thumbnail = preview->updateThumbnail(area.width(), area.height(), ratio);
    if (thumbnail && !thumbnail->isNull())
        painter->drawImage(area, *thumbnail, thumbnail->rect());

    // A veil covers the hovered card's preview and is darker while the mouse is pressed.
    if (column == view->hoverColumn() && row == view->hoverRow())
        painter->fillRect(area, view->isMousePressed() ? PressedVeilColor : HoverVeilColor);
    painter->setPen(view->gridLineColor());
    painter->setBrush(Qt::NoBrush);
    painter->drawRects(&area, 1);

    QString name = file->name();
    drawCellText(painter, view, name, Qt::AlignLeft | Qt::AlignVCenter, nameRect(r), Qt::black);
    QString price = SketchMaterialListView::priceText(file);
    drawCellText(painter, view, price, Qt::AlignRight | Qt::AlignVCenter, priceRect(r), Qt::red);
}
