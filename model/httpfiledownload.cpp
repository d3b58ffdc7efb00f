/*
 * Fetches one URL with a plain HTTP/1.1 GET and blocks by running a local event loop until a
 * socket callback calls fail or succeed. run checks the address, connectSocket makes a plain or
 * TLS socket and wires its signals, and sendRequest writes the request once the connection, or its
 * handshake, is up. readAvailable collects bytes into m_received until readHead finds and checks
 * the head, then collects them into m_body until readBody sees the announced length. An idle timer
 * restarts with each chunk of bytes, and a deadline is armed at the start and again once the
 * length is known. m_done makes the first outcome final.
 */
#include "model/httpfiledownload.h"

#include <QTcpSocket>
#ifndef QT_NO_SSL
#include <QSslSocket>
#endif

#include <climits>

namespace {

// Where the head ends: after its empty line, which ends in CR LF or LF.
int headEnd(const QByteArray &bytes)
{
    const int crlf = bytes.indexOf("\r\n\r\n");
    const int lf = bytes.indexOf("\n\n");
    const int mixed = bytes.indexOf("\n\r\n");
    int end = -1;
    // The earliest of the three terminators wins, because a later one may lie inside the body. For
    // "HTTP/1.1 200 OK\n\nxyz", lf is 15, so the head ends at 17.
    if (crlf >= 0)
        end = crlf + 4;
    if (lf >= 0 && (end < 0 || lf + 2 < end))
        end = lf + 2;
    if (mixed >= 0 && (end < 0 || mixed + 3 < end))
        end = mixed + 3;
    return end;
}

int defaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

} // namespace

HttpFileDownload::HttpFileDownload(const QString &url, const HttpDownloadLimits &limits)
    : m_url(url, QUrl::TolerantMode)
    , m_limits(limits)
{
    m_idle.setSingleShot(true);
    m_deadline.setSingleShot(true);
    // With the loop as context, these run on its thread and are dropped along with it. Bytes
    // received without a finished head select the headers message.
    QObject::connect(&m_idle, &QTimer::timeout, &m_loop, [this] {
        const bool inTheHead = !m_headEnded && !m_received.isEmpty();
        fail(inTheHead ? tr("The reply's headers stopped coming for %1 ms.").arg(m_limits.idleTimeoutMs)
                       : tr("Nothing arrived for %1 ms.").arg(m_limits.idleTimeoutMs));
    });
    QObject::connect(&m_deadline, &QTimer::timeout, &m_loop, [this] {
        fail(m_headEnded ? tr("The request timed out after %1 ms.").arg(deadlineMs())
                         : tr("The reply's headers did not end within %1 ms.").arg(deadlineMs()));
    });
}

HttpFileDownload::~HttpFileDownload() = default;

QByteArray HttpFileDownload::run(QString &errorText, int &status)
{
    // Zeroed first, so every early return reports status 0.
    status = 0;
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || m_url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        errorText = tr("The address %1 is no web address.").arg(m_url.toString());
        return QByteArray();
    }
    // Started before connecting, so the deadline also counts the time spent connecting.
    m_clock.start();
    connectSocket();
    if (!m_socket) {
        errorText = tr("This build cannot make secure connections.");
        return QByteArray();
    }
    armDeadline();
    m_idle.start(qMax(m_limits.idleTimeoutMs, 0));
    // A quit that comes before exec would not end a later exec, so the loop is skipped when
    // connecting has already decided the outcome.
    if (!m_done)
        m_loop.exec();
    m_idle.stop();
    m_deadline.stop();
    // Disconnected before the abort, so the signals the abort raises cannot reach socketGone or
    // fail.
    m_socket->disconnect();
    m_socket->abort();
    // Read even on failure, so an answer of 400 or above reaches the caller along with its error
    // text.
    status = m_head.status();
    if (!m_error.isEmpty()) {
        errorText = m_error;
        return QByteArray();
    }
    return m_body;
}

void HttpFileDownload::connectSocket()
{
    const bool secure = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
#ifndef QT_NO_SSL
    if (secure) {
        auto *socket = new QSslSocket;
        m_socket.reset(socket);
        // Over TLS, the request goes out only after the handshake, not on the plain connection.
        QObject::connect(socket, &QSslSocket::encrypted, &m_loop, [this] { sendRequest(); });
        socket->connectToHostEncrypted(m_url.host(), quint16(m_url.port(defaultPort(m_url))));
    }
#else
    // Leaves m_socket null, which run reports as an error.
    if (secure)
        return;
#endif
    if (!secure) {
        m_socket = std::make_unique<QTcpSocket>();
        QObject::connect(m_socket.get(), &QTcpSocket::connected, &m_loop, [this] { sendRequest(); });
        m_socket->connectToHost(m_url.host(), quint16(m_url.port(defaultPort(m_url))));
    }
    QObject::connect(m_socket.get(), &QTcpSocket::readyRead, &m_loop, [this] { readAvailable(); });
    QObject::connect(m_socket.get(), &QTcpSocket::disconnected, &m_loop, [this] { socketGone(); });
    QObject::connect(m_socket.get(), &QAbstractSocket::errorOccurred, &m_loop,
                     [this](QAbstractSocket::SocketError error) {
                         // The server closing after the body is its way to end.
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             socketGone();
                         else
                             fail(m_socket->errorString());
                     });
}

