#ifndef HANDLEPAINTER_H
#define HANDLEPAINTER_H

#include "model/handlestyle.h"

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
// handle style, which the view that shows them gives); a pen one pixel wide
// on screen, truncated (a cosmetic pen once zoomed in). Reads the shapes and
// the style, never a view: the bands of a repaint draw handles on the
// worker threads.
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
// One object per painter, on that painter's thread.
class HandlePainter
{
public:
    // Draws in the style's look within `area` (the painter's device pixels);
    // with a null area, wherever the painter's clip lets it.
    HandlePainter(QPainter *painter, const HandleStyle &style, const QRect &area = QRect());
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
    float m_zoom;
    QPen m_roundPen;
    QPen m_squarePen;
    // What is set on the painter now.
    Kind m_kind = NoKind;
    QColor m_fill;
};

#endif // HANDLEPAINTER_H
