#ifndef SINGLEINSTANCEAPPLICATION_H
#define SINGLEINSTANCEAPPLICATION_H

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class FileLock;
class QLocalServer;

// The application object of a program that keeps one running instance per
// user and program file: a later start hands its text to the running one
// and ends.
//
// Identity: a lock file and a local socket in the user's runtime folder,
// named after the program file's path. The lock never goes stale by age, so
// only the lock of a holder that has died is taken over. The socket is open
// to the user alone. The application name must stay the program file's
// name: the lock file tells a live holder from a dead one by it.
//
// Wire: one hand-over per connection (handoverframe.h). A text is taken
// only once its sender has confirmed, after the receiving instance said it
// holds it, and only when the sender is still there to read that it was
// taken; a sender that gave up has withdrawn its text, which then never
// arrives. Texts taken while nothing is connected to messageReceived are
// kept, and delivered in order, from the event loop, once something is.
//
// Bounds: at most maximumConnections connections are served at once, and a
// later one is told the instance is busy and closed as soon as it is
// accepted; each served one has
// frameMilliseconds from its accept to deliver and confirm its text. A
// receiving instance that finds itself no longer listening (its socket file
// gone, or the server closed by a failed accept) listens again, checking
// every listenCheckMilliseconds: while it holds the lock, it keeps trying
// to be reachable.
//
// Without a usable runtime folder, or when the lock or the socket cannot be
// set up at the first call of isRunning() (the warning names the lock file
// and the reason: it is no regular file, the folder is full), the instance
// runs on its own, at once: isRunning() is false and nothing is received.
// Owns the lock, the server and the connections; all go with the object.
class SingleInstanceApplication : public QApplication
{
    Q_OBJECT

public:
    static constexpr int maximumConnections = 16;
    static constexpr int frameMilliseconds = 5000;
    static constexpr int listenCheckMilliseconds = 1000;

    SingleInstanceApplication(int &argc, char **argv);
    ~SingleInstanceApplication() override;

    // True when another instance runs. The first call decides: when none
    // runs, this instance becomes the one that receives later texts. An
    // instance that never asks never receives.
    bool isRunning();
    enum class HandOver {
        Taken,    // the running instance said it has taken the text
        NotTaken, // none runs, or it did not say so in time
        Refused,  // it hung up on every whole frame without an answer: it
                  // runs another hand-over wire (another version)
    };

    // Passes the text to the running instance, waiting at most `timeout`
    // milliseconds in all (a negative time-out waits for ever); a
    // connection that cannot be made, breaks, or finds the instance busy is
    // tried again meanwhile. A refusal ends the wait at once. Unless Taken,
    // the text is withdrawn: the instance has not taken it and never will.
    HandOver handOver(const QString &message, int timeout);
    // handOver() == Taken.
    bool sendMessage(const QString &message, int timeout);

signals:
    void messageReceived(const QString &message);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    enum class Role { Undecided, Receiver, Sender, Alone };

    Role decideRole();
    bool listen();
    void keepListening();
    void acceptConnections();
    int servedConnections() const;
    void take(const QString &text);
    void deliverPendingMessages();
    void scheduleDelivery();

    Role m_role = Role::Undecided;
    QString m_socketPath;
    std::unique_ptr<FileLock> m_lock;
    QLocalServer *m_server = nullptr;
    QTimer m_listenCheck;
    QStringList m_pending;
    bool m_delivering = false;
};

#endif // SINGLEINSTANCEAPPLICATION_H
