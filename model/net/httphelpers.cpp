#include "model/net/httphelpers.h"

#include "model/net/httptransfer.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

QByteArray formEncoded(const QString &text)
{
    return QUrl::toPercentEncoding(text, QByteArrayLiteral(" ")).replace(' ', '+');
}

QString tr(const char *text)
{
    return QCoreApplication::translate("HttpHelpers", text);
}

HttpTransfer::Bounds boundsOf(int timeoutMs, HttpTimeout timeout, qint64 maxReplySize)
{
    HttpTransfer::Bounds bounds;
    (timeout == HttpTimeout::FromStart ? bounds.deadlineMs : bounds.idleMs) = qMax(timeoutMs, 0);
    bounds.maxSize = maxReplySize;
    return bounds;
}

bool refuseEmptyAddress(const QString &url, QString &errorText)
{
    if (!url.isEmpty())
        return false;
    errorText = tr("No address to send the request to.");
    return true;
}

// One request of any kind; a form body makes it a POST, a sink takes its
// body.
QByteArray request(const QString &url, const HttpTransfer::Bounds &bounds, const QByteArray *formBody,
                   QString &errorText, int &status, const HttpTransfer::BodySink &sink = nullptr)
{
    status = 0;
    if (refuseEmptyAddress(url, errorText))
        return QByteArray();
    HttpTransfer transfer(url, bounds);
    if (formBody)
        transfer.setFormBody(*formBody);
    if (sink)
        transfer.setBodySink(sink);
    return transfer.run(errorText, status);
}

HttpTransfer::Bounds downloadBounds(const HttpDownloadLimits &limits)
{
    HttpTransfer::Bounds bounds;
    bounds.idleMs = qMax(limits.idleTimeoutMs, 0);
    bounds.deadlineMs = qMax(limits.baseDeadlineMs, 0);
    bounds.minimumBytesPerSecond = limits.minimumBytesPerSecond;
    bounds.maxSize = limits.maxSize;
    bounds.endNeeded = true;
    return bounds;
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
    return request(url, boundsOf(timeoutMs, timeout, maxReplySize), nullptr, errorText, status);
}

QByteArray httpDownloadSync(const QString &url, QString &errorText, int &status,
                            const HttpDownloadLimits &limits)
{
    return request(url, downloadBounds(limits), nullptr, errorText, status);
}

bool httpDownloadSync(const QString &url, const HttpBodySink &sink, QString &errorText, int &status,
                      const HttpDownloadLimits &limits)
{
    const HttpBodySink dropped = [](const char *, qint64) { return true; };
    QString error;
    request(url, downloadBounds(limits), nullptr, error, status, sink ? sink : dropped);
    if (error.isEmpty())
        return true;
    errorText = error;
    return false;
}

QByteArray httpGetSync(const QString &url)
{
    QString scratch;
    return httpGetSync(url, scratch);
}

QByteArray httpPostFormSync(const QString &url, const QHash<QString, QString> &fields,
                            QString &errorText, int &status, int timeoutMs, qint64 maxReplySize)
{
    const QByteArray body = httpFormBody(fields);
    return request(url, boundsOf(timeoutMs, HttpTimeout::FromStart, maxReplySize), &body, errorText, status);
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
