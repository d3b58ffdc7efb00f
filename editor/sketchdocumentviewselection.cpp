// SketchDocumentView: the operations on the selection (group, lock, flip,
// align, delete, z-order, frames, select all), their guards, and the
// picking of the shape or slice under a point.
#include "editor/sketchdocumentview.h"

#include "commands/sketchcommandgroup.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandplace.h"
#include "commands/sketchcommandremove.h"
#include "commands/sketchcommandungroup.h"
#include "commands/sketchcommandupdate.h"
#include "editor/shapetextedit.h"
#include "editor/sketchtool.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "model/sketchslice.h"

#include <QHash>
#include <algorithm>

namespace {

void select(SketchShape *shape, bool selected)
{
    shape->setSelected(selected);
    // The active handle follows the selection, so a selected shape is always marked as grabbed
    // inside and a deselected one has no handle.
    shape->setActiveHandle(selected ? SketchHandleInside : SketchHandleNone);
}

// Moves the drawn shape by an offset in paper units, whatever its active
// handle, the zoom or its rotation: the offset is taken as one on screen and
// turned into the shape's own coordinates as a drag would be.
void shiftShape(SketchShape *shape, float dx, float dy, float zoom)
{
    // For example, dx 10 at zoom 2 becomes 20 view pixels. mapDeltaFromView then turns those
    // pixels into the shape's own, possibly rotated, axes before the move.
    float ox = dx * zoom;
    float oy = dy * zoom;
    shape->mapDeltaFromView(ox, oy);
    shape->translate(ox, oy);
}

// The slice of the list whose area holds the point, the last one first.
SketchSlice *sliceIn(const QList<SketchSlice *> &slices, int x, int y)
{
    for (int i = slices.size() - 1; i >= 0; --i) {
        SketchSlice *slice = slices.at(i);
        // A slice less than one unit wide or high can never hold the point, so it is skipped.
        if (slice->width() < 1 || slice->height() < 1)
            continue;
        // The bounds are half-open: a slice at x 10 with width 5 holds x 10 through 14, so two
        // slices that touch never both claim the same point.
        if (x >= slice->x() && x < slice->x() + slice->width() && y >= slice->y()
            && y < slice->y() + slice->height())
            return slice;
    }
    return nullptr;
}

} // namespace

// --- Grouping, locking, flipping ------------------------------------------------

void SketchDocumentView::groupSelection()
{
    // Grouping needs a current layer and is refused under the slice tool. A selection that would
    // nest deeper than the limit allows is also refused without any message.
    if (m_currentToolType == SketchToolTypeSlice || !currentLayer())
        return;
    const QList<SketchShape *> shapes = editableSelectedShapes();
    if (shapes.isEmpty() || !groupFitsNesting(shapes))
        return;
    commandManager()->push(new SketchCommandGroup(this, shapes), QStringLiteral("groupSelection"));
}

void SketchDocumentView::unGroupSelection()
{
    if (m_currentToolType == SketchToolTypeSlice)
        return;
    // Only selected groups that are not locked come apart. Each of them goes into a single
    // command.
    const QList<SketchGroup *> groups = selectedUnlockedGroups();
    if (groups.isEmpty())
        return;
    commandManager()->push(new SketchCommandUnGroup(this, groups), QStringLiteral("unGroupSelection"));
}

// Applies one edit to every given shape as a single undoable command; does
// nothing under the slice tool or without shapes.
void SketchDocumentView::updateShapes(const QList<SketchShape *> &shapes, const QString &text,
                                      const std::function<void(SketchShape *)> &edit)
{
    if (m_currentToolType == SketchToolTypeSlice || shapes.isEmpty())
        return;
    // The command is built before any edit runs and is pushed only after all of them, the same
    // order that alignShapes and removeShapeFrame keep. One undo step then covers every shape in
    // the list.
    auto *command = new SketchCommandUpdate(this, shapes);
    for (SketchShape *shape : shapes)
        edit(shape);
    commandManager()->push(command, text);
}

