#ifndef IMAGEHELPERS_H
#define IMAGEHELPERS_H

#include <QRect>
#include <QString>

class QColor;
class QPainter;

// "#RRGGBB" in capitals, or "#AARRGGBB" when the colour is not opaque:
// opaque red gives "#FF0000", red with alpha 128 "#80FF0000".
QString colorToHexText(const QColor &color);

// Paints the shadow of a rectangle (the paper of the document view): a strip
// of `size` pixels along its right edge and one along its bottom edge, offset
// by `size` from its top and left, in the shadow's base colour darkened by
// 140 (QColor::darker), read at every call.
void drawDropShadow(QPainter *painter, QRect rect, int size);

// The colour the shadow darkens: entry 19 of the skin theme's colour table
// (counted from 0), its button hover top colour. The theme hands its own in
// whenever it loads, so the model needs no theme; until then it is an invalid
// colour, as the theme's is before its first load.
QColor dropShadowBaseColor();
void setDropShadowBaseColor(const QColor &color);

// The device pixel ratio of the pixels the painter paints on: of the
// picture a widget's painting is sent to (its window's backing store, the
// image of QWidget::render or grab), which the painter's device, the
// widget, may not share; 1 for a painter not painting.
qreal devicePixelRatioOf(const QPainter *painter);

#endif // IMAGEHELPERS_H
