/*
 * Implements a swatch button whose popup holds a colour table, a lightness slider, an RGB text
 * entry and four buttons, all children of one Qt::Popup window. A table selection flows to the
 * slider and from there into the entry's text; OK, or an accept from the table, runs
 * onSelectedColorChanged(), which reads the entry or the slider into m_color and emits both change
 * signals. The entry's hidden flag is the popup's only mode state; updateButtons(), showPopup()
 * and the commit all read it. The pick and RGB buttons pass the slider and entry to shared
 * helpers, then refresh the button icons.
 */
#include "skin/controls/skincolorpicker.h"

#include "model/xml/xmlattributes.h"
#include "skin/controls/skincolorslider.h"
#include "skin/controls/skincolortable.h"
#include "skin/controls/skinswatch.h"
#include "skin/windows/screenplacement.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skintheme.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

SkinColorPicker::SkinColorPicker(QWidget *parent)
    : QWidget(parent)
{
    // Clicks on the swatch stop here instead of also reaching the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::TabFocus);

    // As a Qt::Popup the window grabs input while open and closes when the user clicks outside it.
    m_popupWindow = new QWidget(this, Qt::Popup);
    m_popupWindow->setObjectName(QStringLiteral("popupWindow"));
    // Placeholder size only; showPopup() replaces the geometry at every opening.
    m_popupWindow->resize(126, 90);
    m_colorTable = new SkinColorTable(m_popupWindow);
    m_colorSlider = new SkinColorSlider(m_popupWindow);
    m_okButton = new QPushButton(tr("OK"), m_popupWindow);
    m_cancelButton = new QPushButton(tr("Cancel"), m_popupWindow);
    m_pickColorButton = new QPushButton(m_popupWindow);
    m_rgbColorButton = new QPushButton(m_popupWindow);
    for (QPushButton *button : {m_pickColorButton, m_rgbColorButton}) {
        button->setCursor(Qt::ArrowCursor);
        button->setAttribute(Qt::WA_NoMousePropagation);
    }
    // Return presses the one Tab has moved the focus to.
    for (QPushButton *button : {m_pickColorButton, m_rgbColorButton, m_okButton, m_cancelButton})
        button->setAutoDefault(true);
    m_rgbColorEdit = new QLineEdit(m_popupWindow);
    // Hidden means slider mode; the entry's hidden flag persists across openings.
    m_rgbColorEdit->hide();
    // Tab goes as the popup reads: the table, the strip (or the entry in
    // its place), the pick and RGB buttons beside it, then OK and Cancel.
    setTabOrder(m_colorSlider, m_rgbColorEdit);
    setTabOrder(m_rgbColorEdit, m_pickColorButton);
    setTabOrder(m_pickColorButton, m_rgbColorButton);
    setTabOrder(m_rgbColorButton, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);

    // A committing slot runs before the popup closes, while the entry's
    // visibility still tells which source to read.
    connect(m_colorTable, qOverload<const QColor &>(&SkinColorTable::selectedColorChanged), m_colorSlider,
            &SkinColorSlider::setSelectedColor);
    // Connected after the slider link, and Qt calls slots in connection order, so the slider
    // already holds the new colour when the entry copies it.
    connect(m_colorTable, qOverload<>(&SkinColorTable::selectedColorChanged), this,
            &SkinColorPicker::colorTableSelectedColorChanged);
    connect(m_colorTable, qOverload<>(&SkinColorTable::selectedColorAccepted), this,
            &SkinColorPicker::onSelectedColorChanged);
    connect(m_colorTable, qOverload<>(&SkinColorTable::selectedColorAccepted), m_popupWindow, &QWidget::close);
    connect(m_pickColorButton, &QPushButton::clicked, this, &SkinColorPicker::onColorPicking);
    connect(m_rgbColorButton, &QPushButton::clicked, this, &SkinColorPicker::rgbColorButtonClicked);
    connect(m_okButton, &QPushButton::clicked, this, &SkinColorPicker::onSelectedColorChanged);
    connect(m_okButton, &QPushButton::clicked, m_popupWindow, &QWidget::close);
    // Cancel only closes the popup, so m_color and the signals are untouched.
    connect(m_cancelButton, &QPushButton::clicked, m_popupWindow, &QWidget::close);

    // Gives the two mode buttons their slider-mode icons and tool tips before the first opening.
    updateButtons();
}

bool SkinColorPicker::closePopup()
{
    return m_popupWindow->close();
}

void SkinColorPicker::updateButtons()
{
    // Uses isHidden() rather than isVisible(), because the latter is false whenever the popup is
    // closed and would misreport entry mode.
    const bool entryOpen = !m_rgbColorEdit->isHidden();
    setColorEntryButtonIcons(m_pickColorButton, m_rgbColorButton, entryOpen);
    m_pickColorButton->setToolTip(entryOpen ? tr("OK") : tr("Pick Color"));
    m_rgbColorButton->setToolTip(entryOpen ? tr("Cancel") : tr("Custom RGB Color"));
}

