/*
 * Small painting helpers: a colour written as hex text, a drop shadow painted in a base colour
 * held here and set from outside, and the pixel ratio a painter really paints at.
 */
#include "model/render/imagehelpers.h"

#include <QColor>
#include <QPaintEngine>
#include <QPainter>

namespace {

QColor shadowBase;

QString hexByte(int value)
{
    // Two digits, zero-padded: 5 gives "05"; the letters stay lowercase until colorToHexText
    // upper-cases them.
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

} // namespace

QString colorToHexText(const QColor &color)
{
    QString text = QStringLiteral("#");
    if (color.alpha() < 255)
        text += hexByte(color.alpha());
    text += hexByte(color.red()) + hexByte(color.green()) + hexByte(color.blue());
    return text.toUpper();
}

void drawDropShadow(QPainter *painter, QRect rect, int size)
{
    if (!painter || size < 1)
        return;
    const QColor shadow = shadowBase.darker(140);
    // The corners are inclusive: rect (0,0,100,50) with size 4 gives a right strip over x 99–102,
    // y 4–52 and a bottom strip over x 4–102, y 49–52.
    const QRect rightStrip(QPoint(rect.right(), rect.top() + size),
                           QPoint(rect.right() + size - 1, rect.bottom() + size - 1));
    const QRect bottomStrip(QPoint(rect.left() + size, rect.bottom()),
                            QPoint(rect.right() + size - 1, rect.bottom() + size - 1));
    painter->fillRect(rightStrip, shadow);
    painter->fillRect(bottomStrip, shadow);
}

QColor dropShadowBaseColor()
{
    return shadowBase;
}

void setDropShadowBaseColor(const QColor &color)
{
    shadowBase = color;
}

qreal devicePixelRatioOf(const QPainter *painter)
{
    if (!painter || !painter->isActive())
        return 1.0;
    const QPaintEngine *engine = painter->paintEngine();
    // Falls back to the painter's own device when the engine has none.
    const QPaintDevice *device = engine && engine->paintDevice() ? engine->paintDevice() : painter->device();
    return device ? device->devicePixelRatioF() : 1.0;
}
