/*
 * Runs the pen tool: a press inserts a point into the shape under the pointer, and the same drag
 * moves that point, with the insertion and the move kept as separate undo steps. The press pushes
 * an update command for the insertion at once, then opens the tool's gesture with a second update
 * command. Moves write the pointer's position, mapped into shape coordinates, onto the point. The
 * release pushes the gesture only if something moved and otherwise takes it back. Between presses,
 * button-less moves track the hovered shape and hit code, which marker() turns into the outline or
 * point marker used by paint() and overlayArea().
 */
#include "editor/sketchtoolpoint.h"

#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "model/geometry/coordinates.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "skin/windows/skintheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Screen half sizes of the hover markers.
constexpr float kPointMarkerHalfSize = 5.5f;
constexpr float kSegmentMarkerHalfSize = 3.0f;

// Hit code of a view position on the shape, or SketchHandleNone without a shape. Codes from
// SketchHandleFirstPoint upward name a point by their offset.
int hitCode(SketchShape *shape, const QPointF &viewPos)
{
    if (!shape)
        return SketchHandleNone;
    const QPointF p = shape->mapFromView(viewPos);
    return shape->hitTest(float(p.x()), float(p.y()));
}

// Positions count as different only beyond 1e-12 in either coordinate, so a release exactly on the
// press position is no move.
bool differs(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) > 1e-12 || qAbs(a.y() - b.y()) > 1e-12;
}

} // namespace

SketchToolPoint::SketchToolPoint(SketchView *view, bool curve)
    : SketchTool(view),
      m_curve(curve)
{
}

SketchToolPoint::~SketchToolPoint() = default;

QCursor SketchToolPoint::cursor() const
{
    const QString image = m_curve ? QStringLiteral(":/tools/images/PenSmooth.png")
                                  : QStringLiteral(":/tools/images/Pen.png");
    return skinCursor(image, 8, 0);
}

void SketchToolPoint::mousePressEvent(QMouseEvent *event)
{
    SketchTool::mousePressEvent(event);
    SketchDocumentView *view = documentView();
    if (!view)
        return;
    // A press while a drag is still open (a second button) ends that drag
    // without recording it.
    takeBackGesture();
    // Cleared before any early return, so a press that misses leaves no earlier point for a later
    // drag to move.
    m_draggedPoint = nullptr;
    view->clearSelection();

    const QPointF pos = roundedPos(event->localPos());
    // Kept even when nothing gets inserted; the release reads it to choose between pushing and
    // taking back the gesture.
    m_pressedShape = view->shapeAt(float(pos.x()), float(pos.y()));
    SketchShape *shape = m_pressedShape;
    if (!shape)
        return;
    const QPointF p = shape->mapFromView(pos);
    const int code = shape->hitTest(float(p.x()), float(p.y()));
    // The active handle takes whatever code came back. Only a code above SketchHandleNone selects
    // the shape.
    shape->setActiveHandle(code);
    if (code > SketchHandleNone)
        shape->setSelected(true);
    if (!shape->hasEditablePoints())
        return;

    // Created before insertPoint changes the shape, and kept only if a point comes back.
    auto *insertion = new SketchCommandUpdate(view, shape);
    SketchPoint *point = shape->insertPoint(float(p.x()), float(p.y()), m_curve);
    if (!point) {
        // Nothing was inserted or converted: the prepared step has nothing
        // to record.
        delete insertion;
        return;
    }
    view->commandManager()->push(insertion, QStringLiteral("insertPoint"));
    // The push may have changed what lies under the pointer.
    clearHover();
    // Remembered for the drag; livePoint() checks before each move that the shape still lists it.
    m_draggedPoint = point;
    // Nothing has moved yet: a release on the spot leaves the inserted
    // point as it is.
    gesture().begin(new SketchCommandUpdate(view, shape), false);
}

bool SketchToolPoint::mouseMoveEvent(QMouseEvent *event)
{
    SketchTool::mouseMoveEvent(event);
    SketchDocumentView *view = documentView();
    if (!view)
        return false;
    const QPointF pos = roundedPos(event->localPos());
    const int previousCode = m_hoverCode;
    m_hoverShape = view->shapeAt(float(pos.x()), float(pos.y()));
    m_hoverCode = hitCode(m_hoverShape, pos);

    // Without a button the move only refreshes the hover. It asks for a repaint when the code
    // changed, and always while the previous code was the outline, whose marker follows the
    // pointer, or above SketchHandleInside.
    if (event->buttons() == Qt::NoButton) {
        return m_hoverCode != previousCode || previousCode == SketchHandleOutline
            || previousCode > SketchHandleInside;
    }
    if (event->buttons() == Qt::LeftButton) {
        SketchShape *shape = m_pressedShape;
        // Null once the dragged point has left the shape's list, so a drag after its removal moves
        // nothing.
        SketchPoint *point = livePoint();
        if (shape && point) {
            const QPointF target = shape->mapFromView(pos);
            // The point takes the pointer's position itself rather than moving by the drag's
            // delta.
            point->setPos(target.x(), target.y());
            shape->invalidateOutline();
            // Marked so the release records the move even when the pointer comes back onto the
            // press position.
            gesture().markChanged();
            return true;
        }
    }
    return false;
}