void SkinColorPicker::setSelectedColor(const QColor &color)
{
    m_color = color;
    m_colorSlider->setSelectedColor(color);
    // name() drops alpha, so QColor(255, 128, 0) becomes "#ff8000", shown as "#FF8000".
    m_rgbColorEdit->setText(color.name().toUpper());
    update();
}

void SkinColorPicker::showPopup()
{
    // The release that opens the popup also ends the swatch's pressed look.
    m_pressed = false;
    update();
    // The table frames the matching swatch, or none if the colour is not in its palette.
    m_colorTable->setSelectedColor(m_color);
    m_colorSlider->setSelectedColor(m_color);
    // The anchor is the swatch's bottom-left pixel: for a 20 px tall swatch that is local (0, 19),
    // so the default rect puts a 170 x 150 popup's top edge on the swatch's last row.
    const QPoint origin = mapToGlobal(QPoint(0, height() - 1));
    m_popupWindow->setGeometry(keptOnScreen(m_popupRect.translated(origin)));
    // Runs after setGeometry so the children fit the size the popup actually got.
    layoutPopup();
    // The keys go to the popup while it is open.
    (m_rgbColorEdit->isHidden() ? static_cast<QWidget *>(m_colorTable) : m_rgbColorEdit)
        ->setFocus(Qt::PopupFocusReason);
    m_popupWindow->show();
}

void SkinColorPicker::layoutPopup()
{
    // For the default 170 x 150: table (5, 4, 160, 94); slider and entry both at (5, 102, 114,
    // 20); pick at x 122, RGB at x 145; OK at (20, 125) and Cancel at (95, 125), each 70 x 20.
    const int w = m_popupWindow->width();
    const int h = m_popupWindow->height();
    m_colorTable->setGeometry(5, 4, w - 10, h - 56);
    m_colorSlider->setGeometry(5, h - 48, w - 56, 20);
    m_pickColorButton->setGeometry(w - 48, h - 48, 20, 20);
    m_rgbColorButton->setGeometry(w - 25, h - 48, 20, 20);
    // Same rectangle as the slider, so switching modes swaps one for the other in place.
    m_rgbColorEdit->setGeometry(5, h - 48, w - 56, 20);
    m_okButton->setGeometry(w - 150, h - 25, 70, 20);
    m_cancelButton->setGeometry(w - 75, h - 25, 70, 20);
}

void SkinColorPicker::onSelectedColorChanged()
{
    QColor color = m_colorSlider->selectedColor();
    // isVisible() is false while the popup is closed, so a commit made by an owner then reads the
    // slider, which setSelectedColor() has just filled.
    if (m_rgbColorEdit->isVisible()) {
        bool ok = false;
        color = parseColorText(m_rgbColorEdit->text(), &ok);
        // A text that does not parse leaves m_color unchanged and emits nothing.
        if (!ok)
            return;
    }
    m_color = color;
    // Emitted even when the colour is unchanged.
    emit selectedColorChanged(m_color);
    emit selectedColorChanged();
    update();
}

void SkinColorPicker::onColorPicking()
{
    switch (pressColorPickButton(m_colorSlider, m_rgbColorEdit)) {
    case ColorPickOutcome::PickFromPage:
        emit colorPicking();
        break;
    case ColorPickOutcome::EntryConfirmed:
        updateButtons();
        // Raises the slider's own change signal, as a finished drag would, so its listeners see
        // the accepted colour.
        emit m_colorSlider->selectedColorChanged();
        break;
    case ColorPickOutcome::Nothing:
        break;
    }
}

void SkinColorPicker::rgbColorButtonClicked()
{
    toggleColorEntry(m_colorSlider, m_rgbColorEdit);
    updateButtons();
}

void SkinColorPicker::colorTableSelectedColorChanged()
{
    // Runs after the slider has taken the table's colour (see the connections), so the entry shows
    // the clicked swatch as "#RRGGBB".
    m_rgbColorEdit->setText(m_colorSlider->selectedColor().name().toUpper());
}

void SkinColorPicker::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
    update();
}

void SkinColorPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        showPopup();
}

void SkinColorPicker::keyPressEvent(QKeyEvent *event)
{
    // Any other key goes to QWidget, so Tab and similar keys keep their normal handling.
    if (!isSkinPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    showPopup();
}

void SkinColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSkinSwatchFrame(this, painter, m_pressed);
    // QRect built from two corners includes both, so a 24 x 24 swatch gets a 17 x 17 inner area,
    // from (3, 3) to (19, 19).
    const QRect inner(QPoint(3, 3), QPoint(width() - 5, height() - 5));
    // Only alpha 0 draws the no-colour mark; a partly transparent colour is filled as it is.
    if (m_color.alpha() > 0) {
        painter.fillRect(inner, m_color);
    } else {
        paintNoColorMark(painter, inner, QPoint(inner.left() + 1, inner.bottom() + 1),
                         QPoint(inner.right() - 1, inner.top() + 2));
    }
    painter.setPen(skinButtonPressedBorderColor);
    painter.setBrush(Qt::NoBrush);
    // The border is drawn after the fill so it sits on top of it.
    painter.drawRect(inner);
}
