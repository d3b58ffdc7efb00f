#include "app/singleinstanceapplication.h"

#include "app/handoverconnection.h"
#include "app/handoverframe.h"
#include "app/instancelock.h"
#include "app/programfiles.h"
#include "model/files/filelock.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QThread>

#include <cerrno>
#include <limits>

#include <sys/socket.h>

namespace {

// Between attempts to reach a running instance that holds the lock but is
// not listening yet, or that refused the connection while it served others.
const int retryMilliseconds = 20;
// Hang-ups on the whole frame in a row that make a refusal.
const int refusalsToGiveUp = 2;

int remaining(const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTime();
    return left < 0 ? -1 : int(qMin<qint64>(left, std::numeric_limits<int>::max()));
}

// The running instance's last answer on a connection that has confirmed:
// true when it says the text is taken. At the deadline the socket stops
// reading first, so that from then on the instance cannot send the answer,
// and so cannot take the text, without it being read here.
bool readTakenAnswer(QLocalSocket &socket, const QDeadlineTimer &deadline)
{
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining(deadline)))
            break;
    }
    char answer = 0;
    if (socket.bytesAvailable() > 0)
        return socket.getChar(&answer) && answer == HandOverFrame::takenAnswer;
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return false;
    ::shutdown(int(descriptor), SHUT_RD);
    // An answer already queued is still read after the shutdown.
    return ::recv(int(descriptor), &answer, 1, MSG_DONTWAIT) == 1
        && answer == HandOverFrame::takenAnswer;
}

enum class Offer {
    Taken,   // the running instance answered that it has taken the text
    Failed,  // not now: no connection, busy, no answer in time; try again
    Refused, // it hung up on the whole frame without a word
};

// One attempt at a hand-over.
Offer offer(const QString &socketPath, const QByteArray &frame, const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(remaining(deadline)))
        return Offer::Failed;
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining(deadline)))
            return Offer::Failed;
    }
    while (socket.bytesAvailable() < 1) {
        if (socket.waitForReadyRead(remaining(deadline)))
            continue;
        // Gone without an answer to a frame it had whole: a receiver of
        // another wire breaks off at the mark. A busy one says so first.
        if (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::UnconnectedState)
            return Offer::Refused;
        if (socket.bytesAvailable() < 1)
            return Offer::Failed;
    }
    char answer = 0;
    if (!socket.getChar(&answer) || answer != HandOverFrame::receivedAnswer)
        return Offer::Failed;
    socket.putChar(HandOverFrame::confirmation);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining(deadline)))
            return Offer::Failed;
    }
    return readTakenAnswer(socket, deadline) ? Offer::Taken : Offer::Failed;
}

// Tells a connection beyond those served that the instance is busy, so
// that its sender tries again rather than take the hang-up for a refusal.
// Straight to the descriptor: the socket is aborted right after, which
// would drop a buffered write.
void answerBusy(QLocalSocket *socket)
{
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor < 0)
        return;
    const char answer = HandOverFrame::busyAnswer;
    while (::send(int(descriptor), &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
}

} // namespace

SingleInstanceApplication::SingleInstanceApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    m_listenCheck.setInterval(listenCheckMilliseconds);
    connect(&m_listenCheck, &QTimer::timeout, this, &SingleInstanceApplication::keepListening);
}

SingleInstanceApplication::~SingleInstanceApplication()
{
    // The socket goes before the lock, so that a start that takes the lock
    // over finds no listener left behind.
    m_listenCheck.stop();
    if (m_server)
        m_server->close();
    m_lock.reset();
}

bool SingleInstanceApplication::isRunning()
{
    if (m_role == Role::Undecided)
        m_role = decideRole();
    return m_role == Role::Sender;
}

