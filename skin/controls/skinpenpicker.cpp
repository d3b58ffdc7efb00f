/*
 * Implements the pen swatch and its popup. The picker builds a Qt::Popup window with a
 * SkinPenTable and "OK"/"Cancel" buttons once, in the constructor, and afterwards only shows and
 * closes it. openPopup loads the current pen into the table, places the window under the swatch
 * and lays out its children from m_popupRect. Accepting in the table or clicking "OK" runs
 * onSelectedPenChanged, which copies the table's pen into m_pen and emits the three signals; the
 * same paths also close the window. Painting draws a white well with a mark no wider than
 * MaxMarkSize inside a one-pixel border.
 */
#include "skin/controls/skinpenpicker.h"

#include "skin/controls/skinpentable.h"
#include "skin/windows/screenplacement.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skintheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// Wider pens show no wider in the swatch.
constexpr float MaxMarkSize = 7.0f;

} // namespace

SkinPenPicker::SkinPenPicker(QWidget *parent)
    : QWidget(parent)
{
    // Mouse events not handled here do not propagate to the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    // Tab gives the focus; a mouse click does not.
    setFocusPolicy(Qt::TabFocus);
    // The default pen gets a round cap, so the first mark drawn is a dot.
    m_pen.setCapStyle(Qt::RoundCap);

    // A Qt::Popup window closes by itself on a click outside it, which is how such a click takes
    // nothing.
    m_popupWindow = new QWidget(this, Qt::Popup);
    m_popupWindow->setObjectName(QStringLiteral("popupWindow"));
    m_penTable = new SkinPenTable(m_popupWindow);
    m_okButton = new QPushButton(tr("OK"), m_popupWindow);
    m_cancelButton = new QPushButton(tr("Cancel"), m_popupWindow);
    // Return presses the one Tab has moved the focus to.
    m_okButton->setAutoDefault(true);
    m_cancelButton->setAutoDefault(true);

    // Slots run in connection order, so the pen is taken and reported before the window closes.
    connect(m_penTable, qOverload<>(&SkinPenTable::selectedPenAccepted), this, &SkinPenPicker::onSelectedPenChanged);
    connect(m_penTable, qOverload<>(&SkinPenTable::selectedPenAccepted), m_popupWindow, &QWidget::close);
    connect(m_okButton, &QPushButton::clicked, this, &SkinPenPicker::onSelectedPenChanged);
    connect(m_okButton, &QPushButton::clicked, m_popupWindow, &QWidget::close);
    // "Cancel" only closes; m_pen and the swatch stay as they were.
    connect(m_cancelButton, &QPushButton::clicked, m_popupWindow, &QWidget::close);
}

void SkinPenPicker::setSelectedPen(const QPen &pen)
{
    // No signal, unlike onSelectedPenChanged; only a repaint.
    m_pen = pen;
    update();
}

void SkinPenPicker::onSelectedPenChanged()
{
    // With no sample matching the pen shown there is nothing to take; a
    // default pen here would turn a wide stroke into a 1 px one.
    if (m_penTable->selectedIndex() < 0)
        return;
    m_pen = m_penTable->selectedPen();
    emit selectedPenChanged();
    emit selectedPenChanged(m_pen);
    // The text uses the integer width: a width of 5 gives "5px".
    emit selectedPenWidthChanged(QStringLiteral("%1px").arg(m_pen.width()));
    update();
}

void SkinPenPicker::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
    update();
}

void SkinPenPicker::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    update();
    if (event->button() == Qt::LeftButton)
        openPopup();
}

void SkinPenPicker::keyPressEvent(QKeyEvent *event)
{
    if (!isSkinPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    openPopup();
}

void SkinPenPicker::openPopup()
{
    // When the pen matches no sample, the table's index becomes -1, and "OK" then returns early in
    // onSelectedPenChanged.
    m_penTable->setSelectedPen(m_pen);
    // The keys go to the samples while the popup is open.
    m_penTable->setFocus(Qt::PopupFocusReason);
    // The swatch's bottom-left pixel in global coordinates, the origin m_popupRect is relative to.
    const QPoint origin = mapToGlobal(QPoint(0, height() - 1));
    m_popupWindow->setGeometry(keptOnScreen(m_popupRect.translated(origin)));
    // For the default 150 x 150 rect, pw and ph are 149. That gives the table (4,4)-(145,121),
    // "OK" (0,125)-(69,144) and "Cancel" (75,125)-(144,144).
    const int pw = m_popupRect.right() - m_popupRect.left();
    const int ph = m_popupRect.bottom() - m_popupRect.top();
    m_penTable->setGeometry(QRect(QPoint(4, 4), QPoint(pw - 4, ph - 28)));
    m_okButton->setGeometry(QRect(QPoint(pw - 149, ph - 24), QPoint(pw - 80, ph - 5)));
    m_cancelButton->setGeometry(QRect(QPoint(pw - 74, ph - 24), QPoint(pw - 5, ph - 5)));
    // Shown only after all geometry is set.
    m_popupWindow->show();
}

void SkinPenPicker::paintMark(QPainter *painter) const
{
    // Width 12 draws as 7, width 3 as 3.
    const float d = std::min(float(m_pen.widthF()), MaxMarkSize);
    const int cx = (width() - 2) / 2;
    const int cy = (height() - 2) / 2;
    // Centred in the area inside the border: for a 30 x 20 swatch, cx is 14, cy is 9, and a 4 px
    // pen gives the square (13, 8, 4, 4).
    const QRectF mark(cx - d / 2 + 1, cy - d / 2 + 1, d, d);
    painter->setRenderHint(QPainter::Antialiasing, d > 1);
    // Only a round cap wider than one pixel becomes a disc; everything else is a filled square.
    if (m_pen.capStyle() == Qt::RoundCap && d > 1) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        painter->drawEllipse(mark);
    } else {
        painter->fillRect(mark, Qt::black);
    }
}

void SkinPenPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // Lets a style sheet background apply to this plain QWidget subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    // The frame stops one pixel short of the right and bottom edges.
    const QRect frame(QPoint(0, 0), QPoint(width() - 2, height() - 2));
    painter.setPen(skinButtonPressedBorderColor);
    // The pressed fill goes first so the white well and mark paint over it.
    if (m_pressed) {
        painter.fillRect(frame, skinButtonPressedTopColor);
        painter.drawRect(frame);
    }
    // The well is inset three pixels: for a 30 x 20 swatch, (3,3) to (25,15).
    painter.fillRect(QRect(QPoint(3, 3), QPoint(width() - 5, height() - 5)), Qt::white);
    paintMark(&painter);

    // paintMark may have turned antialiasing on; it is turned off again so the border stays a
    // crisp one-pixel line.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(skinButtonPressedBorderColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    if (hasFocus())
        paintSkinFocusFrame(painter, rect());
}
