/*
 * Supplies the base tool's default behaviour: mouse events record the rounded press, current and
 * left-drag positions, and Escape cancels by taking back the pending gesture and emitting
 * completed(). The arrow keys move the editable selection as one update command. The gray read-out
 * labels come from rectStatus and pointStatus, which compute a label's text and corner. drawStatus
 * and statusArea run either one through a member-function pointer, so the area repainted always
 * matches what is drawn. Hover areas map a marker through the view's shape transform.
 */
#include "editor/sketchtool.h"

#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "model/geometry/coordinates.h"
#include "model/sketchglobals.h"
#include "model/sketchshape.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

SketchTool::SketchTool(SketchView *view)
    : QObject(view),
      m_view(view),
      m_gesture(view)
{
    // Paired with the decrement in the destructor, so the global counts the tools alive at once.
    ++SketchGlobals::ToolCount;
}

SketchTool::~SketchTool()
{
    --SketchGlobals::ToolCount;
}

SketchDocumentView *SketchTool::documentView() const
{
    // Null when the view is not a SketchDocumentView; each method below that needs the document
    // view checks for that.
    return qobject_cast<SketchDocumentView *>(m_view);
}

QCursor SketchTool::cursor() const
{
    return QCursor(Qt::ArrowCursor);
}

void SketchTool::reset()
{
    m_pressPos = QPointF();
    m_currentPos = QPointF();
    m_dragPos = QPointF();
}

void SketchTool::mousePressEvent(QMouseEvent *event)
{
    // Rounded before it is stored, so every recorded position is whole pixels.
    const QPointF pos = roundedPos(event->localPos());
    m_pressPos = pos;
    m_currentPos = pos;
    // Only a left press sets the drag position; a right press moves pressPos and currentPos but
    // leaves dragPos at the last left position.
    if (event->button() == Qt::LeftButton)
        m_dragPos = pos;
}

bool SketchTool::mouseMoveEvent(QMouseEvent *event)
{
    m_currentPos = roundedPos(event->localPos());
    // An exact comparison: with the left and another button both held, dragPos stays where it was.
    if (event->buttons() == Qt::LeftButton)
        m_dragPos = m_currentPos;
    return false;
}

void SketchTool::mouseReleaseEvent(QMouseEvent *event)
{
    // The current position falls back to the press point, so a subclass reading currentPos after
    // the release sees where the press was.
    Q_UNUSED(event)
    m_currentPos = m_pressPos;
}

void SketchTool::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void SketchTool::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // cancel() is virtual, so Escape runs the current tool's own cancel; the repaint then
        // clears its overlay.
        cancel();
        m_view->update();
    }
}

void SketchTool::keyReleaseEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
}

void SketchTool::cancel()
{
    // Taken back before completed() is emitted, so whatever reacts to the signal sees the page
    // without the gesture's edit.
    m_gesture.takeBack();
    emit completed();
}

void SketchTool::takeBackGesture()
{
    // Unlike cancel(), this emits nothing, and the tool stays current.
    m_gesture.takeBack();
}

void SketchTool::endBeforeDeletion()
{
    cancel();
}

void SketchTool::settle()
{
}

bool SketchTool::ownsLastStep() const
{
    return false;
}

void SketchTool::paint(QPainter *painter)
{
    Q_UNUSED(painter)
}

bool SketchTool::moveSelection(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return false;
    SketchDocumentView *view = documentView();
    if (!view)
        return false;
    const QList<SketchShape *> shapes = view->editableSelectedInnerShapes();
    if (shapes.isEmpty())
        return false;
    // Created before moveHandle is applied and pushed after it, so the move is bracketed as one
    // command.
    auto *command = new SketchCommandUpdate(view, shapes);
    for (SketchShape *shape : shapes)
        shape->moveHandle(float(dx), float(dy));
    view->commandManager()->push(command, QStringLiteral("moveSelection"));
    return true;
}

QRect SketchTool::overlayArea() const
{
    // Without a view the area is empty, and no overlay pixels are repainted.
    return m_view ? m_view->rect() : QRect();
}

QRectF SketchTool::labelRect(const QString &text, float x, float y) const
{
    // Width flags 0 measure the text as it stands; the 5 extra pixels leave room for drawLabel's
    // 2-pixel left inset, so 40-pixel text gives a 45-pixel label.
    const QSize size = QFontMetrics(m_view->font()).size(0, text);
    return QRectF(x, y, size.width() + 5, size.height());
}

