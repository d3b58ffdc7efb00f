#include "editor/movepreview.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "model/geometry/coordinates.h"
#include "model/handlepainter.h"
#include "model/render/paintculling.h"
#include "model/sketchshape.h"

#include <QPainter>
#include <QSet>

bool MovePreview::Setting::operator==(const Setting &other) const
{
    return size == other.size && pixelRatio == other.pixelRatio && zoom == other.zoom
        && scrollX == other.scrollX && scrollY == other.scrollY && undoCount == other.undoCount
        && redoCount == other.redoCount && lastCommand == other.lastCommand;
}

MovePreview::MovePreview(SketchDocumentView *view, const QList<SketchShape *> &moving)
    : m_view(view),
      m_pixels(view->repainter().pagePixels())
{
    const QSet<SketchShape *> movingSet(moving.begin(), moving.end());
    const QList<SketchShape *> order = view->paintOrder();
    int highest = -1;
    for (int i = 0; i < order.size(); ++i) {
        if (movingSet.contains(order.at(i)))
            highest = i;
    }
    QList<SketchShape *> under;
    QList<SketchShape *> shapes;
    QList<SketchShape *> over;
    for (int i = 0; i < order.size(); ++i) {
        SketchShape *shape = order.at(i);
        if (movingSet.contains(shape))
            shapes.append(shape);
        else if (i < highest)
            under.append(shape);
        else
            over.append(shape);
    }
    for (SketchShape *shape : shapes) {
        m_moving.append(shape);
        m_carried.insert(shape);
    }

    // The backdrop and the border in view pixels, laid on the device pixels
    // as the view's picture lays them.
    const QRect area = view->rect();
    m_under = blankPicture();
    {
        QPainter painter(&m_under);
        painter.setTransform(m_pixels.toDevice());
        painter.setClipRect(area);
        view->paintBackdrop(&painter, area);
    }
    paintShapes(&m_under, under);
    m_over = blankPicture();
    paintShapes(&m_over, over);
    {
        QPainter painter(&m_over);
        painter.setTransform(m_pixels.toDevice());
        painter.setClipRect(area);
        view->paintPaperBorder(&painter);
    }
    paintMovingShapes();
    m_setting = currentSetting();
}

QList<SketchShape *> MovePreview::movingShapes() const
{
    QList<SketchShape *> shapes;
    for (const QPointer<SketchShape> &shape : m_moving) {
        if (shape)
            shapes.append(shape);
    }
    return shapes;
}

void MovePreview::paintMovingShapes()
{
    const QList<SketchShape *> shapes = movingShapes();
    m_shapes = blankPicture();
    paintShapes(&m_shapes, shapes);
    m_handles = blankPicture();
    m_view->repainter().paintHandlesInto(&m_handles, m_view->rect(), shapes, m_pixels);
    m_anchorAtShapes = anchor();
    m_reachAtShapes = movingReach();
}

void MovePreview::paintShapes(QImage *picture, const QList<SketchShape *> &shapes) const
{
    // As the view's repaint paints them, in bands, at the screen's pixels.
    // The whole page goes into the pictures as the drag begins.
    m_view->repainter().paintShapesInto(picture, m_view->rect(), shapes, m_pixels);
}

void MovePreview::bringMovingShapesIntoView()
{
    const QPoint moved = shift();
    // What the picture holds moves along with the shapes, by whole device
    // pixels; only the strips of the view it no longer covers are painted.
    // A drag of shapes that reach past the view's edges (a whole page of
    // them) brings some in with nearly every move.
    const QPoint deviceMove(qRound(moved.x() * m_pixels.ratio()), qRound(moved.y() * m_pixels.ratio()));
    QImage shapesPicture = movedPicture(m_shapes, deviceMove);
    QImage handlesPicture = movedPicture(m_handles, deviceMove);
    const QRect view = m_view->rect();
    const QList<SketchShape *> shapes = movingShapes();
    for (const QRect &strip : QRegion(view) - QRegion(view.translated(moved))) {
        m_view->repainter().paintShapesInto(&shapesPicture, strip, shapes, m_pixels);
        m_view->repainter().paintHandlesInto(&handlesPicture, strip, shapes, m_pixels);
    }
    m_shapes = shapesPicture;
    m_handles = handlesPicture;
    m_anchorAtShapes = anchor();
    m_reachAtShapes = movingReach();
}

