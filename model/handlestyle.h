#ifndef HANDLESTYLE_H
#define HANDLESTYLE_H

#include <Qt>

// How the point handles of a paint look: what the view that shows them
// makes of them, taken from the view once, on its own thread, and handed to
// the paint, so that painting (on whichever thread a band runs) asks the view
// nothing. A plain value; the default is the look for no view: zoom 1, pens
// of width 1, every point's handle, no ring.
struct HandleStyle
{
    // The zoom of the view: the handles' half sizes and pens are divided by
    // it, so that they keep their size on screen.
    float zoom = 1.0f;
    // Drawn for a view: a tool's highlighted point gets its ring. Drawn for
    // none, it gets none.
    bool inView = false;
    // Point handles show; not while the view's resize tool is current.
    bool showsPoints = true;
    // The mouse button last pressed on the view (NoButton after the
    // release): the ring is drawn twice as wide while it is the left one.
    Qt::MouseButton pressedButton = Qt::NoButton;
};

#endif // HANDLESTYLE_H
