/*
 * Joins two open paths end to end, or closes one path by linking its own two ends. Hovering with
 * no button held picks the source point under the pointer. A left press over a source starts a
 * drag, moves track the target, and the release connects only if the drag passed over an end of a
 * path. Two different shapes become one new shape, added with both originals removed in one
 * composite command; one shape's opposite ends close it through an update command. The overlay
 * marks the ends of each open, editable path, plus a dashed line from the press to the pointer.
 */
#include "editor/sketchtoolconnect.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandcomposite.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandremove.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "model/geometry/coordinates.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "skin/windows/skintheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

bool isEnd(const SketchShape *shape, int index)
{
    // True only for the first or last point; -1 (nothing hit) and inner points are neither.
    return shape && (index == 0 || index == shape->pointCount() - 1);
}

bool isInItsLayer(const SketchShape *shape)
{
    // Checks both the layer pointer and membership in that layer's shape list.
    const SketchLayer *layer = shape->layer();
    return layer && layer->shapes().contains(const_cast<SketchShape *>(shape));
}

// Bottom first: layer order, then order in the layer.
bool isBelow(const SketchShape *a, const SketchShape *b)
{
    // Both shapes need a layer; connectShapes has checked that before the sort that calls this.
    const int layerA = a->layer()->index();
    const int layerB = b->layer()->index();
    if (layerA != layerB)
        return layerA < layerB;
    return a->index() < b->index();
}

} // namespace

SketchToolConnect::SketchToolConnect(SketchView *view)
    : SketchTool(view)
{
}

QCursor SketchToolConnect::cursor() const
{
    return skinCursor(QStringLiteral(":/tools/images/PenConnect.png"), 8, 0);
}

void SketchToolConnect::reset()
{
    // Unlike the base reset, this clears the selection and leaves the recorded positions.
    view()->clearSelection();
    view()->update();
}

void SketchToolConnect::mousePressEvent(QMouseEvent *event)
{
    SketchTool::mousePressEvent(event);
    // A drag starts only over a source found while hovering; a press elsewhere leaves the tool
    // idle.
    if (event->button() == Qt::LeftButton && m_sourceShape)
        m_dragging = true;
}

bool SketchToolConnect::mouseMoveEvent(QMouseEvent *event)
{
    SketchTool::mouseMoveEvent(event);
    const QPointF pos = roundedPos(event->localPos());
    QPointer<SketchShape> shape;
    int index = -1;
    if (!m_dragging) {
        // The source follows the pointer only while no button is held.
        if (event->buttons() != Qt::NoButton)
            return false;
        lookUp(pos, shape, index);
        // The same point under the pointer returns false, so the view repaints only on a change.
        if (shape == m_sourceShape && index == m_sourceIndex)
            return false;
        m_sourceShape = shape;
        m_sourceIndex = index;
        return true;
    }
    if (event->buttons() != Qt::LeftButton)
        return false;
    lookUp(pos, shape, index);
    // Once any end has been passed over, the flag stays set; the release still uses the last
    // target, and connectShapes and joinShapes do nothing unless it is an end too.
    if (isEnd(shape, index))
        m_targetIsEnd = true;
    m_targetShape = shape;
    m_targetIndex = index;
    return true;
}

void SketchToolConnect::mouseReleaseEvent(QMouseEvent *event)
{
    SketchTool::mouseReleaseEvent(event);
    if (m_dragging && m_targetIsEnd)
        connectShapes(m_sourceShape, m_sourceIndex, m_targetShape, m_targetIndex);
    // Cleared on every release, whether or not anything was connected.
    clearState();
    view()->onSketchChanged();
}

void SketchToolConnect::cancel()
{
    clearState();
    // Parks the pointer at (-1, -1), so paint's hit test no longer lands on a hovered end.
    setCurrentPos(QPointF(-1, -1));
    SketchTool::cancel();
}

void SketchToolConnect::paint(QPainter *painter)
{
    SketchDocumentView *view = documentView();
    if (!view)
        return;
    const QPointF pointer = currentPos();
    const HandleStyle handles = view->handleStyle();
    painter->save();
    const QList<SketchShape *> shapes = view->shapes();
    for (SketchShape *shape : shapes) {
        const SketchLayer *layer = shape->layer();
        const int n = shape->pointCount();
        // Closed paths, paths of fewer than two points, and shapes with no layer or an uneditable
        // one show no ends.
        if (shape->isClosed() || n < 2 || !layer || !layer->isEditable())
            continue;
        painter->setTransform(view->shapeTransform(shape));
        // The pointer is mapped into the shape's own coordinates, where hitTest returns a handle
        // code.
        const QPointF p = shape->mapFromView(pointer);
        const int code = shape->hitTest(float(p.x()), float(p.y()));
        const bool isSource = shape == m_sourceShape;
        const bool isTarget = shape == m_targetShape;
        // An end counts as chosen if it is the source or the target; it is also highlighted while
        // hovered.
        const bool firstChosen = (isSource && m_sourceIndex == 0) || (isTarget && m_targetIndex == 0);
        const bool lastChosen = (isSource && m_sourceIndex == n - 1) || (isTarget && m_targetIndex == n - 1);
        shape->paintPointHandle(painter, qAsConst(*shape).points().first(), firstChosen,
                                firstChosen || code == SketchHandleFirstPoint, handles);
        shape->paintPointHandle(painter, qAsConst(*shape).points().last(), lastChosen,
                                lastChosen || code == SketchHandleFirstPoint + n - 1, handles);
        // Reset per shape, so the dashed line below is drawn in widget pixels.
        painter->resetTransform();
    }
    const QPointF press = pressPos();
    // The line shows only once the pointer has left the press point.
    if (m_dragging && (qAbs(pointer.x() - press.x()) > 1e-12 || qAbs(pointer.y() - press.y()) > 1e-12)) {
        painter->resetTransform();
        painter->setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter->drawLine(press, pointer);
    }
    painter->restore();
}

