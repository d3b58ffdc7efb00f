/*
 * Handles the resize tool's mouse work and its temporary group. A press hit-tests the handles in
 * paper coordinates and opens a gesture holding either a paper-resize command or an update of the
 * selected shapes. Moves turn the rounded pointer delta into width and height changes through
 * applyDrag, and the release pushes the gesture under the matching name. m_frame is recomputed
 * after every press, move and release. handleRects() places the handles on that frame in shape
 * mode, or on the paper's edges in paper mode. Presses and drags off the handles go to the select
 * tool.
 */
#include "editor/sketchtoolresize.h"

#include "commands/sketchcommandgroup.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandresizepaper.h"
#include "commands/sketchcommandungroup.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "skin/windows/skintheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The frame lies this far outside the selection, in paper units.
constexpr qreal kFrameMargin = 10.0;
// Handle squares, in paper units, centred half a unit off the frame line.
constexpr qreal kHandleSize = 5.0;
// For example, a frame corner at (100,50) gets the handle square from (98,48) to (103,53).
constexpr qreal kHandleOffset = 2.0;

// The values are indexes into handleRects(). Other filled slots are drawn grey and ignored by
// drags.
enum Handle : int
{
    HandleRight = 3,
    HandleCorner = 4,
    HandleBottom = 5
};

bool isDragHandle(int handle)
{
    return handle == HandleRight || handle == HandleCorner || handle == HandleBottom;
}

QRectF handleSquare(qreal x, qreal y)
{
    return QRectF(x - kHandleOffset, y - kHandleOffset, kHandleSize, kHandleSize);
}

} // namespace

SketchToolResize::SketchToolResize(SketchView *view)
    : SketchTool(view)
{
    // Connected once, at construction. viewActionChanging ignores the signal unless this tool is
    // current.
    if (SketchDocumentView *documentView = this->documentView())
        connect(documentView, &SketchDocumentView::actionChanging, this, &SketchToolResize::viewActionChanging);
}

SketchToolResize::~SketchToolResize() = default;

QCursor SketchToolResize::cursor() const
{
    return skinCursor(QStringLiteral(":/tools/images/CursorArrow.png"), 0, 0);
}

void SketchToolResize::reset()
{
    SketchDocumentView *view = documentView();
    if (!view)
        return;
    takeBackGesture();
    m_activeHandle = -1;
    // A second reset in one activation starts over rather than leave the
    // first group behind as a permanent one.
    dissolveTemporaryGroup();
    groupSelection();
    m_frame = frameRect();
}

void SketchToolResize::groupSelection()
{
    SketchDocumentView *view = documentView();
    // Only a current tool is ever left, and leaving is what dissolves the
    // group: a reset at any other time must not make one.
    if (!view || m_groupCommand || view->currentToolType() != SketchToolTypeResize || !view->canGroup())
        return;
    // The command takes the shapes selected now. m_groupCommand stays set until
    // dissolveTemporaryGroup, which keeps a second call from grouping again.
    m_groupCommand = new SketchCommandGroup(view, view->editableSelectedShapes());
    view->commandManager()->push(m_groupCommand, QStringLiteral("GroupsForResize"));
}

void SketchToolResize::mousePressEvent(QMouseEvent *event)
{
    SketchTool::mousePressEvent(event);
    // Cleared so that a press starting no drag leaves no earlier ratio behind.
    m_ratio = 0.0f;
    SketchDocumentView *view = documentView();
    if (!view)
        return;
    // buttons() holds every button down after the press, so a press while another button is held
    // passes neither test and is ignored.
    if (event->buttons() == Qt::RightButton) {
        emit completed();
        return;
    }
    if (event->buttons() != Qt::LeftButton)
        return;
    // The widget position is rounded, mapped into paper units and rounded again, so handles are
    // hit on whole paper units.
    const QPointF p = view->mapToDocument(QPointF(qRound(event->localPos().x()), qRound(event->localPos().y())));
    m_activeHandle = hitHandle(QPointF(qRound(p.x()), qRound(p.y())));
    if (isDragHandle(m_activeHandle)) {
        takeBackGesture();
        if (!isShapeMode()) {
            const QSize size = view->paperSize();
            // For example, an 800 by 600 paper gives ratio 0.75. A zero width leaves the ratio at
            // 0, so a corner drag then holds the height at 1.
            if (size.width() != 0)
                m_ratio = float(size.height()) / float(size.width());
            gesture().begin(new SketchCommandResizePaper(view, size.width(), size.height()));
        } else {
            // The group given up when the page was read comes back: the
            // selection scales about one corner as one.
            if (!m_groupCommand) {
                groupSelection();
                m_frame = frameRect();
            }
            // A zero-width frame keeps ratio 0, so a corner drag then changes only the width.
            if (m_frame.width() != 0)
                m_ratio = float(m_frame.height() / m_frame.width());
            gesture().begin(new SketchCommandUpdate(view, view->editableSelectedShapes()));
        }
    } else {
        // Off the handles the click belongs to the select tool.
        emit completed();
    }
    m_frame = frameRect();
}

