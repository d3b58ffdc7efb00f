/*
 * Makes a change of live shapes or slices undoable by cloning them: the constructors clone each
 * target's "before" state, execute clones its "after" state, and undo and redo copy one list of
 * clones back onto the targets. Target and clone lists are parallel, index for index, so a null
 * target is left out of both. Shape restores also refresh each owner's current frame and reselect
 * the targets.
 */
#include "commands/sketchcommandupdate.h"

#include "editor/sketchdocumentview.h"
#include "editor/sketchview.h"
#include "model/sketchshape.h"
#include "model/sketchslice.h"

SketchCommandUpdate::SketchCommandUpdate(SketchView *view, SketchShape *shape)
    : SketchCommand(view)
{
    addShape(shape);
}

SketchCommandUpdate::SketchCommandUpdate(SketchView *view, SketchSlice *slice)
    : SketchCommand(view)
{
    setSliceCommand(true);
    addSlice(slice);
}

SketchCommandUpdate::SketchCommandUpdate(SketchView *view, const QList<SketchShape *> &shapes)
    : SketchCommand(view)
{
    for (SketchShape *shape : shapes)
        addShape(shape);
}

SketchCommandUpdate::SketchCommandUpdate(SketchView *view, const QList<SketchSlice *> &slices)
    : SketchCommand(view)
{
    setSliceCommand(true);
    for (SketchSlice *slice : slices)
        addSlice(slice);
}

SketchCommandUpdate::~SketchCommandUpdate()
{
    qDeleteAll(m_shapesBefore);
    qDeleteAll(m_shapesAfter);
    qDeleteAll(m_slicesBefore);
    qDeleteAll(m_slicesAfter);
}

void SketchCommandUpdate::addShape(SketchShape *shape)
{
    // Skipping a null here, before either append, keeps m_shapes and m_shapesBefore the same
    // length and aligned.
    if (!shape)
        return;
    m_shapes.append(shape);
    m_shapesBefore.append(detachedClone(shape, true));
}

void SketchCommandUpdate::addSlice(SketchSlice *slice)
{
    if (!slice)
        return;
    m_slices.append(slice);
    m_slicesBefore.append(slice->clone());
}

void SketchCommandUpdate::execute()
{
    if (isSliceCommand()) {
        // The earlier "after" clones are freed first, so another execute replaces them rather than
        // appending, which would shift the indices restoreSlices pairs with m_slices.
        qDeleteAll(m_slicesAfter);
        m_slicesAfter.clear();
        for (SketchSlice *slice : qAsConst(m_slices))
            m_slicesAfter.append(slice->clone());
        rebuildSliceGrid(m_slices.value(0));
        return;
    }
    qDeleteAll(m_shapesAfter);
    m_shapesAfter.clear();
    for (SketchShape *shape : qAsConst(m_shapes)) {
        m_shapesAfter.append(detachedClone(shape, true));
        syncCurrentFrame(shape, nestingLimit());
    }
}

void SketchCommandUpdate::undo()
{
    if (isSliceCommand())
        restoreSlices(m_slicesBefore);
    else
        restoreShapes(m_shapesBefore);
}

void SketchCommandUpdate::redo()
{
    if (isSliceCommand())
        restoreSlices(m_slicesAfter);
    else
        restoreShapes(m_shapesAfter);
}

void SketchCommandUpdate::restoreShapes(const QList<SketchShape *> &states)
{
    // Clearing first and selecting each target in the loop leaves exactly the restored shapes
    // selected.
    if (view())
        view()->clearSelection();
    // The shorter list bounds the loop: before execute has run, m_shapesAfter is empty and a redo
    // restores nothing.
    const int count = qMin(m_shapes.size(), states.size());
    for (int i = 0; i < count; ++i) {
        SketchShape *shape = m_shapes.at(i);
        // A null clone leaves that target's state as it is, yet the target is still synced and
        // selected.
        if (SketchShape *state = states.at(i))
            state->copyTo(shape, true);
        syncCurrentFrame(shape, nestingLimit());
        shape->setActiveHandle(SketchHandleInside);
        shape->setSelected(true);
    }
}

void SketchCommandUpdate::restoreSlices(const QList<SketchSlice *> &states)
{
    const int count = qMin(m_slices.size(), states.size());
    for (int i = 0; i < count; ++i)
        states.at(i)->copyTo(m_slices.at(i));
    rebuildSliceGrid(m_slices.value(0));
}

void SketchCommandUpdate::syncCurrentFrame(SketchShape *shape, int nestingLimit)
{
    if (!shape)
        return;
    // When topLevelGroup() gives none, the shape itself is the one whose current frame is synced.
    SketchShape *owner = shape->topLevelGroup();
    if (!owner)
        owner = shape;
    // The copy may reach as deep as nestingDepth() counts, which only a
    // shape read from elsewhere takes past the limit: its frame then keeps
    // what it was rather than make a file that cannot be read.
    if (owner->currentFrame() && owner->nestingDepth() > nestingLimit)
        return;
    owner->syncCurrentFrame();
}

int SketchCommandUpdate::nestingLimit() const
{
    return documentView() ? documentView()->nestingLimit() : SketchShape::MaxReadNesting;
}

bool SketchCommandUpdate::collectChangedShapes(QList<SketchShape *> *shapes) const
{
    // A slice command reports no shapes and returns false; otherwise every target is appended to
    // what the caller's list already holds.
    if (!m_slices.isEmpty())
        return false;
    shapes->append(m_shapes);
    return true;
}
