#ifndef PLACEDSHAPES_H
#define PLACEDSHAPES_H

#include <QRect>
#include <QTransform>
#include <QVector>

class SketchShape;

// The shapes one paint draws, bottom first, each with what painting it
// needs: the transform it is painted under (its own coordinates to the
// device's pixels) and the device pixels it may change (a null area: no
// bound of its own).
//
// A shape placed under the same transform as the first shape or the one
// before it shares that transform's one copy: most shapes of a page are
// not turned and lie under the page's own transform, so a paint of a
// crowded page holds a few dozen bytes per shape. Holds the shapes, not
// owns them: they must outlive the paint.
class PlacedShapes
{
public:
    // Room for that many shapes, so that placing them moves nothing.
    void reserve(int count);
    void append(SketchShape *shape, const QTransform &transform, const QRect &area = QRect());

    int size() const { return m_placements.size(); }
    bool isEmpty() const { return m_placements.isEmpty(); }
    SketchShape *shape(int index) const { return m_placements.at(index).shape; }
    const QTransform &transform(int index) const { return m_transforms.at(m_placements.at(index).transform); }
    QRect area(int index) const { return m_placements.at(index).area; }
    void setArea(int index, const QRect &area) { m_placements[index].area = area; }

    // Drops the shapes whose area is empty (a null area is empty too),
    // keeping the order of the others.
    void keepThoseWithArea();

private:
    struct Placement
    {
        SketchShape *shape;
        QRect area;
        int transform;
    };

    QVector<Placement> m_placements;
    QVector<QTransform> m_transforms;
};

#endif // PLACEDSHAPES_H
