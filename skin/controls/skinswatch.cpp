#include "skin/controls/skinswatch.h"

#include "model/render/imagehelpers.h"
#include "model/xml/xmlattributes.h"
#include "skin/controls/skincolorslider.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skintheme.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

const char *const invalidColorEntryStyle = "background:rgb(250,50,50); color: black;";

int skinTableCellAfterKey(const QKeyEvent *event, int index, int columns, int count)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || columns < 1 || count < 1)
        return -1;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -columns;
        break;
    case Qt::Key_Down:
        step = columns;
        break;
    default:
        return -1;
    }
    if (index < 0 || index >= count)
        return 0;
    const int next = index + step;
    return next >= 0 && next < count ? next : index;
}

void paintSkinSwatchFrame(QWidget *swatch, QPainter &painter, bool pressed)
{
    drawSkinStyledBackground(swatch, painter);
    const QRect frame(0, 0, swatch->width() - 1, swatch->height() - 1);
    if (pressed) {
        painter.fillRect(frame, skinButtonPressedTopColor);
        painter.setPen(skinButtonPressedBorderColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    }
    if (swatch->hasFocus())
        paintSkinFocusFrame(painter, swatch->rect());
}

void paintNoColorMark(QPainter &painter, const QRect &field, const QPoint &from, const QPoint &to)
{
    painter.fillRect(field, Qt::white);
    painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(from, to);
}

void toggleColorEntry(SkinColorSlider *slider, QLineEdit *entry)
{
    if (entry->isHidden()) {
        entry->setText(colorToHexText(slider->selectedColor()));
        slider->hide();
        entry->show();
        entry->setFocus(Qt::OtherFocusReason);
    } else {
        slider->show();
        entry->hide();
    }
}

ColorPickOutcome pressColorPickButton(SkinColorSlider *slider, QLineEdit *entry)
{
    if (slider->isVisible())
        return ColorPickOutcome::PickFromPage;
    if (!entry->isVisible())
        return ColorPickOutcome::Nothing;
    bool ok = false;
    const QColor color = parseColorText(entry->text(), &ok);
    if (!ok) {
        entry->setStyleSheet(QStringLiteral("QLineEdit{%1}").arg(QLatin1String(invalidColorEntryStyle)));
        return ColorPickOutcome::Nothing;
    }
    slider->show();
    entry->hide();
    entry->setStyleSheet(QString());
    slider->setSelectedColor(color);
    return ColorPickOutcome::EntryConfirmed;
}

void setColorEntryButtonIcons(QPushButton *pickButton, QPushButton *rgbButton, bool entryOpen)
{
    if (entryOpen) {
        pickButton->setIcon(skinTintedIcon(QStringLiteral(":/widgets/images/Accept.png")));
        rgbButton->setIcon(skinTintedIcon(QStringLiteral(":/widgets/images/Cancel.png")));
    } else {
        pickButton->setIcon(QIcon(QStringLiteral(":/tools/images/ColorPicker.png")));
        rgbButton->setIcon(QIcon(QStringLiteral(":/widgets/images/RGB.png")));
    }
}
