/*
 * Builds a PlacedShapes list whose placements refer to shared transforms by index, and drops
 * placements with an empty area.
 */
#include "model/render/placedshapes.h"

#include <algorithm>

void PlacedShapes::reserve(int count)
{
    m_placements.reserve(count);
}

void PlacedShapes::append(SketchShape *shape, const QTransform &transform, const QRect &area)
{
    // Reuses the last transform, else the first, else stores a copy: shapes under P, R, P get
    // indices 0, 1, 0.
    int index = m_transforms.size() - 1;
    if (index < 0 || !(m_transforms.at(index) == transform)) {
        if (!m_transforms.isEmpty() && m_transforms.first() == transform) {
            index = 0;
        } else {
            m_transforms.append(transform);
            index = m_transforms.size() - 1;
        }
    }
    m_placements.append({shape, area, index});
}

void PlacedShapes::keepThoseWithArea()
{
    // remove_if keeps the survivors in their order, so bottom-first painting holds.
    const auto end = std::remove_if(m_placements.begin(), m_placements.end(),
                                    [](const Placement &placement) { return placement.area.isEmpty(); });
    m_placements.erase(end, m_placements.end());
}
