#ifndef SUPPORT_XSERVER_H
#define SUPPORT_XSERVER_H

// Real drags, the start of the program on X and the desktop's scale need a
// window system that runs them: the offscreen platform does not. A test that
// needs one starts an X server of its own here, and every test that does so
// starts it through XServer, so that two suites running at once, eight tests
// each, never meet on one server:
//
// - The server chooses its display itself (Xvfb -displayfd): the first
//   number whose socket it can bind, which no other server then has. A
//   number chosen beforehand from the lock files, as xvfb-run -a chooses it,
//   can be taken meanwhile; after ten such losses xvfb-run runs its command
//   anyway, on a display that has no server of its own.
// - It accepts only the cookie of an authority file of its own, written
//   before it starts.
// - It never resets. A bare server resets when its last client leaves, and
//   refuses whoever connects meanwhile: the program connects to read the
//   desktop's resources, leaves, and connects again at once for its window,
//   which then "could not connect to display".
// - The object returns once the server accepts clients (it writes its
//   number only then), and ends it and waits for it when it goes; the
//   server also ends should the test process die. A server that failed to
//   start leaves nothing running. One thread makes, uses and ends it.
//
//     XServer server;
//     QVERIFY2(server.isRunning(), qPrintable(server.error()));
//     child.setProcessEnvironment(server.environment());

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class XServer
{
public:
    // Starts Xvfb with `arguments` (its screen, its resolution) besides its
    // own, with one screen of 1280 x 1024 at 24 bits when they name none;
    // returns once it accepts clients or has failed, within
    // childWaitMilliseconds.
    explicit XServer(const QStringList &arguments = QStringList());
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Whether Xvfb is there to start at all; a test skips without it.
    static bool isInstalled();

    bool isRunning() const;
    // Why the server is not running: what failed, and what the server said.
    QString error() const { return m_error; }
    // ":<number>", once running.
    QString display() const { return m_display; }
    // `base` with DISPLAY and XAUTHORITY naming this server and its cookie,
    // no session bus, and under the address sanitizer the full unwinder
    // that the leaks of the GL drivers loaded on X need to meet their
    // suppressions.
    QProcessEnvironment environment(
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

private:
    bool start(const QStringList &arguments);

    QTemporaryDir m_folder; // the authority file
    std::unique_ptr<QProcess> m_server;
    QString m_display;
    QString m_error;
};

struct XServerRun
{
    bool skipped = false; // no Xvfb
    bool passed = false;
    QString output;
};

inline bool onXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Runs the test function of this program again, as a child of its own on
// the xcb platform of a server of its own; it passed when the child ended
// well and Qt Test reported it passed.
XServerRun runUnderXServer(const QString &testClass, const QString &function);

#endif // SUPPORT_XSERVER_H
