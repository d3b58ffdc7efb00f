/*
 * Picks a colour by drawing the view's page into an offscreen image on each left press and reading
 * the pixel under the pointer. The press stores that colour in m_color and the release reads it.
 * On a left release with a visible colour, the release switches the view to the select tool and
 * emits the colour through the signal that m_target chooses. A press that reads nothing leaves
 * m_color transparent, so its release emits no colour but still ends the tool.
 */
#include "editor/sketchtoolpickcolor.h"

#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "skin/windows/skintheme.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

SketchToolPickColor::SketchToolPickColor(SketchView *view, int target)
    : SketchTool(view),
      m_target(target)
{
}

QCursor SketchToolPickColor::cursor() const
{
    return skinCursor(QStringLiteral(":/tools/images/ColorPicker.png"), 1, 14);
}

void SketchToolPickColor::mousePressEvent(QMouseEvent *event)
{
    SketchTool::mousePressEvent(event);
    // Reset before the button test, so a non-left press, or one with no picture, leaves alpha 0
    // and the release emits no colour.
    m_color = QColor(0, 0, 0, 0);
    if (event->button() == Qt::LeftButton)
        m_color = colorAt(pressPos().toPoint());
}

void SketchToolPickColor::mouseReleaseEvent(QMouseEvent *event)
{
    SketchTool::mouseReleaseEvent(event);
    SketchDocumentView *view = documentView();
    if (view && event->button() == Qt::LeftButton && m_color.alpha() > 0) {
        view->setCurrentTool(SketchToolTypeSelect, true);
        switch (m_target) {
        case 0:
            emit view->gradientColorPicked(m_color);
            break;
        case 1:
            emit view->fillColorPicked(m_color);
            break;
        case 2:
            emit view->strokeColorPicked(m_color);
            break;
        default:
            break;
        }
    }
    emit completed();
}

QImage SketchToolPickColor::picture() const
{
    SketchDocumentView *view = documentView();
    if (!view || view->width() < 1 || view->height() < 1)
        return QImage();
    QImage image(view->width(), view->height(), QImage::Format_ARGB32);
    // A fresh ARGB32 image holds undefined pixels. The white fill is what shows wherever the paper
    // and shapes leave it uncovered.
    image.fill(Qt::white);
    QPainter painter(&image);
    const SkinBrush paper = view->paperColor();
    // A gradient paper spans the whole picture here, not just the paper.
    if (!paper.isTransparent())
        paper.fillRect(&painter, QRectF(0, 0, image.width(), image.height()));
    // Each shape is drawn through the view's own transform, so the picture lines up pixel for
    // pixel with the widget's zoom and scroll.
    view->document()->paint(
        &painter, [view](SketchShape *shape) { return view->shapeTransform(shape); }, true, view->handleStyle());
    return image;
}

QColor SketchToolPickColor::colorAt(QPoint pos) const
{
    const QImage image = picture();
    if (image.isNull())
        return QColor(0, 0, 0, 0);
    // A click on the last column or row rounds onto the pixel past it; that
    // one reads the edge pixel rather than whatever lies outside the image.
    const int x = qBound(0, pos.x(), image.width() - 1);
    const int y = qBound(0, pos.y(), image.height() - 1);
    // A QColor built from a QRgb drops its alpha byte, so every pixel read comes back opaque and
    // passes the release's alpha test.
    return QColor(image.pixel(x, y));
}
