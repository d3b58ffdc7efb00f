/*
 * A QMenu that ignores right-button presses and releases over an item before QMenu handles them,
 * and that turns names into item texts.
 */
#include "skin/windows/skinmenu.h"

#include <QMouseEvent>

SkinMenu::SkinMenu(QWidget *parent)
    : QMenu(parent)
{
}

QString SkinMenu::itemText(const QString &name)
{
    QString text = name;
    // Doubling each "&" makes a name such as "R&D" show as written instead of marking D as a
    // shortcut.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

bool SkinMenu::isRightClickOnItem(const QMouseEvent *event) const
{
    return event->button() == Qt::RightButton && actionAt(event->localPos().toPoint());
}

void SkinMenu::mousePressEvent(QMouseEvent *event)
{
    if (isRightClickOnItem(event)) {
        event->ignore();
        return;
    }
    QMenu::mousePressEvent(event);
}

void SkinMenu::mouseReleaseEvent(QMouseEvent *event)
{
    if (isRightClickOnItem(event)) {
        event->ignore();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}
