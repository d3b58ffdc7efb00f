// SketchDocument: life, queries, slices, copies and the write-back of an
// edited group. The file is in sketchdocumentfile.cpp, the painting and the
// image renders in model/render/sketchdocumentrender.cpp.
#include "model/sketchdocument.h"

#include "model/sketchglobals.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "model/sketchslice.h"
#include "model/sketchslicegrid.h"

namespace {

// The predicates are captureless functions so they convert to the plain function pointer that
// collectShapes and countShapes take.
bool anyShape(const SketchShape *)
{
    return true;
}

bool isSelectedShape(const SketchShape *shape)
{
    return shape->isSelected();
}

bool isSelectedUnlocked(const SketchShape *shape)
{
    return shape->isSelected() && !shape->isLocked();
}

bool isSelectedGroup(const SketchShape *shape)
{
    return shape->isSelected() && shape->isGroup();
}

bool isSelectedUnlockedGroup(const SketchShape *shape)
{
    return isSelectedUnlocked(shape) && shape->isGroup();
}

bool isSelectedBasic(const SketchShape *shape)
{
    return shape->isSelected() && !shape->isGroup();
}

bool isSelectedUnlockedBasic(const SketchShape *shape)
{
    return isSelectedUnlocked(shape) && !shape->isGroup();
}

// One entry per input shape, in the same order, each replaced by its selectedShape().
QList<SketchShape *> innerShapes(const QList<SketchShape *> &shapes)
{
    QList<SketchShape *> inner;
    inner.reserve(shapes.size());
    for (SketchShape *shape : shapes)
        inner.append(shape->selectedShape());
    return inner;
}

// Null entries and non-groups are dropped, so the result can be shorter than the input; the
// static_cast rests on isGroup().
QList<SketchGroup *> asGroups(const QList<SketchShape *> &shapes)
{
    QList<SketchGroup *> groups;
    for (SketchShape *shape : shapes) {
        if (shape && shape->isGroup())
            groups.append(static_cast<SketchGroup *>(shape));
    }
    return groups;
}

} // namespace

// --- Life --------------------------------------------------------------------

SketchDocument::SketchDocument(SketchDocumentView *view, QObject *parent)
    : QObject(parent),
      m_view(view),
      m_paperSize(SketchGlobals::defaultPaperSize),
      m_paperBorder(Qt::black, 1, SketchStrokeSquare)
{
    // Paired with the decrement in the destructor, so the counter follows how many documents are
    // alive.
    ++SketchGlobals::DocumentCount;
    // A new document starts with one layer, named by the translated "Layer%1" with 1 filled in.
    m_layers.append(new SketchLayer(this, tr("Layer%1").arg(QStringLiteral("1"))));
}

SketchDocument::~SketchDocument()
{
    --SketchGlobals::DocumentCount;
    delete m_cachedImage;
    m_cachedImage = nullptr;
    delete m_sliceGrid;
    m_sliceGrid = nullptr;
    clearSlices();
    // The layers, and with them their shapes, go with the QObject base.
}

void SketchDocument::clearLayers()
{
    // The member list is emptied before any layer is deleted, so while the layers' destructors run
    // the document lists none of them.
    const QList<SketchLayer *> layers = m_layers;
    m_layers.clear();
    qDeleteAll(layers);
}

// --- Shape queries -----------------------------------------------------------

QList<SketchShape *> SketchDocument::collectShapes(bool visibleLayersOnly, bool unlockedLayersOnly,
                                                   bool (*take)(const SketchShape *)) const
{
    // Shapes come layer by layer in list order, each layer's shapes in its own order; layers are
    // filtered first, then each shape by the predicate.
    QList<SketchShape *> found;
    for (const SketchLayer *layer : m_layers) {
        if ((visibleLayersOnly && !layer->isVisible()) || (unlockedLayersOnly && layer->isLocked()))
            continue;
        for (SketchShape *shape : layer->shapes()) {
            if (take(shape))
                found.append(shape);
        }
    }
    return found;
}

// Filters layers by visibility only, so the unlocked counts include shapes on locked but visible
// layers, which editableSelectedShapes leaves out.
int SketchDocument::countShapes(bool visibleLayersOnly, bool (*take)(const SketchShape *)) const
{
    int count = 0;
    for (const SketchLayer *layer : m_layers) {
        if (visibleLayersOnly && !layer->isVisible())
            continue;
        for (const SketchShape *shape : layer->shapes()) {
            if (take(shape))
                ++count;
        }
    }
    return count;
}

