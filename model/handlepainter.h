#ifndef HANDLEPAINTER_H
#define HANDLEPAINTER_H

#include <QColor>
#include <QPen>
#include <QRect>
#include <QTransform>

class QPainter;
class SketchPoint;
class SketchShape;

// Draws the point handles of shapes: a red-rimmed circle for a curve point,
// a black-rimmed square for a corner point, filled green for the active
// point, else gray where the shape or the point is locked, else white; half
// sizes that keep the handles' size on screen (divided by the zoom of the
// shape's view); a pen one pixel wide on screen, or width 1 for a shape
// without a view.
//
// Every handle drawn anywhere goes through here, one or thousands of them:
// the selection over the page, a selected member inside its group, a tool's
// highlighted point. Drawn in the order asked, each with the same pen,
// brush, hints and calls, so that a handle looks the same pixel for pixel
// whichever way it is drawn; but the pen, the brush and the antialiasing are
// set only where the kind of handle or its fill changes, not for every
// handle, and a handle that cannot reach the area is left out before
// anything is set up for it.
//
// Borrows the painter for its lifetime: the painter's pen, brush,
// antialiasing and transform are as they were found once it is destroyed.
class HandlePainter
{
public:
    // Draws within `area` (the painter's device pixels); with a null area,
    // wherever the painter's clip lets it.
    explicit HandlePainter(QPainter *painter, const QRect &area = QRect());
    ~HandlePainter();
    HandlePainter(const HandlePainter &) = delete;
    HandlePainter &operator=(const HandlePainter &) = delete;

    // The handle of every point of the shape, under `transform` (the shape's
    // own coordinates to the painter's device).
    void paintHandles(const SketchShape *shape, const QTransform &transform);
    // One point's handle, under the painter's transform as it is.
    void paintHandle(const SketchShape *shape, const SketchPoint *point, bool active);

    // How far a handle can reach from its point, in device pixels, its pen
    // and antialiasing included, at the zooms of a view.
    static constexpr qreal Reach = 8.0;

private:
    enum Kind
    {
        NoKind,
        Round,
        Square
    };
    // Pen width and look for the shapes of one view (or of none).
    void useShape(const SketchShape *shape);
    // One handle, for a shape whose view useShape() has taken.
    void draw(const SketchShape *shape, const SketchPoint *point, bool active);
    void setUp(Kind kind, const QColor &fill);

    QPainter *m_painter;
    // The area, and where it is null, nothing is left out.
    QRectF m_reachable;
    // What the painter had, given back at the end.
    QPen m_oldPen;
    QBrush m_oldBrush;
    bool m_oldAntialiasing;
    QTransform m_oldTransform;
    // The view whose zoom the pens and sizes were made for (null: none).
    const void *m_shapesView = nullptr;
    bool m_shapesKnown = false;
    float m_zoom = 1.0f;
    QPen m_roundPen;
    QPen m_squarePen;
    // What is set on the painter now.
    Kind m_kind = NoKind;
    QColor m_fill;
};

#endif // HANDLEPAINTER_H
