#ifndef FITTEDSHAPES_H
#define FITTEDSHAPES_H

#include <QList>
#include <QRectF>
#include <QTransform>

class QPainter;
class SketchShape;

// Shapes of a page made small to fit a box, as a material's thumbnail and a
// layer's thumbnail show them: the box round what the shapes cover (each
// shape's bounding rectangle turned as the shape is painted) scaled to the
// box less a margin of 3 on every side, its aspect kept, and centred in it.
// Page geometry, read from the shapes alone; the painting goes through the
// page renderer. Any thread, for shapes no one changes meanwhile.
class FittedShapes
{
public:
    // The margin kept free on every side of the box.
    static constexpr qreal Margin = 3.0;

    // The box round the shape's bounding rectangle turned about its rotate
    // point as the shape is painted.
    static QRectF turnedBounds(const SketchShape *shape);
    // The transform of an area into rect and its scale. False, with nothing
    // set, for an area without width or height or a rect of 6 or less
    // either way (a negative scale would mirror it).
    static bool fitArea(const QRectF &rect, const QRectF &area, QTransform *toRect, float *scale);
    // The same for the area that the shapes cover; null shapes are skipped.
    // False, with nothing set, where paint() paints nothing.
    static bool fit(const QRectF &rect, const QList<SketchShape *> &shapes, QTransform *toRect, float *scale);
    // Paints the shapes where they lie, fitted into rect, through the page
    // renderer (culled, in bands on the worker threads): a thumbnail of a
    // crowded page. The shapes are painted as they are (blurred where they
    // are blurred, no handles) on a picture of the device pixels under rect.
    static void paint(QPainter *painter, const QRectF &rect, const QList<SketchShape *> &shapes);
};

#endif // FITTEDSHAPES_H
