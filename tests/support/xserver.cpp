#include "support/xserver.h"

#include "support/childwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <X11/Xauth.h>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Xvfb, ended by the kernel should the process that started it die first
// (a crash, a test that ctest ends at its timeout) rather than left behind
// holding its display.
class ServerProcess : public QProcess
{
public:
    ServerProcess() : m_parent(::getpid()) {}

protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != m_parent) // died before the line above
            ::_exit(1);
    }

private:
    const pid_t m_parent;
};

// One entry for any display of any host (no number, FamilyWild): the
// server's number is known only once it runs; the server itself takes every
// cookie of its file, whatever display an entry names.
bool writeAuthority(const QString &path, QByteArray cookie)
{
    QByteArray name("MIT-MAGIC-COOKIE-1");
    char none[] = "";
    Xauth entry;
    entry.family = FamilyWild;
    entry.address_length = 0;
    entry.address = none;
    entry.number_length = 0;
    entry.number = none;
    entry.name_length = static_cast<unsigned short>(name.size());
    entry.name = name.data();
    entry.data_length = static_cast<unsigned short>(cookie.size());
    entry.data = cookie.data();
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    const bool written = XauWriteAuth(file, &entry) == 1;
    return std::fclose(file) == 0 && written;
}

QByteArray newCookie()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words);
}

} // namespace

XServer::XServer(const QStringList &arguments)
{
    if (!start(arguments) && m_server) {
        m_server->kill();
        m_server->waitForFinished(childWaitMilliseconds);
    }
}

XServer::~XServer()
{
    if (!m_server || m_server->state() == QProcess::NotRunning)
        return;
    // Ended by a signal it handles, the server takes its socket with it.
    m_server->terminate();
    if (!m_server->waitForFinished(10000)) {
        m_server->kill();
        m_server->waitForFinished(childWaitMilliseconds);
    }
}

bool XServer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool XServer::isRunning() const
{
    return !m_display.isEmpty() && m_server && m_server->state() == QProcess::Running;
}

QProcessEnvironment XServer::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), m_display);
    base.insert(QStringLiteral("XAUTHORITY"), m_folder.filePath(QStringLiteral("Xauthority")));
    // A bus that is not there. Named none, a client on X starts a session
    // bus of its own (dbus-launch --autolaunch), which outlives it until the
    // server ends and writes its address into the user's real home.
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                QStringLiteral("unix:path=") + m_folder.filePath(QStringLiteral("no-bus")));
    // On X the GL drivers are loaded, leak their start-up allocations and
    // are unloaded before the leak check: the fast unwinder's stacks end in
    // the unloaded driver, and only the full one reaches a library the
    // suppressions name.
    const QString sanitizer = base.value(QStringLiteral("ASAN_OPTIONS"));
    if (!sanitizer.isEmpty() && !sanitizer.contains(QStringLiteral("fast_unwind_on_malloc")))
        base.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer + QStringLiteral(":fast_unwind_on_malloc=0"));
    return base;
}

bool XServer::start(const QStringList &arguments)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("no Xvfb");
        return false;
    }
    const QString authority = m_folder.filePath(QStringLiteral("Xauthority"));
    if (!m_folder.isValid() || !writeAuthority(authority, newCookie())) {
        m_error = QStringLiteral("cannot write the authority file %1").arg(authority);
        return false;
    }
    // What the server says goes to a file: a pipe that nobody reads while
    // the test waits for its child would stop the server once full.
    const QString log = m_folder.filePath(QStringLiteral("Xvfb.log"));
    m_server = std::make_unique<ServerProcess>();
    m_server->setStandardErrorFile(log);
    // Its number goes to the standard output once it accepts clients.
    m_server->start(xvfb, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"),
                                      authority, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                      QStringLiteral("-noreset")}
                              + (arguments.isEmpty() ? QStringList{QStringLiteral("-screen"), QStringLiteral("0"),
                                                                   QStringLiteral("1280x1024x24")}
                                                     : arguments));
    QElapsedTimer clock;
    clock.start();
    bool ready = m_server->waitForStarted(childWaitMilliseconds);
    while (ready && !m_server->canReadLine()) {
        ready = m_server->state() == QProcess::Running && clock.elapsed() < childWaitMilliseconds;
        m_server->waitForReadyRead(100);
    }
    bool number = false;
    const int display = ready ? m_server->readLine().trimmed().toInt(&number) : -1;
    if (!number || display < 0) {
        QFile said(log);
        said.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("Xvfb did not start (%1): %2")
                      .arg(m_server->state() == QProcess::Running ? QStringLiteral("no display number in time")
                                                                  : QStringLiteral("it ended"),
                           QString::fromLocal8Bit(said.readAll()));
        return false;
    }
    m_display = QStringLiteral(":%1").arg(display);
    return true;
}

XServerRun runUnderXServer(const QString &testClass, const QString &function)
{
    XServerRun run;
    if (!XServer::isInstalled()) {
        run.skipped = true;
        return run;
    }
    const XServer server;
    if (!server.isRunning()) {
        run.output = server.error();
        return run;
    }
    QProcess child;
    QProcessEnvironment environment = server.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    const bool finished = child.waitForFinished(childWaitMilliseconds);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && run.output.contains(QStringLiteral("PASS   : %1::%2()").arg(testClass, function));
    return run;
}
