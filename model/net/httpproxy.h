#ifndef HTTPPROXY_H
#define HTTPPROXY_H

#include <QByteArray>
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
// A proxy's address is read as curl reads it: one without "scheme://" is
// an http proxy's. It "reads" when curl's parser takes it and no "@" stands
// after its host and port (in a path, a query or a fragment, which a proxy
// has no use for, where it would be a password's): everything up to its
// last "@" is its user information then, as curl takes it.
//
// No state: every call reads the environment again. Any thread.
class HttpProxy
{
public:
    HttpProxy() = delete;

    // The proxy's address as the environment gives it; empty for none.
    static QByteArray forAddress(const QUrl &address);
    // The address as text, with "http://" in front when it names no scheme;
    // empty for none.
    static QString address(const QByteArray &proxy);
    // True when the address reads (above), so that curl takes it as it is
    // named here.
    static bool reads(const QByteArray &proxy);
    // The proxy as a message names it: its host and port, without the
    // credentials, however little of its address reads (AddressText).
    static QString name(const QByteArray &proxy);
    // The whole address as a message quotes it, "…" in place of its user
    // information ("http://…@host:3128"), for one that does not read.
    static QString shownAddress(const QByteArray &proxy);
    // True when the proxy's address carries user information.
    static bool hasCredentials(const QByteArray &proxy);
};

#endif // HTTPPROXY_H
