#ifndef SUPPORT_PROXYENVIRONMENT_H
#define SUPPORT_PROXYENVIRONMENT_H

// The proxy variables of the process's environment, which every request
// reads (model/net/httpproxy.h). A network test clears them first: a proxy set
// on the machine running the tests must not take their requests to
// 127.0.0.1 elsewhere. A test of proxies sets them for as long as an object
// of this class lives, and the object clears them again.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QtGlobal>

class ProxyEnvironment
{
public:
    static constexpr const char *names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                            "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    // In this process, and in an environment for a child.
    static void clear()
    {
        for (const char *name : names)
            qunsetenv(name);
    }
    static void clear(QProcessEnvironment &environment)
    {
        for (const char *name : names)
            environment.remove(QLatin1String(name));
    }

    ProxyEnvironment() { clear(); }
    ~ProxyEnvironment() { clear(); }
    ProxyEnvironment(const ProxyEnvironment &) = delete;
    ProxyEnvironment &operator=(const ProxyEnvironment &) = delete;

    void set(const char *name, const QByteArray &value) { qputenv(name, value); }
};

#endif // SUPPORT_PROXYENVIRONMENT_H
