#include "skin/windows/dropanswer.h"

#include <QDropEvent>

namespace {

bool startedBy(const QDropEvent *event, const QObject *receiver)
{
    return receiver && event->source() == receiver;
}

} // namespace

bool canTakeDrag(const QDropEvent *event, const QObject *receiver)
{
    return startedBy(event, receiver) || event->possibleActions() & Qt::CopyAction;
}

bool acceptDragAsCopy(QDropEvent *event, const QObject *receiver)
{
    if (!canTakeDrag(event, receiver)) {
        refuseDrag(event);
        return false;
    }
    event->setDropAction(startedBy(event, receiver) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    return true;
}

void refuseDrag(QDropEvent *event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}