QImage MovePreview::movedPicture(const QImage &picture, const QPoint &deviceMove) const
{
    QImage moved = blankPicture();
    QPainter painter(&moved);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(deviceMove, picture);
    return moved;
}

QRect MovePreview::movingReach() const
{
    QRectF reach;
    for (const QPointer<SketchShape> &shape : m_moving) {
        if (shape)
            reach |= shapePaintBounds(shape, m_view->shapeTransform(shape));
    }
    // Their handles reach a little further.
    const qreal handles = HandlePainter::Reach;
    return coveringPixelRect(reach.adjusted(-handles, -handles, handles, handles));
}

QPoint MovePreview::shift() const
{
    // Mouse moves are whole pixels, so the shift is one too.
    return (anchor() - m_anchorAtShapes).toPoint();
}

bool MovePreview::fits() const
{
    if (m_moving.isEmpty() || !(currentSetting() == m_setting))
        return false;
    for (const QPointer<SketchShape> &shape : m_moving) {
        if (!shape || !shape->isSelected())
            return false;
    }
    return true;
}

void MovePreview::paint(QPainter *painter)
{
    // The moving shapes coming into view must be in their picture, which
    // covers the view as it was when it was painted.
    const QRect view = m_view->rect();
    const QRect shown = m_reachAtShapes.translated(shift()) & view;
    if (!m_pixels.movesWhole(shift().x(), shift().y())) {
        // Where a view pixel is not a whole number of device pixels, a shape
        // moved by a fraction of one lies on other device pixels than its
        // picture moved by whole ones: its edges would show up to a pixel
        // from where the page, repainted, puts them. The moving shapes are
        // painted again where they are, as a repaint of the page paints
        // them.
        paintMovingShapes();
    } else if (!shown.isEmpty() && !view.translated(shift()).contains(shown)) {
        bringMovingShapesIntoView();
    }
    // Pixel for pixel onto the device, the margin round the view left out;
    // the moving shapes by whole device pixels, as far as they have gone.
    const qreal ratio = m_pixels.ratio();
    const QPoint origin(-m_pixels.margin(), -m_pixels.margin());
    const QPoint moved = origin + QPoint(qRound(shift().x() * ratio), qRound(shift().y() * ratio));
    painter->setTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter->drawImage(origin, m_under);
    painter->drawImage(moved, m_shapes);
    painter->drawImage(origin, m_over);
    painter->drawImage(moved, m_handles);
    painter->resetTransform();
}

MovePreview::Setting MovePreview::currentSetting() const
{
    Setting setting;
    setting.size = m_view->size();
    setting.pixelRatio = m_view->devicePixelRatioF();
    setting.zoom = m_view->zoom();
    setting.scrollX = m_view->scrollX();
    setting.scrollY = m_view->scrollY();
    const SketchCommandManager *manager = m_view->commandManager();
    setting.undoCount = manager->undoCount();
    setting.redoCount = manager->redoCount();
    setting.lastCommand = manager->lastCommand();
    return setting;
}

QImage MovePreview::blankPicture() const
{
    QImage picture(m_pixels.deviceSize(m_view->size()), QImage::Format_ARGB32_Premultiplied);
    // Text given in points comes out at the size the view shows it.
    picture.setDotsPerMeterX(qRound(m_view->logicalDpiX() / 0.0254));
    picture.setDotsPerMeterY(qRound(m_view->logicalDpiY() / 0.0254));
    picture.fill(Qt::transparent);
    return picture;
}

QPointF MovePreview::anchor() const
{
    SketchShape *shape = m_moving.isEmpty() ? nullptr : m_moving.first().data();
    if (!shape)
        return QPointF();
    return m_view->shapeTransform(shape).map(shape->boundingRect().topLeft());
}
