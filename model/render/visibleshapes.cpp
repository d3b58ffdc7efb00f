#include "model/render/visibleshapes.h"

#include "model/geometry/coordinates.h"
#include "model/render/occlusiongrid.h"
#include "model/render/paintculling.h"
#include "model/render/sharedtasks.h"
#include "model/sketchshape.h"

#include <QThreadPool>

#include <algorithm>

namespace {

// Shapes found by one task of prepareShapes: enough that handing the task
// over costs far less than the shapes whose outlines are built.
constexpr int kShapesPerTask = 256;

// The shape's whole reach and the part of it not hidden, empty for a shape
// wholly hidden.
QRect visibleArea(const SketchShape *shape, const QTransform &transform, const OcclusionGrid &grid, QRect *reach)
{
    // The outline bounds cost no text layout; without a text or members
    // they hold everything the shape paints.
    const QRectF outlineBounds = shapeOutlineBounds(shape, transform);
    const QRect outline = grid.uncoveredBounds(outlineBounds);
    if (!outline.isEmpty() && shape->text().isEmpty() && !shape->isGroup()) {
        *reach = coveringPixelRect(outlineBounds);
        return outline;
    }
    const QRectF paintBounds = shapePaintBounds(shape, transform);
    *reach = coveringPixelRect(paintBounds);
    return grid.uncoveredBounds(paintBounds);
}

void markOpaque(const SketchShape *shape, const QTransform &transform, OcclusionGrid &grid)
{
    // A turned rectangle would need a polygon test; it simply hides nothing.
    if (transform.type() > QTransform::TxScale)
        return;
    const QRectF interior = shape->opaqueInterior();
    if (interior.isEmpty())
        return;
    // Pixels along the edge are only partly covered when antialiased.
    grid.markOpaque(transform.mapRect(interior).adjusted(1.0, 1.0, -1.0, -1.0));
}

// Walks the offered shapes from the top down and tells found(index, visible
// area, reach) of each one until the grid is full; the shapes below a full
// grid are not told of.
template <typename Found>
void findVisibleAreas(const PlacedShapes &offered, const QRect &exposed, Found found)
{
    OcclusionGrid grid(exposed);
    QRect reach;
    for (int i = offered.size() - 1; i >= 0 && !grid.isFull(); --i) {
        const QRect area = visibleArea(offered.shape(i), offered.transform(i), grid, &reach);
        found(i, area, reach);
        if (!area.isEmpty())
            markOpaque(offered.shape(i), offered.transform(i), grid);
    }
}

} // namespace

VisibleShapes::VisibleShapes(const QRect &exposed)
    : m_exposed(exposed)
{
}

void VisibleShapes::prepareShapes(const QList<SketchShape *> &shapes)
{
    if (SharedTasks::threadsFor(QThreadPool::globalInstance()) < 2)
        return;
    // Every repaint comes here; most find every shape known already.
    QVector<const SketchShape *> unknown;
    for (const SketchShape *shape : shapes) {
        if (!shape->knowsItsBounds())
            unknown.append(shape);
    }
    const int tasks = (unknown.size() + kShapesPerTask - 1) / kShapesPerTask;
    if (tasks < 2)
        return;
    SharedTasks::run(QThreadPool::globalInstance(), tasks, [&unknown](int task) {
        const int end = qMin(unknown.size(), (task + 1) * kShapesPerTask);
        for (int i = task * kShapesPerTask; i < end; ++i) {
            unknown.at(i)->boundingRect();
            unknown.at(i)->opaqueInterior();
        }
    });
}

void VisibleShapes::reserve(int count)
{
    m_offered.reserve(count);
}

void VisibleShapes::offer(SketchShape *shape, const QTransform &transform)
{
    if (shapeMayPaintIn(shape, transform, QRectF(m_exposed)))
        m_offered.append(shape, transform);
}

QVector<VisibleShapes::Entry> VisibleShapes::unhidden() const
{
    QVector<QRect> areas(m_offered.size());
    QVector<QRect> reaches(m_offered.size());
    findVisibleAreas(m_offered, m_exposed, [&](int i, const QRect &area, const QRect &reach) {
        areas[i] = area;
        reaches[i] = reach;
    });
    const int shown = int(std::count_if(areas.cbegin(), areas.cend(), [](const QRect &area) { return !area.isEmpty(); }));
    QVector<Entry> result;
    result.reserve(shown);
    for (int i = 0; i < m_offered.size(); ++i) {
        if (!areas.at(i).isEmpty())
            result.append({m_offered.shape(i), m_offered.transform(i), areas.at(i), reaches.at(i)});
    }
    return result;
}

PlacedShapes VisibleShapes::takeUnhidden()
{
    // Offered with no area: those below a full grid keep none.
    findVisibleAreas(m_offered, m_exposed, [this](int i, const QRect &area, const QRect &) { m_offered.setArea(i, area); });
    m_offered.keepThoseWithArea();
    PlacedShapes placed = std::move(m_offered);
    m_offered = PlacedShapes();
    return placed;
}
