#ifndef DEVICEPIXELS_H
#define DEVICEPIXELS_H

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTransform>

// How a view's pixels (the widget's logical ones, in which its geometry,
// its events and its repaints are told) lie on the pixels of a picture of
// it at the density of its screen, `ratio` device pixels to a view pixel
// along each axis: one to one on most screens, two to one at 200 %, and not
// whole at 125 % or 150 %, where a device pixel may lie across the edge of
// two view pixels.
//
// Where the ratio is not whole, the view pixels are shifted by less than
// half a device pixel so that one view position, the anchor, falls on a
// corner of device pixels: with the page's origin as the anchor, a picture
// of the page holds it the same way at every scroll, and a scroll moves it
// by whole device pixels.
//
// A picture of the view may hold a margin of device pixels round it, so
// that its edges lie that far outside the view: the raster engine paints a
// shape near a device's edge other than inside (a glyph on the edge's own
// column, a see-through shape that reaches past it), and the view's edges
// move over the page with every scroll, while the page's pixels painted
// before a scroll must match those painted after it.
//
// Rectangles go either way covering: every pixel that any part of the
// rectangle falls on. A change within some view pixels can alter all of
// their device pixels; a device pixel painted may show in any view pixel it
// touches. A plain value.
class DevicePixels
{
public:
    explicit DevicePixels(qreal ratio = 1.0, const QPoint &anchor = QPoint(), int margin = 0);

    qreal ratio() const { return m_ratio; }
    // The device pixels round the view on each side; the view's corner lies
    // on (margin, margin), less the shift.
    int margin() const { return m_margin; }
    bool isOneToOne() const { return m_ratio == 1.0 && m_margin == 0; }
    // Every view pixel is a whole number of device pixels across.
    bool isWhole() const;
    // View pixels to device pixels.
    QTransform toDevice() const { return QTransform(m_ratio, 0, 0, m_ratio, m_shift.x(), m_shift.y()); }
    // The device pixel corner the anchor falls on.
    QPoint deviceAnchor() const { return m_deviceAnchor; }

    QRect toDevice(const QRect &view) const;
    QRegion toDevice(const QRegion &view) const;
    // The device pixels of a picture of a view of that size, whatever its
    // anchor, its margin included.
    QSize deviceSize(const QSize &view) const;
    QRect toView(const QRect &device) const;
    // The view pixels whose device pixels all lie in the region.
    QRegion viewPixelsWithin(const QRegion &device) const;
    // A move of the view pixels by (dx, dy) moves the device pixels by
    // whole ones as they are, without a shift.
    bool movesWhole(int dx, int dy) const;

    bool operator==(const DevicePixels &other) const;
    bool operator!=(const DevicePixels &other) const { return !(*this == other); }

private:
    qreal m_ratio;
    int m_margin;
    QPointF m_shift;
    QPoint m_deviceAnchor;
};

#endif // DEVICEPIXELS_H
