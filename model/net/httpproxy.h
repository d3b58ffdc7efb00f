#ifndef HTTPPROXY_H
#define HTTPPROXY_H

#include <QByteArray>
#include <QList>
#include <QString>

class QUrl;

// The forward proxy that the environment names for a request, by the rules
// of the usual variables: "http_proxy" for http (in small letters only: a
// program run for a web server finds a request's "Proxy:" header in
// "HTTP_PROXY"), "https_proxy" or "HTTPS_PROXY" for https, and else
// "all_proxy" or "ALL_PROXY". A proxy may carry credentials in its address
// ("http://name:password@host:port").
//
// No proxy for a host that "no_proxy" (or, while that is not set at all,
// "NO_PROXY") exempts: "*" exempts every host; else the variable is a list
// separated by commas or blanks of names, each also standing for the names
// below it ("example.org" for "www.example.org"; letter case, a leading and
// a trailing dot do not count), and of addresses and address ranges
// ("10.0.0.0/8"), which only an address written as such in the request
// matches. The choice is made here and nowhere else: the connection takes
// the proxy chosen (httptransfer.h), so that a message blames a proxy only
// when the request went through it.
//
// A proxy's address "reads" when it is written
// "scheme://[name[:password]@]host[:port]" (AddressText::readsWhole) with no
// "@" after its host and port (in a path, a query or a fragment, which a
// proxy has no use for, where it would be a password's), or, without a
// scheme, as "host[:port]" alone, and curl's parser takes it: one written otherwise
// ("name:password@host", "http:/name:password@host", "1http://...") is read
// differently by curl than by anyone reading it, and user information that
// does not decode (a "%00" in it) makes curl drop the proxy and go direct.
// A request refuses a proxy whose address does not read before anything is
// sent, and names it by the variable that holds it.
//
// No state: every call reads the environment again. Any thread.
class HttpProxy
{
public:
    HttpProxy() = delete;

    // The proxy the environment names for a request: the variable that
    // names it and its address as given; both empty for none.
    struct Choice
    {
        QByteArray variable;
        QByteArray address;
    };
    static Choice forAddress(const QUrl &address);
    // Every variable a proxy's address may come from.
    static QList<QByteArray> variables();
    // The address as text, with "http://" in front when it names no scheme;
    // empty for none.
    static QString address(const QByteArray &proxy);
    // True when the address reads (above).
    static bool reads(const QByteArray &proxy);
    // The proxy as a message names it: the host and the port that curl
    // reads in its address ("127.0.0.1:3128" for "http:/127.0.0.1:3128"),
    // without the credentials; for an address with credentials that does
    // not read, where curl may find a host in them, what follows its last
    // "@".
    static QString name(const QByteArray &proxy);
    // True when the proxy's address carries user information.
    static bool hasCredentials(const QByteArray &proxy);
};

#endif // HTTPPROXY_H
