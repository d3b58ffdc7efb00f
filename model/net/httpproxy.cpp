#include "model/net/httpproxy.h"

#include <QUrl>

namespace {

// An address without a scheme is an HTTP proxy's.
QUrl proxyUrl(const QByteArray &proxy)
{
    const QString text = QString::fromLocal8Bit(proxy);
    return QUrl(text.contains(QLatin1String("://")) ? text : QLatin1String("http://") + text, QUrl::TolerantMode);
}

} // namespace

QByteArray HttpProxy::forAddress(const QUrl &address)
{
    const QByteArray scheme = address.scheme().toLower().toLatin1();
    QList<QByteArray> names{scheme + "_proxy"};
    if (scheme != "http")
        names.append(scheme.toUpper() + "_PROXY");
    names.append({"all_proxy", "ALL_PROXY"});
    for (const QByteArray &name : names) {
        const QByteArray proxy = qgetenv(name.constData()).trimmed();
        if (!proxy.isEmpty())
            return proxy;
    }
    return QByteArray();
}

QString HttpProxy::name(const QByteArray &proxy)
{
    const QUrl url = proxyUrl(proxy);
    const QString host = url.host(QUrl::FullyEncoded);
    const QString bracketed = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return url.port() < 0 ? bracketed : bracketed + QLatin1Char(':') + QString::number(url.port());
}

bool HttpProxy::hasCredentials(const QByteArray &proxy)
{
    return !proxyUrl(proxy).userName().isEmpty();
}
