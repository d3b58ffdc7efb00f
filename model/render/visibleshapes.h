#ifndef VISIBLESHAPES_H
#define VISIBLESHAPES_H

#include "model/render/placedshapes.h"

#include <QList>
#include <QRect>
#include <QTransform>
#include <QVector>

class SketchShape;

// The shapes a repaint has to draw: of those offered, bottom first, the ones
// whose painting reaches the exposed area and is not wholly hidden under
// the opaque insides of shapes above them. On a crowded page zoomed in,
// most shapes lie outside the area or deep under others.
class VisibleShapes
{
public:
    struct Entry
    {
        SketchShape *shape;
        QTransform transform; // own coordinates to widget pixels
        // Widget pixels the shape can still change: the repaint may clip
        // it there. Found by unhidden().
        QRect visibleArea;
        // Widget pixels holding everything the shape paints, hidden or not;
        // found by unhidden() for the shapes it keeps.
        QRect reach;
    };

    explicit VisibleShapes(const QRect &exposed);

    // Finds what offering and the pass read of each shape and keep it (the
    // bounds of its outline, the opaque rectangle inside it) for the shapes
    // that do not know their bounds yet, on the worker threads of the
    // global pool where there are many: the first paint of a page just read builds
    // every outline twice over, and would do so on one thread. Only each
    // shape's own caches are filled, each on one thread; nothing else may
    // use the shapes meanwhile.
    static void prepareShapes(const QList<SketchShape *> &shapes);

    // Room for that many offers.
    void reserve(int count);
    // Shapes come bottom first; one that cannot reach the area is dropped.
    void offer(SketchShape *shape, const QTransform &transform);
    // The offered shapes that can show, bottom first.
    QVector<Entry> unhidden() const;
    // The same shapes placed for painting, each with its visible area as
    // the area it may change; what was offered goes with them.
    PlacedShapes takeUnhidden();

private:
    QRect m_exposed;
    // The areas are found by unhidden() or takeUnhidden().
    PlacedShapes m_offered;
};

#endif // VISIBLESHAPES_H
