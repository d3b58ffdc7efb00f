#include "model/handlepainter.h"

#include "model/sketchpoint.h"
#include "model/sketchshape.h"

#include <QPainter>

#include <cmath>

namespace {

// Half sizes of the drawn handles, in screen pixels.
constexpr float kCurveHandleHalfSize = 3.0f;
constexpr float kCornerHandleHalfSize = 2.5f;

} // namespace

HandlePainter::HandlePainter(QPainter *painter, const HandleStyle &style, const QRect &area)
    : m_painter(painter),
      m_oldPen(painter->pen()),
      m_oldBrush(painter->brush()),
      m_oldAntialiasing(painter->testRenderHint(QPainter::Antialiasing)),
      m_oldTransform(painter->transform()),
      m_zoom(style.zoom),
      m_roundPen(Qt::red),
      m_squarePen(Qt::black)
{
    if (!area.isNull())
        m_reachable = QRectF(area).adjusted(-Reach, -Reach, Reach, Reach);
    // Truncated: 0, a cosmetic one-pixel pen, once zoomed in; 1 at zoom 1,
    // as for no view.
    const int width = int(1.0 / m_zoom);
    m_roundPen.setWidth(width);
    m_squarePen.setWidth(width);
    m_placed = m_oldTransform;
    // What lies between the painter's world and its device pixels (the
    // device's own ratio, a widget's offset) stays while it draws.
    bool invertible = false;
    const QTransform worldInverse = m_oldTransform.inverted(&invertible);
    if (painter->isActive() && invertible) {
        m_worldToDevice = worldInverse * painter->deviceTransform();
        m_deviceToWorld = m_worldToDevice.inverted(&m_canBlit);
    }
}

HandlePainter::~HandlePainter()
{
    // Nothing drawn, nothing set.
    if (m_kind == NoKind && !m_touched)
        return;
    m_painter->setPen(m_oldPen);
    m_painter->setBrush(m_oldBrush);
    m_painter->setRenderHint(QPainter::Antialiasing, m_oldAntialiasing);
    if (m_painter->transform() != m_oldTransform)
        m_painter->setTransform(m_oldTransform);
}

void HandlePainter::paintHandles(const SketchShape *shape, const QTransform &asked)
{
    // A copy: the transform asked may be the painter's own, which blits in
    // device pixels change.
    const QTransform transform = asked;
    const QList<SketchPoint *> &points = shape->points();
    const int active = shape->activeHandle() - SketchHandleFirstPoint;
    bool placed = false;
    bool blits = false;
    const QTransform toDevice = transform * m_worldToDevice;
    for (int i = 0; i < points.size(); ++i) {
        const SketchPoint *point = points.at(i);
        if (!m_reachable.isNull() && !m_reachable.contains(transform.map(point->toPointF())))
            continue;
        if (!placed) {
            blits = placeSprites(toDevice);
            if (!blits)
                place(transform);
            m_placed = transform;
            placed = true;
        }
        if (blits)
            blit(toDevice, point, fillOf(shape, point, i == active));
        else
            draw(shape, point, i == active);
    }
}

void HandlePainter::paintHandle(const SketchShape *shape, const SketchPoint *point, bool active)
{
    if (!point)
        return;
    const QTransform toDevice = m_placed * m_worldToDevice;
    if (placeSprites(toDevice)) {
        blit(toDevice, point, fillOf(shape, point, active));
        return;
    }
    place(m_placed);
    draw(shape, point, active);
}

QColor HandlePainter::fillOf(const SketchShape *shape, const SketchPoint *point, bool active)
{
    if (active)
        return Qt::green;
    if (shape->isLocked() || point->isLocked())
        return Qt::gray;
    return Qt::white;
}

void HandlePainter::draw(const SketchShape *shape, const SketchPoint *point, bool active)
{
    drawKind(point->isCurve() ? Round : Square, fillOf(shape, point, active), point->toPointF());
}