void SketchDocumentView::lockSelection()
{
    // Locking and unlocking take the selected shapes in reach rather than the editable ones the
    // flips use. This is because an unlock has to reach shapes that are already locked.
    updateShapes(selectedShapesInReach(), QStringLiteral("lockSelection"),
                 [](SketchShape *shape) { shape->setLocked(true); });
}

void SketchDocumentView::unLockSelection()
{
    updateShapes(selectedShapesInReach(), QStringLiteral("unLockSelection"),
                 [](SketchShape *shape) { shape->setLocked(false); });
}

// Locked shapes and the shapes of hidden or locked layers are never turned.
void SketchDocumentView::flipHorizontalSelection()
{
    updateShapes(editableSelectedShapes(), QStringLiteral("flipHorizontalSelection"),
                 [](SketchShape *shape) { shape->flipHorizontal(); });
}

void SketchDocumentView::flipVerticalSelection()
{
    updateShapes(editableSelectedShapes(), QStringLiteral("flipVerticalSelection"),
                 [](SketchShape *shape) { shape->flipVertical(); });
}

// --- Alignment ----------------------------------------------------------------------

namespace {

enum class AlignEdge { Left, Top, Right, Bottom, Center };

// The offset in paper units that puts the box on the common edge of all.
QPointF alignOffset(AlignEdge edge, const QRectF &box, const QRectF &all)
{
    // For example, with Left, all.left 10 and box.left 40 give an offset of (-30, 0). With Center,
    // boxes spanning 0 to 100 and a box centred at 20 give (30, 0), because centring moves shapes
    // only sideways.
    switch (edge) {
    case AlignEdge::Left:
        return QPointF(all.left() - box.left(), 0.0);
    case AlignEdge::Top:
        return QPointF(0.0, all.top() - box.top());
    case AlignEdge::Right:
        return QPointF(all.right() - box.right(), 0.0);
    case AlignEdge::Bottom:
        return QPointF(0.0, all.bottom() - box.bottom());
    case AlignEdge::Center:
        return QPointF((all.left() + all.right()) * 0.5 - box.center().x(), 0.0);
    }
    return QPointF();
}

void alignShapes(SketchDocumentView *view, AlignEdge edge, const QString &text)
{
    if (view->currentToolType() == SketchToolTypeSlice)
        return;
    const QList<SketchShape *> shapes = view->editableSelectedShapes();
    // One shape has nothing to line up with, so fewer than two does nothing and pushes no command.
    if (shapes.size() < 2)
        return;
    // The extremes of the boxes, each in its shape's own coordinates.
    QList<QRectF> boxes;
    // The first box seeds the extremes. Because of that, the zero starting values never take part
    // in the minimum or maximum.
    qreal left = 0, top = 0, right = 0, bottom = 0;
    for (SketchShape *shape : shapes) {
        const QRectF box = shape->boundingRect();
        if (boxes.isEmpty()) {
            left = box.left();
            top = box.top();
            right = box.right();
            bottom = box.bottom();
        } else {
            left = qMin(left, box.left());
            top = qMin(top, box.top());
            right = qMax(right, box.right());
            bottom = qMax(bottom, box.bottom());
        }
        boxes.append(box);
    }
    const QRectF all(QPointF(left, top), QPointF(right, bottom));

    // The command exists before the shifts, so every move lands in one undoable step.
    auto *command = new SketchCommandUpdate(view, shapes);
    for (int i = 0; i < shapes.size(); ++i) {
        const QPointF offset = alignOffset(edge, boxes.at(i), all);
        // Passing the zoom lets shiftShape cancel it out, so the offset stays in paper units.
        shiftShape(shapes.at(i), float(offset.x()), float(offset.y()), view->zoom());
    }
    view->commandManager()->push(command, text);
}

} // namespace

void SketchDocumentView::alignLeftSelection()
{
    alignShapes(this, AlignEdge::Left, QStringLiteral("alignLeftSelection"));
}

