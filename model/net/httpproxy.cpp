#include "model/net/httpproxy.h"

#include "model/net/addresstext.h"

#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include <arpa/inet.h>
#include <sys/socket.h>

namespace {

const QList<QByteArray> &proxyVariables()
{
    static const QList<QByteArray> names{"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                         "all_proxy",  "ALL_PROXY"};
    return names;
}

HttpProxy::Choice environmentProxy(const QUrl &address)
{
    const QByteArray scheme = address.scheme().toLower().toLatin1();
    QList<QByteArray> names{scheme + "_proxy"};
    if (scheme != "http")
        names.append(scheme.toUpper() + "_PROXY");
    names.append({"all_proxy", "ALL_PROXY"});
    for (const QByteArray &name : names) {
        const QByteArray proxy = qgetenv(name.constData()).trimmed();
        if (!proxy.isEmpty())
            return {name, proxy};
    }
    return {};
}

// The address as curl reads a proxy's, with the flags it reads one with;
// null when curl does not take it.
using ParsedUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

ParsedUrl curlParsed(const QByteArray &proxy)
{
    ParsedUrl parsed(curl_url(), &curl_url_cleanup);
    if (parsed
        && curl_url_set(parsed.get(), CURLUPART_URL, proxy.trimmed().constData(),
                        CURLU_NON_SUPPORT_SCHEME | CURLU_GUESS_SCHEME)
            != CURLUE_OK)
        parsed.reset();
    return parsed;
}

// A part of the parsed address, as curl gives it with those flags.
CURLUcode curlPart(CURLU *parsed, CURLUPart part, unsigned int flags, QByteArray &value)
{
    char *text = nullptr;
    const CURLUcode got = curl_url_get(parsed, part, &text, flags);
    value = got == CURLUE_OK ? QByteArray(text) : QByteArray();
    curl_free(text);
    return got;
}

bool hasControlByte(const QByteArray &bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; });
}

// curl takes the address, its user information decodes to no control
// character (curl drops a proxy whose does not, and goes direct), and
// nothing after its host holds an "@".
bool curlReads(const QByteArray &proxy)
{
    const ParsedUrl parsed = curlParsed(proxy);
    if (!parsed)
        return false;
    QByteArray value;
    for (const CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD}) {
        const CURLUcode got = curlPart(parsed.get(), part, CURLU_URLDECODE, value);
        if (got == CURLUE_OK ? hasControlByte(value) : got != CURLUE_NO_USER && got != CURLUE_NO_PASSWORD)
            return false;
    }
    for (const CURLUPart part : {CURLUPART_PATH, CURLUPART_QUERY, CURLUPART_FRAGMENT}) {
        if (curlPart(parsed.get(), part, 0, value) == CURLUE_OK && value.contains('@'))
            return false;
    }
    return true;
}

bool hasScheme(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(address).hasMatch();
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

HttpProxy::Choice HttpProxy::forAddress(const QUrl &address)
{
    const Choice proxy = environmentProxy(address);
    if (proxy.address.isEmpty() || isExempt(address.host()))
        return {};
    return proxy;
}

QList<QByteArray> HttpProxy::variables()
{
    return proxyVariables();
}

QString HttpProxy::address(const QByteArray &proxy)
{
    const QString text = QString::fromLocal8Bit(proxy).trimmed();
    return text.isEmpty() || hasScheme(text) ? text : QStringLiteral("http://") + text;
}

bool HttpProxy::reads(const QByteArray &proxy)
{
    const QString text = QString::fromLocal8Bit(proxy).trimmed();
    // Without a scheme: a host and a port, nothing that may be a name, a
    // password or a scheme curl finds ("http:/host").
    static const QRegularExpression bare(QStringLiteral("^[^@/\\\\\\s]+/?$"));
    const bool written = hasScheme(text) ? AddressText::readsWhole(text) : bare.match(text).hasMatch();
    return written && curlReads(proxy);
}

QString HttpProxy::name(const QByteArray &proxy)
{
    const QString afterLastAt = AddressText::hostAndPort(address(proxy));
    // curl may find a host in the credentials of one that does not read
    // ("http://a:b@c/d@host"): that is named by what follows its last "@".
    if (proxy.contains('@') && !reads(proxy))
        return afterLastAt;
    const ParsedUrl parsed = curlParsed(proxy);
    QByteArray host;
    QByteArray port;
    if (!parsed || curlPart(parsed.get(), CURLUPART_HOST, 0, host) != CURLUE_OK || host.isEmpty())
        return afterLastAt;
    const QString name = QString::fromLocal8Bit(host);
    return curlPart(parsed.get(), CURLUPART_PORT, 0, port) == CURLUE_OK
        ? name + QLatin1Char(':') + QString::fromLatin1(port)
        : name;
}

bool HttpProxy::hasCredentials(const QByteArray &proxy)
{
    return AddressText::hasUserInfo(address(proxy), AddressText::Reach::LastAt);
}
