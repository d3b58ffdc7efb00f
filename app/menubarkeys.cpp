#include "app/menubarkeys.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

MenuBarKeys::MenuBarKeys(QMenuBar *bar)
    : QObject(bar),
      m_bar(bar)
{
    for (QAction *item : bar->actions())
        watch(item->menu());
    bar->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *from) { focusMoved(from); });
}

void MenuBarKeys::watch(QMenu *menu)
{
    // A command chosen from the keyboard ends the turn as its menu goes.
    if (menu)
        connect(menu, &QMenu::aboutToHide, this, &MenuBarKeys::checkSoon, Qt::UniqueConnection);
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar) {
        if (event->type() == QEvent::KeyPress)
            checkSoon();
        else if (event->type() == QEvent::ActionAdded)
            watch(static_cast<QActionEvent *>(event)->action()->menu());
    }
    return QObject::eventFilter(watched, event);
}

bool MenuBarKeys::isInTurn(const QWidget *widget) const
{
    return widget == m_bar || qobject_cast<const QMenu *>(widget);
}

void MenuBarKeys::focusMoved(QWidget *from)
{
    // The bar takes the keys from whoever lets them go last: straight, or
    // once its window has lost them meanwhile (a menu's window opening or
    // closing).
    if (!from || isInTurn(from) || from->window() != m_bar->window())
        return;
    m_owner.clear();
    for (QWidget *around = from; around && around != from->window(); around = around->parentWidget())
        m_owner.append(around);
}

void MenuBarKeys::checkSoon()
{
    QTimer::singleShot(0, this, &MenuBarKeys::giveBackIfOver);
}

void MenuBarKeys::giveBackIfOver()
{
    // Asked of the window, which keeps its focus widget while it is not
    // active.
    QWidget *window = m_bar->window();
    if (window->focusWidget() != m_bar || m_bar->activeAction() || QApplication::activePopupWidget())
        return;
    if (m_owner.isEmpty())
        return;
    // The owner, or the nearest widget left of those around it.
    QWidget *back = nullptr;
    for (const QPointer<QWidget> &around : qAsConst(m_owner)) {
        back = around.data();
        if (back)
            break;
    }
    while (back && back != window && !(back->isVisible() && back->isEnabled()))
        back = back->parentWidget();
    // With nothing left short of the window, the window itself: a bar that
    // merely let them go would hand them to the owner it noted itself,
    // hidden or not.
    (back ? back : window)->setFocus(Qt::MenuBarFocusReason);
}