void SketchDocumentView::alignTopSelection()
{
    alignShapes(this, AlignEdge::Top, QStringLiteral("alignTopSelection"));
}

void SketchDocumentView::alignRightSelection()
{
    alignShapes(this, AlignEdge::Right, QStringLiteral("alignRightSelection"));
}

void SketchDocumentView::alignBottomSelection()
{
    alignShapes(this, AlignEdge::Bottom, QStringLiteral("alignBottomSelection"));
}

void SketchDocumentView::alignCenterSelection()
{
    alignShapes(this, AlignEdge::Center, QStringLiteral("alignCenterSelection"));
}

// --- Deleting -------------------------------------------------------------------------

void SketchDocumentView::deleteSelection()
{
    // Under the slice tool only the selected slices are removed, and the shapes are left alone
    // whatever their selection.
    if (m_currentToolType == SketchToolTypeSlice) {
        const QList<SketchSlice *> slices = selectedSlices(false);
        if (!slices.isEmpty())
            commandManager()->push(new SketchCommandRemove(this, slices), QStringLiteral("delelteSelection"));
        return;
    }
    // A gesture in progress holds on to shapes that the removal may take
    // away (a shape being created, the "before" state of a drag), so it ends
    // first, and the targets are only taken after that.
    if (SketchTool *tool = currentTool())
        tool->endBeforeDeletion();
    // The tool changes only after the gesture has ended, so no half-done gesture is dropped by the
    // switch.
    if (m_currentToolType != SketchToolTypeSelect)
        setCurrentTool(SketchToolTypeSelect, false);
    const QList<SketchShape *> shapes = editableSelectedShapes();
    if (shapes.isEmpty())
        return;
    commandManager()->push(new SketchCommandRemove(this, shapes), QStringLiteral("delelteSelection"));
}

// --- Z-order ---------------------------------------------------------------------------

void SketchDocumentView::placeSelection(SketchPlaceKind kind)
{
    if (m_currentToolType == SketchToolTypeSlice)
        return;
    QList<SketchLayer *> order;
    QHash<SketchLayer *, QList<SketchShape *>> byLayer;
    // Shapes are grouped by layer, and the layers are kept in the order they were first met. A
    // shape without a layer takes no part in the move.
    for (SketchShape *shape : selectedShapesInReach()) {
        SketchLayer *layer = shape->layer();
        if (!layer)
            continue;
        if (!byLayer.contains(layer))
            order.append(layer);
        byLayer[layer].append(shape);
    }
    const bool towardsFront = kind == SketchPlaceToFront || kind == SketchPlaceForward;
    for (SketchLayer *layer : qAsConst(order)) {
        const QList<SketchShape *> &layerShapes = layer->shapes();
        QList<QPair<int, SketchShape *>> indexed;
        for (SketchShape *shape : byLayer.value(layer)) {
            const int index = layerShapes.indexOf(shape);
            if (index >= 0)
                indexed.append(qMakePair(index, shape));
        }
        // When no shape is found, or every shape of the layer is selected, the order cannot
        // change, so that layer is passed over.
        if (indexed.isEmpty() || indexed.size() == layerShapes.size())
            continue;
        // Sorting by stacking index hands the command the shapes bottom first, whatever order the
        // selection had.
        std::sort(indexed.begin(), indexed.end(),
                  [](const QPair<int, SketchShape *> &a, const QPair<int, SketchShape *> &b) {
                      return a.first < b.first;
                  });
        // Already at the end it would move towards: nothing to do here.
        if (towardsFront ? indexed.last().first == layerShapes.size() - 1 : indexed.first().first == 0)
            continue;
        QList<SketchShape *> sorted;
        for (const auto &entry : qAsConst(indexed))
            sorted.append(entry.second);
        // Each layer gets its own command, so one placement can push several undo steps.
        commandManager()->push(new SketchCommandPlace(this, sorted, kind), QStringLiteral("placeSelection"));
    }
}

void SketchDocumentView::bringToFront()
{
    placeSelection(SketchPlaceToFront);
}

