#ifndef HTTPFILEDOWNLOAD_H
#define HTTPFILEDOWNLOAD_H

#include "model/httphelpers.h"
#include "model/httpreplyhead.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QTcpSocket;

// One GET of a whole file over its own connection (httpDownloadSync): the
// request, then the reply's head and body read here byte by byte as they
// come, so that every bound holds from the first byte on. The network
// layer's reply is not used: it shows nothing of a head until the head has
// ended, and it takes in a head of any size, whose headers it then sorts in
// a time that grows with their square, on the waiting thread.
//
// Bounds (HttpDownloadLimits): the reply may pause idleTimeoutMs between any
// two pieces, head or body; the head must end within baseDeadlineMs of the
// start and within maximumHeadBytes; the whole reply within baseDeadlineMs
// plus its announced length at minimumBytesPerSecond; the body within
// maxSize. Only a reply that announces its length, in no encoding and no
// transfer coding, counts, and only once every byte of that length is in.
// A status of 400 or more is a failure named after it (the status is
// reported all the same). Failures say what happened: nothing arrived, the head did not end,
// the reply came too late, too large, or cut short.
//
// Blocks its caller in a local event loop, so the interface stays
// responsive. Owns its socket, timers and loop for one run(); GUI thread.
class HttpFileDownload
{
    Q_DECLARE_TR_FUNCTIONS(HttpFileDownload)

public:
    // Far above the head of any real reply (servers take 8 to 16 KiB).
    static constexpr int maximumHeadBytes = 64 * 1024;

    HttpFileDownload(const QString &url, const HttpDownloadLimits &limits);
    ~HttpFileDownload();
    HttpFileDownload(const HttpFileDownload &) = delete;
    HttpFileDownload &operator=(const HttpFileDownload &) = delete;

    // The body; empty with errorText set on any failure. status: the
    // reply's HTTP status, 0 when no head was read.
    QByteArray run(QString &errorText, int &status);

private:
    void connectSocket();
    void sendRequest();
    void readAvailable();
    // Takes what ends the head from m_received; false while it has not
    // ended.
    bool readHead();
    void readBody();
    void socketGone();
    void fail(const QString &text);
    void succeed();
    void armDeadline();
    qint64 deadlineMs() const;

    QUrl m_url;
    HttpDownloadLimits m_limits;
    std::unique_ptr<QTcpSocket> m_socket;
    QEventLoop m_loop;
    QTimer m_idle;
    QTimer m_deadline;
    QElapsedTimer m_clock;

    QByteArray m_received; // the head's bytes until it ends
    bool m_headEnded = false;
    HttpReplyHead m_head;
    qint64 m_length = -1; // announced by the head
    QByteArray m_body;

    bool m_done = false;
    QString m_error;
};

#endif // HTTPFILEDOWNLOAD_H
