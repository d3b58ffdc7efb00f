#include "model/httphelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <climits>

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
    int idleMs = -1;            // since the last bytes received; -1: no bound
    int deadlineMs = -1;        // from the start of the request; -1: no bound
    qint64 bytesPerSecond = 0;  // lengthens the deadline by the announced length; 0: not
    qint64 maxSize = httpDefaultMaxReplySize;
    bool lengthNeeded = false;  // a reply that announces no length is refused
};

ReplyBounds boundsOf(int timeoutMs, HttpTimeout timeout, qint64 maxReplySize)
{
    ReplyBounds bounds;
    (timeout == HttpTimeout::FromStart ? bounds.deadlineMs : bounds.idleMs) = qMax(timeoutMs, 0);
    bounds.maxSize = maxReplySize;
    return bounds;
}

// What the reply's "Content-Length" headers announce. The network layer
// joins repeated headers with ", " and reads the body by the first one
// alone, so a reply that announces two lengths could pass for whole
// whichever it delivers: only one length, or the same one repeated, counts.
struct AnnouncedLength
{
    bool present = false;  // at least one header
    bool valid = false;    // every header the same plain decimal number
    qint64 value = 0;
};

AnnouncedLength announcedLength(QNetworkReply *reply)
{
    AnnouncedLength length;
    if (!reply->hasRawHeader("Content-Length"))
        return length;
    length.present = true;
    bool first = true;
    for (const QByteArray &part : reply->rawHeader("Content-Length").split(',')) {
        const QByteArray digits = part.trimmed();
        bool ok = !digits.isEmpty();
        for (const char c : digits)
            ok = ok && c >= '0' && c <= '9';
        const qint64 value = ok ? digits.toLongLong(&ok) : 0;
        if (!ok || (!first && value != length.value))
            return length;
        length.value = value;
        first = false;
    }
    length.valid = true;
    return length;
}

// The deadline of a reply that announced `length` bytes, in milliseconds
// from the start of the request.
qint64 deadlineFor(const ReplyBounds &bounds, qint64 length)
{
    if (bounds.bytesPerSecond <= 0 || length <= 0)
        return bounds.deadlineMs;
    // No overflow: a length above the size bound has stopped the reply.
    return bounds.deadlineMs + qMin(length, bounds.maxSize) * 1000 / bounds.bytesPerSecond;
}

// A header name is a token: letters, digits and a few marks, nothing else.
bool isHeaderName(const QByteArray &name)
{
    static const QByteArray marks = QByteArrayLiteral("!#$%&'*+-.^_`|~");
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && !marks.contains(c))
            return false;
    }
    return true;
}

// Why the reply's headers alone refuse it, or empty when they do not: the
// network layer reads a line without a colon as the start of the next
// header's name, so a head with a name that is no name may hide its
// length; a compressed body has another length than the one announced, so
// a cut in it would not show; lengths that disagree, or do not read, leave
// the body's end to the network layer's guess; and without a length only
// the closed connection ends the body, which a download does not take.
// Judged as soon as the headers are in, so a refused body is never read.
QString refusedByHeaders(QNetworkReply *reply, bool lengthNeeded)
{
    for (const QNetworkReply::RawHeaderPair &header : reply->rawHeaderPairs()) {
        if (!isHeaderName(header.first))
            return tr("The reply's headers do not read.");
    }
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return tr("The reply is compressed (%1) although it was asked not to be.")
            .arg(QString::fromLatin1(encoding));
    const AnnouncedLength announced = announcedLength(reply);
    if (announced.present && !announced.valid)
        return tr("The reply announces its length ambiguously (%1).")
            .arg(QString::fromLatin1(reply->rawHeader("Content-Length").left(100)));
    if (!announced.present && lengthNeeded)
        return tr("The reply did not announce its length.");
    return QString();
}

// Why a reply that the network layer reports complete is not whole, or
// empty when it is: besides what its headers refuse, the network layer now
// and then reports a connection that closed early as a complete reply.
QString notWhole(QNetworkReply *reply, const QByteArray &body, bool lengthNeeded)
{
    const QString refusal = refusedByHeaders(reply, lengthNeeded);
    if (!refusal.isEmpty())
        return refusal;
    const AnnouncedLength announced = announcedLength(reply);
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
    QElapsedTimer clock;
    clock.start();
    QTimer idle;
    QTimer deadline;
    idle.setSingleShot(true);
    deadline.setSingleShot(true);
    qint64 deadlineMs = bounds.deadlineMs;
    const auto armDeadline = [&] {
        if (deadlineMs >= 0)
            deadline.start(int(qBound<qint64>(0, deadlineMs - clock.elapsed(), INT_MAX)));
    };
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] { stopWith(Stop::Stalled); });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { stopWith(Stop::Late); });
    // The reply buffers everything it receives, so it is watched as it grows;
    // a reply that announces too much is refused before its body arrives.
    const auto tooLarge = [&] {
        const AnnouncedLength announced = announcedLength(reply);
        return reply->bytesAvailable() > bounds.maxSize || (announced.valid && announced.value > bounds.maxSize);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        refusal = refusedByHeaders(reply, bounds.lengthNeeded);
        if (!refusal.isEmpty())
            return stopWith(Stop::Refused);
        if (tooLarge())
            return stopWith(Stop::TooLarge);
        const AnnouncedLength announced = announcedLength(reply);
        if (bounds.bytesPerSecond > 0 && announced.valid) {
            deadlineMs = deadlineFor(bounds, announced.value);
            armDeadline();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (tooLarge())
            return stopWith(Stop::TooLarge);
        if (bounds.idleMs >= 0)
            idle.start(bounds.idleMs);
    });
    if (!reply->isFinished()) {
        armDeadline();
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
            errorText = tr("The request timed out after %1 ms.").arg(deadlineMs);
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
    const QString notWholeBecause = notWhole(reply, body, bounds.lengthNeeded);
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
    ReplyBounds bounds;
    bounds.idleMs = qMax(limits.idleTimeoutMs, 0);
    bounds.deadlineMs = qMax(limits.baseDeadlineMs, 0);
    bounds.bytesPerSecond = limits.minimumBytesPerSecond;
    bounds.maxSize = limits.maxSize;
    bounds.lengthNeeded = true;
    return get(url, errorText, status, bounds);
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