void SketchDocumentView::sendToBack()
{
    placeSelection(SketchPlaceToBack);
}

void SketchDocumentView::bringForward()
{
    placeSelection(SketchPlaceForward);
}

void SketchDocumentView::sendBackward()
{
    placeSelection(SketchPlaceBackward);
}

// --- Frames ---------------------------------------------------------------------------

bool SketchDocumentView::removeShapeFrame(SketchShape *shape, int index)
{
    // A null shape, a shape outside the document, a shape out of reach, or an index outside the
    // list is refused before any command is made.
    if (!shape || !isInDocument(shape) || isOutOfReach(shape))
        return false;
    QList<SketchShape *> &frames = shape->frames();
    if (index < 0 || index >= frames.size())
        return false;
    auto *command = new SketchCommandUpdate(this, shape);

    // Switching frames records where the frame left behind sat inside a
    // group; the switches here are not the user's, so those places stay.
    QHash<SketchShape *, QPointF> places;
    // The inner positions are saved before the shown frame changes. They are written back after
    // the removal so that the switch leaves no trace on them.
    for (SketchShape *frame : qAsConst(frames))
        places.insert(frame, frame->innerPosition());
    // The shape must not go on showing a frame that is gone: the next sync
    // would write it over the frame that took its place.
    if (index == shape->frameIndex() && frames.size() > 1)
        shape->setFrameIndex(index + 1 < frames.size() ? index + 1 : index - 1);
    // The frame is taken out of the shape's list and deleted here, so the list owns its frames.
    delete frames.takeAt(index);
    shape->setFrameIndex(index);
    for (SketchShape *frame : qAsConst(frames))
        frame->setInnerPosition(places.value(frame));
    // A shape never keeps a single frame.
    if (frames.size() == 1)
        shape->clearFrames();

    // After the removal the shape is left selected and grabbed inside, whatever its state was
    // before.
    shape->setActiveHandle(SketchHandleInside);
    shape->setSelected(true);
    commandManager()->push(command, QStringLiteral("removeShapeFrame"));
    return true;
}

// --- Selecting ------------------------------------------------------------------------

void SketchDocumentView::clearSelection()
{
    // Shapes on hidden and locked layers are deselected too. The caller decides whether to call
    // onSelectionChanged, as selectAllOfCurrentLayer does.
    for (SketchLayer *layer : qAsConst(m_document->layers())) {
        for (SketchShape *shape : qAsConst(layer->shapes()))
            select(shape, false);
    }
}

bool SketchDocumentView::deselectLockedLayers()
{
    bool deselected = false;
    // The result tells the caller whether any selection actually changed, so an unchanged view
    // needs no repaint.
    for (SketchLayer *layer : qAsConst(m_document->layers())) {
        if (!layer->isLocked())
            continue;
        for (SketchShape *shape : qAsConst(layer->shapes())) {
            if (!shape->isSelected())
                continue;
            select(shape, false);
            deselected = true;
        }
    }
    return deselected;
}

void SketchDocumentView::selectAll()
{
    if (m_currentToolType == SketchToolTypeSlice)
        return;
    for (SketchLayer *layer : qAsConst(m_document->layers())) {
        // Shapes on layers that cannot be edited are deselected rather than left as they were.
        // Afterwards, exactly the shapes of editable layers are selected.
        const bool usable = layer->isEditable();
        for (SketchShape *shape : qAsConst(layer->shapes()))
            select(shape, usable);
    }
    onSelectionChanged();
}

void SketchDocumentView::selectAllOfCurrentLayer()
{
    SketchLayer *layer = currentLayer();
    if (m_currentToolType == SketchToolTypeSlice || !layer)
        return;
    // The old selection is cleared first. On a layer that cannot be edited, select-all therefore
    // leaves nothing selected.
    clearSelection();
    if (layer->isEditable()) {
        for (SketchShape *shape : qAsConst(layer->shapes()))
            select(shape, true);
    }
    onSelectionChanged();
}

// --- Guards ---------------------------------------------------------------------------

