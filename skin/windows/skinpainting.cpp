/*
 * Helpers shared by the skinned widgets that paint themselves: the style-sheet background, titled
 * panel frames, focus marks, the press-key test, the focus test, button icons and drop-down menu
 * placement. Each is a free function that reads only its arguments and the theme's colours, so
 * paint and key handlers can call them in any order.
 */
#include "skin/windows/skinpainting.h"

#include "skin/windows/skintheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

void drawSkinStyledBackground(QWidget *widget, QPainter &painter)
{
    QStyleOption option;
    option.initFrom(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

void paintSkinTitledPanel(QPainter &painter, QSize size, int titleHeight)
{
    const int w = size.width();
    const int h = size.height();
    const int t = titleHeight;
    painter.fillRect(QRect(0, 0, w, t), skinPanelTitleColor);
    painter.fillRect(QRect(QPoint(0, t), QPoint(w - 1, h - 1)), skinPanelColor);
    painter.setPen(skinBorderColor);
    // An aliased one-pixel pen draws a QRect one pixel past its right and bottom edges, so ending
    // at w - 2, h - 2 puts the outline on the widget's last column and row.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)));
    painter.drawLine(0, t - 2, w - 1, t - 2);
    painter.setPen(skinLightLineColor);
    painter.drawLine(1, 1, w - 2, 1);
}

void paintSkinFocusFrame(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(skinTextColor, 1));
    painter.setBrush(Qt::NoBrush);
    // The same extra pixel is taken off here, so the frame stays inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void paintSkinFocusCell(QPainter &painter, const QRectF &cell)
{
    // Whole pixels, so that the dots fall on pixel centres.
    const QRect r = cell.toAlignedRect().adjusted(2, 2, -3, -3);
    // Example: a 20 x 20 cell at the origin gives r from (2, 2) to (16, 16); a cell 5 pixels wide
    // or less gives a width under 1 and draws nothing.
    if (r.width() < 1 || r.height() < 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    // The dotted pen leaves gaps over the white pass, so the line alternates black and white.
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(r);
    painter.restore();
}

bool isSkinPressKey(const QKeyEvent *event)
{
    // Only the keypad flag is masked, so the keypad's Enter counts while Shift+Space does not.
    if (!event || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool isSkinFocusWithin(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

void setSkinButtonIcon(QAbstractButton *button, const QIcon &icon)
{
    button->setIcon(icon);
    if (!icon.isNull())
        button->setIconSize(skinIconSize(icon, QSize(16, 16)));
}

QPoint skinMenuPositionUnder(const QWidget *button, const QWidget *menu, bool rightAligned)
{
    // Example: right-aligned, a 24-pixel button under a 100-pixel menu gives x = -76, so the menu
    // reaches left past the button.
    const int x = rightAligned ? button->width() - menu->width() : 0;
    return button->mapToGlobal(QPoint(x, button->height() + 1));
}
