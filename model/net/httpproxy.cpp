#include "model/net/httpproxy.h"

#include "model/net/addresstext.h"

#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <cstring>

#include <arpa/inet.h>
#include <sys/socket.h>

namespace {

QByteArray environmentProxy(const QUrl &address)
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

// An address as written in a request or in the list: its family and its
// bytes, or no family for a name.
struct HostAddress
{
    int family = AF_UNSPEC;
    unsigned char bytes[16] = {};
    int bits() const { return family == AF_INET ? 32 : 128; }
};

HostAddress addressOf(const QString &text)
{
    HostAddress address;
    const QByteArray latin = text.toLatin1();
    for (const int family : {AF_INET, AF_INET6}) {
        if (::inet_pton(family, latin.constData(), address.bytes) == 1) {
            address.family = family;
            break;
        }
    }
    return address;
}

// The same address, or one of a range ("10.0.0.0/8") that holds it.
bool addressMatches(const HostAddress &host, const QString &entry)
{
    const int slash = entry.indexOf(QLatin1Char('/'));
    const HostAddress listed = addressOf(slash < 0 ? entry : entry.left(slash));
    if (listed.family != host.family)
        return false;
    bool valid = true;
    const int prefix = slash < 0 ? host.bits() : entry.mid(slash + 1).toInt(&valid);
    if (!valid || prefix < 0 || prefix > host.bits())
        return false;
    for (int bit = 0; bit < prefix; ++bit) {
        const auto mask = static_cast<unsigned char>(0x80 >> (bit % 8));
        if ((host.bytes[bit / 8] & mask) != (listed.bytes[bit / 8] & mask))
            return false;
    }
    return true;
}

// The name itself, or a name below it.
bool nameMatches(const QString &host, QString entry)
{
    if (entry.endsWith(QLatin1Char('.')))
        entry.chop(1);
    if (entry.startsWith(QLatin1Char('.')))
        entry.remove(0, 1);
    if (entry.isEmpty())
        return false;
    return host.compare(entry, Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1Char('.') + entry, Qt::CaseInsensitive);
}

bool isExempt(const QString &requestHost)
{
    const QByteArray list = qEnvironmentVariableIsSet("no_proxy") ? qgetenv("no_proxy") : qgetenv("NO_PROXY");
    if (requestHost.isEmpty() || list.isEmpty())
        return false;
    if (list.trimmed() == "*")
        return true;
    const HostAddress address = addressOf(requestHost);
    QString host = requestHost;
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList entries = QString::fromLocal8Bit(list).split(separators, Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (address.family == AF_UNSPEC ? nameMatches(host, entry) : addressMatches(address, entry))
            return true;
    }
    return false;
}

} // namespace

QByteArray HttpProxy::forAddress(const QUrl &address)
{
    const QByteArray proxy = environmentProxy(address);
    if (proxy.isEmpty() || isExempt(address.host()))
        return QByteArray();
    return proxy;
}

QString HttpProxy::address(const QByteArray &proxy)
{
    const QString text = QString::fromLocal8Bit(proxy).trimmed();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return text.isEmpty() || scheme.match(text).hasMatch() ? text : QStringLiteral("http://") + text;
}

bool HttpProxy::reads(const QByteArray &proxy)
{
    CURLU *parsed = curl_url();
    if (!parsed)
        return false;
    // The flags curl reads a proxy's address with.
    bool read = curl_url_set(parsed, CURLUPART_URL, proxy.trimmed().constData(),
                             CURLU_NON_SUPPORT_SCHEME | CURLU_GUESS_SCHEME)
        == CURLUE_OK;
    for (const CURLUPart part : {CURLUPART_PATH, CURLUPART_QUERY, CURLUPART_FRAGMENT}) {
        char *text = nullptr;
        if (read && curl_url_get(parsed, part, &text, 0) == CURLUE_OK)
            read = !std::strchr(text, '@');
        curl_free(text);
    }
    curl_url_cleanup(parsed);
    return read;
}

QString HttpProxy::name(const QByteArray &proxy)
{
    return AddressText::hostAndPort(address(proxy));
}

QString HttpProxy::shownAddress(const QByteArray &proxy)
{
    const QString text = address(proxy);
    const AddressText::Reach reach = AddressText::Reach::LastAt;
    if (!AddressText::hasUserInfo(text, reach))
        return text;
    const QString plain = AddressText::withoutUserInfo(text, reach);
    const int rest = plain.indexOf(QLatin1String("://")) + 3;
    return plain.left(rest) + QStringLiteral("\u2026@") + plain.mid(rest);
}

bool HttpProxy::hasCredentials(const QByteArray &proxy)
{
    return AddressText::hasUserInfo(address(proxy), AddressText::Reach::LastAt);
}
