#ifndef PAGEPICTURE_H
#define PAGEPICTURE_H

#include "editor/devicepixels.h"

#include <QImage>
#include <QRegion>
#include <QSize>

// A document view's kept picture of its page: one image of the view's
// device pixels holding what the view shows under the selection's handles
// and the current tool's overlay (the backdrop, the shapes, the paper
// border), and the part of it that is still up to date. A repaint paints
// only the parts of its area that are not, then copies the rest; a scroll
// moves the pixels already painted.
//
// The view's repainter (PageRepainter) invalidates the picture wherever a
// change alters what it shows; the picture itself knows nothing of the
// page. It tells its regions in view pixels, except the parts to paint,
// which are the image's own (device) pixels. The image may hold a margin
// round the view (DevicePixels), which is never up to date. It owns its image, made on
// first use at the size asked for and dropped when the size or the ratio
// changes or the repainter lets it go, so that a view holds at most one.
class PagePicture
{
public:
    // The picture for a view of that size (view pixels) whose pixels lie on
    // the picture's as `pixels` tells: the kept one when it fits, else a new
    // one that is wholly out of date. It holds the device pixels; fonts
    // given in points are sized for dpiX and dpiY, as on the view.
    QImage *prepare(const QSize &size, int dpiX, int dpiY, const DevicePixels &pixels = DevicePixels());
    // Frees the image; the next prepare() makes a new one.
    void release();
    bool isNull() const { return m_image.isNull(); }
    const QImage &image() const { return m_image; }
    // How the view's pixels lie on the image's.
    const DevicePixels &pixels() const { return m_pixels; }

    // Nothing of the picture is up to date any more.
    void invalidate() { m_valid = QRegion(); }
    // Nothing within the region (view pixels).
    void invalidate(const QRegion &region) { m_valid -= m_pixels.toDevice(region); }
    // The device pixels that show the region (view pixels) on the screen,
    // wherever on the screen's pixels the view lies.
    QRegion shownPart(const QRegion &region) const;
    // Those of them that have to be painted again.
    QRegion outdatedPart(const QRegion &region) const { return shownPart(region) - m_valid; }
    bool isUpToDate(const QRegion &region) const { return outdatedPart(region).isEmpty(); }
    // The device pixels of the region have just been painted.
    void validate(const QRegion &devicePixels);
    // Moves the pixels as the page moves under a scroll, by whole device
    // pixels, from where the anchor lay on them to where it lies after:
    // what moves in from outside the picture is out of date. Another ratio
    // leaves nothing up to date.
    void scroll(const DevicePixels &after);

private:
    // The image's pixels that show the view, its margin left out: only they
    // are ever up to date.
    QRect viewPart() const;

    QImage m_image;
    DevicePixels m_pixels;
    QRegion m_valid;
};

#endif // PAGEPICTURE_H
