// The X server a test starts for itself (support/xserver.h): it takes the
// next client at once after one left, takes only its own cookie, has a
// display no other live server has, and is gone with the object.
#include "support/xserver.h"

#include <QLibrary>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Connections made through libxcb, loaded at run time as the program's own
// X calls are: the test program links no X library.
class XcbConnections
{
public:
    XcbConnections()
        : m_library(QStringLiteral("xcb"), 1),
          m_connect(reinterpret_cast<Connect>(m_library.resolve("xcb_connect"))),
          m_hasError(reinterpret_cast<HasError>(m_library.resolve("xcb_connection_has_error"))),
          m_disconnect(reinterpret_cast<Disconnect>(m_library.resolve("xcb_disconnect")))
    {
    }

    bool isValid() const { return m_connect && m_hasError && m_disconnect; }

    // Whether a client with the cookies of `authority` gets through to
    // `display`; 0 when it did, else xcb's error.
    int connect(const QString &display, const QString &authority)
    {
        qputenv("XAUTHORITY", QFile::encodeName(authority));
        void *connection = m_connect(display.toLocal8Bit().constData(), nullptr);
        const int error = m_hasError(connection);
        m_disconnect(connection);
        return error;
    }

private:
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    QLibrary m_library;
    Connect m_connect;
    HasError m_hasError;
    Disconnect m_disconnect;
};

QString authorityOf(const XServer &server)
{
    return server.environment(QProcessEnvironment()).value(QStringLiteral("XAUTHORITY"));
}

} // namespace

class TestXServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void takesTheNextClientAtOnce();
    void serversAtOnceHaveDisplaysAndCookiesOfTheirOwn();
    void failsWithWhatTheServerSaid();

private:
    std::unique_ptr<XcbConnections> m_xcb;
};

void TestXServer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (!XServer::isInstalled())
        QSKIP("no Xvfb");
    m_xcb = std::make_unique<XcbConnections>();
    if (!m_xcb->isValid())
        QSKIP("no libxcb");
}

// A bare server resets when its last client leaves and drops whoever
// connects meanwhile: the program, connecting twice at its start, then
// could not connect to its display. One connection after another, as
// quickly as they come, each gets through.
void TestXServer::takesTheNextClientAtOnce()
{
    const XServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    for (int i = 0; i < 300; ++i) {
        const int error = m_xcb->connect(server.display(), authorityOf(server));
        QVERIFY2(error == 0, qPrintable(QStringLiteral("connection %1 of 300: xcb error %2").arg(i).arg(error)));
    }
}

// A client that came to another server than its own is refused there
// rather than drawing on a stranger's screen; a server gone takes no one.
void TestXServer::serversAtOnceHaveDisplaysAndCookiesOfTheirOwn()
{
    std::vector<std::unique_ptr<XServer>> servers;
    QStringList displays;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(std::make_unique<XServer>());
        QVERIFY2(servers.back()->isRunning(), qPrintable(servers.back()->error()));
        QVERIFY(!displays.contains(servers.back()->display()));
        displays.append(servers.back()->display());
    }
    for (size_t i = 0; i < servers.size(); ++i) {
        const XServer &other = *servers.at((i + 1) % servers.size());
        QCOMPARE(m_xcb->connect(servers.at(i)->display(), authorityOf(*servers.at(i))), 0);
        QVERIFY(m_xcb->connect(servers.at(i)->display(), authorityOf(other)) != 0);
        QVERIFY(m_xcb->connect(servers.at(i)->display(), QStringLiteral("/dev/null")) != 0);
    }
    // Its cookie kept, as a client gone astray would hold it.
    QTemporaryDir kept;
    const QString cookie = kept.filePath(QStringLiteral("Xauthority"));
    QVERIFY(QFile::copy(authorityOf(*servers.front()), cookie));
    const QString display = servers.front()->display();
    QCOMPARE(m_xcb->connect(display, cookie), 0);
    servers.erase(servers.begin());
    QVERIFY(m_xcb->connect(display, cookie) != 0);
}

// Arguments the server refuses end it at once, and the test learns why.
void TestXServer::failsWithWhatTheServerSaid()
{
    const XServer server({QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("not-a-size")});
    QVERIFY(!server.isRunning());
    QVERIFY(server.display().isEmpty());
    QVERIFY2(server.error().contains(QStringLiteral("Xvfb did not start (it ended)")), qPrintable(server.error()));
    QVERIFY2(server.error().contains(QStringLiteral("not-a-size")), qPrintable(server.error()));
}

QTEST_GUILESS_MAIN(TestXServer)
#include "tst_xserver.moc"
