// The proxy a request takes from the environment, the hosts "no_proxy"
// exempts from it, and how a message names it.
#include "model/net/httpproxy.h"

#include "support/proxyenvironment.h"

#include <QUrl>
#include <QtTest>

class TestHttpProxy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ProxyEnvironment::clear(); }
    void exemptsTheHostsNoProxyNames_data();
    void exemptsTheHostsNoProxyNames();
    void namesTheProxyByHostAndPort_data();
    void namesTheProxyByHostAndPort();
    void readsTheAddressAsCurlDoes_data();
    void readsTheAddressAsCurlDoes();
};

void TestHttpProxy::exemptsTheHostsNoProxyNames_data()
{
    QTest::addColumn<QByteArray>("noProxy");
    QTest::addColumn<QByteArray>("upperNoProxy");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("proxied");
    QTest::newRow("nothing exempt") << QByteArray() << QByteArray() << "http://www.example.org/" << true;
    QTest::newRow("the name") << QByteArray("example.org") << QByteArray() << "http://example.org/" << false;
    QTest::newRow("a name below it") << QByteArray("example.org") << QByteArray() << "http://www.example.org/"
                                     << false;
    QTest::newRow("another name ending the same") << QByteArray("example.org") << QByteArray()
                                                  << "http://notexample.org/" << true;
    QTest::newRow("a leading dot, in capitals") << QByteArray(".EXAMPLE.org") << QByteArray()
                                                << "http://example.org/" << false;
    QTest::newRow("a trailing dot") << QByteArray("example.org.") << QByteArray() << "http://a.example.org/" << false;
    QTest::newRow("among blanks and commas") << QByteArray(" a.org b.org,, example.org ") << QByteArray()
                                             << "https://example.org:8443/" << false;
    QTest::newRow("every host") << QByteArray("*") << QByteArray() << "http://example.org/" << false;
    QTest::newRow("the address") << QByteArray("127.0.0.1") << QByteArray() << "http://127.0.0.1:8080/" << false;
    QTest::newRow("a range holding the address") << QByteArray("10.0.0.0/8") << QByteArray()
                                                 << "http://10.1.2.3/" << false;
    QTest::newRow("a range without it") << QByteArray("10.0.0.0/8") << QByteArray() << "http://11.0.0.1/" << true;
    QTest::newRow("an IPv6 address") << QByteArray("::1") << QByteArray() << "http://[::1]:8080/" << false;
    // Nothing is looked up: a name and an address are told apart as written.
    QTest::newRow("an address for a name") << QByteArray("127.0.0.1") << QByteArray() << "http://localhost/"
                                           << true;
    QTest::newRow("in capitals only") << QByteArray() << QByteArray("example.org") << "http://example.org/"
                                      << false;
    QTest::newRow("small letters first, even empty") << QByteArray("") << QByteArray("example.org")
                                                     << "http://example.org/" << true;
}

void TestHttpProxy::exemptsTheHostsNoProxyNames()
{
    QFETCH(QByteArray, noProxy);
    QFETCH(QByteArray, upperNoProxy);
    QFETCH(QString, address);
    QFETCH(bool, proxied);
    ProxyEnvironment environment;
    const QByteArray proxy = "http://127.0.0.1:3128";
    environment.set("http_proxy", proxy);
    environment.set("https_proxy", proxy);
    if (!noProxy.isNull())
        environment.set("no_proxy", noProxy);
    if (!upperNoProxy.isNull())
        environment.set("NO_PROXY", upperNoProxy);
    QCOMPARE(HttpProxy::forAddress(QUrl(address)), proxied ? proxy : QByteArray());
}

// However little of the address reads, the proxy is named by its host and
// port, without its credentials.
void TestHttpProxy::namesTheProxyByHostAndPort_data()
{
    QTest::addColumn<QByteArray>("proxy");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("credentials");
    QTest::newRow("host and port") << QByteArray("127.0.0.1:3128") << "127.0.0.1:3128" << false;
    QTest::newRow("a scheme and a path") << QByteArray("http://proxy.example:3128/") << "proxy.example:3128" << false;
    QTest::newRow("credentials") << QByteArray("http://loom:dr%40w@proxy.example:3128") << "proxy.example:3128"
                                 << true;
    QTest::newRow("a blank in the password") << QByteArray("http://someone:se cret@127.0.0.1:18732")
                                             << "127.0.0.1:18732" << true;
    QTest::newRow("an unencoded @ and / in the password")
        << QByteArray("http://someone:se@c/ret@127.0.0.1:18732") << "127.0.0.1:18732" << true;
    QTest::newRow("no scheme, credentials") << QByteArray("someone:secret@127.0.0.1:18732") << "127.0.0.1:18732"
                                            << true;
    QTest::newRow("an IPv6 address") << QByteArray("socks5h://a:b@[::1]:1080") << "[::1]:1080" << true;
    QTest::newRow("no port") << QByteArray("http://proxy.example") << "proxy.example" << false;
}

void TestHttpProxy::namesTheProxyByHostAndPort()
{
    QFETCH(QByteArray, proxy);
    QFETCH(QString, name);
    QFETCH(bool, credentials);
    QCOMPARE(HttpProxy::name(proxy), name);
    QCOMPARE(HttpProxy::hasCredentials(proxy), credentials);
}

// An address curl would not take, or one with an "@" after its host and
// port, does not read; a message quotes it with "…" in place of everything
// up to its last "@".
void TestHttpProxy::readsTheAddressAsCurlDoes_data()
{
    QTest::addColumn<QByteArray>("proxy");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("shown");
    QTest::newRow("host and port") << QByteArray("127.0.0.1:3128") << true << "http://127.0.0.1:3128";
    QTest::newRow("credentials") << QByteArray("socks5h://a:b@[::1]:1080") << true << "socks5h://\u2026@[::1]:1080";
    QTest::newRow("credentials beyond ASCII") << QByteArray("http://s\xc3\xa9:p\xe2\x82\xac@host:1") << true
                                              << "http://\u2026@host:1";
    QTest::newRow("no scheme") << QByteArray("someone:secret@host:3128") << true << "http://\u2026@host:3128";
    QTest::newRow("an @ in the password") << QByteArray("http://someone:dr@wQz7Vy9@127.0.0.1:9") << false
                                          << "http://\u2026@127.0.0.1:9";
    QTest::newRow("a blank in the password") << QByteArray("http://someone:se cret@127.0.0.1:9") << false
                                             << "http://\u2026@127.0.0.1:9";
    QTest::newRow("an @ after the port") << QByteArray("http://someone:12/x@host:3128") << false
                                         << "http://\u2026@host:3128";
    QTest::newRow("an @ in the fragment") << QByteArray("http://someone:12#x@host:3128") << false
                                          << "http://\u2026@host:3128";
    QTest::newRow("no host") << QByteArray("http://") << false << "http://";
    QTest::newRow("credentials, no host") << QByteArray("http://someone:secret@") << false << "http://\u2026@";
    QTest::newRow("a host that does not read") << QByteArray("http://:p\xc3\xa9@[aaaa") << false << "http://\u2026@[aaaa";
}

void TestHttpProxy::readsTheAddressAsCurlDoes()
{
    QFETCH(QByteArray, proxy);
    QFETCH(bool, reads);
    QFETCH(QString, shown);
    QCOMPARE(HttpProxy::reads(proxy), reads);
    QCOMPARE(HttpProxy::shownAddress(proxy), shown);
}

QTEST_GUILESS_MAIN(TestHttpProxy)
#include "tst_httpproxy.moc"
