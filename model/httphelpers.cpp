#include "model/httphelpers.h"

#include "model/httpfiledownload.h"
#include "model/httpreplyhead.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>


namespace {

QNetworkRequest formRequest(const QString &url)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    // The service reads the same header on GET as on POST.
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded; charset=UTF-8"));
    // Set here, it also keeps the network layer from asking for compression
    // and unpacking the reply by itself.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    return request;
}

QByteArray formEncoded(const QString &text)
{
    return QUrl::toPercentEncoding(text, QByteArrayLiteral(" ")).replace(' ', '+');
}

QString tr(const char *text)
{
    return QCoreApplication::translate("HttpHelpers", text);
}

// How long a reply may take and how large it may be.
struct ReplyBounds
{
    int idleMs = -1;     // since the last bytes received; -1: no bound
    int deadlineMs = -1; // from the start of the request; -1: no bound
    qint64 maxSize = httpDefaultMaxReplySize;
};

ReplyBounds boundsOf(int timeoutMs, HttpTimeout timeout, qint64 maxReplySize)
{
    ReplyBounds bounds;
    (timeout == HttpTimeout::FromStart ? bounds.deadlineMs : bounds.idleMs) = qMax(timeoutMs, 0);
    bounds.maxSize = maxReplySize;
    return bounds;
}

// The reply's head as the network layer joined it: repeated headers come
// as one, their values joined with ", ".
HttpReplyHead headOf(QNetworkReply *reply)
{
    return HttpReplyHead(reply->rawHeaderPairs());
}

// Why a reply that the network layer reports complete is not whole, or
// empty when it is: besides what its head refuses, the network layer now
// and then reports a connection that closed early as a complete reply.
QString notWhole(QNetworkReply *reply, const QByteArray &body)
{
    const HttpReplyHead head = headOf(reply);
    const QString refusal = head.refusal(false);
    if (!refusal.isEmpty())
        return refusal;
    const HttpReplyHead::Length announced = head.announcedLength();
    if (announced.valid && body.size() != announced.value)
        return tr("The reply ended before all its bytes arrived.");
    return QString();
}

// Waits for the reply and takes its body, or fills in the error text. The
// reply is never left running: one that is still open when the wait ends is
// aborted and counts as a failure.
QByteArray waitForReply(QNetworkReply *reply, QString &errorText, int &status, const ReplyBounds &bounds)
{
    enum class Stop { None, Stalled, Late, TooLarge, Refused };
    Stop stop = Stop::None;
    QString refusal;
    QEventLoop loop;
    const auto stopWith = [&](Stop why) {
        stop = why;
        loop.quit();
    };
    QTimer idle;
    QTimer deadline;
    idle.setSingleShot(true);
    deadline.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] { stopWith(Stop::Stalled); });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { stopWith(Stop::Late); });
    // The reply buffers everything it receives, so it is watched as it grows;
    // a reply that announces too much is refused before its body arrives.
    const auto tooLarge = [&] {
        const HttpReplyHead::Length announced = headOf(reply).announcedLength();
        return reply->bytesAvailable() > bounds.maxSize || (announced.valid && announced.value > bounds.maxSize);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        refusal = headOf(reply).refusal(false);
        if (!refusal.isEmpty())
            return stopWith(Stop::Refused);
        if (tooLarge())
            return stopWith(Stop::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (tooLarge())
            return stopWith(Stop::TooLarge);
        if (bounds.idleMs >= 0)
            idle.start(bounds.idleMs);
    });
    if (!reply->isFinished()) {
        if (bounds.deadlineMs >= 0)
            deadline.start(bounds.deadlineMs);
        if (bounds.idleMs >= 0)
            idle.start(bounds.idleMs);
        loop.exec();
    }

    if (stop == Stop::None && tooLarge())
        stop = Stop::TooLarge;
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stop != Stop::None || !reply->isFinished()) {
        reply->disconnect(&loop);
        reply->abort();
        switch (stop) {
        case Stop::Refused:
            errorText = refusal;
            break;
        case Stop::TooLarge:
            errorText = tr("The reply is larger than %1 bytes.").arg(bounds.maxSize);
            break;
        case Stop::Late:
            errorText = tr("The request timed out after %1 ms.").arg(bounds.deadlineMs);
            break;
        case Stop::Stalled:
            errorText = tr("Nothing arrived for %1 ms.").arg(bounds.idleMs);
            break;
        case Stop::None:
            errorText = tr("The request did not finish.");
            break;
        }
        return QByteArray();
    }
    if (reply->error() != QNetworkReply::NoError) {
        errorText = reply->errorString();
        return QByteArray();
    }
    const QByteArray body = reply->readAll();
    const QString notWholeBecause = notWhole(reply, body);
    if (!notWholeBecause.isEmpty()) {
        errorText = notWholeBecause;
        return QByteArray();
    }
    return body;
}

