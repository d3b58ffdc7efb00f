/*
 * Zooms a view by one step at each left press, and scrolls so that the paper point under the
 * pointer stays where it was. It reports completion on a right release. While it is active, it
 * paints the document's slices through the slice tool.
 */
#include "editor/sketchtoolzoom.h"

#include "editor/sketchdocumentview.h"
#include "skin/windows/skintheme.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>

#include <cmath>

SketchToolZoom::SketchToolZoom(SketchView *view, bool zoomIn)
    : SketchTool(view),
      m_zoomIn(zoomIn)
{
}

void SketchToolZoom::zoomStep(const QPointF &point)
{
    const double zoom = view()->zoom();
    double next;
    // At exactly 1, zooming in takes the coarse step and zooming out the fine
    // one: 1 -> 2, but 1 -> 0.8.
    if (m_zoomIn)
        next = zoom >= 1.0 ? zoom + 1.0 : zoom + 0.2;
    else
        next = zoom > 1.0 ? zoom - 1.0 : zoom - 0.2;
    // Other steps: zooming in, 0.6 -> 0.8 and 2 -> 3; zooming out, 3 -> 2 and 0.8 -> 0.6. The
    // view's setZoom may still clamp the result.
    zoomAt(float(next), point);
}

void SketchToolZoom::zoomAt(float zoom, const QPointF &point)
{
    SketchDocumentView *view = documentView();
    if (!view) {
        SketchTool::view()->setZoom(zoom);
        return;
    }
    // The paper point is read before the zoom changes. Afterwards its new widget position gives
    // the scroll that brings it back under the pointer, truncated toward zero and applied only
    // along axes whose scroll bar is shown.
    const QPointF paper = view->mapToDocument(point);
    view->setZoom(zoom);
    // When the view kept a different zoom, for instance at a limit, the scroll stays as it is.
    if (view->zoom() != zoom)
        return;
    const QPointF shown = view->mapFromDocument(paper);
    if (!view->horizontalScrollBar()->isHidden())
        view->setScrollX(view->scrollX() + int(std::trunc(point.x() - shown.x())), true);
    if (!view->verticalScrollBar()->isHidden())
        view->setScrollY(view->scrollY() + int(std::trunc(point.y() - shown.y())), true);
}

QCursor SketchToolZoom::cursor() const
{
    const QString image = m_zoomIn ? QStringLiteral(":/tools/images/CursorZoomIn.png")
                                   : QStringLiteral(":/tools/images/CursorZoomOut.png");
    return skinCursor(image, 6, 6);
}

void SketchToolZoom::mousePressEvent(QMouseEvent *event)
{
    SketchTool::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        zoomStep(QPointF(qRound(event->localPos().x()), qRound(event->localPos().y())));
}

void SketchToolZoom::mouseReleaseEvent(QMouseEvent *event)
{
    SketchTool::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit completed();
}

void SketchToolZoom::paint(QPainter *painter)
{
    SketchDocumentView *view = documentView();
    if (!view || view->slices().isEmpty())
        return;
    if (SketchTool *sliceTool = view->tools().value(SketchToolTypeSlice))
        sliceTool->paint(painter);
}
