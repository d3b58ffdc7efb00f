/*
 * Fits shapes into a box and paints them there: fit unites each shape's turned box and hands the
 * union to fitArea, which scales and centres it, and paint renders the shapes with that transform
 * into an offscreen picture, then copies it onto the painter.
 */
#include "model/render/fittedshapes.h"

#include "model/geometry/geometry.h"
#include "model/render/pagerenderer.h"
#include "model/sketchshape.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

QRectF FittedShapes::turnedBounds(const SketchShape *shape)
{
    const QList<QPointF> corners =
        rotatedRectCorners(shape->boundingRect(), shape->rotatePoint(), shape->rotateAngle() * 360.0f, 1.0f);
    return QPolygonF(corners.toVector()).boundingRect();
}

bool FittedShapes::fitArea(const QRectF &rect, const QRectF &area, QTransform *toRect, float *scale)
{
    const qreal innerWidth = rect.width() - 2.0 * Margin;
    const qreal innerHeight = rect.height() - 2.0 * Margin;
    const float w = float(area.width());
    const float h = float(area.height());
    if (!(innerWidth > 0.0 && innerHeight > 0.0) || !(w > 0.0f && h > 0.0f))
        return false;
    // The smaller ratio keeps the aspect: an area 200×100 in a 106×106 rect (inner 100×100) gets
    // min(0.5, 1) = 0.5, so dx = x+3 and dy = y+3+(100−50)/2 = y+28.
    const float fitted = qMin(float(innerWidth) / w, float(innerHeight) / h);
    const qreal dx = rect.x() + Margin + (innerWidth - qreal(w * fitted)) / 2.0;
    const qreal dy = rect.y() + Margin + (innerHeight - qreal(h * fitted)) / 2.0;
    *toRect = QTransform::fromTranslate(-area.left(), -area.top()) * QTransform(fitted, 0.0, 0.0, fitted, dx, dy);
    *scale = fitted;
    return true;
}

bool FittedShapes::fit(const QRectF &rect, const QList<SketchShape *> &shapes, QTransform *toRect, float *scale)
{
    bool any = false;
    QRectF area;
    for (const SketchShape *shape : shapes) {
        if (!shape)
            continue;
        // The first non-null shape starts the union.
        area = any ? area.united(turnedBounds(shape)) : turnedBounds(shape);
        any = true;
    }
    return any && fitArea(rect, area, toRect, scale);
}

void FittedShapes::paint(QPainter *painter, const QRectF &rect, const QList<SketchShape *> &shapes)
{
    QTransform toRect;
    float scale = 1.0f;
    if (!painter || !fit(rect, shapes, &toRect, &scale))
        return;
    QList<SketchShape *> painted = shapes;
    // The renderer dereferences every shape it is given.
    painted.removeAll(nullptr);

    // A picture of the device pixels under the rectangle.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect pixels = painter->transform().mapRect(rect).toAlignedRect();
    QImage picture(pixels.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.fill(Qt::transparent);
    // The picture covers the rect's device pixels at the device's pixel ratio, so base carries
    // page coordinates through the fit, the painter's transform, the shift to the picture's corner
    // and that ratio.
    const QTransform base = toRect * painter->transform() * QTransform::fromTranslate(-pixels.x(), -pixels.y())
                            * QTransform::fromScale(ratio, ratio);
    PageRenderer().paint(&picture, painted, base, scale);
    picture.setDevicePixelRatio(ratio);
    painter->save();
    // The picture is already placed in device pixels, so it is drawn without a transform, and its
    // pixel ratio makes it span the same pixels it was worked out for.
    painter->resetTransform();
    painter->drawImage(pixels.topLeft(), picture);
    painter->restore();
}
