#ifndef SUPPORT_RECORDINGPROXY_H
#define SUPPORT_RECORDINGPROXY_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A forward HTTP proxy on 127.0.0.1, on a port of its own choosing, that
// records the request line of each request it is asked and relays it, as
// proxies do: a request in the absolute form ("GET http://host:port/path
// HTTP/1.1") goes on to its host in the origin form, without the proxy's
// own headers; "CONNECT host:port" opens a tunnel, but only to the ports of
// tunnelPorts (443 alone, as proxies commonly allow) and is answered 403
// for any other. With credentials set, a request without them ("Basic" in
// "Proxy-Authorization") is answered 407. One request per connection.
class RecordingProxy : public QObject
{
    Q_OBJECT

public:
    explicit RecordingProxy(QObject *parent = nullptr) : QObject(parent)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &RecordingProxy::accept);
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    // Stops listening: its port then refuses connections.
    void close() { m_server.close(); }
    QString name() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    // The proxy as a proxy variable names it, with credentials when given
    // ("name:password", percent-encoded in the address).
    QByteArray address(const QByteArray &withCredentials = QByteArray()) const
    {
        if (withCredentials.isEmpty())
            return "http://" + name().toLatin1();
        const int colon = withCredentials.indexOf(':');
        return "http://" + withCredentials.left(colon).toPercentEncoding() + ':'
            + withCredentials.mid(colon + 1).toPercentEncoding() + '@' + name().toLatin1();
    }

    // What the proxy asks for ("name:password"); empty: nothing.
    QByteArray credentials;
    QSet<quint16> tunnelPorts{443};

    // Each request's line, in order, and its "Proxy-Authorization" (empty
    // when it had none).
    QList<QByteArray> requestLines;
    QList<QByteArray> authorizations;

private:
    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QTcpSocket::readyRead, this, [this, client] { readHead(client); });
        }
    }

    void readHead(QTcpSocket *client)
    {
        QByteArray &buffer = m_buffers[client];
        buffer += client->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end + 4);
        const QByteArray rest = buffer.mid(end + 4);
        m_buffers.remove(client);
        client->disconnect(this);

        QList<QByteArray> lines = head.left(end).split('\n');
        const QByteArray requestLine = lines.takeFirst().trimmed();
        QByteArray authorization;
        QByteArray forwarded;
        for (const QByteArray &raw : lines) {
            const QByteArray line = raw.trimmed();
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            if (name == "proxy-authorization")
                authorization = line.mid(line.indexOf(':') + 1).trimmed();
            else if (name != "proxy-connection")
                forwarded += line + "\r\n";
        }
        requestLines.append(requestLine);
        authorizations.append(authorization);

        const QList<QByteArray> parts = requestLine.split(' ');
        if (parts.size() != 3)
            return answer(client, "400 Bad Request");
        if (!credentials.isEmpty() && authorization != "Basic " + credentials.toBase64())
            return answer(client, "407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"loopback\"");
        if (parts.at(0) == "CONNECT") {
            const QUrl target(QStringLiteral("//") + QString::fromLatin1(parts.at(1)));
            if (!tunnelPorts.contains(quint16(target.port())))
                return answer(client, "403 Forbidden");
            return relay(client, target.host(), quint16(target.port()), "HTTP/1.1 200 Connection established\r\n\r\n",
                         rest, true);
        }
        const QUrl target(QString::fromLatin1(parts.at(1)));
        if (target.scheme() != QLatin1String("http"))
            return answer(client, "400 Bad Request");
        const QByteArray originForm = target.path(QUrl::FullyEncoded).toLatin1()
            + (target.hasQuery() ? '?' + target.query(QUrl::FullyEncoded).toLatin1() : QByteArray());
        relay(client, target.host(), quint16(target.port(80)),
              parts.at(0) + ' ' + (originForm.isEmpty() ? "/" : originForm) + ' ' + parts.at(2) + "\r\n" + forwarded
                  + "\r\n" + rest,
              QByteArray(), false);
    }

    void answer(QTcpSocket *client, const QByteArray &status)
    {
        client->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        client->disconnectFromHost();
    }

    // Connects to the host, then sends `first` there (for a tunnel: `first`
    // back to the client and `rest` on), and from then on passes the bytes
    // both ways until either side closes.
    void relay(QTcpSocket *client, const QString &host, quint16 port, const QByteArray &first,
               const QByteArray &rest, bool tunnel)
    {
        auto *upstream = new QTcpSocket(client);
        connect(upstream, &QTcpSocket::connected, client, [client, upstream, first, rest, tunnel] {
            if (tunnel) {
                client->write(first);
                upstream->write(rest);
            } else {
                upstream->write(first);
            }
        });
        connect(upstream, &QTcpSocket::errorOccurred, client, [this, client, upstream] {
            if (upstream->state() != QAbstractSocket::ConnectedState && upstream->bytesAvailable() == 0
                && upstream->property("relayed").isNull())
                answer(client, "502 Bad Gateway");
        });
        const auto pass = [](QTcpSocket *from, QTcpSocket *to) {
            const QByteArray bytes = from->isOpen() ? from->readAll() : QByteArray();
            if (!bytes.isEmpty() && to->state() != QAbstractSocket::UnconnectedState)
                to->write(bytes);
        };
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream, pass] {
            upstream->setProperty("relayed", true);
            pass(upstream, client);
        });
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream, pass] { pass(client, upstream); });
        connect(upstream, &QTcpSocket::disconnected, client, [client, upstream, pass] {
            pass(upstream, client);
            client->disconnectFromHost();
        });
        connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->abort(); });
        upstream->connectToHost(host, port);
    }

    // Declared first: the sockets report their disconnection while the
    // server is destroyed.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QTcpServer m_server;
};

#endif // SUPPORT_RECORDINGPROXY_H
