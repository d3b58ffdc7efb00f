#include "editor/pagepicture.h"

#include <algorithm>
#include <cstring>

QImage *PagePicture::prepare(const QSize &size, int dpiX, int dpiY, const DevicePixels &pixels)
{
    const QSize deviceSize = pixels.deviceSize(size);
    const int dotsPerMeterX = qRound(dpiX / 0.0254);
    const int dotsPerMeterY = qRound(dpiY / 0.0254);
    if (m_image.size() != deviceSize || m_image.dotsPerMeterX() != dotsPerMeterX
        || m_image.dotsPerMeterY() != dotsPerMeterY) {
        m_image = QImage();
        m_valid = QRegion();
        m_pixels = pixels;
        if (size.isEmpty())
            return nullptr;
        m_image = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
        m_image.setDotsPerMeterX(dotsPerMeterX);
        m_image.setDotsPerMeterY(dotsPerMeterY);
    } else if (pixels != m_pixels) {
        // The view lies elsewhere on the pixels painted.
        m_valid = QRegion();
        m_pixels = pixels;
    }
    return m_image.isNull() ? nullptr : &m_image;
}

void PagePicture::release()
{
    m_image = QImage();
    m_valid = QRegion();
}

QRegion PagePicture::shownPart(const QRegion &region) const
{
    QRegion shown = m_pixels.toDevice(region);
    // A view whose corner lies inside a device pixel (a widget placed at an
    // odd position in its window at 150 %) has its pixels rounded onto the
    // screen's: one more on every side.
    if (!m_pixels.isWhole()) {
        for (const QRect &rect : m_pixels.toDevice(region))
            shown += rect.adjusted(-1, -1, 1, 1);
    }
    return shown.intersected(m_image.rect());
}

void PagePicture::validate(const QRegion &devicePixels)
{
    m_valid += devicePixels.intersected(viewPart());
}

QRect PagePicture::viewPart() const
{
    // At a ratio that rounds the view's corner onto device pixels, the view
    // may begin a device pixel inside the margin and shownPart reaches one
    // further: those pixels are the view's too, far from the picture's edge.
    const int margin = std::max(m_pixels.margin() - (m_pixels.isWhole() ? 0 : 2), 0);
    return m_image.rect().adjusted(margin, margin, -margin, -margin);
}

void PagePicture::scroll(const DevicePixels &after)
{
    // Only the view's pixels are moved: the margin holds nothing up to date.
    const QRect view = viewPart();
    const QPoint move = after.deviceAnchor() - m_pixels.deviceAnchor();
    const bool sameRatio = after.ratio() == m_pixels.ratio();
    m_pixels = after;
    const QRect target = view.translated(move) & view;
    if (m_image.isNull() || !sameRatio || target.isEmpty()) {
        m_valid = QRegion();
        return;
    }
    const QRect source = target.translated(-move);
    const int bytesPerPixel = m_image.depth() / 8;
    const size_t rowBytes = size_t(target.width()) * size_t(bytesPerPixel);
    // Rows are copied away from the side they move to, so that none is
    // overwritten before it has been read.
    uchar *bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int i = 0; i < target.height(); ++i) {
        const int row = move.y() > 0 ? target.height() - 1 - i : i;
        uchar *to = bits + (target.top() + row) * stride + target.left() * bytesPerPixel;
        const uchar *from = bits + (source.top() + row) * stride + source.left() * bytesPerPixel;
        std::memmove(to, from, rowBytes);
    }
    m_valid.translate(move);
    m_valid &= target;
}