bool SketchToolResize::mouseMoveEvent(QMouseEvent *event)
{
    SketchDocumentView *view = documentView();
    // Read, and the previous position saved, before the base call updates currentPos. The delta is
    // the rounded new position minus that previous one. For example, a previous (200,150) and a
    // move to (207.4,151.6) give dw 7 and dh 2.
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    const QPointF last = currentPos();
    SketchTool::mouseMoveEvent(event);
    if (!view)
        return false;
    if (event->buttons() != Qt::LeftButton) {
        if (event->buttons() == Qt::NoButton) {
            const QPointF p = view->mapToDocument(QPointF(x, y));
            // Only the cursor matters here; the handle index is not kept.
            hitHandle(QPointF(qRound(p.x()), qRound(p.y())));
        }
        return false;
    }
    bool result = false;
    if (isDragHandle(m_activeHandle))
        result = applyDrag(float(x - last.x()), float(y - last.y()));
    else if (SketchTool *select = view->tools().value(SketchToolTypeSelect))
        result = select->mouseMoveEvent(event);
    m_frame = frameRect();
    return result;
}

void SketchToolResize::mouseReleaseEvent(QMouseEvent *event)
{
    SketchTool::mouseReleaseEvent(event);
    SketchDocumentView *view = documentView();
    if (!view)
        return;
    if (!isDragHandle(m_activeHandle)) {
        if (SketchTool *select = view->tools().value(SketchToolTypeSelect))
            select->mouseReleaseEvent(event);
    } else {
        m_activeHandle = -1;
        const bool paper = paperCommand() != nullptr;
        // The view is told of a change only when push returns true.
        if (gesture().push(paper ? QStringLiteral("resizePaper") : QStringLiteral("resizeShapes")))
            view->onSketchChanged();
    }
    // No drag outlives its release.
    takeBackGesture();
    m_frame = frameRect();
}

void SketchToolResize::cancel()
{
    SketchDocumentView *view = documentView();
    // Only the drag is taken back; the temporary group goes when the view
    // leaves the tool, as it does on any other way out.
    takeBackGesture();
    m_activeHandle = -1;
    setCurrentPos(pressPos());
    if (!view) {
        SketchTool::cancel();
        return;
    }
    view->setCursor(cursor());
    // The select tool's cancel leaves this tool without replaying the press
    // as a click of its own, which would change the selection.
    if (SketchTool *select = view->tools().value(SketchToolTypeSelect))
        select->cancel();
    // If the select tool's cancel has already left this tool, the base cancel is skipped.
    if (view->currentToolType() == SketchToolTypeResize)
        SketchTool::cancel();
}

void SketchToolResize::settle()
{
    SketchDocumentView *view = documentView();
    if (!view || view->currentToolType() != SketchToolTypeResize)
        return;
    // What the user sees is what is read: the stretch so far stays, as its
    // step, and the rest of the drag changes nothing more.
    if (gesture().isOpen())
        gesture().push(paperCommand() ? QStringLiteral("resizePaper") : QStringLiteral("resizeShapes"));
    dissolveTemporaryGroup();
    m_frame = frameRect();
}

// True only while the grouping is exactly the top of the undo stack; any later step makes it
// false.
bool SketchToolResize::ownsLastStep() const
{
    const SketchView *view = this->view();
    return m_groupCommand && view && !view->commandManager()->undoStack().isEmpty()
        && view->commandManager()->undoStack().last() == m_groupCommand;
}

