#ifndef SUPPORT_IMAGESCREEN_H
#define SUPPORT_IMAGESCREEN_H

// A screen without a window for a document view's repainter: an image of
// the view's size that keeps what the view has painted on it, as a window's
// backing store does. Repaints asked for are gathered and painted when the
// test lets them happen (flush()), each batch in one paint clipped to it; a
// scroll moves the pixels at once and takes the repaints still pending
// inside the moved rectangle along, as Qt does for a widget.
//
// Only what the view paints itself is shown: its scroll bars are no part of
// it. Repaints a view asks of QWidget::update() directly never come here.

#include "editor/pagerepainter.h"
#include "editor/sketchdocumentview.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

class ImageScreen : public PageRepainter::Screen
{
public:
    explicit ImageScreen(SketchDocumentView *view)
        : m_view(view),
          m_image(view->size(), QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(Qt::magenta);
        view->repainter().setScreen(this);
    }
    ~ImageScreen() override { m_view->repainter().setScreen(nullptr); }

    void update(const QRegion &region) override { m_pending += region & QRegion(m_image.rect()); }

    void scroll(int dx, int dy, const QRect &rect) override
    {
        const QRect area = rect & m_image.rect();
        const QImage before = m_image.copy(area);
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRect(area);
        painter.drawImage(area.topLeft() + QPoint(dx, dy), before);
        painter.end();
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
            // painter cannot reach outside the region it paints.
            QImage copy = m_image.copy();
            {
                QPainter painter(&copy);
                painter.setClipRegion(region);
                m_view->repainter().paint(&painter, region);
            }
            QPainter keep(&m_image);
            keep.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect &rect : region)
                keep.drawImage(rect.topLeft(), copy, rect);
            ++paints;
            painted += region;
        }
    }

    const QImage &image() const { return m_image; }
    int paints = 0;
    QRegion painted;

private:
    SketchDocumentView *m_view;
    QImage m_image;
    QRegion m_pending;
};

#endif // SUPPORT_IMAGESCREEN_H
