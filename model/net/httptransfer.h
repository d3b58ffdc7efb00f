#ifndef HTTPTRANSFER_H
#define HTTPTRANSFER_H

#include "model/net/httpreplyhead.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// One HTTP request and its reply, the one way every request of the program
// goes (httphelpers.h): the update check, the notices, the feedback, the
// catalogue and the updater's download. The protocol is libcurl's: forward
// proxies from the environment (httpproxy.h, which also decides which hosts
// "no_proxy" exempts; plain http in the absolute form, https through a
// tunnel, the credentials of the proxy's address), certificates verified
// against the system's authorities,
// interim replies skipped, chunked bodies. Redirects are not followed. What
// is judged here, as each piece arrives, is what the program takes:
//
// - the head, read by HttpReplyHead after curl has framed it: at most
//   maximumHeadBytes (interim heads included), never an unreadable one; a
//   status of 400 or more, or 101, is a failure named after its status (a
//   407 that the proxy itself sent names the proxy; one that came through
//   a tunnel, or from a server reached without the proxy, is the server's);
//   what the head refuses (compression, two lengths, and with endNeeded a
//   body whose end would be the connection's) is refused before any of the
//   body is read;
// - the body: at most maxSize bytes, and only whole: its announced length
//   delivered, or its last chunk received;
// - time: idleMs without any bytes arriving on the connection (before the
//   head, within it or within the body), and a deadline from the start:
//   deadlineMs for the head, then deadlineMs plus the time the body takes
//   at minimumBytesPerSecond (the announced length, or for chunks what has
//   arrived so far, up to maxSize). A failure names the bound that was
//   passed.
//
// An address that does not read as "scheme://[user@]host[:port]/..."
// (AddressText::readsWhole), or a proxy's that does not (HttpProxy), is
// refused before anything is sent, and named by the setting that holds it
// (ServiceConfig), never quoted.
//
// Failures say what happened, in a text for the user or the log, and show
// nothing of the credentials of the address, the proxy or the configured
// addresses (AddressText, OutgoingText), curl's descriptions included.
//
// The body is kept and returned by run(), or handed to a sink piece by
// piece as it arrives, so that a body of any size takes no more memory than
// a piece.
//
// run() blocks its caller in a local event loop that drives curl (socket
// notifiers and a timer), so the interface stays responsive and other
// slots, other requests too, may run meanwhile; the application quitting
// ends the wait and fails the request. Owns the curl handles, notifiers,
// timers and loop for one run(); one run per object. The thread that makes
// it, which must run Qt's event loop.
class HttpTransfer
{
    Q_DECLARE_TR_FUNCTIONS(HttpTransfer)

public:
    // Far above the head of any real reply (servers take 8 to 16 KiB).
    static constexpr int maximumHeadBytes = 64 * 1024;

    struct Bounds
    {
        int idleMs = -1;     // -1: no bound
        int deadlineMs = -1; // -1: no deadline
        qint64 minimumBytesPerSecond = 0;
        qint64 maxSize = 64 * 1024 * 1024;
        bool endNeeded = false;
    };

    // Takes each piece of the body as it arrives; false stops the transfer
    // as failed. The pieces of a body that then fails have been handed over
    // all the same: the sink's owner drops them unless run() succeeds.
    using BodySink = std::function<bool(const char *data, qint64 size)>;

    HttpTransfer(const QString &url, const Bounds &bounds);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    // Sends these bytes as a form, by POST, in place of the GET.
    void setFormBody(const QByteArray &body);
    // Hands the body to the sink instead of keeping it.
    void setBodySink(BodySink sink);

    // The body (empty with a sink); empty with errorText set on any failure
    // (errorText is left alone on success). status: the reply's HTTP
    // status, 0 when no head was read or the proxy answered for the server.
    QByteArray run(QString &errorText, int &status);

private:
    struct Watch
    {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static size_t onHeader(char *data, size_t size, size_t count, void *transfer);
    static size_t onBody(char *data, size_t size, size_t count, void *transfer);
    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *transfer, void *socketData);
    static int onTimer(CURLM *multi, long timeoutMs, void *transfer);

    QByteArray exchange(QString &errorText, int &status);
    // Why the request is not to be sent; empty when it may be.
    QString refusal();
    bool start();
    bool setRequest();
    void watch(curl_socket_t socket, int what);
    void setNotifier(std::unique_ptr<QSocketNotifier> &notifier, curl_socket_t socket, QSocketNotifier::Type type,
                     bool wanted);
    void act(curl_socket_t socket, int events);
    void readMessages();
    void finished(CURLcode result);
    void cleanUp();

    size_t takeHeaderLine(const char *data, size_t size);
    size_t takeBody(const char *data, size_t size);
    bool judgeHead();
    bool headFromProxy() const;
    QString failure(CURLcode result) const;
    QString curlDescription(CURLcode result) const;
    QString proxyFailure(int status) const;

    void restartIdle();
    void armDeadline();
    qint64 deadlineMs() const;
    void fail(const QString &text);
    void succeed();

    QString m_address; // as the caller wrote it
    QUrl m_url;
    Bounds m_bounds;
    bool m_post = false;
    QByteArray m_formBody;
    QByteArray m_proxy;

    CURL *m_easy = nullptr;
    CURLM *m_multi = nullptr;
    curl_slist *m_requestHeaders = nullptr;
    char m_curlError[CURL_ERROR_SIZE] = {};
    std::map<curl_socket_t, Watch> m_sockets;
    // Notifiers curl let go of; deleted with the run, never while they
    // may be emitting.
    std::vector<std::unique_ptr<QSocketNotifier>> m_retired;

    QEventLoop m_loop;
    QTimer m_curlTimer;
    QTimer m_idle;
    QTimer m_deadline;
    QElapsedTimer m_clock;

    QByteArray m_headText; // the lines of the head being read
    qint64 m_headBytes = 0;
    bool m_headEnded = false;
    HttpReplyHead m_head;
    qint64 m_length = -1; // announced by the head
    qint64 m_received = 0; // bytes of the body
    QByteArray m_body;
    BodySink m_sink;

    bool m_proxyRefused = false;
    bool m_done = false;
    QString m_error;
};

#endif // HTTPTRANSFER_H
