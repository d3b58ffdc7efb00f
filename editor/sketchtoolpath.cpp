/*
 * Draws a path point by point. The first left press creates an open, unfilled shape holding a
 * fixed point and a floating last point, both at the press, and records its addition at once.
 * Moves drag the floating point, and a press on its handle fixes it by appending a new floating
 * point. A release on the first point's handle closes the path, a right release ends it open, and
 * cancel takes it back. Holding Ctrl marks new points and the floating one as curve points.
 * isDrawing guards each step: a path whose shape has left its layer is over.
 */
#include "editor/sketchtoolpath.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "skin/windows/skintheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Half the side of a point's handle square, in screen pixels.
constexpr float kHandleHalfSize = 3.0f;
// Points closer than this count as one.
constexpr qreal kSamePoint = 1e-12;

} // namespace

SketchToolPath::SketchToolPath(SketchView *view)
    : SketchTool(view)
{
}

QCursor SketchToolPath::cursor() const
{
    return skinCursor(QStringLiteral(":/tools/images/Pen.png"), 8, 0);
}

void SketchToolPath::setCurveMode(bool on)
{
    // An unchanged mode does nothing; a change refreshes the cursor only when this tool is the
    // view's current one.
    if (on == m_curveMode)
        return;
    m_curveMode = on;
    SketchDocumentView *view = documentView();
    if (view && view->currentTool() == this)
        view->setCursor(view->toolCursor());
}

void SketchToolPath::mousePressEvent(QMouseEvent *event)
{
    SketchTool::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A path whose add command was undone meanwhile is over.
    if (m_newShape && !isDrawing()) {
        m_newShape = nullptr;
        m_addCommand = nullptr;
    }
    SketchDocumentView *view = documentView();
    if (!view)
        return;

    if (!m_newShape) {
        if (!view->currentLayer())
            return;
        view->clearSelection();
        auto *shape = new SketchShape(view->currentLayer());
        shape->setClosed(false);
        shape->setFill(SkinBrush::transparentBrush());
        const QPointF p = shape->mapFromView(QPointF(qRound(event->localPos().x()), qRound(event->localPos().y())));
        // Point 0 stays fixed; point 1 floats and follows the pointer.
        shape->points().append(new SketchPoint(p.x(), p.y(), m_curveMode));
        shape->points().append(new SketchPoint(p.x(), p.y(), m_curveMode));
        shape->invalidateOutline();
        shape->setSelected(true);
        m_newShape = shape;
        m_addCommand = new SketchCommandAdd(view, shape);
        view->commandManager()->push(m_addCommand, QStringLiteral("addPath"));
    } else {
        // Only a press on the floating point's handle, and on no earlier
        // point's, fixes it: a second press at the same spot finds the point
        // fixed by the first.
        const QPointF p = pathPos(event);
        // pointCount()+2 is the handle code this tool makes active for the floating point at the
        // end of each press.
        if (m_newShape->hitTest(float(p.x()), float(p.y())) == m_newShape->pointCount() + 2) {
            m_newShape->points().append(new SketchPoint(p.x(), p.y(), m_curveMode));
            m_newShape->invalidateOutline();
        }
    }
    m_newShape->setActiveHandle(m_newShape->pointCount() + 2);
}

bool SketchToolPath::mouseMoveEvent(QMouseEvent *event)
{
    SketchTool::mouseMoveEvent(event);
    if (!isDrawing())
        return false;
    const QPointF p = pathPos(event);
    m_newShape->points().last()->setPos(p.x(), p.y());
    m_newShape->invalidateOutline();
    return true;
}