void SketchToolPoint::mouseReleaseEvent(QMouseEvent *event)
{
    SketchTool::mouseReleaseEvent(event);
    SketchDocumentView *view = documentView();
    if (!view)
        return;
    SketchShape *shape = m_pressedShape;
    if (shape && shape->hasEditablePoints()) {
        // For example, a press and release both at (40,20) with no move in between leave moved
        // false, and the gesture is taken back.
        const bool moved = gesture().hasChanged() || differs(roundedPos(event->localPos()), pressPos());
        if (gesture().isOpen() && moved) {
            gesture().push(QStringLiteral("moveSelection"));
            shape->updateBlurImage();
            clearHover();
        } else {
            takeBackGesture();
        }
        m_pressedShape = nullptr;
        m_draggedPoint = nullptr;
    } else {
        // A press on empty space or on a shape without editable points has only a pending gesture,
        // if any, to drop.
        takeBackGesture();
    }
    view->onSketchChanged();
}

// Fills in the hover marker and returns true, or returns false while a button is down, without a
// hover, or off both outline and points. An outline marker is a small square, round and red for
// the curve pen, centred on the pointer. A point marker is a larger red circle on the point.
bool SketchToolPoint::marker(QRectF *rect, bool *round, QColor *colour) const
{
    const SketchDocumentView *view = documentView();
    const SketchShape *shape = m_hoverShape;
    if (!view || !shape || view->pressedButton() != Qt::NoButton)
        return false;
    QPointF centre;
    float halfSize = kSegmentMarkerHalfSize;
    *round = m_curve;
    *colour = m_curve ? Qt::red : Qt::black;
    // For example, a code two above SketchHandleFirstPoint gives index 2, the shape's third point.
    const int index = m_hoverCode - SketchHandleFirstPoint;
    if (index >= 0) {
        // The point may have gone since the hover was taken.
        if (index >= shape->pointCount())
            return false;
        centre = qAsConst(*shape).points().at(index)->toPointF();
        halfSize = kPointMarkerHalfSize;
        *round = true;
        *colour = Qt::red;
    } else if (m_hoverCode == SketchHandleOutline) {
        // The last move is where the pointer is: the view tracks the mouse.
        centre = shape->mapFromView(currentPos());
    } else {
        return false;
    }
    *rect = shape->handleRect(centre, halfSize);
    return true;
}

void SketchToolPoint::paint(QPainter *painter)
{
    QRectF rect;
    bool round = false;
    QColor colour;
    if (!marker(&rect, &round, &colour))
        return;
    const SketchDocumentView *view = documentView();
    painter->save();
    painter->setTransform(view->shapeTransform(m_hoverShape));
    QPen pen(colour);
    pen.setWidth(int(1.0 / view->zoom()));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (round)
        painter->drawEllipse(rect);
    else
        painter->drawRects(&rect, 1);
    painter->restore();
}

QRect SketchToolPoint::overlayArea() const
{
    QRectF rect;
    bool round = false;
    QColor colour;
    const bool shown = marker(&rect, &round, &colour);
    // The marker's pen keeps its width on screen.
    return hoverOverlayArea(m_hoverShape, shown ? &rect : nullptr, 2);
}

SketchPoint *SketchToolPoint::livePoint() const
{
    if (!m_draggedPoint || !m_pressedShape)
        return nullptr;
    const SketchShape *shape = m_pressedShape;
    return shape->points().contains(m_draggedPoint) ? m_draggedPoint : nullptr;
}

void SketchToolPoint::takeBackGesture()
{
    // The drag's command is built on the pressed shape; a shape that is
    // gone has nothing to be given back.
    if (!m_pressedShape)
        gesture().drop();
    SketchTool::takeBackGesture();
}

void SketchToolPoint::clearHover()
{
    m_hoverShape = nullptr;
    m_hoverCode = SketchHandleNone;
}