void SketchToolResize::paint(QPainter *painter)
{
    SketchDocumentView *view = documentView();
    if (!view)
        return;
    // In paper mode the select tool paints first, under the frame and handles.
    if (!isShapeMode()) {
        if (SketchTool *select = view->tools().value(SketchToolTypeSelect))
            select->paint(painter);
    }
    painter->save();
    painter->setTransform(view->viewTransform());
    // An empty frame draws no dashed line, but paper-mode handles still draw.
    if (m_frame.width() > 0 && m_frame.height() > 0) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(Qt::DashLine);
        painter->drawRect(m_frame);
        painter->setPen(Qt::SolidLine);
    }
    const QList<QRectF> rects = handleRects();
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF &rect = rects.at(i);
        if (!(rect.width() > 0 && rect.height() > 0))
            continue;
        // Slots 3, 4 and 5 are filled white, the other filled slots grey.
        painter->fillRect(rect, isDragHandle(i) ? Qt::white : Qt::gray);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect);
    }
    // The read-out sits 10 pixels right of and below the pointer, drawn with the transform reset
    // so it lands in widget pixels.
    const QPointF at = currentPos() + QPointF(10, 10);
    if (gesture().isOpen() && !paperCommand()) {
        painter->resetTransform();
        // The margin is taken off both sides. For example, a frame 220 wide reads W=200.
        const QString text = tr("Size: W=%1, H=%2")
                                 .arg(statusNumber(m_frame.width() - 2 * kFrameMargin),
                                      statusNumber(m_frame.height() - 2 * kFrameMargin));
        drawLabel(painter, text, float(at.x()), float(at.y()));
    }
    if (paperCommand()) {
        painter->resetTransform();
        const QSize size = view->paperSize();
        drawLabel(painter,
                  tr("Size: W=%1, H=%2").arg(QString::number(size.width()), QString::number(size.height())),
                  float(at.x()), float(at.y()));
    }
    painter->restore();
}

SketchGroup *SketchToolResize::temporaryGroup() const
{
    if (!m_groupCommand || !isOnUndoStack(m_groupCommand))
        return nullptr;
    SketchGroup *group = m_groupCommand->group();
    // A group nested in another group, or no longer listed on its layer, is not taken as the
    // temporary one.
    if (!group || group->group())
        return nullptr;
    SketchLayer *layer = group->layer();
    return layer && layer->shapes().contains(group) ? group : nullptr;
}

QList<QRectF> SketchToolResize::handleRects() const
{
    QList<QRectF> rects;
    // Always eight slots, so indexes match the Handle values; empty slots are skipped by hit tests
    // and painting.
    for (int i = 0; i < 8; ++i)
        rects.append(QRectF());
    const SketchDocumentView *view = documentView();
    if (!view)
        return rects;
    if (isShapeMode()) {
        const QRectF &f = m_frame;
        // Nothing to stretch, nothing to hold.
        if (!(f.width() > 0 && f.height() > 0))
            return rects;
        // Shape mode fills slots 0, 2, 3, 4, 5 and 6; slots 1 and 7 stay empty.
        rects[0] = handleSquare(f.x(), f.y());
        rects[2] = handleSquare(f.x() + f.width(), f.y());
        rects[3] = handleSquare(f.x() + f.width(), f.y() + f.height() * 0.5);
        rects[4] = handleSquare(f.x() + f.width(), f.y() + f.height());
        rects[5] = handleSquare(f.x() + f.width() * 0.5, f.y() + f.height());
        rects[6] = handleSquare(f.x(), f.y() + f.height());
    } else {
        // Just outside the paper's right and bottom edges.
        const QSize paper = view->paperRect().size();
        // For example, on an 800 by 600 paper the right handle spans x 801 to 806 and y 298 to
        // 303.
        rects[3] = QRectF(paper.width() + 1, paper.height() / 2 - 2, kHandleSize, kHandleSize);
        rects[4] = QRectF(paper.width() + 1, paper.height() + 1, kHandleSize, kHandleSize);
        rects[5] = QRectF(paper.width() / 2 - 2, paper.height() + 1, kHandleSize, kHandleSize);
    }
    return rects;
}

void SketchToolResize::viewActionChanging()
{
    SketchDocumentView *view = documentView();
    if (!view || view->currentToolType() != SketchToolTypeResize)
        return;
    // A drag cut short by a change of tool is not kept half done.
    takeBackGesture();
    m_activeHandle = -1;
    dissolveTemporaryGroup();
}

bool SketchToolResize::isShapeMode() const
{
    const SketchDocumentView *view = documentView();
    return view && view->selectedUnlockedShapeCount() > 0;
}

QRectF SketchToolResize::frameRect() const
{
    SketchDocumentView *view = documentView();
    if (!view)
        return QRectF();
    const QRectF r = view->editableSelectionRect();
    // An empty selection box comes back unchanged, so the frame stays empty and shape-mode handles
    // disappear.
    if (r.width() > 0 && r.height() > 0)
        return r.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin);
    return r;
}