QList<SketchShape *> SketchDocument::shapes() const
{
    return collectShapes(false, false, anyShape);
}

int SketchDocument::shapeCount() const
{
    // Sums the layer sizes directly, with no predicate call and no list built.
    int count = 0;
    for (const SketchLayer *layer : m_layers)
        count += layer->shapes().size();
    return count;
}

bool SketchDocument::isEmpty() const
{
    return shapeCount() == 0;
}

QList<SketchShape *> SketchDocument::visibleShapes() const
{
    return collectShapes(true, false, anyShape);
}

QList<SketchShape *> SketchDocument::shapesFromTop() const
{
    // Layers are walked from last to first and each gives its shapes from the top, so the top
    // shape of the last layer comes first.
    QList<SketchShape *> found;
    for (int i = m_layers.size() - 1; i >= 0; --i)
        found += m_layers.at(i)->shapesFromTop();
    return found;
}

QList<SketchShape *> SketchDocument::selectedShapes() const
{
    return collectShapes(false, false, isSelectedShape);
}

int SketchDocument::selectedShapeCount() const
{
    return countShapes(false, isSelectedShape);
}

int SketchDocument::selectedUnlockedShapeCount() const
{
    return countShapes(true, isSelectedUnlocked);
}

QList<SketchShape *> SketchDocument::editableSelectedShapes() const
{
    return collectShapes(true, true, isSelectedUnlocked);
}

QList<SketchShape *> SketchDocument::editableSelectedShapesOfType(const QString &typeName) const
{
    QList<SketchShape *> found;
    const QList<SketchShape *> editable = editableSelectedShapes();
    for (SketchShape *shape : editable) {
        if (shape->typeName() == typeName)
            found.append(shape);
    }
    return found;
}

QList<SketchShape *> SketchDocument::editableSelectedInnerShapes() const
{
    return innerShapes(editableSelectedShapes());
}

QList<SketchShape *> SketchDocument::selectedInnerShapes() const
{
    return innerShapes(selectedShapes());
}

// Skips hidden and locked layers but does not test the shape's own lock, unlike
// editableSelectedShapes.
QList<SketchShape *> SketchDocument::selectedShapesInReach() const
{
    return collectShapes(true, true, isSelectedShape);
}

QList<SketchShape *> SketchDocument::selectedInnerShapesInReach() const
{
    return innerShapes(selectedShapesInReach());
}

QList<SketchGroup *> SketchDocument::selectedGroups() const
{
    return asGroups(collectShapes(false, false, isSelectedGroup));
}

int SketchDocument::selectedGroupCount() const
{
    return countShapes(false, isSelectedGroup);
}

QList<SketchGroup *> SketchDocument::selectedUnlockedGroups() const
{
    return asGroups(collectShapes(true, false, isSelectedUnlockedGroup));
}

int SketchDocument::selectedUnlockedGroupCount() const
{
    return countShapes(true, isSelectedUnlockedGroup);
}

// The groups are picked among the inner shapes of the editable selection, not among the selected
// shapes themselves.
QList<SketchGroup *> SketchDocument::editableSelectedGroups() const
{
    return asGroups(editableSelectedInnerShapes());
}

QList<SketchShape *> SketchDocument::selectedBasicShapes() const
{
    return collectShapes(false, false, isSelectedBasic);
}

int SketchDocument::selectedBasicShapeCount() const
{
    return countShapes(false, isSelectedBasic);
}

QList<SketchShape *> SketchDocument::selectedUnlockedBasicShapes() const
{
    return collectShapes(true, false, isSelectedUnlockedBasic);
}

int SketchDocument::selectedUnlockedBasicShapeCount() const
{
    return countShapes(true, isSelectedUnlockedBasic);
}

// --- Slices ------------------------------------------------------------------

void SketchDocument::clearSlices()
{
    // Both lists are cleared before the deletes, as in clearLayers.
    const QList<SketchSlice *> slices = m_slices + m_autoSlices;
    m_slices.clear();
    m_autoSlices.clear();
    qDeleteAll(slices);
}

