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
    const HttpProxy::Choice chosen = HttpProxy::forAddress(QUrl(address));
    QCOMPARE(chosen.address, proxied ? proxy : QByteArray());
    const QByteArray variable = address.startsWith("https") ? "https_proxy" : "http_proxy";
    QCOMPARE(chosen.variable, proxied ? variable : QByteArray());
}

// The proxy is named by the host and port curl reads, without its
// credentials; one with credentials that does not read by what follows its
// last "@", as curl may find a host in its credentials.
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
    // Where a reader would find a scheme and nothing else: curl finds the
    // host after it.
    QTest::newRow("a scheme and one slash") << QByteArray("http:/127.0.0.1:3128") << "127.0.0.1:3128" << false;
    QTest::newRow("a scheme beginning with a digit") << QByteArray("1http://127.0.0.1:3128") << "127.0.0.1:3128"
                                                     << false;
    QTest::newRow("a host named as a scheme") << QByteArray("http:8080") << "http:8080" << false;
}

void TestHttpProxy::namesTheProxyByHostAndPort()
{
    QFETCH(QByteArray, proxy);
    QFETCH(QString, name);
    QFETCH(bool, credentials);
    QCOMPARE(HttpProxy::name(proxy), name);
    QCOMPARE(HttpProxy::hasCredentials(proxy), credentials);
}

// An address reads only as "scheme://[user@]host[:port]" or as a host and a
// port alone, when curl takes it, its user information decodes to no
// control character and no "@" follows its host and port.
void TestHttpProxy::readsTheAddressAsCurlDoes_data()
{
    QTest::addColumn<QByteArray>("proxy");
    QTest::addColumn<bool>("reads");
    QTest::newRow("host and port") << QByteArray("127.0.0.1:3128") << true;
    QTest::newRow("host, port and a slash") << QByteArray("proxy.example:3128/") << true;
    QTest::newRow("credentials") << QByteArray("socks5h://a:b@[::1]:1080") << true;
    QTest::newRow("credentials beyond ASCII") << QByteArray("http://s\xc3\xa9:p\xe2\x82\xac@host:1") << true;
    QTest::newRow("an escape that decodes") << QByteArray("http://someone:dr%40w%7E@host:1") << true;
    QTest::newRow("no scheme, credentials") << QByteArray("someone:secret@host:3128") << false;
    QTest::newRow("an @ in the password") << QByteArray("http://someone:dr@wQz7Vy9@127.0.0.1:9") << false;
    QTest::newRow("a blank in the password") << QByteArray("http://someone:se cret@127.0.0.1:9") << false;
    QTest::newRow("an @ after the port") << QByteArray("http://someone:12/x@host:3128") << false;
    QTest::newRow("an @ in the fragment") << QByteArray("http://someone:12#x@host:3128") << false;
    QTest::newRow("no host") << QByteArray("http://") << false;
    QTest::newRow("credentials, no host") << QByteArray("http://someone:secret@") << false;
    QTest::newRow("a host that does not read") << QByteArray("http://:p\xc3\xa9@[aaaa") << false;
    QTest::newRow("a scheme and one slash") << QByteArray("http:/127.0.0.1:3128") << false;
    QTest::newRow("a scheme and no slash, credentials") << QByteArray("http:a:b@127.0.0.1:3128") << false;
    QTest::newRow("a misspelt scheme and one slash") << QByteArray("htp:/a:b@host") << false;
    QTest::newRow("a scheme beginning with a digit") << QByteArray("1http://a:b@127.0.0.1:3128") << false;
    QTest::newRow("two slashes and no scheme") << QByteArray("//a:b@127.0.0.1:3128") << false;
    QTest::newRow("NUL in the password") << QByteArray("http://user:S3C%00RETpw@127.0.0.1:9") << false;
    QTest::newRow("a line break in the user name") << QByteArray("http://us%0aer:pw@127.0.0.1:9") << false;
    QTest::newRow("DEL in the password") << QByteArray("http://user:pw%7F@127.0.0.1:9") << false;
}

void TestHttpProxy::readsTheAddressAsCurlDoes()
{
    QFETCH(QByteArray, proxy);
    QFETCH(bool, reads);
    QCOMPARE(HttpProxy::reads(proxy), reads);
}

QTEST_GUILESS_MAIN(TestHttpProxy)
#include "tst_httpproxy.moc"