void SketchToolConnect::connectShapes(SketchShape *source, int sourceIndex, SketchShape *target, int targetIndex)
{
    if (!source || !target)
        return;
    // Both must still be drawn where the user picked them.
    if (!isInItsLayer(source) || !isInItsLayer(target))
        return;
    if (source != target) {
        joinShapes(source, sourceIndex, target, targetIndex);
        return;
    }
    const int n = source->pointCount();
    // With 5 points, 0 and 4 (or 4 and 0) close the path; 0 and 0 does nothing. Fewer than 3
    // points never closes.
    const bool ends = (sourceIndex == 0 && targetIndex == n - 1) || (sourceIndex == n - 1 && targetIndex == 0);
    if (ends && n >= 3)
        closePath(source);
}

void SketchToolConnect::lookUp(const QPointF &pos, QPointer<SketchShape> &shape, int &index) const
{
    SketchDocumentView *view = documentView();
    // With no view or no shape under the point, the index is -1.
    shape = view ? view->shapeAt(float(pos.x()), float(pos.y())) : nullptr;
    if (!shape) {
        index = -1;
        return;
    }
    const QPointF p = shape->mapFromView(pos);
    // A point index only when a point handle is hit; isEnd and joinShapes accept only 0 or the
    // last index.
    index = shape->hitTest(float(p.x()), float(p.y())) - SketchHandleFirstPoint;
}

void SketchToolConnect::joinShapes(SketchShape *a, int aIndex, SketchShape *b, int bIndex)
{
    const int n = a->pointCount();
    const int m = b->pointCount();
    bool atFront = false;
    bool reversed = false;
    // A has a0..a2, B has b0 b1. For 0/0, each point of B is inserted at the front, giving b1 b0
    // a0 a1 a2. For 0/last, reversed gives b0 b1 a0... For last/0, B is appended as a2 b0 b1. For
    // last/last, a2 b1 b0.
    if (aIndex == 0 && bIndex == 0) {
        atFront = true;
    } else if (aIndex == 0 && bIndex == m - 1) {
        atFront = true;
        reversed = true;
    } else if (aIndex == n - 1 && bIndex == 0) {
    } else if (aIndex == n - 1 && bIndex == m - 1) {
        reversed = true;
    } else {
        return;
    }

    // The new shape starts as a copy of A; A and B themselves change only in their active handles.
    SketchShape *joined = a->clone(true);
    QList<SketchPoint *> &points = joined->points();
    const QList<SketchPoint *> &taken = static_cast<const SketchShape *>(b)->points();
    for (int k = 0; k < m; ++k) {
        const SketchPoint *q = taken.at(reversed ? m - 1 - k : k);
        // Through the view, so that B's points stay where they are drawn
        // whatever the rotations of A and B.
        const QPointF p = joined->mapFromView(b->mapToView(q->x(), q->y()));
        // Each copied point keeps its curve and lock flags.
        auto *point = new SketchPoint(p.x(), p.y(), q->isCurve(), q->isLocked());
        if (atFront)
            points.insert(0, point);
        else
            points.append(point);
    }
    joined->invalidateOutline();
    joined->setSelected(true);
    joined->setActiveHandle(SketchHandleOutline);
    joined->updateBlurImage();

    // The paths go whole: a point handle left active on one would make its
    // removal take only that point.
    a->setActiveHandle(SketchHandleNone);
    b->setActiveHandle(SketchHandleNone);
    // One removal, bottom first, so that undo restores their stacking order
    // exactly even when both lie in one layer.
    QList<SketchShape *> removed { a, b };
    // isBelow orders the pair, so the bottom shape comes first.
    std::sort(removed.begin(), removed.end(), isBelow);

    // The add comes before the removal within the one composite.
    const QList<SketchCommand *> commands { new SketchCommandAdd(view(), joined),
                                            new SketchCommandRemove(view(), removed) };
    view()->commandManager()->push(new SketchCommandComposite(view(), commands), QStringLiteral("connectShapes"));
}

void SketchToolConnect::closePath(SketchShape *shape)
{
    // Created before the path is closed and pushed after it, so the change is one command.
    auto *command = new SketchCommandUpdate(view(), shape);
    shape->setClosed(true);
    shape->setSelected(true);
    shape->setActiveHandle(SketchHandleInside);
    shape->updateBlurImage();
    view()->commandManager()->push(command, QStringLiteral("connectShapes"));
}

void SketchToolConnect::clearState()
{
    // Resets the drag and both ends, ready for the next hover.
    m_dragging = false;
    m_targetIsEnd = false;
    m_sourceShape = nullptr;
    m_sourceIndex = -1;
    m_targetShape = nullptr;
    m_targetIndex = -1;
}
