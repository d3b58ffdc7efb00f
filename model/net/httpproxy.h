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
// ("http://name:password@host:port"). Which hosts bypass it ("no_proxy" or
// "NO_PROXY") is decided where the connection is made (httptransfer.h).
//
// No state: every call reads the environment again. Any thread.
class HttpProxy
{
public:
    HttpProxy() = delete;

    // The proxy's address as the environment gives it; empty for none.
    static QByteArray forAddress(const QUrl &address);
    // The proxy as a message names it: its host and port, without the
    // credentials.
    static QString name(const QByteArray &proxy);
    // True when the proxy's address carries a user name.
    static bool hasCredentials(const QByteArray &proxy);
};

#endif // HTTPPROXY_H
