#ifndef HANDOVERCONNECTION_H
#define HANDOVERCONNECTION_H

#include "app/handoverframe.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QLocalSocket;

// One connection of a later start to the running instance, from its accept
// to its end: reads one hand-over (handoverframe.h), answers once the text
// is whole, and once the sender has confirmed, tells it the text is taken
// and emits it.
//
// A connection ends at once when its frame breaks, when it has not been
// confirmed within its deadline (counted from the accept), or when the
// sender goes; it then emits nothing. A confirmed text whose taken answer
// cannot go out (the sender has stopped listening) is not emitted either.
// Either way it closes its socket when it ends and deletes itself from the
// event loop. Owns the socket.
class HandOverConnection : public QObject
{
    Q_OBJECT

public:
    HandOverConnection(QLocalSocket *socket, int deadlineMilliseconds, QObject *parent);

signals:
    // Emitted once, for a confirmed text its sender has been told is taken,
    // before the connection ends.
    void taken(const QString &text);

private:
    void readAvailable();
    // True once the taken answer has gone out to a sender still listening.
    bool answerTaken();
    void expire();
    void end();
    bool hasEnded() const { return !m_socket; }

    // Null once the connection has ended; the socket goes with the object.
    QLocalSocket *m_socket;
    HandOverFrame m_frame;
    QTimer m_deadline;
};

#endif // HANDOVERCONNECTION_H