SingleInstanceApplication::Role SingleInstanceApplication::decideRole()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString lockPath = instanceLockPath(program);
    if (lockPath.isEmpty()) {
        qWarning("%s: no runtime folder; running without a single instance", ProgramFiles::program);
        return Role::Alone;
    }
    m_socketPath = instanceSocketPath(program);
    m_lock = std::make_unique<FileLock>(lockPath);
    switch (m_lock->tryLock()) {
    case FileLock::Outcome::Locked:
        if (listen()) {
            m_listenCheck.start();
            return Role::Receiver;
        }
        qWarning("%s: running without a single instance", ProgramFiles::program);
        // A later start would find the lock held and no one listening.
        m_lock.reset();
        return Role::Alone;
    case FileLock::Outcome::Held:
        return Role::Sender;
    case FileLock::Outcome::Failed:
        break;
    }
    qWarning("%s: cannot take the instance lock %s: %s; running without a single instance",
             ProgramFiles::program, qPrintable(lockPath), qPrintable(m_lock->failure()));
    m_lock.reset();
    return Role::Alone;
}

bool SingleInstanceApplication::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this,
                &SingleInstanceApplication::acceptConnections);
    }
    // A socket file left by an instance that died (its lock was stale), or
    // by this one when it stopped listening.
    QLocalServer::removeServer(m_socketPath);
    if (m_server->listen(m_socketPath))
        return true;
    qWarning("%s: cannot listen on %s: %s", ProgramFiles::program, qPrintable(m_socketPath),
             qPrintable(m_server->errorString()));
    return false;
}

// The server closes itself, and removes its socket file, when an accept
// fails (out of file descriptors, say); others may remove the file.
void SingleInstanceApplication::keepListening()
{
    if (m_server->isListening() && QFileInfo::exists(m_socketPath))
        return;
    m_server->close();
    listen();
}

bool SingleInstanceApplication::sendMessage(const QString &message, int timeout)
{
    return handOver(message, timeout) == HandOver::Taken;
}

SingleInstanceApplication::HandOver SingleInstanceApplication::handOver(const QString &message, int timeout)
{
    if (!isRunning())
        return HandOver::NotTaken;
    const QDeadlineTimer deadline(timeout);
    const QByteArray frame = HandOverFrame::bytes(message);
    int refusals = 0;
    for (;;) {
        switch (offer(m_socketPath, frame, deadline)) {
        case Offer::Taken:
            return HandOver::Taken;
        case Offer::Refused:
            // Twice in a row: an instance that was only just ending would
            // be gone, not refuse again.
            if (++refusals == refusalsToGiveUp)
                return HandOver::Refused;
            break;
        case Offer::Failed:
            refusals = 0;
            break;
        }
        if (deadline.hasExpired())
            return HandOver::NotTaken;
        const int left = remaining(deadline);
        QThread::msleep(ulong(left < 0 ? retryMilliseconds : qMin(left, retryMilliseconds)));
    }
}

void SingleInstanceApplication::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (servedConnections() >= maximumConnections) {
            answerBusy(socket);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *connection = new HandOverConnection(socket, frameMilliseconds, this);
        connect(connection, &HandOverConnection::taken, this, &SingleInstanceApplication::take);
    }
}

// Ended connections count until they are deleted, a moment later.
int SingleInstanceApplication::servedConnections() const
{
    return findChildren<HandOverConnection *>(QString(), Qt::FindDirectChildrenOnly).size();
}

void SingleInstanceApplication::take(const QString &text)
{
    m_pending.append(text);
    scheduleDelivery();
}

void SingleInstanceApplication::connectNotify(const QMetaMethod &signal)
{
    QApplication::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&SingleInstanceApplication::messageReceived))
        scheduleDelivery();
}

// From the event loop, never from inside a socket handler or a connect():
// a receiver may run a dialog of its own, and the socket may be gone when it
// returns.
void SingleInstanceApplication::scheduleDelivery()
{
    QMetaObject::invokeMethod(this, &SingleInstanceApplication::deliverPendingMessages,
                              Qt::QueuedConnection);
}

void SingleInstanceApplication::deliverPendingMessages()
{
    // A text that arrives while a receiver runs a nested event loop waits
    // for the text before it, so the order holds.
    if (m_delivering)
        return;
    m_delivering = true;
    const QMetaMethod received = QMetaMethod::fromSignal(&SingleInstanceApplication::messageReceived);
    while (!m_pending.isEmpty() && isSignalConnected(received))
        emit messageReceived(m_pending.takeFirst());
    m_delivering = false;
}
