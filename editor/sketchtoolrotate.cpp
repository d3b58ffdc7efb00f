/*
 * Turns one shape by dragging a handle around the shape's rotate point. setTarget selects the
 * shape and places the handle 100 paper units out from the rotate point, turned by the shape's
 * current angle. A press then picks a mode from what it lands on: the centre marker, the handle
 * marker or the body. Moves in handle or centre mode set the angle from the rotate point towards
 * the handle, and moves in body mode shift the shape. The release rounds the angle and pushes the
 * SketchCommandUpdate that the press opened. Angles are kept as fractions of a turn, from 0 to 1.
 */
#include "editor/sketchtoolrotate.h"

#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "model/geometry/geometry.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "skin/windows/skintheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// The handle's distance from the centre, in paper units.
constexpr qreal kHandleDistance = 100.0;
// Screen half size of a marker before it grows by one paper unit.
constexpr float kMarkerHalfSize = 3.0f;
// The ring around the handle, in paper units.
constexpr qreal kRingSize = 14.0;

} // namespace

SketchToolRotate::SketchToolRotate(SketchView *view)
    : SketchTool(view)
{
}

SketchToolRotate::~SketchToolRotate() = default;

QCursor SketchToolRotate::cursor() const
{
    return skinCursor(QStringLiteral(":/tools/images/CursorArrow.png"), 0, 0);
}

// The release also calls this after a body drag, so that the handle is rebuilt around the shape
// where it now stands.
void SketchToolRotate::reset()
{
    // A drag that was never recorded must not leave its change behind.
    takeBackGesture();
    m_target = nullptr;
    m_mode = RotateModeBody;
    m_handle.reset();
    SketchDocumentView *view = documentView();
    if (!view)
        return;
    const QList<SketchShape *> shapes = view->editableSelectedShapes();
    if (!shapes.isEmpty()) {
        setTarget(shapes.first());
        view->update();
    }
}

void SketchToolRotate::mousePressEvent(QMouseEvent *event)
{
    SketchTool::mousePressEvent(event);
    m_bodyMoved = false;
    SketchDocumentView *view = documentView();
    if (!view || event->button() != Qt::LeftButton)
        return;
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    SketchShape *hit = view->shapeAt(float(x), float(y));
    // While a handle exists, the target is kept, so a press on a marker that lies over another
    // shape does not switch targets. With no target yet, any hit goes to setTarget, including
    // null.
    if (!m_handle) {
        if (!m_target)
            setTarget(hit);
        else if (hit && isEditable(hit) && hit != m_target)
            setTarget(hit);
    }

    // setTarget leaves the mode at handle. It is set back to body here so that only a press on a
    // marker turns the shape; any other press moves it.
    m_mode = RotateModeBody;
    SketchShape *target = m_target;
    if (!target || !isEditable(target))
        return;
    const QPointF p = toPaper(x, y);
    const QPointF centre = target->rotatePoint();
    // The centre is tested rounded to whole paper units, and the handle is tested where it lies.
    if (markerRect(QPointF(qRound(centre.x()), qRound(centre.y()))).contains(p))
        m_mode = RotateModeCentre;
    else if (m_handle && markerRect(m_handle->toPointF()).contains(p))
        m_mode = RotateModeHandle;
    else if (!hit)
        m_target = nullptr;

    // A press on empty paper has just cleared the target, so no command starts and the release
    // drops the gesture. An already open gesture is kept rather than begun again.
    if (!gesture().isOpen() && m_target)
        gesture().begin(new SketchCommandUpdate(view, m_target));
}

