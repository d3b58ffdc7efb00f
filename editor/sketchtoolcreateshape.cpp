#include "editor/sketchtoolcreateshape.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "model/geometry/coordinates.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"

#include <QList>
#include <QMouseEvent>
#include <QPair>

SketchToolCreateShape::SketchToolCreateShape(SketchView *view)
    : SketchTool(view)
{
    // A shape leaves the page only through a step of the history.
    if (view)
        connect(view, &SketchView::undoManagerChanged, this, &SketchToolCreateShape::forgetLostCreation);
}

void SketchToolCreateShape::mousePressEvent(QMouseEvent *event)
{
    SketchTool::mousePressEvent(event);
    forgetLostCreation();
    if (m_newShape || event->button() != Qt::LeftButton)
        return;
    SketchDocumentView *view = documentView();
    if (!view || !view->currentLayer())
        return;

    view->clearSelection();
    auto *shape = new SketchShape(view->currentLayer());
    shape->setClosed(true);
    shape->setFill(SkinBrush::whiteBrush());
    setUpShape(shape, shape->mapFromView(roundedPos(event->localPos())));
    shape->setSelected(true);
    // Taken up once the shape is on the page: a step recorded before its
    // addition (a text the open editor held) finds no creation to forget.
    auto *command = new SketchCommandAdd(view, shape);
    view->commandManager()->push(command, commandText());
    m_newShape = shape;
    m_addCommand = command;
}

bool SketchToolCreateShape::mouseMoveEvent(QMouseEvent *event)
{
    SketchTool::mouseMoveEvent(event);
    forgetLostCreation();
    if (!m_newShape)
        return false;
    layOut(m_newShape, m_newShape->mapFromView(roundedPos(event->localPos())), event->modifiers());
    m_newShape->invalidateOutline();
    return true;
}

void SketchToolCreateShape::mouseReleaseEvent(QMouseEvent *event)
{
    SketchTool::mouseReleaseEvent(event);
    forgetLostCreation();
    if (!m_newShape)
        return;
    const QPointF q = m_newShape->mapFromView(roundedPos(event->localPos()));
    // Released on the anchor's handle: click mode goes on.
    if (m_newShape->hitTest(float(q.x()), float(q.y())) == SketchHandleFirstPoint) {
        m_clickMode = true;
        return;
    }
    finish();
}

void SketchToolCreateShape::cancel()
{
    SketchDocumentView *view = documentView();
    // A withdrawn command, undone, takes the shape with it.
    const bool withdrawn = m_newShape && isCreating() && view && view->commandManager()->withdrawCommand(m_addCommand);
    if (!withdrawn && m_newShape)
        m_newShape->setActiveHandle(SketchHandleOutline);
    m_newShape = nullptr;
    m_addCommand = nullptr;
    m_clickMode = false;
    SketchTool::cancel();
}

void SketchToolCreateShape::endBeforeDeletion()
{
    SketchDocumentView *view = documentView();
    if (!m_clickMode || !isCreating() || !view) {
        cancel();
        return;
    }
    const QList<SketchShape *> targets = view->editableSelectedShapes();
    if (targets.contains(m_newShape.data())) {
        finish();
        return;
    }
    // Finished, the shape would outlive a deletion that does not take it.
    // Taking its addition back clears the selection, as any undone addition
    // does: the shapes the deletion is for are selected again as they were.
    QList<QPair<QPointer<SketchShape>, int>> chosen;
    for (SketchShape *shape : targets)
        chosen.append(qMakePair(QPointer<SketchShape>(shape), shape->activeHandle()));
    cancel();
    for (const auto &entry : qAsConst(chosen)) {
        if (entry.first) {
            entry.first->setSelected(true);
            entry.first->setActiveHandle(entry.second);
        }
    }
}

void SketchToolCreateShape::paint(QPainter *painter)
{
    drawRectStatus(painter, m_newShape);
}

void SketchToolCreateShape::finish()
{
    m_newShape->setActiveHandle(SketchHandleOutline);
    m_newShape = nullptr;
    m_addCommand = nullptr;
    m_clickMode = false;
    emit completed();
}

bool SketchToolCreateShape::isCreating() const
{
    return m_newShape && m_newShape->index() >= 0;
}

void SketchToolCreateShape::forgetLostCreation()
{
    if (isCreating())
        return;
    m_newShape = nullptr;
    m_addCommand = nullptr;
    m_clickMode = false;
}

void SketchToolCreateShape::layOutBox(SketchShape *shape, const QPointF &p, bool square)
{
    QList<SketchPoint *> &points = shape->points();
    if (points.size() < 4)
        return;
    const qreal x0 = points.at(0)->x();
    const qreal y0 = points.at(0)->y();
    qreal x = p.x();
    qreal y = p.y();
    if (square) {
        const qreal d = qMin(qAbs(x - x0), qAbs(y - y0));
        x = x > x0 ? x0 + d : x0 - d;
        y = y > y0 ? y0 + d : y0 - d;
    }
    points.at(1)->setPos(x, y0);
    points.at(2)->setPos(x, y);
    points.at(3)->setPos(x0, y);
}
