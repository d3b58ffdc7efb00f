/*
 * Turns mouse and key input into edits of the brush's stop list and paints the bar with one
 * tracker per stop. A press either picks a tracker through trackerAt or adds a stop through
 * addTrackerAt, and both record the pointer's distance from the tip in m_dragOffset.
 * mouseMoveEvent then turns each pointer x back into a position through the inverse of
 * tipPosition, and mouseReleaseEvent turns the press into a click, a menu or the end of a drag.
 * The event handlers share m_selectedIndex, m_pressedIndex, m_pressed and m_moved. paintEvent
 * reads the same state, so every change is followed by update().
 */
#include "skin/controls/skingradientslider.h"

#include "skin/windows/skinpainting.h"
#include "skin/windows/skintheme.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The strip's top edge, H - 17, is also the tips' row.
constexpr int StripHeight = 17;
// Where position 0 lies: the bar and the strip start half a pixel into
// column 6.
constexpr float TipOffset = 6.5f;

} // namespace

SkinGradientSlider::SkinGradientSlider(QWidget *parent)
    : QWidget(parent)
    , m_brush(SkinBrushLinear)
{
    m_brush.stops().setFirstColor(Qt::white);
    m_brush.stops().setLastColor(Qt::white);
    // Mouse tracking makes mouseMoveEvent run with no button held, so updateCursor can switch
    // between the add cursor and the arrow.
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_NoMousePropagation);

    m_contextMenu = new QMenu(this);
    QAction *deleteAction = m_contextMenu->addAction(tr("Delete"));
    connect(deleteAction, &QAction::triggered, this, &SkinGradientSlider::deleteSelectedTracker);
}

// --- Stops ------------------------------------------------------------------------

void SkinGradientSlider::setGradient(SkinGradient gradient)
{
    m_brush.setStops(gradient);
    // The old index may lie past the end of the new list; an empty list leaves index 0 without a
    // selection, which hasSelection reports.
    m_selectedIndex = 0;
}

QColor SkinGradientSlider::selectedColor() const
{
    return hasSelection() ? gradient().stops().at(m_selectedIndex).color() : QColor(Qt::transparent);
}

float SkinGradientSlider::selectedPosition() const
{
    return hasSelection() ? gradient().stops().at(m_selectedIndex).position() : 0.0f;
}

void SkinGradientSlider::setSelectedPosition(float position)
{
    // The first and last stops are excluded, so they keep their positions. Nothing is repainted
    // here; mouseMoveEvent calls update itself.
    if (isInnerSelected())
        gradient().stops()[m_selectedIndex].setPosition(std::clamp(position, 0.0f, 1.0f));
}

void SkinGradientSlider::setSelectedColor(const QColor &color)
{
    if (!hasSelection())
        return;
    gradient().stops()[m_selectedIndex].setColor(color);
    update();
}

void SkinGradientSlider::deleteSelectedTracker()
{
    if (!isInnerSelected())
        return;
    gradient().removeAt(m_selectedIndex);
    // An inner index is at least 1, so this is always the previous stop in list order; deleting
    // index 2 of 4 selects index 1.
    m_selectedIndex = std::max(m_selectedIndex - 1, 0);
    m_dragOffset = 0.0f;
    emit selectedTrackerDeleted();
    update();
}

// --- Geometry -----------------------------------------------------------------------

QRectF SkinGradientSlider::gradientRect() const
{
    // With H = 40 the bar covers y 0 to 23 and the strip starts at y 23, directly under it.
    return QRectF(6.5, 0, span(), height() - StripHeight);
}

QRectF SkinGradientSlider::trackerRect() const
{
    return QRectF(6.5, height() - StripHeight, span(), 16);
}

float SkinGradientSlider::positionAt(int x) const
{
    if (span() <= 0)
        return 0.0f;
    // The 6.5 margin is not subtracted, so x is measured from the span's start: x = 50 with S =
    // 100 gives 0.5.
    return std::clamp(float(x) / float(span()), 0.0f, 1.0f);
}

float SkinGradientSlider::tipPosition(float position) const
{
    // W = 112 gives S = 100, so position 0.25 has its tip at 31.5.
    return float(span()) * position + TipOffset;
}

QPolygonF SkinGradientSlider::trackerPolygon(int index) const
{
    const float position = gradient().stops().value(index).position();
    // Truncated to a whole column (31.5 becomes 31) so the outline lands on pixel boundaries.
    const qreal x = int(tipPosition(position));
    const qreal y = height() - StripHeight;
    // A pentagon 11 pixels wide: the tip, two shoulders 5.5 below it, and a base 16 below the tip.
    return QPolygonF({QPointF(x, y), QPointF(x - 5.5, y + 5.5), QPointF(x - 5.5, y + 16), QPointF(x + 5.5, y + 16),
                      QPointF(x + 5.5, y + 5.5)});
}