void HandlePainter::drawKind(Kind kind, const QColor &fill, const QPointF &centre)
{
    if (kind == Round) {
        setUp(Round, fill);
        m_painter->drawEllipse(SketchShape::handleRectAtZoom(centre, kCurveHandleHalfSize, m_zoom));
    } else {
        setUp(Square, fill);
        const QRectF handle = SketchShape::handleRectAtZoom(centre, kCornerHandleHalfSize, m_zoom);
        m_painter->fillRect(handle, fill);
        m_painter->drawRect(handle);
    }
}

void HandlePainter::setUp(Kind kind, const QColor &fill)
{
    // A square's fill is its own call; only a circle's is the brush.
    if (kind == m_kind && (kind == Square || fill == m_fill))
        return;
    if (kind != m_kind) {
        m_painter->setPen(kind == Round ? m_roundPen : m_squarePen);
        m_painter->setRenderHint(QPainter::Antialiasing, kind == Round);
        if (kind == Square)
            m_painter->setBrush(Qt::NoBrush);
    }
    if (kind == Round)
        m_painter->setBrush(fill);
    m_kind = kind;
    m_fill = fill;
}

bool HandlePainter::placeSprites(const QTransform &toDevice)
{
    if (!m_canBlit || toDevice.type() > QTransform::TxScale)
        return false;
    const qreal scaleX = toDevice.m11();
    const qreal scaleY = toDevice.m22();
    if (scaleX <= 0.0 || scaleY <= 0.0)
        return false;
    // A ratio of 1: drawn as always, pixel for pixel.
    if (qFuzzyCompare(scaleX, qreal(m_zoom)) && qFuzzyCompare(scaleY, qreal(m_zoom)))
        return false;
    if (!m_inDevicePixels) {
        m_painter->setTransform(m_deviceToWorld);
        m_inDevicePixels = true;
        m_touched = true;
    }
    return true;
}

void HandlePainter::place(const QTransform &transform)
{
    // Shapes straight on their layer share the view's transform.
    if (m_inDevicePixels || m_painter->transform() != transform) {
        m_painter->setTransform(transform);
        m_touched = true;
    }
    m_inDevicePixels = false;
}

void HandlePainter::blit(const QTransform &toDevice, const SketchPoint *point, const QColor &fill)
{
    const Sprite &look = sprite(point->isCurve() ? Round : Square, fill, toDevice.m11(), toDevice.m22());
    const QPointF centre = toDevice.map(point->toPointF());
    // The nearest pixel corner: the same under every whole-pixel offset, so
    // that a band or a scrolled part of the picture blits where the whole
    // picture would.
    const QPoint corner(int(std::floor(centre.x() + 0.5)), int(std::floor(centre.y() + 0.5)));
    // The painter's world is the device's pixels now.
    m_painter->drawImage(corner + look.offset, look.image);
}

const HandlePainter::Sprite &HandlePainter::sprite(Kind kind, const QColor &fill, qreal scaleX, qreal scaleY)
{
    const QRgb rgba = fill.rgba();
    for (const Sprite &look : m_sprites) {
        if (look.kind == kind && look.fill == rgba && look.scaleX == scaleX && look.scaleY == scaleY)
            return look;
    }
    // Room for the handle's reach at this scale, its centre on a pixel
    // corner; then cut to what it covers, which is all a blit reads.
    const int extent = int(std::ceil(Reach * qMax(scaleX, scaleY) / qreal(m_zoom))) + 2;
    QImage canvas(2 * extent, 2 * extent, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.translate(extent, extent);
        painter.scale(scaleX, scaleY);
        HandleStyle style;
        style.zoom = m_zoom;
        HandlePainter(&painter, style).drawKind(kind, fill, QPointF());
    }
    QRect covered;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                covered |= QRect(x, y, 1, 1);
        }
    }
    if (covered.isEmpty())
        covered = QRect(extent, extent, 1, 1);
    m_sprites.push_back({kind, rgba, scaleX, scaleY, canvas.copy(covered), covered.topLeft() - QPoint(extent, extent)});
    return m_sprites.back();
}