void SketchTool::drawLabel(QPainter *painter, const QString &text, float x, float y)
{
    // Empty text draws nothing, not even the gray box.
    if (text.isEmpty())
        return;
    const QRectF label = labelRect(text, x, y);
    painter->fillRect(label, Qt::gray);
    painter->setPen(Qt::black);
    painter->drawText(label.adjusted(2, 0, 0, 0), text, QTextOption(Qt::AlignLeft | Qt::AlignVCenter));
}

bool SketchTool::rectStatus(SketchShape *shape, QString *text, QPointF *corner) const
{
    const SketchDocumentView *view = documentView();
    if (!shape || !view || !shape->isSelected() || view->pressedButton() != Qt::LeftButton)
        return false;
    const QRectF bounds = shape->boundingRect();
    // A shape with zero width or height shows no read-out; the negated test also rejects NaN
    // sizes.
    if (!(bounds.width() > 0 && bounds.height() > 0))
        return false;
    *text = shape->rectStatusText();
    const int textWidth = QFontMetrics(m_view->font()).size(0, *text).width();
    // With zoom 2, a 100-unit-wide shape at x 0 and a 40-pixel label: x = (100 - 20) * 0.5 = 40
    // units, and y = bottom + 5 units, which is 10 pixels on screen.
    const qreal zoom = m_view->zoom();
    // Centred under the shape, 10 screen pixels below it, at every zoom.
    *corner = shape->mapToView(float(bounds.x() + (bounds.width() - textWidth / zoom) * 0.5),
                               float(bounds.y() + bounds.height() + 10 / zoom));
    return true;
}

bool SketchTool::pointStatus(SketchShape *shape, QString *text, QPointF *corner) const
{
    const SketchDocumentView *view = documentView();
    if (!shape || !view || !shape->isSelected() || shape->activeHandle() < SketchHandleFirstPoint
        || view->pressedButton() != Qt::LeftButton)
        return false;
    // The handle code minus the first point's code is the point's index; an index past the last
    // point shows nothing.
    const int index = shape->activeHandle() - SketchHandleFirstPoint;
    if (index >= shape->pointCount())
        return false;
    const QRectF bounds = shape->boundingRect();
    if (!(bounds.width() > 0 && bounds.height() > 0))
        return false;
    const qreal zoom = m_view->zoom();
    *text = shape->pointStatusText(index);
    *corner = shape->mapToView(float(shape->pointX(index) + 10 / zoom), float(shape->pointY(index) - 20 / zoom));
    return true;
}

void SketchTool::drawStatus(Status status, QPainter *painter, SketchShape *shape)
{
    QString text;
    QPointF corner;
    // Calls whichever read-out was chosen; statusArea runs the same one, so the repainted area and
    // the label agree.
    if ((this->*status)(shape, &text, &corner))
        drawLabel(painter, text, float(corner.x()), float(corner.y()));
}

QRect SketchTool::statusArea(Status status, SketchShape *shape) const
{
    QString text;
    QPointF corner;
    // No text means no area, as drawLabel draws nothing for it.
    if (!(this->*status)(shape, &text, &corner) || text.isEmpty())
        return QRect();
    // Rounded outward to whole pixels, then grown by one pixel on every side.
    return labelRect(text, float(corner.x()), float(corner.y())).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void SketchTool::drawRectStatus(QPainter *painter, SketchShape *shape)
{
    drawStatus(&SketchTool::rectStatus, painter, shape);
}

void SketchTool::drawPointStatus(QPainter *painter, SketchShape *shape)
{
    drawStatus(&SketchTool::pointStatus, painter, shape);
}

QRect SketchTool::rectStatusArea(SketchShape *shape) const
{
    return statusArea(&SketchTool::rectStatus, shape);
}

QRect SketchTool::pointStatusArea(SketchShape *shape) const
{
    return statusArea(&SketchTool::pointStatus, shape);
}

QRect SketchTool::hoverOverlayArea(SketchShape *shape, const QRectF *marker, int reach) const
{
    const SketchDocumentView *view = documentView();
    if (!view)
        return QRect();
    // Called qualified, so the whole view is used even when a subclass overrides overlayArea.
    if (view->pressedButton() != Qt::NoButton)
        return SketchTool::overlayArea();
    if (!shape || !marker)
        return QRect();
    // The marker is in the shape's coordinates; the view's shape transform puts it in widget
    // pixels before it is grown by reach.
    const QRect area = view->shapeTransform(shape).mapRect(*marker).toAlignedRect();
    return area.adjusted(-reach, -reach, reach, reach);
}