// The same request headers as the other requests of httphelpers.h.
void HttpFileDownload::sendRequest()
{
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal needs its brackets in the Host header.
    if (host.contains(':'))
        host = '[' + host + ']';
    // The port is written only when it is given and differs from the scheme's default, so
    // m_url.port() is never -1 here.
    if (m_url.port(defaultPort(m_url)) != defaultPort(m_url))
        host += ':' + QByteArray::number(m_url.port());
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host
                    + "\r\nContent-Type: application/x-www-form-urlencoded; charset=UTF-8"
                      "\r\nAccept-Encoding: identity\r\nConnection: close\r\nUser-Agent: Mozilla/5.0\r\n\r\n");
}

void HttpFileDownload::readAvailable()
{
    if (m_done)
        return;
    const QByteArray bytes = m_socket->readAll();
    // An empty read does not count as activity for the idle timer.
    if (bytes.isEmpty())
        return;
    m_idle.start(qMax(m_limits.idleTimeoutMs, 0));
    if (!m_headEnded) {
        m_received += bytes;
        if (!readHead())
            return;
    } else {
        m_body += bytes;
    }
    // Reached right after the head too, because body bytes may have arrived with it.
    readBody();
}

bool HttpFileDownload::readHead()
{
    // The extra 4 bytes let a head of exactly maximumHeadBytes still be found with its longest
    // terminator.
    const int end = headEnd(m_received.left(maximumHeadBytes + 4));
    if (end < 0) {
        if (m_received.size() > maximumHeadBytes)
            fail(tr("The reply's headers are larger than %1 bytes.").arg(maximumHeadBytes));
        return false;
    }
    if (!m_head.parse(m_received.left(end))) {
        fail(tr("The reply's headers do not read."));
        return false;
    }
    m_headEnded = true;
    // Whatever followed the head begins the body.
    m_body = m_received.mid(end);
    m_received.clear();
    if (m_head.status() >= 400) {
        fail(tr("The server answered %1.").arg(m_head.status()));
        return false;
    }
    const QString refusal = m_head.refusal(true);
    if (!refusal.isEmpty()) {
        fail(refusal);
        return false;
    }
    m_length = m_head.announcedLength().value;
    if (m_length > m_limits.maxSize) {
        fail(tr("The reply is larger than %1 bytes.").arg(m_limits.maxSize));
        return false;
    }
    // Re-armed, because deadlineMs now adds time for the announced length.
    armDeadline();
    return true;
}

void HttpFileDownload::readBody()
{
    if (m_done || m_body.size() < m_length)
        return;
    // Whatever a server sends past its announced length is no part of it.
    m_body.truncate(int(m_length));
    succeed();
}

void HttpFileDownload::socketGone()
{
    if (m_done)
        return;
    // Takes what is still buffered first, so a close right after the last bytes still succeeds.
    readAvailable();
    if (m_done)
        return;
    fail(m_headEnded ? tr("The reply ended before all its bytes arrived.")
                     : tr("The connection closed before the reply's headers ended."));
}

void HttpFileDownload::fail(const QString &text)
{
    if (m_done)
        return;
    m_done = true;
    m_error = text;
    // Cleared so that a failed download returns no partial data.
    m_body.clear();
    m_loop.quit();
}

void HttpFileDownload::succeed()
{
    if (m_done)
        return;
    m_done = true;
    m_loop.quit();
}

// From the start of the request: the base deadline, and once the head has
// announced the length, the time that length takes at the least speed.
qint64 HttpFileDownload::deadlineMs() const
{
    const qint64 base = qMax(m_limits.baseDeadlineMs, 0);
    // Example: a base of 10000 ms, 1000000 announced bytes and 100000 bytes per second at least
    // give 10000 + 10000 = 20000 ms.
    if (!m_headEnded || m_limits.minimumBytesPerSecond <= 0 || m_length <= 0)
        return base;
    // No overflow: a length above the size bound has failed already.
    return base + qMin(m_length, m_limits.maxSize) * 1000 / m_limits.minimumBytesPerSecond;
}

void HttpFileDownload::armDeadline()
{
    // Counts from the clock started in run. A deadline already past gives 0, so the timer fires at
    // once. The bound keeps the value within the int a QTimer takes.
    m_deadline.start(int(qBound<qint64>(0, deadlineMs() - m_clock.elapsed(), INT_MAX)));
}
