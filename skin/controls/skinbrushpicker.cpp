/*
 * A swatch that paints one brush and, on a left click or a press key, opens a popup window holding
 * a SkinBrushControl with OK and Cancel. The picker keeps its own brush apart from the editor's:
 * openPopup() loads the editor from it, and only onSelectedBrushChanged(), reached through OK or
 * the editor's accepted signal, copies the editor's brush back and reports it. Closing the popup
 * in any other way leaves the picker's brush as it was.
 */
#include "skin/controls/skinbrushpicker.h"

#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skincolorpicker.h"
#include "skin/controls/skinswatch.h"
#include "skin/windows/screenplacement.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

SkinBrushPicker::SkinBrushPicker(QWidget *parent)
    : QWidget(parent)
{
    // Clicks on the swatch are not passed on to the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::TabFocus);
    m_popupWindow = new QWidget(this, Qt::Popup);
    m_popupWindow->setObjectName(QStringLiteral("popupWindow"));
    m_popupWindow->resize(126, 90);
    m_brushControl = new SkinBrushControl(m_popupWindow);
    m_brushControl->setBrushPicker(this);
    m_okButton = new QPushButton(tr("OK"), m_popupWindow);
    m_cancelButton = new QPushButton(tr("Cancel"), m_popupWindow);
    // Return presses the one Tab has moved the focus to.
    m_okButton->setAutoDefault(true);
    m_cancelButton->setAutoDefault(true);

    // The editor's changing and changed pairs stay inside the popup.
    connect(m_brushControl, qOverload<>(&SkinBrushControl::selectedBrushAccepted), this,
            &SkinBrushPicker::onSelectedBrushChanged);
    // Connected after onSelectedBrushChanged, so the brush is taken before the popup closes; OK
    // below keeps the same order.
    connect(m_brushControl, qOverload<>(&SkinBrushControl::selectedBrushAccepted), m_popupWindow, &QWidget::close);
    connect(m_brushControl, &SkinBrushControl::colorPicking, this, &SkinBrushPicker::onColorPicking);
    connect(m_brushControl, &SkinBrushControl::gradientColorPicking, this, &SkinBrushPicker::onGradientColorPicking);
    connect(m_okButton, &QPushButton::clicked, this, &SkinBrushPicker::onSelectedBrushChanged);
    connect(m_okButton, &QPushButton::clicked, m_popupWindow, &QWidget::close);
    connect(m_cancelButton, &QPushButton::clicked, m_popupWindow, &QWidget::close);
}

bool SkinBrushPicker::closePopup()
{
    return m_popupWindow->close();
}

void SkinBrushPicker::setSelectedBrush(const SkinBrush &brush)
{
    m_pickerBrush = brush;
    update();
}

void SkinBrushPicker::onSelectedBrushChanged()
{
    m_pickerBrush = m_brushControl->selectedBrush();
    emit selectedBrushChanged();
    emit selectedBrushChanged(m_pickerBrush);
    update();
}

void SkinBrushPicker::onColorPicking()
{
    emit colorPicking();
}

void SkinBrushPicker::onGradientColorPicking(SkinColorPicker *picker)
{
    emit gradientColorPicking(picker);
}

void SkinBrushPicker::openPopup()
{
    // The editor is reloaded at every opening, so edits left behind by Cancel or a click outside
    // are dropped.
    m_brushControl->setSelectedBrush(m_pickerBrush);
    const QPoint origin = mapToGlobal(QPoint(0, height() - 1));
    m_popupWindow->setGeometry(keptOnScreen(m_popupRect.translated(origin)));
    // The popup is laid out from its own size: with the default 150 x 150 the editor takes 150 x
    // 122, and OK and Cancel, each 70 x 20, sit at x 0 and x 75, y 125.
    const int w = m_popupRect.width();
    const int h = m_popupRect.height();
    m_brushControl->setGeometry(0, 0, w, h - 28);
    m_okButton->setGeometry(w - 150, h - 25, 70, 20);
    m_cancelButton->setGeometry(w - 75, h - 25, 70, 20);
    // The keys go to the editor, from its first control, while the popup is
    // open.
    m_brushControl->tabControl()->setFocus(Qt::PopupFocusReason);
    m_popupWindow->show();
}

void SkinBrushPicker::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
    update();
}

void SkinBrushPicker::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    update();
    // Only the left button opens the popup; other buttons just restore the unpressed look.
    if (event->button() == Qt::LeftButton)
        openPopup();
}

void SkinBrushPicker::keyPressEvent(QKeyEvent *event)
{
    if (!isSkinPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    openPopup();
}

void SkinBrushPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSkinSwatchFrame(this, painter, m_pressed);
    const int w = width();
    const int h = height();
    // The brush area inside the swatch frame; for a 24 x 24 swatch it is 17 x 17 at (3, 3).
    const QRect inner(3, 3, w - 7, h - 7);
    if (m_pickerBrush.isTransparent())
        paintNoColorMark(painter, inner, QPoint(4, h - 4), QPoint(w - 5, 5));
    else
        painter.fillRect(inner, m_pickerBrush.toBrush(QRectF(inner)));
    painter.setPen(skinButtonPressedBorderColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner);
}