bool SketchToolRotate::mouseMoveEvent(QMouseEvent *event)
{
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    bool result = false;
    // With no button held, only the hover ring can change. updateHover returns true only when it
    // does, and that becomes this method's result.
    if (event->buttons() == Qt::NoButton)
        result = updateHover(x, y);
    SketchShape *target = m_target;
    SketchDocumentView *view = documentView();
    if (!view || !target || target->isLocked() || event->buttons() != Qt::LeftButton)
        return result;

    const int dx = x - qRound(currentPos().x());
    const int dy = y - qRound(currentPos().y());
    if (m_mode == RotateModeBody && gesture().isOpen()) {
        // The body moves directly; the drag's one pending command records
        // it at the release.
        m_bodyMoved = true;
        // A point handle would move only that point; the outline makes moveHandle carry the whole
        // shape.
        if (target->activeHandle() >= SketchHandleFirstPoint)
            target->setActiveHandle(SketchHandleOutline);
        target->moveHandle(float(dx), float(dy));
    } else if (m_mode == RotateModeHandle && m_handle) {
        const float zoom = view->zoom();
        // The handle lives in paper units, so the screen step is divided by the zoom: at zoom 2, a
        // 4 pixel drag moves it 2 units.
        m_handle->translate(float(dx) / zoom, float(dy) / zoom);
    }
    if (m_mode == RotateModeCentre || m_mode == RotateModeHandle)
        target->setRotateAngle(handleAngle());
    SketchTool::mouseMoveEvent(event);
    return true;
}

void SketchToolRotate::mouseReleaseEvent(QMouseEvent *event)
{
    SketchDocumentView *view = documentView();
    SketchShape *target = m_target;
    if ((m_mode == RotateModeCentre || m_mode == RotateModeHandle) && target && !target->isLocked()) {
        // Whole degrees; a full turn is no turn.
        const int degrees = qRound(target->rotateAngle() * 360.0f);
        // For example, 0.2513 of a turn is 90.47 degrees, which rounds to 90 and is stored as
        // 0.25. 359.8 rounds to 360 and is stored as 0.
        target->setRotateAngle(degrees == 360 ? 0.0f : float(degrees) / 360.0f);
    }
    // The command is pushed under "rotate" whenever a target and view remain. After a press on
    // empty paper there is no target, so it is dropped.
    if (target && view)
        gesture().push(QStringLiteral("rotate"));
    else
        gesture().drop();
    if (m_bodyMoved) {
        reset();
        m_bodyMoved = false;
    }
    if (view)
        view->onSketchChanged();
    SketchTool::mouseReleaseEvent(event);
}

void SketchToolRotate::cancel()
{
    takeBackGesture();
    m_target = nullptr;
    // The cancelled mode matches none of the tests in the move and release handlers, so nothing
    // turns until the next press sets a mode.
    m_mode = RotateModeCancelled;
    SketchTool::cancel();
}

