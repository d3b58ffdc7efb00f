#ifndef SUPPORT_DOWNLOADCASES_H
#define SUPPORT_DOWNLOADCASES_H

// The replies and networks a download of a whole file meets, each with what
// the download must come to, for the tests of the request itself
// (tst_httphelpers) and of the updater that makes it (tst_programupdate):
// a table of cases over a body, and the stage that serves one case (a
// loopback server, through a recording proxy or not, with the proxy
// variables the case sets).

#include "model/net/httphelpers.h"
#include "support/loopbackserver.h"
#include "support/proxyenvironment.h"
#include "support/recordingproxy.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

struct DownloadCase
{
    enum Route {
        Direct,
        Proxied,                // http_proxy or https_proxy names the proxy
        ProxiedWithCredentials, // ... with the name and password it asks for
        Bypassed,               // ... and no_proxy names the server
    };

    // What the server sends, in turn (see LoopbackHttpServer::Scripted).
    QList<QByteArray> pieces;
    int gapMs = 0;
    bool repeatsLast = false;
    bool tls = false;
    Route route = Direct;
    bool proxyAsksCredentials = false;
    HttpDownloadLimits limits;
    // Every request takes the reply as the download does (not so where the
    // download's own bounds or its need of an end decide).
    bool everyRequest = true;

    // The body that arrives (empty: the download fails), the status, and
    // the failure's text, whole, or its beginning when it ends in "..."
    // ("%proxy" stands for the proxy, "%max" for limits.maxSize).
    QByteArray body;
    int status = 200;
    QString failure;
    // How the proxy's first request line begins; empty: it is asked
    // nothing.
    QByteArray proxied;
};
Q_DECLARE_METATYPE(DownloadCase)

