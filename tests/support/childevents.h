#ifndef SUPPORT_CHILDEVENTS_H
#define SUPPORT_CHILDEVENTS_H

// Counts the children a watched object is given and loses, as an event
// filter installed on it: whether a copy of a shape ever passed through its
// layer's list of children, which a crowded layer walks whole to take one
// out again.

#include <QEvent>
#include <QObject>

class ChildEvents : public QObject
{
public:
    int added = 0;
    int removed = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        added += event->type() == QEvent::ChildAdded;
        removed += event->type() == QEvent::ChildRemoved;
        return false;
    }
};

#endif // SUPPORT_CHILDEVENTS_H
