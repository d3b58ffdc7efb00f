#include "model/picturefill.h"

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The grid the rectangle's edges are taken on: a 1024th of a device pixel.
// A device pixel's centre lies on it, half a pixel in.
constexpr qint64 kGrid = 1024;
// Device coordinates beyond this are left to the painter: the products of
// grid positions and picture sizes below stay well within 64 bits.
constexpr qreal kReach = qreal(1 << 24);

// Rounded to the nearest grid position. A place a scroll moves by whole
// device pixels keeps its grid position: the last bits its device
// coordinate differs in lie far below the grid.
qint64 onGrid(qreal deviceCoordinate)
{
    return qint64(std::floor(deviceCoordinate * kGrid + 0.5));
}

qint64 floorDivision(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// For the device pixels from `first` on, `count` of them, the picture pixel
// under each centre, of `size` picture pixels spread from `from` to `to`
// (grid positions); a centre beyond either end takes the picture's pixel at
// that end, as a pixel the rectangle's edge only partly covers does.
std::vector<int> pictureIndices(qint64 first, int count, qint64 from, qint64 to, int size)
{
    std::vector<int> indices(static_cast<size_t>(count));
    const qint64 span = to - from;
    for (int i = 0; i < count; ++i) {
        const qint64 centre = (2 * (first + i) + 1) * (kGrid / 2);
        const qint64 index = floorDivision((centre - from) * size, span);
        indices[size_t(i)] = int(std::clamp<qint64>(index, 0, size - 1));
    }
    return indices;
}

bool takes(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    const QTransform &toDevice = painter->deviceTransform();
    return engine && engine->type() == QPaintEngine::Raster && engine->paintDevice()
        && !painter->testRenderHint(QPainter::SmoothPixmapTransform) && painter->brushOrigin().isNull()
        && toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m22() > 0;
}

} // namespace

bool PictureFill::draw(QPainter *painter, const QRectF &target, const QImage &picture)
{
    if (!painter || !painter->isActive() || picture.isNull() || !takes(painter))
        return false;
    const QTransform &toDevice = painter->deviceTransform();
    const qreal edges[] = {target.left() * toDevice.m11() + toDevice.dx(), target.right() * toDevice.m11() + toDevice.dx(),
                           target.top() * toDevice.m22() + toDevice.dy(), target.bottom() * toDevice.m22() + toDevice.dy()};
    for (qreal edge : edges) {
        if (!std::isfinite(edge) || std::abs(edge) > kReach)
            return false;
    }
    const qint64 left = onGrid(edges[0]);
    const qint64 right = onGrid(edges[1]);
    const qint64 top = onGrid(edges[2]);
    const qint64 bottom = onGrid(edges[3]);
    if (right <= left || bottom <= top)
        return true;

    // Only the device pixels the rectangle touches and the painting can
    // reach.
    const QPaintDevice *device = painter->paintEngine()->paintDevice();
    QRect area(QPoint(int(std::max(std::floor(edges[0]), 0.0)), int(std::max(std::floor(edges[2]), 0.0))),
               QPoint(int(std::min(std::ceil(edges[1]), qreal(device->width()))) - 1,
                      int(std::min(std::ceil(edges[3]), qreal(device->height()))) - 1));
    if (painter->hasClipping())
        area &= toDevice.mapRect(painter->clipBoundingRect()).toAlignedRect();
    if (area.isEmpty())
        return true;

    QImage tile(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (tile.isNull())
        return false; // too large to hold: the painter's own way needs no copy
    const std::vector<int> columns = pictureIndices(area.x(), area.width(), left, right, picture.width());
    const std::vector<int> rows = pictureIndices(area.y(), area.height(), top, bottom, picture.height());
    // Only the part of the picture the area shows is made premultiplied (the
    // indices grow with the device pixels): a band of a large picture
    // would otherwise convert all of it.
    const QRect shown(QPoint(columns.front(), rows.front()), QPoint(columns.back(), rows.back()));
    const QImage source =
        (shown == picture.rect() ? picture : picture.copy(shown)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(rows[size_t(y)] - shown.top()));
        auto *to = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            to[x] = from[columns[size_t(x)] - shown.left()];
    }

    // The tile is laid over the device pixels it was worked out for and
    // fills the rectangle as the painter fills it, edges and clip alike.
    QBrush brush(tile);
    brush.setTransform(QTransform::fromTranslate(area.x(), area.y()) * toDevice.inverted());
    painter->fillRect(target, brush);
    return true;
}