void SketchToolPath::mouseReleaseEvent(QMouseEvent *event)
{
    SketchTool::mouseReleaseEvent(event);
    // Releasing without Ctrl held ends curve mode.
    if (!(event->modifiers() & Qt::ControlModifier))
        setCurveMode(false);
    if (!isDrawing())
        return;
    SketchShape *shape = m_newShape;

    const QPointF p = pathPos(event);
    // More than three points means at least three fixed ones besides the floating point: for
    // example, A, B, C and a floating point on A close into triangle ABC once the floating one is
    // deleted.
    if (shape->pointCount() > 3 && shape->hitTest(float(p.x()), float(p.y())) == SketchHandleFirstPoint) {
        delete shape->points().takeLast();
        shape->points().first()->setCurve(m_curveMode);
        shape->setClosed(true);
        finish();
        return;
    }

    if (event->button() == Qt::RightButton) {
        const QList<SketchPoint *> &points = qAsConst(*shape).points();
        // A path whose first two points still coincide never left its start, so it is cancelled
        // instead of finished.
        if (points.size() <= 1
            || (qAbs(points.at(0)->x() - points.at(1)->x()) <= kSamePoint
                && qAbs(points.at(0)->y() - points.at(1)->y()) <= kSamePoint)) {
            cancel();
            return;
        }
        // A path of two points ends where the right button was released.
        if (points.size() > 2) {
            // With more points, the floating one is dropped, ending the path at the last fixed
            // point.
            delete shape->points().takeLast();
            shape->invalidateOutline();
        }
        finish();
    }
}

void SketchToolPath::keyPressEvent(QKeyEvent *event)
{
    SketchTool::keyPressEvent(event);
    if (event->key() != Qt::Key_Control)
        return;
    setCurveMode(true);
    setFloatingCurve(true);
}

void SketchToolPath::keyReleaseEvent(QKeyEvent *event)
{
    SketchTool::keyReleaseEvent(event);
    // Any key release, not only Ctrl's, turns curve mode off, both for the mode and for the
    // floating point.
    setCurveMode(false);
    setFloatingCurve(false);
}

void SketchToolPath::cancel()
{
    SketchDocumentView *view = documentView();
    // A withdrawn command, undone, takes the path with it.
    const bool withdrawn = isDrawing() && view && view->commandManager()->withdrawCommand(m_addCommand);
    if (!withdrawn && isDrawing()) {
        // Edits recorded on top of the add command may refer to the path:
        // it stays, ended open without its floating point.
        if (m_newShape->pointCount() > 2) {
            delete m_newShape->points().takeLast();
            m_newShape->invalidateOutline();
        }
        m_newShape->setActiveHandle(SketchHandleOutline);
    }
    // The tool forgets the path whether it was withdrawn or left in place.
    m_newShape = nullptr;
    m_addCommand = nullptr;
    setCurveMode(false);
    SketchTool::cancel();
}

void SketchToolPath::paint(QPainter *painter)
{
    SketchDocumentView *view = documentView();
    if (!view || !isDrawing() || m_newShape->pointCount() < 2)
        return;
    SketchShape *shape = m_newShape;
    SketchPoint *first = qAsConst(*shape).points().first();
    painter->save();
    painter->setTransform(view->shapeTransform(shape));
    const HandleStyle handles = view->handleStyle();
    shape->paintPointHandle(painter, first, true, false, handles);
    // A release here would close the path.
    if (!shape->isClosed() && shape->pointCount() >= 4
        && shape->handleRect(first, kHandleHalfSize).contains(qAsConst(*shape).points().last()->toPointF()))
        shape->paintPointHandle(painter, first, true, true, handles);
    painter->restore();
}

bool SketchToolPath::isDrawing() const
{
    // An index below zero means the shape is not in its layer, as after its addition is undone.
    return m_newShape && m_newShape->index() >= 0;
}

QPointF SketchToolPath::pathPos(const QMouseEvent *event) const
{
    // Rounds the view position to whole pixels before mapping; needs m_newShape to be set, which
    // every caller checks first.
    return m_newShape->mapFromView(QPointF(qRound(event->localPos().x()), qRound(event->localPos().y())));
}

void SketchToolPath::finish()
{
    m_newShape->setActiveHandle(SketchHandleOutline);
    m_newShape = nullptr;
    m_addCommand = nullptr;
    setCurveMode(false);
    emit completed();
}

void SketchToolPath::setFloatingCurve(bool curve)
{
    // Needs the floating point to exist beside the first; only that last point changes, then the
    // view repaints.
    if (!isDrawing() || m_newShape->pointCount() <= 1)
        return;
    m_newShape->points().last()->setCurve(curve);
    m_newShape->invalidateOutline();
    if (SketchView *owner = view())
        owner->update();
}