QByteArray get(const QString &url, QString &errorText, int &status, const ReplyBounds &bounds)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(formRequest(url));
    const QByteArray result = waitForReply(reply, errorText, status, bounds);
    delete reply;
    return result;
}

bool refuseEmptyAddress(const QString &url, QString &errorText)
{
    if (!url.isEmpty())
        return false;
    errorText = tr("No address to send the request to.");
    return true;
}

} // namespace

QByteArray httpFormBody(const QHash<QString, QString> &fields)
{
    const bool separated = fields.size() > 1;
    QByteArray body;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        body += formEncoded(it.key());
        body += '=';
        body += formEncoded(it.value());
        if (separated)
            body += '&';
    }
    return body;
}

QByteArray httpGetSync(const QString &url, QString &errorText, int timeoutMs, qint64 maxReplySize)
{
    int status = 0;
    return httpGetSync(url, errorText, status, timeoutMs, HttpTimeout::FromStart, maxReplySize);
}

QByteArray httpGetSync(const QString &url, QString &errorText, int &status, int timeoutMs,
                       HttpTimeout timeout, qint64 maxReplySize)
{
    status = 0;
    if (refuseEmptyAddress(url, errorText))
        return QByteArray();
    return get(url, errorText, status, boundsOf(timeoutMs, timeout, maxReplySize));
}

QByteArray httpDownloadSync(const QString &url, QString &errorText, int &status,
                            const HttpDownloadLimits &limits)
{
    status = 0;
    if (refuseEmptyAddress(url, errorText))
        return QByteArray();
    return HttpFileDownload(url, limits).run(errorText, status);
}

QByteArray httpGetSync(const QString &url)
{
    QString scratch;
    return httpGetSync(url, scratch);
}

QByteArray httpPostFormSync(const QString &url, const QHash<QString, QString> &fields,
                            QString &errorText, int &status, int timeoutMs, qint64 maxReplySize)
{
    status = 0;
    if (refuseEmptyAddress(url, errorText))
        return QByteArray();
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.post(formRequest(url), httpFormBody(fields));
    const QByteArray result =
        waitForReply(reply, errorText, status, boundsOf(timeoutMs, HttpTimeout::FromStart, maxReplySize));
    delete reply;
    return result;
}

QByteArray httpPostFormSync(const QString &url, const QHash<QString, QString> &fields,
                            QString &errorText, int timeoutMs, qint64 maxReplySize)
{
    int status = 0;
    return httpPostFormSync(url, fields, errorText, status, timeoutMs, maxReplySize);
}

QByteArray httpPostFormSync(const QString &url, const QHash<QString, QString> &fields)
{
    QString scratch;
    return httpPostFormSync(url, fields, scratch);
}

QByteArray httpPostFormSync(const QString &url, QString &errorText)
{
    return httpPostFormSync(url, QHash<QString, QString>(), errorText);
}

QByteArray httpPostFormSync(const QString &url)
{
    QString scratch;
    return httpPostFormSync(url, scratch);
}
