#ifndef SUPPORT_IMAGESCREEN_H
#define SUPPORT_IMAGESCREEN_H

// A screen without a window for a document view's repainter: an image of
// the view's device pixels that keeps what the view has painted on it, as a
// window's backing store does. Repaints asked for are gathered and painted
// when the test lets them happen (flush()), each batch in one paint clipped
// to it; a scroll moves the pixels at once and takes the repaints still
// pending inside the moved rectangle along, as Qt does for a widget.
//
// On a high-density screen (the view's device pixel ratio above 1, as under
// QT_SCALE_FACTOR) it does what Qt does there: the image holds that many
// device pixels to a view pixel, a paint keeps the device pixels its clip
// maps to, and a scroll that would move a fraction of a device pixel moves
// nothing and repaints the rectangle instead.
//
// Only what the view paints itself is shown: its scroll bars are no part of
// it. Repaints a view asks of QWidget::update() directly never come here.

#include "editor/pagerepainter.h"
#include "editor/sketchdocumentview.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <cmath>
#include <cstring>

class ImageScreen : public PageRepainter::Screen
{
public:
    explicit ImageScreen(SketchDocumentView *view)
        : m_view(view),
          m_ratio(view->devicePixelRatioF()),
          m_image(view->size() * m_ratio, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.setDevicePixelRatio(m_ratio);
        m_image.fill(Qt::magenta);
        view->repainter().setScreen(this);
    }
    ~ImageScreen() override { m_view->repainter().setScreen(nullptr); }

    void update(const QRegion &region) override { m_pending += region & viewRect(); }

    void scroll(int dx, int dy, const QRect &rect) override
    {
        const QRect area = rect & viewRect();
        const qreal deviceDx = dx * m_ratio;
        const qreal deviceDy = dy * m_ratio;
        if (std::floor(deviceDx) != deviceDx || std::floor(deviceDy) != deviceDy) {
            m_pending += area;
            return;
        }
        // The rectangle's device pixels as Qt takes them: its corner and
        // size each scaled and rounded.
        const QRect device = QRect(QPoint(qRound(area.x() * m_ratio), qRound(area.y() * m_ratio)),
                                   QSize(qRound(area.width() * m_ratio), qRound(area.height() * m_ratio)))
            & m_image.rect();
        const QImage before = m_image.copy(device);
        copyPixels(before, before.rect(), device.topLeft() + QPoint(int(deviceDx), int(deviceDy)), device);
        const QRegion moved = (m_pending & area).translated(dx, dy) & area;
        m_pending = (m_pending - area) + moved + (QRegion(area) - area.translated(dx, dy));
    }

    // Paints what was asked for, again while painting asks for more; the
    // number of paints and the pixels they covered add up.
    void flush()
    {
        for (int round = 0; round < 4 && !m_pending.isEmpty(); ++round) {
            const QRegion region = m_pending;
            m_pending = QRegion();
            // Painted on a copy and only the region kept: a widget's
            // painter cannot reach outside the region it paints. Its device
            // pixels are those the painter's clip maps it to.
            QImage copy = m_image.copy();
            {
                QPainter painter(&copy);
                painter.setClipRegion(region);
                m_view->repainter().paint(&painter, region);
            }
            for (const QRect &rect : QTransform::fromScale(m_ratio, m_ratio).map(region))
                copyPixels(copy, rect & copy.rect(), rect.topLeft(), m_image.rect());
            ++paints;
            painted += region;
        }
    }

    // Device pixels.
    const QImage &image() const { return m_image; }
    int paints = 0;
    // View pixels.
    QRegion painted;

private:
    QRect viewRect() const { return QRect(QPoint(0, 0), m_view->size()); }

    // The pixels of `source` within `from` to `to` in the image, within
    // `within`, one to one.
    void copyPixels(const QImage &source, const QRect &from, const QPoint &to, const QRect &within)
    {
        const QRect target = QRect(to, from.size()) & within & m_image.rect();
        const QPoint offset = from.topLeft() - to;
        for (int y = target.top(); y <= target.bottom(); ++y)
            std::memcpy(m_image.scanLine(y) + target.left() * 4,
                        source.constScanLine(y + offset.y()) + (target.left() + offset.x()) * 4,
                        size_t(target.width()) * 4);
    }

    SketchDocumentView *m_view;
    qreal m_ratio;
    QImage m_image;
    QRegion m_pending;
};

#endif // SUPPORT_IMAGESCREEN_H
