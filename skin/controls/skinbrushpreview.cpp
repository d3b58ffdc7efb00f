/*
 * An interactive preview of one gradient brush whose type is fixed per preview. It paints the
 * brush in an inset rectangle and lets the left button drag the brush's points. A press picks the
 * handle under the pointer, moves store the pointer in the brush as 0 to 1 coordinates of that
 * rectangle and send the changing pair, and the release sends the changed pair. The setters emit
 * nothing.
 */
#include "skin/controls/skinbrushpreview.h"

#include "model/geometry/coordinates.h"
#include "model/geometry/geometry.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skintheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

SkinBrushPreview::SkinBrushPreview(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
}

QRectF SkinBrushPreview::previewRect() const
{
    // A 6-pixel margin; a 100 x 80 widget previews in 88 x 68 at (6, 6).
    return QRectF(6, 6, width() - 12, height() - 12);
}

QRectF SkinBrushPreview::handleRect(const QPointF &point) const
{
    // A 9 x 9 box reaching from 4 pixels left of and above the point to 5 right of and below it.
    return QRectF(point.x() - 4, point.y() - 4, 9, 9);
}

void SkinBrushPreview::moveHandleTo(const QPointF &point)
{
    const QRectF r = previewRect();
    // With nothing grabbed there is nothing to move, and an empty rectangle would divide by zero.
    if (m_handle == NoHandle || r.width() <= 0 || r.height() <= 0)
        return;
    // The pointer is clamped into the rectangle and scaled to 0 to 1: in 88 x 68 at (6, 6), (50,
    // 100) gives (0.5, 1).
    const double u = (std::clamp(point.x(), r.left(), r.left() + r.width()) - r.left()) / r.width();
    const double v = (std::clamp(point.y(), r.top(), r.top() + r.height()) - r.top()) / r.height();
    const QPointF unit{float(u), float(v)};
    switch (m_handle) {
    case CenterHandle:
        m_brush.setCenter(unit);
        break;
    case FromHandle:
        m_brush.setFrom(unit);
        break;
    case ToHandle:
        m_brush.setTo(unit);
        break;
    }
}

void SkinBrushPreview::setSelectedBrush(const SkinBrush &brush)
{
    m_brush = brush;
    // The preview's own type replaces the brush's, so each preview shows its own kind of gradient.
    m_brush.setType(m_previewType);
    update();
}

void SkinBrushPreview::setSelectedGradient(const SkinGradient &gradient)
{
    // The points stay; only the stops are replaced.
    m_brush.setType(m_previewType);
    m_brush.setStops(gradient);
    update();
}

void SkinBrushPreview::onSelectedBrushChanged(const SkinBrush &brush)
{
    // The brush-carrying signal goes out before the plain one.
    emit selectedBrushChanged(SkinBrush(brush));
    emit selectedBrushChanged();
}

void SkinBrushPreview::onSelectedBrushChanging(const SkinBrush &brush)
{
    emit selectedBrushChanging(SkinBrush(brush));
    emit selectedBrushChanging();
}

bool SkinBrushPreview::awayFromPress(const QPointF &point) const
{
    // Returning to the exact press point counts as no move.
    return std::abs(point.x() - m_pressPos.x()) > 1e-12 || std::abs(point.y() - m_pressPos.y()) > 1e-12;
}

void SkinBrushPreview::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = roundedPos(event->localPos());
    // Only the left button starts a drag; every press first drops the grabbed handle.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = pos;
    m_handle = NoHandle;
    const QList<QPointF> points = m_brush.controlPoints(previewRect());
    if (hasPoints() && points.size() == 3) {
        // Handle boxes include their edges.
        const auto hit = [&](const QPointF &point) {
            const QRectF box = handleRect(point);
            return pos.x() >= box.left() && pos.x() <= box.right() && pos.y() >= box.top() && pos.y() <= box.bottom();
        };
        // From is tried before To and then the centre, so where boxes overlap the earlier one
        // wins; a linear preview never grabs the centre.
        if (hit(points.at(FromHandle)))
            m_handle = FromHandle;
        else if (hit(points.at(ToHandle)))
            m_handle = ToHandle;
        else if (m_previewType != SkinBrushLinear && hit(points.at(CenterHandle)))
            m_handle = CenterHandle;
    }
    update();
}

void SkinBrushPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF pos = roundedPos(event->localPos());
    moveHandleTo(pos);
    update();
    if (awayFromPress(pos))
        onSelectedBrushChanging(m_brush);
}

void SkinBrushPreview::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed) {
        m_pressed = false;
        // A click without a move, or a drag that grabbed no handle, emits nothing.
        if (m_handle != NoHandle && awayFromPress(roundedPos(event->localPos())))
            onSelectedBrushChanged(m_brush);
    }
    m_handle = NoHandle;
    update();
}

void SkinBrushPreview::paintArrow(QPainter &painter, const QPointF &from, const QPointF &to) const
{
    const float distance = pointDistance(from, to);
    // Coinciding ends give the head no direction (and no finite scale).
    if (distance > 0.0f) {
        // The head's arms are turned 30 degrees either way at the tip with scale 10 / distance,
        // for example 0.2 for ends 50 pixels apart.
        const float scale = 10.0f / distance;
        painter.drawLine(rotatePointAround(from, to, 30.0f, scale), to);
        painter.drawLine(to, rotatePointAround(from, to, -30.0f, scale));
    }
    painter.drawLine(from, to);
}

void SkinBrushPreview::paintHandle(QPainter &painter, const QPointF &point) const
{
    QPainterPath circle;
    circle.addEllipse(handleRect(point));
    painter.fillPath(circle, skinHighlightColor);
    painter.setPen(Qt::black);
    painter.drawPath(circle);
}

void SkinBrushPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSkinStyledBackground(this, painter);
    const QRectF r = previewRect();
    m_brush.fillRect(&painter, r);
    const QPen border(skinBorderColor);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);

    // Handles are painted last, over the brush; a linear preview shows an arrow with both ends,
    // radial and conical only the centre.
    const QList<QPointF> points = m_brush.controlPoints(r);
    if (points.size() != 3)
        return;
    if (m_previewType == SkinBrushLinear) {
        paintArrow(painter, points.at(FromHandle), points.at(ToHandle));
        paintHandle(painter, points.at(FromHandle));
        paintHandle(painter, points.at(ToHandle));
    } else if (m_previewType == SkinBrushRadial || m_previewType == SkinBrushConical) {
        paintHandle(painter, points.at(CenterHandle));
    }
}
