/*
 * Lays checkable buttons out in a row and keeps one selected index, which clicks change through
 * itemClicked() and the signals it sends.
 */
#include "skin/controls/skinbuttongroup.h"

#include <QPushButton>

SkinButtonGroup::SkinButtonGroup(QWidget *parent)
    : QWidget(parent)
{
}

QPushButton *SkinButtonGroup::addButton(const QIcon &icon, const QString &text, const QString &toolTip)
{
    // Neighbours overlap by one pixel: with 20-pixel buttons the third goes at x 38, and the group
    // grows to 58 wide.
    const int step = m_buttonWidth - 1;
    const int count = m_buttons.size();
    auto *button = new QPushButton(icon, text, this);
    button->setToolTip(toolTip);
    button->setGeometry(step * count, 0, m_buttonWidth, m_buttonHeight);
    button->setCheckable(true);
    connect(button, &QPushButton::clicked, this, [this, button] { itemClicked(button); });
    m_buttons.append(button);
    resize(step * (count + 1) + 1, m_buttonHeight);
    return button;
}

void SkinButtonGroup::setButtonSize(int width, int height)
{
    m_buttonWidth = width;
    m_buttonHeight = height;
}

void SkinButtonGroup::setSelectedIndex(int index)
{
    // With no buttons, any index clamps to -1.
    const int clamped = index < 0 ? -1 : qMin(index, m_buttons.size() - 1);
    // In multi-check mode the buttons keep the checked state their own clicks gave them.
    if (m_multiCheck) {
        m_selectedIndex = clamped;
        return;
    }
    if (m_selectedIndex >= 0 && m_selectedIndex < m_buttons.size())
        m_buttons.at(m_selectedIndex)->setChecked(false);
    m_selectedIndex = clamped;
    if (m_selectedIndex >= 0)
        m_buttons.at(m_selectedIndex)->setChecked(true);
}

void SkinButtonGroup::itemClicked(QPushButton *button)
{
    if (!button)
        return;
    // A button not in the list gives -1, which clears the selection.
    const int clicked = m_buttons.indexOf(button);
    const int old = m_selectedIndex;
    // In single mode this also rechecks a clicked button that its own click had just unchecked.
    setSelectedIndex(clicked);
    if (m_selectedIndex != old) {
        emit selectedIndexChanged(m_selectedIndex);
        emit selectedIndexChanged();
    }
    emit buttonClicked(clicked);
    emit buttonClicked();
    if (m_multiCheck) {
        emit buttonCheckedChanged(clicked);
        emit buttonCheckedChanged();
    }
}
