/*
 * Stacks checkable icon buttons and separators in one column under a caption strip, and unchecks
 * the others when a button is pressed. Each add call asks nextItemTop for the position below the
 * last item, so items appear in the order they are added. A press on any button runs buttonPressed
 * before that button toggles itself. resizeEvent stretches the caption strip to the new width.
 */
#include "skin/windows/skintoolbox.h"

#include "skin/windows/skinpainting.h"

#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPushButton>

SkinToolBox::SkinToolBox(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    m_captionBar = new QFrame(this);
    m_captionBar->setObjectName(QStringLiteral("toolWindowCaptionBar"));
}

int SkinToolBox::nextItemTop() const
{
    // With caption height 12 the first item starts at row 20. An item whose last row is 43 puts
    // the next one at 45, leaving one empty row.
    if (m_items.isEmpty())
        return m_captionHeight + 8;
    return m_items.last()->geometry().bottom() + 2;
}

QPushButton *SkinToolBox::addButton(const QIcon &icon, const QString &toolTip, bool exclusive)
{
    auto *button = new QPushButton(icon, QString(), this);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    const int top = nextItemTop();
    button->setGeometry(QRect(QPoint(8, top), QPoint(35, top + 23)));
    button->setToolTip(toolTip);
    connect(button, &QPushButton::pressed, this, [this, button] { buttonPressed(button); });
    m_items.append(button);
    m_buttons.append(button);
    if (!exclusive)
        m_nonExclusiveButtons.append(button);
    return button;
}

QFrame *SkinToolBox::addSeparator()
{
    auto *separator = new QFrame(this);
    const int top = nextItemTop();
    separator->setGeometry(QRect(QPoint(8, top), QPoint(35, top + 1)));
    separator->setObjectName(QStringLiteral("HLine"));
    m_items.append(separator);
    return separator;
}

void SkinToolBox::buttonPressed(QPushButton *pressed)
{
    for (QPushButton *button : qAsConst(m_buttons)) {
        // Non-exclusive buttons are left checked here; only their own clicks change them.
        if (button->isChecked() && button != pressed && !m_nonExclusiveButtons.contains(button))
            button->setChecked(false);
    }
}

void SkinToolBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSkinStyledBackground(this, painter);
}

void SkinToolBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The caption height is read only here, so a new height shows after the next resize.
    m_captionBar->setGeometry(QRect(QPoint(1, 1), QPoint(width() - 2, m_captionHeight)));
}