QList<QPolygonF> SkinGradientSlider::trackerPolygons() const
{
    QList<QPolygonF> polygons;
    for (int i = 0; i < gradient().count(); ++i)
        polygons.append(trackerPolygon(i));
    return polygons;
}

int SkinGradientSlider::trackerAt(const QPointF &point) const
{
    const QList<QPolygonF> polygons = trackerPolygons();
    const int count = polygons.size();
    const auto hits = [&](int index) {
        QPainterPath path;
        path.addPolygon(polygons.at(index));
        return path.contains(point);
    };
    // Inner trackers are tested first, so an inner stop dragged over an end tracker can still be
    // grabbed. With fewer than three stops this loop does not run.
    for (int i = 1; i < count - 1; ++i) {
        if (hits(i))
            return i;
    }
    if (count > 0 && hits(0))
        return 0;
    if (count > 1 && hits(count - 1))
        return count - 1;
    return -1;
}

void SkinGradientSlider::updateCursor(int x, int y)
{
    const QPointF point(x, y);
    bool overTracker = false;
    for (const QPolygonF &polygon : trackerPolygons())
        overTracker = overTracker || polygon.boundingRect().contains(point);
    if (trackerRect().contains(point) && !overTracker)
        setCursor(skinCursor(QStringLiteral(":/widgets/images/CursorAdd.png"), 0, 0));
    else
        setCursor(Qt::ArrowCursor);
}

// --- Mouse --------------------------------------------------------------------------

