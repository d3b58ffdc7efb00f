#include "model/handlepainter.h"

#include "model/sketchpoint.h"
#include "model/sketchshape.h"

#include <QPainter>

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
}

HandlePainter::~HandlePainter()
{
    // Nothing drawn, nothing set.
    if (m_kind == NoKind)
        return;
    m_painter->setPen(m_oldPen);
    m_painter->setBrush(m_oldBrush);
    m_painter->setRenderHint(QPainter::Antialiasing, m_oldAntialiasing);
    if (m_painter->transform() != m_oldTransform)
        m_painter->setTransform(m_oldTransform);
}

void HandlePainter::paintHandles(const SketchShape *shape, const QTransform &transform)
{
    const QList<SketchPoint *> &points = shape->points();
    const int active = shape->activeHandle() - SketchHandleFirstPoint;
    bool placed = false;
    for (int i = 0; i < points.size(); ++i) {
        const SketchPoint *point = points.at(i);
        if (!m_reachable.isNull() && !m_reachable.contains(transform.map(point->toPointF())))
            continue;
        if (!placed) {
            // Shapes straight on their layer share the view's transform.
            if (m_painter->transform() != transform)
                m_painter->setTransform(transform);
            placed = true;
        }
        draw(shape, point, i == active);
    }
}

void HandlePainter::paintHandle(const SketchShape *shape, const SketchPoint *point, bool active)
{
    if (!point)
        return;
    draw(shape, point, active);
}

void HandlePainter::draw(const SketchShape *shape, const SketchPoint *point, bool active)
{
    QColor fill = Qt::white;
    if (active)
        fill = Qt::green;
    else if (shape->isLocked() || point->isLocked())
        fill = Qt::gray;
    const QPointF centre = point->toPointF();
    if (point->isCurve()) {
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
