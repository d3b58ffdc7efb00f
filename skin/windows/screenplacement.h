#ifndef SCREENPLACEMENT_H
#define SCREENPLACEMENT_H

#include <QRect>

class QMenu;
class QWidget;

// Where the program's own windows may go on the desktop: every skinned
// dialog, message box and tool window, the pickers' and the frames' popups
// and the menus are placed by a rule of their own (centred on a widget, under
// a swatch, at the pointer) and then kept inside the available area of the
// screen they land on by these functions, so that no rule can cut a window
// at a screen edge. A window is only moved, never resized; one larger than
// the area keeps its top-left corner on the area's, so that its caption and
// the start of its text stay in sight.
//
// Free functions without state; they read the screens at each call. GUI
// thread only.

// `rect` moved by the least distance that puts it inside `area`; on an axis
// where it is larger than the area, its left (top) edge on the area's. An
// empty area leaves the rectangle as it is.
QRect fittedInto(const QRect &rect, const QRect &area);

// The available area (the screen less its panels) of the screen that shows
// the largest part of `rect`, or, when none shows any of it, of the screen
// nearest to its centre; empty when there is no screen at all.
QRect availableAreaFor(const QRect &rect);

// fittedInto(rect, availableAreaFor(rect)).
QRect keptOnScreen(const QRect &rect);

// Moves a top-level widget whose frame the available area would cut inside
// that area. A widget already inside is not touched at all, so the window
// manager may still place a window that nothing has placed yet.
void keepOnScreen(QWidget *window);

// Shows a context menu at a global position, moved just enough that it stays
// inside the available area of its screen (keepOnScreen). Emits the menu's
// aboutToShow() on every call so that its owner can refresh it.
void popupMenuInScreen(QMenu *menu, const QPoint &pos);

#endif // SCREENPLACEMENT_H