bool SketchDocumentView::canGroup() const
{
    if (!currentLayer())
        return false;
    const QList<SketchShape *> shapes = editableSelectedShapes();
    // A single shape can be grouped only when it is not already a group, while two or more always
    // qualify if the nesting fits.
    return (shapes.size() >= 2 || (shapes.size() == 1 && !shapes.first()->isGroup())) && groupFitsNesting(shapes);
}

bool SketchDocumentView::groupFitsNesting(const QList<SketchShape *> &shapes) const
{
    // The group holds them one level down.
    return SketchShape::deepestNesting(shapes) + 1 <= nestingLimit();
}

bool SketchDocumentView::canUnLock() const
{
    // Only visible layers count, but a locked layer still counts. One selected locked shape is
    // enough to answer true.
    for (const SketchLayer *layer : qAsConst(m_document->layers())) {
        if (!layer->isVisible())
            continue;
        for (const SketchShape *shape : layer->shapes()) {
            if (shape->isSelected() && shape->isLocked())
                return true;
        }
    }
    return false;
}

bool SketchDocumentView::canDelete() const
{
    // Shapes and slices are counted together whatever the tool, so either kind of selection
    // enables deletion.
    return selectedUnlockedShapeCount() + selectedSlices(false).size() > 0;
}

bool SketchDocumentView::isEmpty() const
{
    // The document counts as empty only with exactly one layer and no shapes. A second empty layer
    // already makes it non-empty.
    return m_document->layers().size() == 1 && shapeCount() == 0;
}

// --- Picking --------------------------------------------------------------------------

SketchShape *SketchDocumentView::shapeAt(float x, float y) const
{
    const QPointF point(x, y);
    SketchShape *clearCandidate = nullptr;
    SketchShape *boxCandidate = nullptr;
    // Shapes are tried from the top down. A shape with no layer is still tested, and only a hidden
    // layer hides its shapes from picking.
    for (SketchShape *shape : shapesFromTop()) {
        const SketchLayer *layer = shape->layer();
        if (layer && !layer->isVisible())
            continue;
        const QPointF own = shape->mapFromView(point);
        const int code = shape->hitTest(float(own.x()), float(own.y()));
        // A hit on the outline or on a point wins at once, before any shape lower down is looked
        // at.
        if (code == SketchHandleOutline || code >= SketchHandleFirstPoint)
            return shape;
        if (code == SketchHandleInside) {
            // A group, a filled shape or a shape with text takes a click inside it. A clear shape
            // only becomes a candidate.
            if (shape->isGroup() || !shape->fill().isTransparent() || !shape->text().isEmpty())
                return shape;
            // Later candidates replace earlier ones: the lowest one wins.
            clearCandidate = shape;
        } else if (shape->isClosed() && shape->boundingRect().contains(own)) {
            // A closed shape whose box holds the point, though the shape itself was missed, is
            // kept as a last resort. The last such shape met is the one kept.
            boxCandidate = shape;
        }
    }
    // A clear shape hit inside wins over any shape caught only by its box.
    return clearCandidate ? clearCandidate : boxCandidate;
}

void SketchDocumentView::editTextAt(int x, int y)
{
    m_textEdit->begin(shapeAt(float(x), float(y)), ShapeTextEdit::Text);
}

SketchSlice *SketchDocumentView::sliceAt(float x, float y, bool withAutoSlices) const
{
    // The view point is cut to whole pixels before mapping, so x 10.7 is taken as 10, and the
    // paper point is then rounded. Drawn slices are tried before the automatic ones, and the
    // automatic ones only when asked for.
    const QPointF paper = mapToDocument(QPointF(int(x), int(y)));
    const int px = qRound(paper.x());
    const int py = qRound(paper.y());
    if (SketchSlice *slice = sliceIn(m_document->slices(), px, py))
        return slice;
    return withAutoSlices ? sliceIn(m_document->autoSlices(), px, py) : nullptr;
}

QList<SketchSlice *> SketchDocumentView::autoSlices() const
{
    return m_document->autoSlices();
}
