/*
 * Holds one rectangle of the page in page pixels, which the document lists, the slice grid numbers
 * and paint draws. Each setter passes its result through boundedIntCoordinate, and sums and sizes
 * are taken in 64 bits before bounding, so values read from a file cannot overflow an int. rect()
 * turns x, y, width and height into a QRect with inclusive corners, and areaOnPage clips it to the
 * page. handlePoints gives the eight handle positions; handleRects, handleAt and paint all work
 * from them.
 */
#include "model/sketchslice.h"

#include "model/geometry/coordinates.h"
#include "model/sketchdocument.h"
#include "model/xml/xmlattributes.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

const QString RectAttribute = QStringLiteral("Rect");

} // namespace

SketchSlice::SketchSlice(SketchDocument *document)
    : m_document(document)
{
}

SketchDocumentView *SketchSlice::view() const
{
    return m_document ? m_document->view() : nullptr;
}

int SketchSlice::indexInDocument() const
{
    if (!m_document)
        return -1;
    const QList<SketchSlice *> &slices = m_document->slices();
    // A linear search by pointer, so the cost grows with the number of hand-drawn slices.
    const auto it = std::find(slices.cbegin(), slices.cend(), this);
    return it == slices.cend() ? -1 : int(it - slices.cbegin());
}

void SketchSlice::setX(int x)
{
    m_x = boundedIntCoordinate(x);
}

void SketchSlice::setY(int y)
{
    m_y = boundedIntCoordinate(y);
}

void SketchSlice::setWidth(int width)
{
    m_width = boundedIntCoordinate(width);
}

void SketchSlice::setHeight(int height)
{
    m_height = boundedIntCoordinate(height);
}

int SketchSlice::endX() const
{
    return m_x + m_width;
}

int SketchSlice::endY() const
{
    return m_y + m_height;
}

QRect SketchSlice::rect() const
{
    // QRect's right and bottom are inclusive: x 10 with width 5 gives right 14, while endX() is
    // 15.
    return QRect(QPoint(m_x, m_y), QPoint(endX() - 1, endY() - 1));
}

// QRect would turn a negative size round into a positive one.
QRect SketchSlice::areaOnPage(const QSize &page) const
{
    if (!hasArea())
        return QRect();
    return rect().intersected(QRect(QPoint(0, 0), page));
}

// The corners may lie anywhere in the int range: the size is taken in 64
// bits before it is bounded.
void SketchSlice::setRect(const QRect &rect)
{
    m_x = boundedIntCoordinate(rect.left());
    m_y = boundedIntCoordinate(rect.top());
    // With left 10 and right 19 the width is 10; in 64 bits, right at INT_MAX and left at INT_MIN
    // cannot overflow.
    m_width = boundedIntCoordinate(qint64(rect.right()) - rect.left() + 1);
    m_height = boundedIntCoordinate(qint64(rect.bottom()) - rect.top() + 1);
}

void SketchSlice::moveBy(int dx, int dy)
{
    // Widened before adding, so a slice near the bound moved further is bounded instead of
    // wrapping around.
    m_x = boundedIntCoordinate(qint64(m_x) + dx);
    m_y = boundedIntCoordinate(qint64(m_y) + dy);
}

void SketchSlice::resizeBy(int dw, int dh)
{
    m_width = boundedIntCoordinate(qint64(m_width) + dw);
    m_height = boundedIntCoordinate(qint64(m_height) + dh);
}

void SketchSlice::copyTo(SketchSlice *target) const
{
    if (!target)
        return;
    target->m_x = m_x;
    target->m_y = m_y;
    target->m_width = m_width;
    target->m_height = m_height;
    target->m_selected = m_selected;
}

SketchSlice *SketchSlice::clone() const
{
    SketchSlice *slice = new SketchSlice(m_document);
    copyTo(slice);
    return slice;
}

QList<QPoint> SketchSlice::handlePoints() const
{
    // Integer division: width 5 puts the middle handle at x + 2.
    const int middleX = m_x + m_width / 2;
    const int middleY = m_y + m_height / 2;
    const int right = endX();
    const int bottom = endY();
    return {QPoint(m_x, m_y),      QPoint(middleX, m_y),  QPoint(right, m_y),
            QPoint(right, middleY), QPoint(right, bottom), QPoint(middleX, bottom),
            QPoint(m_x, bottom),   QPoint(m_x, middleY)};
}

QList<QRectF> SketchSlice::handleRects(float zoom) const
{
    QList<QRectF> rects;
    for (const QPoint &point : handlePoints())
        rects.append(handleRect(point.x(), point.y(), zoom));
    return rects;
}

QRectF SketchSlice::handleRect(int px, int py, float zoom) const
{
    // At zoom 1 half is 2 and the square is 5 page pixels wide; at zoom 2 it is 3 wide, so it
    // stays about the same size on screen.
    const qreal half = 2.0 / zoom;
    return QRectF(px - half, py - half, 2 * half + 1, 2 * half + 1);
}

int SketchSlice::handleAt(int x, int y, float zoom) const
{
    const QList<QRectF> rects = handleRects(zoom);
    // The first match wins, so where squares overlap on a small slice the lower code is returned.
    for (int code = 0; code < rects.count(); ++code) {
        const QRectF &square = rects.at(code);
        if (square.width() > 0 && square.height() > 0 && square.contains(QPointF(x, y)))
            return code;
    }
    return -1;
}

void SketchSlice::paint(QPainter *painter, float zoom) const
{
    if (!hasArea())
        return;
    painter->save();
    // A width of 1 / zoom keeps the outline one screen pixel wide.
    painter->setPen(QPen(QBrush(Qt::blue), 1.0 / zoom, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect());

    const QColor markColor = m_autoSlice ? Qt::gray : Qt::blue;
    if (m_selected) {
        for (const QRectF &square : handleRects(zoom))
            painter->fillRect(square, markColor);
    }
    // The corners are inclusive, so the label is 15 by 12 page pixels and grows with the zoom.
    const QRect label(QPoint(m_x + 2, m_y + 2), QPoint(m_x + 16, m_y + 13));
    painter->fillRect(label, markColor);
    QFont font(QStringLiteral("Aria"));
    font.setPointSize(6);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(label, Qt::AlignCenter, QString::number(m_number + 1));
    painter->restore();
}

void SketchSlice::writeXml(QDomElement &element) const
{
    writeXmlRectAttribute(element, RectAttribute, rect());
}

void SketchSlice::readXml(const QDomElement &element)
{
    // Without the attribute, QRect(0, 0, 0, 0) has right -1, so setRect gives width 0 and the
    // slice has no area.
    setRect(readXmlRectAttribute(element, RectAttribute, QRect(0, 0, 0, 0)));
}
