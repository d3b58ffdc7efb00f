#ifndef HANDLEPAINTER_H
#define HANDLEPAINTER_H

#include "model/handlestyle.h"

#include <QColor>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QTransform>

#include <vector>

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
// At a device ratio other than 1 (the transform to the painter's device
// scales the handles beyond the style's zoom, as the view's picture at
// device pixels does) a pen wider than a device pixel leaves the raster
// engine's fast paths for its general stroker, and a circle costs several
// times what it does at 1. There each look of handle (kind, fill, scale to the device) is drawn once, as
// above, into a small premultiplied sprite centred on a pixel corner, and
// every handle of that look is a blit of it, its centre snapped to the
// nearest device pixel corner. A handle so moves by at most half a device
// pixel; under a rotated or mirrored transform, and at a ratio of 1, handles
// are drawn as they always were. The sprites belong to this object and die
// with it: nothing is shared between painters or threads, and a band of a
// repaint (one painter) draws its few sprites once for its many handles.
// A sprite is the picture of a look, never of a shape: nothing here holds a
// shape past the call that draws it.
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
    // A handle's look drawn once, for blits at whole device pixels.
    struct Sprite
    {
        Kind kind;
        QRgb fill;
        qreal scaleX;
        qreal scaleY;
        QImage image;
        // From the handle's centre to the image's top left, in device pixels.
        QPoint offset;
    };
    static QColor fillOf(const SketchShape *shape, const SketchPoint *point, bool active);
    void draw(const SketchShape *shape, const SketchPoint *point, bool active);
    void drawKind(Kind kind, const QColor &fill, const QPointF &centre);
    void setUp(Kind kind, const QColor &fill);
    // Whether handles under `toDevice` (their coordinates to device pixels)
    // are blits of sprites; leaves the painter in device pixels if so.
    bool placeSprites(const QTransform &toDevice);
    void blit(const QTransform &toDevice, const SketchPoint *point, const QColor &fill);
    const Sprite &sprite(Kind kind, const QColor &fill, qreal scaleX, qreal scaleY);
    // Leaves the device pixels for `transform`, where the handles are drawn.
    void place(const QTransform &transform);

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
    // What lies between the painter's world and its device pixels (its
    // device transform at an identity world transform), and back; without
    // an inverse, no sprites.
    QTransform m_worldToDevice;
    QTransform m_deviceToWorld;
    bool m_canBlit = false;
    // Drawn on demand, a few per object.
    std::vector<Sprite> m_sprites;
    // What is set on the painter now.
    Kind m_kind = NoKind;
    QColor m_fill;
    bool m_inDevicePixels = false;
    // The transform handles are placed under as asked, whatever the
    // painter's is while sprites are blitted.
    QTransform m_placed;
    // The painter's transform was changed: given back at the end.
    bool m_touched = false;
};

#endif // HANDLEPAINTER_H
