/*
 * Implements the clamps and int conversions declared beside it. Every function passes its value
 * through bounded, the one place that turns a NaN into 0 and clamps to a limit, using either the
 * document or the pixel limit. Only after that does anything cast to int, so no cast sees a value
 * outside the int range.
 */
#include "model/geometry/coordinates.h"

#include <QtGlobal>

#include <cmath>

namespace {

qreal bounded(qreal value, qreal limit)
{
    // Checked first: a NaN compares false with both limits, so qBound alone would not turn it into
    // 0.
    if (std::isnan(value))
        return 0.0;
    return qBound(-limit, value, limit);
}

} // namespace

qreal boundedCoordinate(qreal value)
{
    return bounded(value, MaxDocumentCoordinate);
}

QPointF boundedPoint(const QPointF &point)
{
    return QPointF(boundedCoordinate(point.x()), boundedCoordinate(point.y()));
}

int boundedIntCoordinate(qint64 value)
{
    const qint64 limit = qint64(MaxDocumentCoordinate);
    return int(qBound(-limit, value, limit));
}

QSize boundedSize(const QSize &size)
{
    return QSize(boundedIntCoordinate(size.width()), boundedIntCoordinate(size.height()));
}

int truncatedPixel(qreal value)
{
    return int(bounded(value, MaxPixelCoordinate));
}

int roundedPixel(qreal value)
{
    return qRound(bounded(value, MaxPixelCoordinate));
}

QRect pixelRect(const QRectF &rect)
{
    // QRect built from two corners is inclusive, so the far corner is the rounded far edge minus
    // 1. For example, x 0.4 and width 2.3 give left 0 and far edge round(2.7) = 3, so right is 2
    // and the width is 3.
    return QRect(QPoint(roundedPixel(rect.x()), roundedPixel(rect.y())),
                 QPoint(roundedPixel(rect.x() + rect.width()) - 1, roundedPixel(rect.y() + rect.height()) - 1));
}

QRect coveringPixelRect(const QRectF &rect)
{
    if (rect.isEmpty())
        return QRect();
    const qreal left = bounded(std::floor(rect.left()), MaxPixelCoordinate);
    const qreal top = bounded(std::floor(rect.top()), MaxPixelCoordinate);
    const qreal right = bounded(std::ceil(rect.right()), MaxPixelCoordinate);
    const qreal bottom = bounded(std::ceil(rect.bottom()), MaxPixelCoordinate);
    // Edges are widened outward before the cast. For example, left 0.2 and right 2.1 floor and
    // ceil to 0 and 3, giving right 2, a width of 3.
    return QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
}

QPointF roundedPos(const QPointF &pos)
{
    return QPointF(roundedPixel(pos.x()), roundedPixel(pos.y()));
}
