#ifndef SUPPORT_LOOPBACKSERVER_H
#define SUPPORT_LOOPBACKSERVER_H

#include "support/selfsignedcertificate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// A small HTTP server on 127.0.0.1, on a port of its own choosing, that
// records the last request it read and answers it in one of a few ways,
// over TLS with a certificate that signs itself when asked
// (support/selfsignedcertificate.h). The network tests talk to nothing else.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    enum Mode {
        Answer,      // 200 with the reply body
        NotFound,    // 404 with a body
        Silent,      // reads the request and never answers
        Endless,     // 200 without a length, then bytes until the client leaves
        HugeLength,  // 200 announcing a body larger than any cap
        CutShort,    // 200 announcing the reply body, only its first half sent
        Raw,         // the reply body is the whole answer, head and all
        TrickledHead, // 200, then headLine every headTickMs (headLinesPerTick
                      // at a time) until headBytes of them, then the length
                      // and the reply body; headBytes < 0: never ends
        Scripted,    // the pieces of script, head and all, in turn (below)
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr) : QObject(parent)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    }

    // tls: every connection speaks TLS.
    bool listen(bool tls = false)
    {
        m_server.tls = tls;
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &target = QStringLiteral("/Services/Test.ashx")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(QLatin1String(m_server.tls ? "https" : "http"))
            .arg(m_server.serverPort())
            .arg(target);
    }

    Mode mode = Answer;
    QByteArray replyBody = "reply";
    // For TrickledHead.
    QByteArray headLine = "X-Padding: " + QByteArray(40, 'p') + "\r\n";
    int headLinesPerTick = 1;
    int headTickMs = 20;
    qint64 headBytes = -1;
    // For Scripted: the pieces, sent in turn, scriptGapMs before each but
    // the first (0: each in a turn of the event loop of its own); then,
    // with scriptRepeatsLast, the last one again every scriptGapMs until
    // the client leaves; else the connection closes, or with !scriptCloses
    // stays open.
    QList<QByteArray> script;
    int scriptGapMs = 0;
    bool scriptRepeatsLast = false;
    bool scriptCloses = true;

    int requestCount = 0;
    // Connections accepted, whether or not a request came over them.
    int connectionCount = 0;
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // What the Endless answers have handed to their sockets so far.
    qint64 endlessBytes = 0;

private:
    // Hands out its connections already wrapped in TLS when asked to.
    class Listener : public QTcpServer
    {
    public:
        bool tls = false;

    protected:
        void incomingConnection(qintptr descriptor) override
        {
            if (!tls)
                return QTcpServer::incomingConnection(descriptor);
            auto *socket = new QSslSocket(this);
            socket->setLocalCertificate(QSslCertificate(selfsigned::certificatePem()));
            socket->setPrivateKey(QSslKey(selfsigned::keyPem(), QSsl::Ec));
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
            socket->startServerEncryption();
            addPendingConnection(socket);
        }
    };

    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++connectionCount;
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        QHash<QByteArray, QByteArray> requestHeaders;
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            if (colon > 0)
                requestHeaders.insert(lines.at(i).left(colon).trimmed().toLower(),
                                      lines.at(i).mid(colon + 1).trimmed());
        }
        const int length = requestHeaders.value("content-length", "0").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        method = requestLine.value(0);
        target = requestLine.value(1);
        headers = requestHeaders;
        body = buffer.mid(headerEnd + 4, length);
        ++requestCount;
        m_buffers.remove(socket);
        respond(socket);
    }

    void respond(QTcpSocket *socket)
    {
        switch (mode) {
        case Answer:
        case NotFound:
            socket->write((mode == Answer ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                          + QByteArray("Content-Type: application/octet-stream\r\nContent-Length: ")
                          + QByteArray::number(replyBody.size()) + "\r\nConnection: close\r\n\r\n"
                          + replyBody);
            socket->disconnectFromHost();
            break;
        case Silent:
            break;
        case Raw:
            socket->write(replyBody);
            socket->disconnectFromHost();
            break;
        case CutShort:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                          + QByteArray::number(replyBody.size()) + "\r\nConnection: close\r\n\r\n"
                          + replyBody.left(replyBody.size() / 2));
            socket->disconnectFromHost();
            break;
        case HugeLength:
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\nConnection: close\r\n\r\n");
            socket->write(QByteArray(1024, 'x'));
            break;
        case TrickledHead: {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n");
            auto *pump = new QTimer(socket);
            auto sent = std::make_shared<qint64>(0);
            const QPointer<QTcpSocket> guarded(socket);
            connect(pump, &QTimer::timeout, socket, [this, guarded, pump, sent] {
                if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
                    return pump->stop();
                if (guarded->bytesToWrite() > 1024 * 1024)
                    return;
                for (int i = 0; i < headLinesPerTick && (headBytes < 0 || *sent < headBytes); ++i)
                    *sent += guarded->write(headLine);
                if (headBytes < 0 || *sent < headBytes)
                    return;
                pump->stop();
                guarded->write("Content-Length: " + QByteArray::number(replyBody.size())
                               + "\r\nConnection: close\r\n\r\n" + replyBody);
                guarded->disconnectFromHost();
            });
            pump->start(headTickMs);
            break;
        }
        case Scripted: {
            auto *pump = new QTimer(socket);
            pump->setSingleShot(true);
            auto next = std::make_shared<int>(0);
            const QPointer<QTcpSocket> guarded(socket);
            connect(pump, &QTimer::timeout, socket, [this, guarded, pump, next] {
                if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
                    return;
                if (guarded->bytesToWrite() > 1024 * 1024)
                    return pump->start(1);
                if (*next < script.size()) {
                    guarded->write(script.at((*next)++));
                } else if (scriptRepeatsLast && !script.isEmpty()) {
                    guarded->write(script.last());
                } else {
                    if (scriptCloses)
                        guarded->disconnectFromHost();
                    return;
                }
                pump->start(scriptGapMs);
            });
            pump->start(0);
            break;
        }
        case Endless: {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Connection: close\r\n\r\n");
            auto *pump = new QTimer(socket);
            const QPointer<QTcpSocket> guarded(socket);
            connect(pump, &QTimer::timeout, socket, [this, guarded] {
                if (guarded && guarded->state() == QAbstractSocket::ConnectedState
                    && guarded->bytesToWrite() < 256 * 1024)
                    endlessBytes += guarded->write(QByteArray(64 * 1024, 'z'));
            });
            pump->start(1);
            break;
        }
        }
    }

    // Declared first: the server's sockets report their disconnection to
    // it while the server is destroyed.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    Listener m_server;
};

#endif // SUPPORT_LOOPBACKSERVER_H
