// SketchDocumentView: the page it shows, layer by layer, and the events
// that change what it shows; its PageRepainter plans the repaints.
#include "editor/sketchdocumentview.h"

#include "editor/movepreview.h"
#include "editor/shapetextedit.h"
#include "editor/sketchtooltype.h"
#include "model/geometry/coordinates.h"
#include "model/render/imagehelpers.h"
#include "model/render/pagerenderer.h"
#include "model/render/visibleshapes.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kGridSpacing = 25;

} // namespace

// --- Events that change what is shown -----------------------------------------

void SketchDocumentView::changeEvent(QEvent *event)
{
    SketchView::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        m_repainter.repaintAll();
        break;
    default:
        break;
    }
}

void SketchDocumentView::focusInEvent(QFocusEvent *event)
{
    // What the view shows does not depend on its focus: the repaint that
    // QWidget makes of it is left out.
    event->accept();
}

void SketchDocumentView::focusOutEvent(QFocusEvent *event)
{
    event->accept();
}

void SketchDocumentView::hideEvent(QHideEvent *event)
{
    SketchView::hideEvent(event);
    m_repainter.release();
}

// --- Painting ----------------------------------------------------------------

void SketchDocumentView::paintEvent(QPaintEvent *event)
{
    // The text being edited is the editor's to show.
    SketchShape *textInEditor = m_textEdit->textShown();
    if (textInEditor)
        textInEditor->setPaintsText(false);
    const auto textBack = qScopeGuard([textInEditor] {
        if (textInEditor)
            textInEditor->setPaintsText(true);
    });
    QPainter painter(this);
    if (m_movePreview && !m_movePreview->fits()) {
        // The preview's pictures showed the whole view: all of it goes.
        m_movePreview.reset();
        m_repainter.repaintAll();
    }
    m_repainter.paint(&painter, event->region());
}

QRect SketchDocumentView::visiblePaperRect() const
{
    const QSize paper = paperSize();
    const qreal z = zoom();
    return QRect(0, 0, roundedPixel(m_scrollX + paper.width() * z), roundedPixel(m_scrollY + paper.height() * z));
}

void SketchDocumentView::paintBackdrop(QPainter *painter, const QRect &exposed)
{
    // The view paints every pixel itself (its pixels are moved on scrolls):
    // its own background goes first, then the theme's style sheet colours
    // the area around the paper.
    painter->fillRect(exposed, palette().brush(backgroundRole()));
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, painter, this);

    const QRect visiblePaper = visiblePaperRect();
    drawDropShadow(painter, visiblePaper, ShadowSize);
    if (visiblePaper.isEmpty())
        return;
    paintPaper(painter, visiblePaper);
    if (m_gridVisible)
        paintGrid(painter, visiblePaper, exposed);
}

void SketchDocumentView::paintPaperBorder(QPainter *painter)
{
    const QRect visiblePaper = visiblePaperRect();
    if (!visiblePaper.isEmpty())
        paperBorder().drawBorder(painter, QRectF(visiblePaper), 1.0f);
}

void SketchDocumentView::paintPaper(QPainter *painter, const QRect &paper)
{
    const SkinBrush color = paperColor();
    if (color.isTransparent())
        SkinBrush::whiteBrush().fillRect(painter, QRectF(paper));
    else
        color.fillRect(painter, QRectF(paper));
}

void SketchDocumentView::paintGrid(QPainter *painter, const QRect &paper, const QRect &exposed)
{
    painter->setPen(Qt::lightGray);
    const int right = qMin(paper.width(), exposed.right() + 1);
    const int bottom = qMin(paper.height(), exposed.bottom() + 1);
    for (int x = kGridSpacing; x < right; x += kGridSpacing) {
        if (x >= exposed.left())
            painter->drawLine(x, paper.top(), x, paper.bottom());
    }
    for (int y = kGridSpacing; y < bottom; y += kGridSpacing) {
        if (y >= exposed.top())
            painter->drawLine(paper.left(), y, paper.right(), y);
    }
}

QList<SketchShape *> SketchDocumentView::paintOrder() const
{
    QList<SketchShape *> shapes;
    for (const SketchLayer *layer : m_document->layers()) {
        if (layer->isVisible())
            shapes.append(layer->shapes());
    }
    return shapes;
}

QVector<VisibleShapes::Entry> SketchDocumentView::visibleShapes(const QRect &area,
                                                                const QList<SketchShape *> &shapes,
                                                                const QTransform &toDevice) const
{
    VisibleShapes::prepareShapes(shapes);
    VisibleShapes visible(area);
    // Most shapes sit straight on their layer, under the view's own
    // transform: made once, it is not built anew for each of them.
    const bool oneToOne = toDevice.isIdentity();
    const QTransform view = oneToOne ? viewTransform() : viewTransform() * toDevice;
    for (SketchShape *shape : shapes) {
        if (shape->group() || shape->isTurned())
            visible.offer(shape, oneToOne ? shapeTransform(shape) : shapeTransform(shape) * toDevice);
        else
            visible.offer(shape, view);
    }
    return visible.unhidden();
}

int SketchDocumentView::paintedShapeCount() const
{
    return visibleShapes(rect(), paintOrder()).size();
}

// Magnified, the view shows few shapes and repaints them again and again
// as it scrolls: their outlines are worth keeping then.
bool SketchDocumentView::keepsOutlinesWhenPainting() const
{
    return zoom() > 1.0f;
}

PageRenderer::Style SketchDocumentView::shapePaintStyle() const
{
    PageRenderer::Style style;
    style.handles = SketchHandlesOfMembers;
    style.handleStyle = handleStyle();
    style.antialiasingAsShapeAsks = true;
    style.keepsOutlines = keepsOutlinesWhenPainting();
    style.keepsTextOutlines = true;
    return style;
}

HandleStyle SketchDocumentView::handleStyle() const
{
    HandleStyle style;
    style.zoom = zoom();
    style.inView = true;
    style.showsPoints = m_currentToolType != SketchToolTypeResize;
    style.pressedButton = m_pressedButton;
    return style;
}

void SketchDocumentView::paintVisibleShapes(QPainter *painter, const QVector<VisibleShapes::Entry> &visible)
{
    // Each shape is clipped to what it can still change, so the parts under
    // opaque shapes above cost no stroking or filling.
    PageRenderer::paintThrough(painter, PageRenderer::entriesOf(visible), shapePaintStyle());
}

// --- Repainting what changed ------------------------------------------------------

void SketchDocumentView::onSelectionChanged()
{
    repaintChanges();
    SketchView::onSelectionChanged();
}

void SketchDocumentView::repaintChanges()
{
    m_repainter.repaintChanges();
}

void SketchDocumentView::repaintShapes(const QList<SketchShape *> &shapes)
{
    m_repainter.repaintShapes(shapes);
}

void SketchDocumentView::repaintHistoryStep(const SketchCommand *command)
{
    m_repainter.repaintHistoryStep(command);
}
