#ifndef SUPPORT_DRAGEVENTS_H
#define SUPPORT_DRAGEVENTS_H

// A drag from another program, sent as the drag events the window system
// delivers, and the answers the widget gives its source.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

// A drag event of a source that offers a copy and a move and proposes the
// move, as a text editor offers the text dragged out of it.
template <typename Event>
class ProposingAMove : public Event
{
public:
    ProposingAMove(const QPoint &pos, const QMimeData *data)
        : Event(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier)
    {
        this->default_action = Qt::MoveAction;
        this->drop_action = Qt::MoveAction;
    }
};

// What the source is told: "copy", "move" or "refused".
inline QString answerOf(const QDropEvent &event)
{
    if (!event.isAccepted())
        return QStringLiteral("refused");
    switch (event.dropAction()) {
    case Qt::CopyAction:
        return QStringLiteral("copy");
    case Qt::MoveAction:
        return QStringLiteral("move");
    default:
        return QStringLiteral("action %1").arg(int(event.dropAction()));
    }
}

// Such a drag over `widget`: it enters at `start`, moves three times and
// drops; the answers to the enter, each move and the drop, joined by
// spaces. As the window system does, each move comes already holding the
// answer to the one before when that one was taken, so a handler that
// leaves a move alone repeats its last answer. QApplication hands the enter
// on to the parents while it is refused, and the moves and the drop to the
// widget that took it.
inline QString dragFromElsewhere(QWidget *widget, const QMimeData *data, const QPoint &start)
{
    QStringList answers;
    ProposingAMove<QDragEnterEvent> enter(start, data);
    QApplication::sendEvent(widget, &enter);
    answers.append(answerOf(enter));
    bool taken = enter.isAccepted();
    Qt::DropAction last = enter.dropAction();
    for (int step = 1; step <= 3; ++step) {
        ProposingAMove<QDragMoveEvent> move(start + QPoint(7 * step, 3 * step), data);
        if (taken) {
            move.setDropAction(last);
            move.accept();
        }
        QApplication::sendEvent(widget, &move);
        answers.append(answerOf(move));
        taken = move.isAccepted();
        last = move.dropAction();
    }
    ProposingAMove<QDropEvent> drop(start + QPoint(21, 9), data);
    QApplication::sendEvent(widget, &drop);
    answers.append(answerOf(drop));
    return answers.join(QLatin1Char(' '));
}

#endif // SUPPORT_DRAGEVENTS_H
