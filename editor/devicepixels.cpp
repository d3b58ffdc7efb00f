/*
 * Converts between a view's logical pixels and a picture's device pixels at a fixed ratio. The
 * constructor settles the ratio, the margin and the shift that puts the anchor on a device pixel
 * corner; the rectangle conversions then round outward to cover, while viewPixelsWithin rounds
 * inward.
 */
#include "editor/devicepixels.h"

#include "model/geometry/coordinates.h"

#include <cmath>

namespace {

bool isWholeNumber(qreal value)
{
    return std::floor(value) == value;
}

} // namespace

DevicePixels::DevicePixels(qreal ratio, const QPoint &anchor, int margin)
    : m_ratio(ratio > 0 ? ratio : 1.0),
      m_margin(qMax(margin, 0))
{
    const QPointF exact(anchor.x() * m_ratio, anchor.y() * m_ratio);
    m_deviceAnchor = QPoint(roundedPixel(exact.x()) + m_margin, roundedPixel(exact.y()) + m_margin);
    // One subtraction: mapped through toDevice() the anchor comes out on
    // the whole device pixel itself, not a rounding apart.
    m_shift = QPointF(m_deviceAnchor) - exact;
}

bool DevicePixels::isWhole() const
{
    return isWholeNumber(m_ratio);
}

QRect DevicePixels::toDevice(const QRect &view) const
{
    if (isOneToOne() || view.isEmpty())
        return view;
    return coveringPixelRect(QRectF(view.x() * m_ratio + m_shift.x(), view.y() * m_ratio + m_shift.y(),
                                    view.width() * m_ratio, view.height() * m_ratio));
}

QRegion DevicePixels::toDevice(const QRegion &view) const
{
    if (isOneToOne())
        return view;
    // The covering rectangles of neighbours may overlap where the ratio is
    // not whole.
    QRegion device;
    for (const QRect &rect : view)
        device += toDevice(rect);
    return device;
}

QSize DevicePixels::deviceSize(const QSize &view) const
{
    // A shift of up to half a device pixel either way.
    const int slack = (isWhole() ? 0 : 1) + 2 * m_margin;
    return QSize(int(std::ceil(view.width() * m_ratio)) + slack, int(std::ceil(view.height() * m_ratio)) + slack);
}

QRect DevicePixels::toView(const QRect &device) const
{
    if (isOneToOne() || device.isEmpty())
        return device;
    return coveringPixelRect(QRectF((device.x() - m_shift.x()) / m_ratio, (device.y() - m_shift.y()) / m_ratio,
                                    device.width() / m_ratio, device.height() / m_ratio));
}

QRegion DevicePixels::viewPixelsWithin(const QRegion &device) const
{
    if (isOneToOne())
        return device;
    QRegion view;
    for (const QRect &rect : device) {
        // Left and top round up and the exclusive right and bottom edges round down, so only
        // wholly covered view pixels remain: at 1.5 with a zero shift, device pixels 1 to 2 give
        // left ceil(0.67) = 1 and right floor(2) = 2, view pixel 1 alone.
        const int left = int(std::ceil((rect.left() - m_shift.x()) / m_ratio));
        const int top = int(std::ceil((rect.top() - m_shift.y()) / m_ratio));
        const int right = int(std::floor((rect.right() + 1 - m_shift.x()) / m_ratio));
        const int bottom = int(std::floor((rect.bottom() + 1 - m_shift.y()) / m_ratio));
        if (right > left && bottom > top)
            view += QRect(left, top, right - left, bottom - top);
    }
    return view;
}

bool DevicePixels::movesWhole(int dx, int dy) const
{
    // At 1.5, a move of 2 view pixels is 3 device pixels and counts as whole; a move of 1 is 1.5
    // and does not.
    return isWholeNumber(dx * m_ratio) && isWholeNumber(dy * m_ratio);
}

bool DevicePixels::operator==(const DevicePixels &other) const
{
    return m_ratio == other.m_ratio && m_margin == other.m_margin && m_shift == other.m_shift
        && m_deviceAnchor == other.m_deviceAnchor;
}
