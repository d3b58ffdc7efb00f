#ifndef SKINPAINTING_H
#define SKINPAINTING_H

// Drawing shared by the skinned widgets that paint themselves.

#include <QPoint>
#include <QSize>

class QAbstractButton;
class QIcon;
class QKeyEvent;
class QPainter;
class QRect;
class QRectF;
class QWidget;

// Lets the style paint the widget's background, so that the style-sheet
// rules for its class apply to a widget that paints itself.
void drawSkinStyledBackground(QWidget *widget, QPainter &painter);

// The frame of a panel with a title strip `titleHeight` pixels high (the
// tab strip, the group box): the strip and the panel filled in their theme
// colours, a one-pixel outline, the strip's dark bottom line (titleHeight -
// 2) and the light line along the top. The strip's last row is the
// caller's.
void paintSkinTitledPanel(QPainter &painter, QSize size, int titleHeight);

// The keyboard focus mark of a control that paints itself: a one-pixel
// line along the inside of `rect` in the theme's text colour, as the
// dialogs frame their focused buttons; it stands out from the theme's
// borders and panels in every theme.
void paintSkinFocusFrame(QPainter &painter, const QRect &rect);

// The focus mark of the current cell of a table (a colour or pen swatch):
// a dotted line, black over white, along the inside of `cell`, which shows
// on a cell of any colour.
void paintSkinFocusCell(QPainter &painter, const QRectF &cell);

// Space, Return or the keypad's Enter without another modifier: the keys
// that press a control as a left click does (open a picker, accept a
// swatch).
bool isSkinPressKey(const QKeyEvent *event);

// Whether the keyboard focus is on the widget or on a widget inside it. A
// key that reaches a container while the focus is inside one of its parts
// was passed on by that part, unused, and was not meant for the container.
bool isSkinFocusWithin(const QWidget *widget);

// Gives the button the icon, asked for at the icon's own size
// (skinIconSize() within 16 x 16), so that it shows at that size in logical
// pixels on every screen, drawn from its "@2x" twin where it has one.
void setSkinButtonIcon(QAbstractButton *button, const QIcon &icon);

// Where a drop-down menu goes under its button, in global coordinates: two
// pixels below the button's last row, its left edge under the button's, or,
// right-aligned, its right edge under the button's.
QPoint skinMenuPositionUnder(const QWidget *button, const QWidget *menu, bool rightAligned);

#endif // SKINPAINTING_H
