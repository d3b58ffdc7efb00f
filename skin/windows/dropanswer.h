#ifndef DROPANSWER_H
#define DROPANSWER_H

// How a widget answers the drags it is offered. The answer tells the drag's
// source what became of its data, and a source told of a move deletes what
// it offered: a text editor deletes the dragged text. So a widget moves
// only what it dragged itself; whatever comes from elsewhere (another
// widget, another program) is taken as a copy, and a drag that cannot be
// taken as one is refused. A widget gives the same answer to a drag's
// enter, to each of its moves and to its drop: an X11 source goes by the
// answer to the last move, whatever the drop then says.
//
// GUI thread only, inside the widget's drag and drop handlers.

class QDropEvent;
class QObject;

// Whether `receiver` may take the drag at all: it started the drag itself,
// or the drag offers a copy.
bool canTakeDrag(const QDropEvent *event, const QObject *receiver);

// Takes the drag: as a move when `receiver` started it itself, else as a
// copy. A drag that canTakeDrag() refuses is refused, and false returned:
// the widget takes nothing of it.
bool acceptDragAsCopy(QDropEvent *event, const QObject *receiver);

// Refuses the drag, naming no action a source could take for a move.
void refuseDrag(QDropEvent *event);

#endif // DROPANSWER_H