namespace downloadcases {

const QByteArray credentials = "loom:dr@w";

inline QByteArray head(const QByteArray &lines) { return "HTTP/1.1 200 OK\r\n" + lines + "\r\n"; }
inline QByteArray withLength(const QByteArray &body)
{
    return head("Content-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\n")
        + body;
}

// The body in chunks of 16 KiB, each a piece of its own; `fraction` of them
// and no last chunk when cut.
inline QList<QByteArray> chunked(const QByteArray &body, double fraction = 1)
{
    QList<QByteArray> pieces{head("Content-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n")};
    const int size = 16 * 1024;
    const int end = int(body.size() * fraction);
    for (int start = 0; start < end; start += size) {
        const QByteArray chunk = body.mid(start, qMin(size, end - start));
        pieces.append(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    }
    if (fraction >= 1)
        pieces.append("0\r\n\r\n");
    return pieces;
}

inline QList<QPair<const char *, DownloadCase>> table(const QByteArray &body)
{
    QList<QPair<const char *, DownloadCase>> cases;
    const auto add = [&cases](const char *name, const DownloadCase &row) { cases.append({name, row}); };
    DownloadCase whole;
    whole.pieces = {withLength(body)};
    whole.body = body;
    DownloadCase failed;
    failed.pieces = {withLength(body)};

    add("plain length", whole);

    DownloadCase row = whole;
    row.pieces = chunked(body);
    add("chunked, whole", row);
    row = failed;
    row.pieces = chunked(body, 0.5);
    row.failure = "The reply ended before all its bytes arrived.";
    add("chunked, cut short", row);
    row = failed;
    row.pieces = chunked(body);
    row.limits.maxSize = body.size() / 2;
    row.everyRequest = false;
    row.failure = "The reply is larger than %max bytes.";
    add("chunked, too large", row);
    // Never idle, never whole: 64 bytes every 20 ms earn 1 ms each.
    row = failed;
    row.pieces = {chunked(QByteArray()).first(), "40\r\n" + QByteArray(64, 't') + "\r\n"};
    row.gapMs = 20;
    row.repeatsLast = true;
    row.limits.baseDeadlineMs = 600;
    row.limits.minimumBytesPerSecond = 64 * 1024;
    row.everyRequest = false;
    row.failure = "The request timed out after ...";
    add("chunked, trickling", row);
    row = failed;
    row.pieces = {"HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + body};
    row.everyRequest = false;
    row.failure = "The reply did not announce its length.";
    add("ended by closing", row);

    row = whole;
    row.pieces = {"HTTP/1.1 100 Continue\r\n\r\n", withLength(body)};
    add("100 before the reply", row);
    row.pieces = {"HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n", withLength(body)};
    add("103 before the reply", row);
    row.pieces = {head("Content-Type: application/\r\n\toctet-stream\r\nX-Note: one,\r\n  two\r\nContent-Length: "
                       + QByteArray::number(body.size()) + "\r\n")
                  + body};
    add("folded header", row);

    row = whole;
    row.route = DownloadCase::Proxied;
    row.proxied = "GET http://127.0.0.1:";
    add("forward proxy for http", row);
    row = failed;
    row.tls = true;
    row.route = DownloadCase::Proxied;
    row.proxied = "CONNECT 127.0.0.1:";
    row.status = 0;
    row.failure = "SSL certificate problem: self-signed certificate.";
    add("CONNECT for https", row);
    row = whole;
    row.route = DownloadCase::Bypassed;
    add("no_proxy", row);
    // The server's own answer, not the proxy's, which was not asked.
    row = failed;
    row.pieces = {"HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n"};
    row.route = DownloadCase::Bypassed;
    row.status = 407;
    row.failure = "The server answered 407.";
    add("407 from a server no_proxy names", row);
    row = whole;
    row.route = DownloadCase::ProxiedWithCredentials;
    row.proxyAsksCredentials = true;
    row.proxied = "GET http://127.0.0.1:";
    add("407 with credentials", row);
    row = failed;
    row.route = DownloadCase::Proxied;
    row.proxyAsksCredentials = true;
    row.proxied = "GET http://127.0.0.1:";
    row.status = 0;
    row.failure = "The proxy %proxy asks for credentials (407); its address gives none.";
    add("407 without credentials", row);

    // Not followed, and not taken for a failure: the caller names it.
    row = failed;
    row.pieces = {"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\n\r\nmoved"};
    row.body = "moved";
    row.status = 302;
    add("redirect", row);
    row = failed;
    row.tls = true;
    row.status = 0;
    row.failure = "SSL certificate problem: self-signed certificate.";
    add("TLS self-signed", row);
    row = failed;
    QByteArray padding;
    for (int line = 0; padding.size() <= 64 * 1024; ++line)
        padding += "X-Padding-" + QByteArray::number(line) + ": " + QByteArray(100, 'p') + "\r\n";
    row.pieces = {head(padding + "Content-Length: " + QByteArray::number(body.size()) + "\r\n") + body};
    row.status = 0;
    row.failure = "The reply's headers are larger than 65536 bytes.";
    add("head over 64 KiB", row);
    return cases;
}

// Serves one case for as long as it lives: the server (at `path`), the
// proxy, and the proxy variables the case sets (all cleared otherwise).
class Stage
{
public:
    explicit Stage(const DownloadCase &served)
        : m_case(served)
    {
        m_server.mode = LoopbackHttpServer::Scripted;
        m_server.script = served.pieces;
        m_server.scriptGapMs = served.gapMs;
        m_server.scriptRepeatsLast = served.repeatsLast;
        m_ready = m_server.listen(served.tls) && m_proxy.listen();
        // The server's port stands for 443 (the proxy tunnels to no other).
        if (served.tls)
            m_proxy.tunnelPorts.insert(m_server.port());
        if (served.proxyAsksCredentials)
            m_proxy.credentials = credentials;
        const char *variable = served.tls ? "https_proxy" : "http_proxy";
        switch (served.route) {
        case DownloadCase::Direct:
            break;
        case DownloadCase::Proxied:
            m_environment.set(variable, m_proxy.address());
            break;
        case DownloadCase::ProxiedWithCredentials:
            m_environment.set(variable, m_proxy.address(credentials));
            break;
        case DownloadCase::Bypassed:
            m_environment.set(variable, m_proxy.address());
            m_environment.set("no_proxy", "example.org, 127.0.0.1");
            break;
        }
    }

    bool isReady() const { return m_ready; }
    QString url(const QString &path) const { return m_server.url(path); }
    const RecordingProxy &proxy() const { return m_proxy; }

    // The case's failure with its placeholders filled in.
    QString failure() const
    {
        return QString(m_case.failure)
            .replace(QLatin1String("%proxy"), m_proxy.name())
            .replace(QLatin1String("%max"), QString::number(m_case.limits.maxSize));
    }
    // Whether a text is the case's failure.
    bool isFailure(const QString &text) const
    {
        const QString expected = failure();
        return expected.endsWith(QLatin1String("..."))
            ? text.startsWith(expected.left(expected.size() - 3))
            : text == expected;
    }
    // Whether the proxy was asked what the case says.
    bool proxiedAsExpected() const
    {
        if (m_case.proxied.isEmpty())
            return m_proxy.requestLines.isEmpty();
        return !m_proxy.requestLines.isEmpty() && m_proxy.requestLines.first().startsWith(m_case.proxied);
    }

private:
    DownloadCase m_case;
    ProxyEnvironment m_environment;
    LoopbackHttpServer m_server;
    RecordingProxy m_proxy;
    bool m_ready = false;
};

} // namespace downloadcases

#endif // SUPPORT_DOWNLOADCASES_H
