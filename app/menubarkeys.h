#ifndef MENUBARKEYS_H
#define MENUBARKEYS_H

#include <QObject>
#include <QPointer>
#include <QVector>

class QMenu;
class QMenuBar;
class QWidget;

// Gives the keys back to the widget of the window that had them before its
// menu bar took them, once the bar is done with them.
//
// A turn of the bar begins when the bar or one of its menus takes the keys
// (Alt, Alt with a title's letter, a title pressed), from the widget that
// let them go last: straight, or once the window has lost them meanwhile,
// as it may while a menu's window opens or closes. That widget is the
// turn's owner. The turn keeps the bar's own ways: Escape on a menu closes
// it and leaves its title lit for Left and Right, and the next Escape, or
// Alt, leaves the bar. Once the bar has the keys with no title lit and no
// menu open, the turn is over and the owner gets them back; an owner that
// is hidden meanwhile hands them to the nearest widget around it that is
// shown, and one destroyed meanwhile to the nearest one left of those that
// were around it; with none left short of the window, the window takes
// them. The bar gives them back itself where it kept track of the owner,
// but not where it took the keys from a menu or while its window was not
// active: it then kept them with nothing lit, and what was typed went
// nowhere. Each turn takes its own owner, so no turn hands the keys to the
// owner of an earlier one.
//
// A child of the bar; it watches the menus the bar holds, those added later
// too. GUI thread only.
class MenuBarKeys : public QObject
{
public:
    explicit MenuBarKeys(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QMenu *menu);
    void focusMoved(QWidget *from);
    // The bar or a menu: the keys are in a turn of the bar.
    bool isInTurn(const QWidget *widget) const;
    // Looks once the event loop turns, when the bar has done with the key
    // or the menu that ended the turn.
    void checkSoon();
    void giveBackIfOver();

    QMenuBar *m_bar;
    // The owner, then the widgets around it up to the window, as they were
    // when the turn began.
    QVector<QPointer<QWidget>> m_owner;
};

#endif // MENUBARKEYS_H