void SketchToolRotate::paint(QPainter *painter)
{
    SketchDocumentView *view = documentView();
    SketchShape *target = m_target;
    if (!view || !target || !target->isSelected() || !m_handle)
        return;
    const QPointF centre = target->rotatePoint();
    const QPointF handle = m_handle->toPointF();

    painter->save();
    painter->setTransform(view->shapeTransform(nullptr));
    painter->setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter->drawLine(centre, handle);

    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(QBrush(Qt::gray));
    painter->drawEllipse(markerRect(centre));
    painter->setBrush(QBrush(Qt::green));
    painter->drawEllipse(markerRect(handle));

    const QRectF ring(handle.x() - kRingSize / 2, handle.y() - kRingSize / 2, kRingSize, kRingSize);
    painter->setBrush(Qt::NoBrush);
    if (view->pressedButton() == Qt::NoButton && m_handleHovered) {
        painter->setPen(QPen(Qt::red, 1));
        painter->drawEllipse(ring);
    } else if (view->pressedButton() == Qt::LeftButton && m_mode == RotateModeHandle) {
        painter->setPen(QPen(QBrush(Qt::red), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawEllipse(ring);
    }

    // The stored fraction is shown in degrees to one decimal, so 0.25 reads as 90.0 with a degree
    // sign.
    const QString text = QStringLiteral("%1\u00B0").arg(double(target->rotateAngle()) * 360.0, 0, 'f', 1);
    drawLabel(painter, text, float(handle.x() + 10), float(handle.y() - 10));
    painter->restore();
}

bool SketchToolRotate::moveSelection(int dx, int dy)
{
    SketchDocumentView *view = documentView();
    SketchShape *target = m_target;
    if ((dx == 0 && dy == 0) || !view || !target || !m_handle || !isEditable(target))
        return false;
    // During a drag the drag's own command records the nudge; otherwise it
    // is a step of its own.
    SketchCommandUpdate *command = gesture().isOpen() ? nullptr : new SketchCommandUpdate(view, target);
    // A nudge is in paper units with no division by the zoom, unlike a drag. Its command is built
    // before the handle moves, just as the press builds one before a drag.
    m_handle->translate(float(dx), float(dy));
    target->setRotateAngle(handleAngle());
    if (command)
        view->commandManager()->push(command, QStringLiteral("rotate"));
    return true;
}

void SketchToolRotate::setTarget(SketchShape *shape)
{
    m_handle.reset();
    if (SketchDocumentView *view = documentView())
        view->clearSelection();
    if (!shape) {
        m_target = nullptr;
        m_mode = RotateModeBody;
        return;
    }
    // A locked shape ends the tool through completed() and leaves m_target as it was, but without
    // a handle.
    if (shape->isLocked()) {
        emit completed();
        return;
    }
    m_target = shape;
    m_mode = RotateModeHandle;
    shape->setActiveHandle(SketchHandleOutline);
    shape->setSelected(true);
    shape->centerRotatePoint();
    const QPointF c = shape->rotatePoint();
    // The handle starts kHandleDistance to the right of the rotate point and is then turned about
    // the shape's centre by the angle in degrees; at 0.25 of a turn that is 90 degrees.
    const QPointF position = rotatePointAround(QPointF(c.x() + kHandleDistance, c.y()), shape->center(),
                                               shape->rotateAngle() * 360.0f, 1.0f);
    m_handle.reset(new SketchPoint(position.x(), position.y()));
}

float SketchToolRotate::handleAngle() const
{
    const SketchShape *target = m_target;
    if (!target || !m_handle)
        return 0.0f;
    const QPointF c = target->rotatePoint();
    const double dx = double(m_handle->x()) - c.x();
    const double dy = double(m_handle->y()) - c.y();
    // atan2 gives -180 to 180 degrees; negative values are wrapped into 0 to 360 and the result is
    // divided by 360. A handle 100 units right of and 100 below the rotate point gives 45 degrees,
    // or 0.125. One straight above gives -90, which wraps to 270, or 0.75.
    float degrees = float(std::atan2(dy, dx) * 180.0 / M_PI);
    if (degrees < 0.0f)
        degrees += 360.0f;
    return degrees / 360.0f;
}

bool SketchToolRotate::updateHover(int x, int y)
{
    const SketchShape *target = m_target;
    const bool hovered = target && !target->isLocked() && m_handle
        && markerRect(m_handle->toPointF()).contains(toPaper(x, y));
    if (hovered == m_handleHovered)
        return false;
    m_handleHovered = hovered;
    return true;
}

bool SketchToolRotate::isEditable(const SketchShape *shape) const
{
    return shape && !shape->isLocked() && !(shape->layer() && shape->layer()->isLocked());
}

// The half size is 3 screen pixels expressed in paper units, plus one paper unit on each side. At
// zoom 2 the half size is 1.5, so the rect is 3 units wide before it grows to 5.
QRectF SketchToolRotate::markerRect(const QPointF &centre) const
{
    const qreal half = kMarkerHalfSize / view()->zoom();
    return QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half).adjusted(-1, -1, 1, 1);
}

QPointF SketchToolRotate::toPaper(int x, int y) const
{
    const SketchDocumentView *view = documentView();
    return view ? view->mapToDocument(QPointF(x, y)) : QPointF(x, y);
}

void SketchToolRotate::takeBackGesture()
{
    // The drag's command is built on the target; without one there is
    // nothing to give back.
    if (!m_target)
        gesture().drop();
    SketchTool::takeBackGesture();
}