void SketchToolResize::resizeShapes(const QRectF &box, float dw, float dh)
{
    SketchDocumentView *view = documentView();
    // Zero change in both directions skips the per-shape resize.
    if (!view || (dw == 0.0f && dh == 0.0f))
        return;
    const QList<SketchShape *> shapes = view->editableSelectedShapes();
    for (SketchShape *shape : shapes)
        shape->resize(box, dw, dh);
}

bool SketchToolResize::applyDrag(float dw, float dh)
{
    SketchDocumentView *view = documentView();
    if (!view)
        return false;
    if (isShapeMode()) {
        // Shape mode needs an open gesture that is not a paper resize; otherwise nothing moves.
        if (!gesture().isOpen() || paperCommand())
            return false;
        float w = 0.0f;
        float h = 0.0f;
        switch (m_activeHandle) {
        case HandleRight:
            w = dw;
            break;
        case HandleCorner:
            // The corner keeps the frame's proportions: the vertical movement
            // is not used.
            w = dw;
            // For example, with ratio 0.5 a 10-unit move right adds 10 to the width and 5 to the
            // height.
            h = dw * m_ratio;
            break;
        case HandleBottom:
            h = dh;
            break;
        default:
            return false;
        }
        // Shapes are resized against the selection's own box, the frame less its margin.
        const QRectF box = m_frame.adjusted(kFrameMargin, kFrameMargin, -kFrameMargin, -kFrameMargin);
        resizeShapes(box, w, h);
        return true;
    }

    SketchCommandResizePaper *command = paperCommand();
    if (!command)
        return false;
    const QSize size = view->paperSize();
    // The paper never shrinks below one unit in either direction.
    int width = size.width();
    int height = size.height();
    switch (m_activeHandle) {
    case HandleRight:
        width = qMax(1, width + int(dw));
        break;
    case HandleCorner:
        width = qMax(1, width + int(dw));
        // The height follows the new width, not the old height: 800 by 600 (ratio 0.75) dragged 40
        // right becomes 840 by 630.
        height = qMax(1, int(float(width) * m_ratio));
        break;
    case HandleBottom:
        height = qMax(1, height + int(dh));
        break;
    default:
        return false;
    }
    view->setPaperSize(QSize(width, height));
    // The command records the size the view reports after the change, not the size requested.
    const QSize applied = view->paperSize();
    command->setNewSize(applied.width(), applied.height());
    return true;
}

int SketchToolResize::handleAt(const QPointF &p) const
{
    const QList<QRectF> rects = handleRects();
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF &rect = rects.at(i);
        // The first match in index order wins; empty slots never match.
        if (rect.width() > 0 && rect.height() > 0 && rect.contains(p))
            return i;
    }
    return -1;
}

int SketchToolResize::hitHandle(const QPointF &p)
{
    const int handle = handleAt(p);
    if (SketchView *view = this->view()) {
        switch (handle) {
        case HandleRight:
            view->setCursor(Qt::SizeHorCursor);
            break;
        case HandleCorner:
            view->setCursor(Qt::SizeFDiagCursor);
            break;
        case HandleBottom:
            view->setCursor(Qt::SizeVerCursor);
            break;
        default:
            view->setCursor(cursor());
            break;
        }
    }
    return handle;
}

SketchCommandResizePaper *SketchToolResize::paperCommand() const
{
    // The command's type tells a paper drag from a shape drag.
    return dynamic_cast<SketchCommandResizePaper *>(gesture().command());
}

void SketchToolResize::dissolveTemporaryGroup()
{
    // Read before m_groupCommand is cleared, because temporaryGroup checks it.
    SketchGroup *group = temporaryGroup();
    SketchCommandGroup *grouping = m_groupCommand;
    // Forgotten on every path, even when no group is left to dissolve.
    m_groupCommand = nullptr;
    SketchDocumentView *view = documentView();
    if (!group || !view)
        return;
    // Nothing was stretched: taking the grouping back gives every shape
    // exactly as it was, with its own turn, its place in the stacking order
    // and its kind, and leaves no empty steps in the history.
    if (view->commandManager()->withdrawCommand(grouping))
        return;
    // When the grouping cannot be withdrawn, an ungroup step is pushed for the group instead.
    view->commandManager()->push(new SketchCommandUnGroup(view, { group }), QStringLiteral("UnGroupForResize"));
}

bool SketchToolResize::isOnUndoStack(const SketchCommand *command) const
{
    const SketchView *view = this->view();
    // The const_cast only matches the stack's element type for contains().
    return view && view->commandManager()->undoStack().contains(const_cast<SketchCommand *>(command));
}
