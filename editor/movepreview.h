#ifndef MOVEPREVIEW_H
#define MOVEPREVIEW_H

#include "editor/devicepixels.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>

class QPainter;
class SketchCommand;
class SketchDocumentView;
class SketchShape;

// Pictures of a document view taken as a drag of whole shapes begins: what
// lies under the moving shapes, the moving shapes alone, what lies over
// them, and the moving shapes' handles. The view is then painted from the
// four, the moving shapes and their handles shifted by how far they have
// gone, at the cost of four copies however many shapes the page holds.
//
// Shapes that do not move but lie between the lowest and the highest moving
// shape go into the picture under them: while the drag lasts, the moving
// shapes show above those. A selection that is one run of the stacking
// order, a single shape above all, shows exactly as it will be.
//
// The pictures of the moving shapes and their handles cover the view as it
// was when they were painted; once the drag brings in a part of them they
// do not hold (they lay outside the view), that part is painted into them.
// They move by whole device pixels only: where a view pixel is not a whole
// number of them (at 125 % or 150 %) and the shapes have gone a fraction of
// one, the moving shapes are painted again where they are, so that they lie
// on the device pixels a repaint of the page puts them on.
//
// Across the turns of the event loop a drag lasts, it holds the moving
// shapes through QPointer, and pictures (pixels, the handles' among them)
// that refer to no shape; the view paints it only while it fits(): the
// view's history has not moved and every moving shape is still alive and
// selected, so a step, an undo or a deletion in the middle of the drag
// ends it before a shape it names could be read.
//
// Belongs to its view, which must outlive it.
class MovePreview
{
public:
    // `moving` are top-level shapes of the view's document, at the places
    // the drag starts from.
    MovePreview(SketchDocumentView *view, const QList<SketchShape *> &moving);

    // The pictures still show the view: its size, zoom, scroll and history
    // are those they were taken with, and every moving shape is still
    // there and selected.
    bool fits() const;
    // The moving shapes still there.
    QList<SketchShape *> movingShapes() const;
    // The shape is one of the moving ones, whose handles the pictures show.
    bool carries(const SketchShape *shape) const { return m_carried.contains(shape); }
    // The view as it is now, within the painter's clip.
    void paint(QPainter *painter);

private:
    // What the pictures depend on besides the shapes.
    struct Setting
    {
        QSize size;
        qreal pixelRatio = 1.0;
        float zoom = 1.0f;
        int scrollX = 0;
        int scrollY = 0;
        int undoCount = 0;
        int redoCount = 0;
        const SketchCommand *lastCommand = nullptr;
        bool operator==(const Setting &other) const;
    };

    Setting currentSetting() const;
    QImage blankPicture() const;
    // Widget position of a corner of the first moving shape.
    QPointF anchor() const;
    // The shapes as the view shows them, into one of the pictures.
    void paintShapes(QImage *picture, const QList<SketchShape *> &shapes) const;
    // The moving shapes where they are now; their reach on the widget.
    void paintMovingShapes();
    // The same where the drag has brought the moving shapes into view
    // since their picture was painted, which it has moved by whole device
    // pixels.
    void bringMovingShapesIntoView();
    // A blank picture with `picture` moved by whole device pixels on it.
    QImage movedPicture(const QImage &picture, const QPoint &deviceMove) const;
    QRect movingReach() const;
    // How far the moving shapes have gone since their picture was painted.
    QPoint shift() const;

    SketchDocumentView *m_view;
    // The pictures hold the view's device pixels as its repainter's does.
    DevicePixels m_pixels;
    QList<QPointer<SketchShape>> m_moving;
    QSet<const SketchShape *> m_carried;
    Setting m_setting;
    QImage m_under;
    QImage m_shapes;
    // The moving shapes' handles, moved with them over everything else.
    QImage m_handles;
    QImage m_over;
    // When m_shapes was painted: the anchor, and where the moving shapes
    // could reach (widget pixels).
    QPointF m_anchorAtShapes;
    QRect m_reachAtShapes;
};

#endif // MOVEPREVIEW_H
