/*
 * Base command behaviour: construction counts the command and announces the change, redo repeats
 * execute, and the helpers find the owning document for slice-grid rebuilds, free slices left out
 * of their document and clone shapes for undo.
 */
#include "commands/sketchcommand.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchshape.h"
#include "model/sketchslice.h"

SketchCommand::SketchCommand(SketchView *view)
    : m_view(view)
    , m_documentView(dynamic_cast<SketchDocumentView *>(view))
{
    ++SketchGlobals::CommandCount;
    // What the view holds outside its document goes in before the command
    // records any state of it (its "before" copies).
    if (view && view->commandManager())
        view->commandManager()->announceChange();
}

SketchCommand::~SketchCommand()
{
    --SketchGlobals::CommandCount;
}

void SketchCommand::execute()
{
}

void SketchCommand::redo()
{
    execute();
}

void SketchCommand::undo()
{
}

bool SketchCommand::collectChangedShapes(QList<SketchShape *> *shapes) const
{
    Q_UNUSED(shapes)
    return false;
}

SketchDocument *SketchCommand::document() const
{
    return m_documentView ? m_documentView->document() : nullptr;
}

void SketchCommand::rebuildSliceGrid(SketchSlice *anySlice) const
{
    SketchDocument *owner = document();
    // Without a document view the slice passed in supplies the document; with neither, nothing is
    // rebuilt.
    if (!owner && anySlice)
        owner = anySlice->document();
    if (owner)
        owner->updateSliceGrid();
}

void SketchCommand::deleteDetachedSlices(const QList<QPointer<SketchSlice>> &slices)
{
    for (SketchSlice *slice : slices) {
        // A null QPointer is a slice already deleted elsewhere, so it is skipped.
        if (!slice)
            continue;
        SketchDocument *owner = slice->document();
        // A slice still in its document's list belongs to that document and is kept.
        if (!owner || !owner->slices().contains(slice))
            delete slice;
    }
}

SketchShape *SketchCommand::detachedClone(SketchShape *shape, bool withFrames)
{
    return shape ? shape->detachedClone(withFrames) : nullptr;
}