bool SkinGradientSlider::addTrackerAt(int px, int py)
{
    if (span() <= 0 || py <= height() - StripHeight)
        return false;
    // With px = 55 and S = 100 this gives 0.5, whose tip is at 56.5, so the offset recorded below
    // is -1.5.
    const float position = float(px - 5) / float(span());
    // Presses exactly at 0 or 1, or outside them, add nothing.
    if (!(position > 0.0f && position < 1.0f))
        return false;
    const QList<float> positions = gradient().positions();
    int index = -1;
    // The gap is searched in list order. A press exactly on a stop's position adds nothing, and so
    // does a press where drags have left the list out of ascending order. With positions [0, 0.5,
    // 1], a press at 0.3 gives index 1.
    for (int i = 1; i < positions.size(); ++i) {
        if (positions.at(i - 1) < position && position < positions.at(i)) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return false;
    // This is the stop that will become the right-hand neighbour once the new stop is inserted
    // before it.
    const QColor color = gradient().stops().at(index).color();
    gradient().insert(index, position, color);
    // Setting m_pressedIndex lets the same press go on to drag the new stop.
    m_pressedIndex = m_selectedIndex = index;
    m_dragOffset = float(px) - tipPosition(position);
    emit selectedTrackerChanged(color);
    emit selectedTrackerChanged();
    return true;
}

void SkinGradientSlider::mousePressEvent(QMouseEvent *event)
{
    const int px = qRound(event->localPos().x());
    const int py = qRound(event->localPos().y());
    m_pressed = true;
    // Any button selects the tracker it hits, and the right-button menu on release relies on that
    // selection.
    m_pressedIndex = trackerAt(QPointF(px, py));
    if (m_pressedIndex >= 0) {
        m_selectedIndex = m_pressedIndex;
        m_dragOffset = float(px) - tipPosition(gradient().stops().at(m_pressedIndex).position());
        emit selectedTrackerChanged(selectedColor());
        emit selectedTrackerChanged();
    } else if (event->button() == Qt::LeftButton && m_addEnabled) {
        addTrackerAt(px, py);
    }
    updateCursor(px, py);
    update();
}

void SkinGradientSlider::mouseMoveEvent(QMouseEvent *event)
{
    const int px = qRound(event->localPos().x());
    const int py = qRound(event->localPos().y());
    if (event->buttons() == Qt::NoButton)
        updateCursor(px, py);
    // This flag reflects only the latest move event, and mouseReleaseEvent reads it to decide
    // whether a drag ended.
    m_moved = false;
    // End stops do not move, and a pointer at or above the strip's top edge leaves the stop where
    // it is.
    if (!m_pressed || !isInnerSelected() || py <= height() - StripHeight || m_pressedIndex < 0)
        return;
    if (py > height() - 1) {
        // Dragged off the bottom: the stop goes and the drag ends.
        deleteSelectedTracker();
        m_pressedIndex = -1;
        m_pressed = false;
        return;
    }
    if (span() <= 0)
        return;
    m_moved = true;
    // The stop keeps the pointer's distance from its tip.
    setSelectedPosition((float(px) - m_dragOffset - TipOffset) / float(span()));
    update();
    emit selectedTrackerMoving();
}

void SkinGradientSlider::mouseReleaseEvent(QMouseEvent *event)
{
    const int py = qRound(event->localPos().y());
    // Cleared for every button, so painting no longer shows a pressed tracker.
    m_pressedIndex = -1;
    if (m_pressed) {
        m_pressed = false;
        update();
        if (!m_moved && event->button() == Qt::LeftButton) {
            // On this path m_moved is already false, so returning skips nothing below.
            if (py <= height() - StripHeight)
                return;
            if (hasSelection())
                emit selectedTrackerClicked();
        }
        // exec blocks until the menu closes; its Delete action runs deleteSelectedTracker on the
        // stop chosen at the press.
        if (event->button() == Qt::RightButton && py > height() - StripHeight && isInnerSelected())
            m_contextMenu->exec(QCursor::pos());
    }
    // Checked outside the m_pressed test, so a drag that has moved still reports its end.
    if (m_moved) {
        m_moved = false;
        update();
        emit selectedTrackerMoved();
    }
}

// --- Keys ---------------------------------------------------------------------------

void SkinGradientSlider::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is ignored, so keypad arrows and Delete count as plain keys.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        selectNeighbour(event->key() == Qt::Key_Left ? -1 : 1);
        event->accept();
    } else if (isSkinPressKey(event)) {
        if (hasSelection())
            emit selectedTrackerClicked();
        event->accept();
    } else if (plain && event->key() == Qt::Key_Delete) {
        // Taken even when an end stop is selected, in which case the deletion does nothing.
        deleteSelectedTracker();
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SkinGradientSlider::selectNeighbour(int direction)
{
    // By position, as the trackers stand: a drag never reorders the list.
    const QVector<SkinGradientStop> &stops = gradient().stops();
    if (!hasSelection())
        return;
    // Orders by position and breaks ties by index, so stops at equal positions can still be
    // stepped through. With [0, 0.4, 0.4, 1] and index 1 selected, Right selects index 2.
    const auto before = [&stops](int a, int b) {
        const float pa = stops.at(a).position();
        const float pb = stops.at(b).position();
        return pa < pb || (pa == pb && a < b);
    };
    int next = -1;
    for (int i = 0; i < stops.size(); ++i) {
        if (i == m_selectedIndex)
            continue;
        const bool onTheSide = direction < 0 ? before(i, m_selectedIndex) : before(m_selectedIndex, i);
        // Keeps the closest candidate: going left, the latest stop before the selected one; going
        // right, the earliest stop after it.
        if (onTheSide && (next < 0 || (direction < 0 ? before(next, i) : before(i, next))))
            next = i;
    }
    if (next < 0)
        return;
    m_selectedIndex = next;
    update();
    emit selectedTrackerChanged(selectedColor());
    emit selectedTrackerChanged();
}

// --- Painting -----------------------------------------------------------------------

void SkinGradientSlider::drawTracker(QPainter *painter, const QColor &color, const QPolygonF &polygon, bool selected,
                                     bool pressed) const
{
    painter->setPen(Qt::NoPen);
    // The fill is highlighted only while the selected tracker is also the pressed one.
    painter->setBrush(selected && pressed ? skinButtonHoverTopColor : QColor(Qt::white));
    painter->drawPolygon(polygon);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(polygon, Qt::OddEvenFill);

    const QPointF p0 = polygon.at(0);
    const QPointF p1 = polygon.at(1);
    const QPointF p3 = polygon.at(3);
    const QPointF p4 = polygon.at(4);
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        // A black triangle inside the tip marks the selected tracker.
        painter->drawPolygon(QPolygonF({QPointF(p0.x(), p0.y() + 1), QPointF(p1.x() + 1, p1.y()),
                                        QPointF(p4.x() - 1.5, p4.y())}));
    }
    // Inset by 2 from the shoulders and the base, giving a 7 by 6.5 colour swatch.
    const QRectF swatch(p1.x() + 2, p1.y() + 2, (p3.x() - p1.x()) - 4, (p3.y() - p1.y()) - 4);
    painter->fillRect(swatch, color);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(swatch);
}

void SkinGradientSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSkinStyledBackground(this, painter);
    const QRectF bar = gradientRect();
    m_brush.fillRect(&painter, bar);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);

    if (hasFocus())
        paintSkinFocusFrame(painter, rect());
    const QList<QPolygonF> polygons = trackerPolygons();
    const QVector<SkinGradientStop> &stops = gradient().stops();
    const int count = polygons.size();
    if (count == 0)
        return;
    // The last stop's tracker lies beneath all others.
    const auto draw = [&](int i) {
        drawTracker(&painter, stops.at(i).color(), polygons.at(i), i == m_selectedIndex, i == m_pressedIndex);
    };
    // The last stop is drawn first, so every other tracker paints over it.
    draw(count - 1);
    for (int i = 0; i < count - 1; ++i)
        draw(i);
}
