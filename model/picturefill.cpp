#include "model/picturefill.h"

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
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

// The part of the path inside the rectangle, as a path of its own: its
// edges along the rectangle are filled antialiased as any other.
QPainterPath insideRect(const QPainterPath &path, const QRectF &rect)
{
    if (rect.contains(path.boundingRect()))
        return path;
    QPainterPath box;
    box.addRect(rect);
    return path.intersected(box);
}

bool takes(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    const QTransform &toDevice = painter->deviceTransform();
    return engine && engine->type() == QPaintEngine::Raster && engine->paintDevice()
        && !painter->testRenderHint(QPainter::SmoothPixmapTransform) && painter->brushOrigin().isNull()
        && toDevice.type() <= QTransform::TxShear && toDevice.isInvertible();
}

// Whether the transform only stretches and moves, without mirroring: each
// device row and column then shows one picture row and column.
bool isUpright(const QTransform &toDevice)
{
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m22() > 0;
}

// Where each device pixel of an area takes its colour from: the picture
// pixel under its centre.
class Sampling
{
public:
    // Upright: from the rectangle's edges on the grid, in whole numbers, one
    // picture column for each device column and one row for each row.
    Sampling(const QRect &area, const qint64 edges[4], const QSize &picture)
        : m_area(area)
        , m_columns(pictureIndices(area.x(), area.width(), edges[0], edges[1], picture.width()))
        , m_rows(pictureIndices(area.y(), area.height(), edges[2], edges[3], picture.height()))
        , m_picture(picture)
    {
    }

    // Turned or mirrored: each device pixel's centre taken back into the
    // rectangle.
    Sampling(const QRect &area, const QTransform &toDevice, const QRectF &target, const QSize &picture)
        : m_area(area)
        , m_back(toDevice.inverted())
        , m_origin(target.topLeft())
        , m_across(picture.width() / target.width())
        , m_down(picture.height() / target.height())
        , m_picture(picture)
        , m_turned(true)
    {
    }

    // The picture pixel device pixel (x, y) of the area shows; a centre
    // beyond the rectangle takes the nearest picture pixel, as a pixel the
    // rectangle's edge only partly covers does.
    QPoint at(int x, int y) const
    {
        if (!m_turned)
            return QPoint(m_columns[size_t(x)], m_rows[size_t(y)]);
        const QPointF centre = m_back.map(QPointF(m_area.x() + x + 0.5, m_area.y() + y + 0.5));
        const qreal column = std::floor((centre.x() - m_origin.x()) * m_across);
        const qreal row = std::floor((centre.y() - m_origin.y()) * m_down);
        return QPoint(int(std::clamp<qreal>(column, 0, m_picture.width() - 1)),
                      int(std::clamp<qreal>(row, 0, m_picture.height() - 1)));
    }

    // The picture pixels the area shows lie in this rectangle: the indices
    // grow or shrink steadily across the area, so its corners hold the
    // extremes.
    QRect shown() const
    {
        const int right = m_area.width() - 1;
        const int bottom = m_area.height() - 1;
        const QPoint corners[] = {at(0, 0), at(right, 0), at(0, bottom), at(right, bottom)};
        QRect bounds(corners[0], corners[0]);
        for (const QPoint &corner : corners)
            bounds |= QRect(corner, corner);
        return bounds;
    }

private:
    QRect m_area;
    std::vector<int> m_columns;
    std::vector<int> m_rows;
    QTransform m_back;
    QPointF m_origin;
    qreal m_across = 0;
    qreal m_down = 0;
    QSize m_picture;
    bool m_turned = false;
};

// The picture's pixels laid out over the device pixels of `area`.
QImage tileOf(const QImage &picture, const QRect &area, const Sampling &sampling)
{
    QImage tile(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (tile.isNull())
        return tile;
    // Only the part of the picture the area shows is made premultiplied: a
    // band of a large picture would otherwise convert all of it.
    const QRect shown = sampling.shown();
    const QImage source =
        (shown == picture.rect() ? picture : picture.copy(shown)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        auto *to = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const QPoint from = sampling.at(x, y) - shown.topLeft();
            to[x] = reinterpret_cast<const QRgb *>(source.constScanLine(from.y()))[from.x()];
        }
    }
    return tile;
}

} // namespace

bool PictureFill::draw(QPainter *painter, const QRectF &target, const QImage &picture)
{
    QPainterPath whole;
    whole.addRect(target);
    return draw(painter, target, picture, whole);
}

bool PictureFill::draw(QPainter *painter, const QRectF &target, const QImage &picture, const QPainterPath &within)
{
    if (!painter || !painter->isActive() || picture.isNull() || !takes(painter))
        return false;
    const QTransform &toDevice = painter->deviceTransform();
    const QRectF reach = toDevice.mapRect(target);
    const qreal corners[] = {reach.left(), reach.right(), reach.top(), reach.bottom()};
    for (qreal corner : corners) {
        if (!std::isfinite(corner) || std::abs(corner) > kReach)
            return false;
    }
    const bool upright = isUpright(toDevice);
    // Upright, the edges on the grid; a rectangle without width or height
    // there shows nothing.
    const qint64 edges[] = {onGrid(target.left() * toDevice.m11() + toDevice.dx()),
                            onGrid(target.right() * toDevice.m11() + toDevice.dx()),
                            onGrid(target.top() * toDevice.m22() + toDevice.dy()),
                            onGrid(target.bottom() * toDevice.m22() + toDevice.dy())};
    if (upright ? (edges[1] <= edges[0] || edges[3] <= edges[2]) : !(target.width() > 0 && target.height() > 0))
        return true;
    const QPainterPath filled = insideRect(within, target);
    if (filled.isEmpty())
        return true;

    // Only the device pixels the filled part touches and the painting can
    // reach.
    const QPaintDevice *device = painter->paintEngine()->paintDevice();
    QRect area = toDevice.mapRect(filled.boundingRect()).toAlignedRect() & QRect(0, 0, device->width(), device->height());
    if (painter->hasClipping())
        area &= toDevice.mapRect(painter->clipBoundingRect()).toAlignedRect();
    if (area.isEmpty())
        return true;
    const Sampling sampling = upright ? Sampling(area, edges, picture.size())
                                      : Sampling(area, toDevice, target, picture.size());
    const QImage tile = tileOf(picture, area, sampling);
    if (tile.isNull())
        return false; // too large to hold: the painter's own way needs no copy

    // The tile is laid over the device pixels it was worked out for and
    // fills the part as the painter fills a path, within its clip.
    QBrush brush(tile);
    brush.setTransform(QTransform::fromTranslate(area.x(), area.y()) * toDevice.inverted());
    painter->fillPath(filled, brush);
    return true;
}