QList<SketchSlice *> SketchDocument::selectedSlices(bool withAutoSlices) const
{
    QList<SketchSlice *> selected;
    for (SketchSlice *slice : m_slices) {
        if (slice->isSelected())
            selected.append(slice);
    }
    if (withAutoSlices) {
        for (SketchSlice *slice : m_autoSlices) {
            if (slice->isSelected())
                selected.append(slice);
        }
    }
    return selected;
}

QList<SketchSlice *> SketchDocument::sortedSlices() const
{
    QList<SketchSlice *> sorted;
    const QList<SketchSlice *> all = m_slices + m_autoSlices;
    sorted.reserve(all.size());
    for (SketchSlice *slice : all) {
        int at = 0;
        // Insertion by number() stops at the first slice whose number is not smaller, so equal
        // numbers end up in reverse order. For numbers A3, B1, C3 the result is B1, C3, A3. Manual
        // slices are inserted before automatic ones.
        while (at < sorted.size() && sorted.at(at)->number() < slice->number())
            ++at;
        sorted.insert(at, slice);
    }
    return sorted;
}

void SketchDocument::updateSliceGrid()
{
    delete m_sliceGrid;
    m_sliceGrid = nullptr;
    const QList<SketchSlice *> oldAutoSlices = m_autoSlices;
    m_autoSlices.clear();
    qDeleteAll(oldAutoSlices);
    // The old grid and automatic slices are gone before the rebuild, which fills m_autoSlices
    // through the pointer; the manual slices stay.
    m_sliceGrid = SketchSliceGrid::build(m_paperSize, m_slices, this, &m_autoSlices);
}

// --- Copies and group editing ------------------------------------------------

void SketchDocument::copyTo(SketchDocument *target) const
{
    // Copying onto itself would clear its own layers before reading them.
    if (!target || target == this)
        return;
    target->clearLayers();
    target->m_paperColor = m_paperColor;
    target->m_paperBorder = m_paperBorder;
    target->m_paperSize = m_paperSize;

    // The target's own slices are replaced; it owned them, and nothing else
    // holds a slice that is still in a document's list.
    const QList<SketchSlice *> oldSlices = target->m_slices;
    // The target's automatic slices and slice grid are not touched here.
    target->m_slices.clear();
    qDeleteAll(oldSlices);
    for (const SketchSlice *slice : m_slices) {
        SketchSlice *copy = new SketchSlice(target);
        slice->copyTo(copy);
        target->m_slices.append(copy);
    }

    for (const SketchLayer *layer : m_layers) {
        SketchLayer *copy = new SketchLayer(target);
        layer->copyTo(copy);
        target->m_layers.append(copy);
    }
}

SketchDocument *SketchDocument::clone() const
{
    if (!m_view)
        return nullptr;
    // Without a view there is no clone; the copy shares this document's QObject parent.
    SketchDocument *copy = new SketchDocument(m_view, parent());
    copyTo(copy);
    return copy;
}

void SketchDocument::writeShapesToGroup(SketchGroup *group) const
{
    if (!group)
        return;
    // Box, angle and pivot are read before the members change, since boundingRect follows the new
    // members.
    const QRectF oldBox = group->boundingRect();
    const float angle = group->rotateAngle();
    const QPointF pivot = group->rotatePoint();

    // The former members leave the list but stay children of the group: the
    // update command that recorded the group may still refer to them.
    group->shapes().clear();
    const QList<SketchShape *> edited = shapes();
    for (SketchShape *shape : edited) {
        SketchShape *copy = shape->detachedClone(true);
        // Shapes whose detachedClone returns null are left out of the group.
        if (!copy)
            continue;
        copy->setGroup(group);
        copy->setLayer(group->layer());
        copy->setSelected(false);
        copy->setActiveHandle(SketchHandleNone);
        group->shapes().append(copy);
    }
    // Called only after the whole list is filled.
    group->attachShapes();

    // The box keeps its top-left corner. The move is made in the group's own
    // coordinates, so neither the zoom nor any rotation of the view that
    // shows the group changes it.
    const QRectF newBox = group->boundingRect();
    // For example, an old left edge of 10 and a new one of 4 give a shift of +6, restoring the
    // corner.
    group->translate(float(oldBox.left() - newBox.left()), float(oldBox.top() - newBox.top()));
    // The tab edits the members unrotated; the group turns them as before.
    if (angle != 0.0f) {
        group->setRotateAngle(angle);
        group->setRotatePoint(pivot);
    }
}
