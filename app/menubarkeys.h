#ifndef MENUBARKEYS_H
#define MENUBARKEYS_H

#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
class QWidget;

// Gives the keys back to the widget of the window that had them before its
// menu bar took them, once the bar is done with them.
//
// A turn of the bar begins when the bar or one of its menus takes the keys
// from a widget of the window: Alt, Alt with a title's letter, Escape on a
// menu opened with the mouse (the bar keeps the keys then). That widget is
// the turn's owner. The turn keeps the bar's own ways: Escape on a menu
// closes it and leaves its title lit for Left and Right, and the next
// Escape, or Alt, leaves the bar. Once the bar has the keys with no title
// lit and no menu open, the turn is over and the owner gets them back; an
// owner that is hidden meanwhile (an editor that a menu's command closed)
// hands them to the nearest widget around it that is shown (the page). The bar
// gives them back itself where it kept track of the owner, but not where
// it took the keys from a menu or while its window was not active: it then
// kept them with nothing lit, and what was typed went nowhere.
//
// A turn's owner is forgotten as soon as the keys go to another widget of
// the window, so that no later turn hands them to an earlier turn's owner.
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
    void focusMoved(QWidget *from, QWidget *to);
    // The bar or a menu: the keys are in a turn of the bar.
    bool isInTurn(const QWidget *widget) const;
    // Looks once the event loop turns, when the bar has done with the key
    // or the menu that ended the turn.
    void checkSoon();
    void giveBackIfOver();

    QMenuBar *m_bar;
    QPointer<QWidget> m_owner;
};

#endif // MENUBARKEYS_H
