// The update in process, against the fake web service: what it accepts as
// the new program, how it swaps the files, what a run stopped at each step
// leaves, and what the window shows.
#include "servedprogram.h"
#include "app/instancelock.h"
#include "support/downloadcases.h"
#include "support/fakeservice.h"
#include "support/proxyenvironment.h"
#include "updatefixture.h"

#include "updater/mainwidget.h"
#include "updater/processumask.h"
#include "updater/programupdate.h"
#include "support/filesizelimit.h"
#include "support/fulldisks.h"
#include "support/pathkinds.h"
#include "support/peakmemory.h"
#include "support/secretaddresses.h"
#include "support/stalelock.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <csignal>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Every umask() call of this process comes here, the updater's included,
// and is counted before it does what the C library's would.
namespace {
std::atomic<int> umaskCalls{0};
}

extern "C" mode_t umask(mode_t mask)
{
    ++umaskCalls;
    return mode_t(::syscall(SYS_umask, mask));
}

using namespace updatefixture;

namespace {

using Result = ProgramUpdate::Result;
using Step = ProgramUpdate::Step;

const QString downloadPath = QStringLiteral("/files/Loomdraw");
const QString closeText = QStringLiteral("Close Loomdraw to finish the update");

// Child run: an update of the folder in killFolderVariable from the address
// in killUrlVariable, killed (SIGKILL, no clean-up of any kind) when it
// reaches the step numbered in killAtVariable.
const char *const killAtVariable = "LOOMDRAW_TEST_KILL_AT";
const char *const killFolderVariable = "LOOMDRAW_TEST_KILL_FOLDER";
const char *const killUrlVariable = "LOOMDRAW_TEST_KILL_URL";
// The child's exit code when the run got past the step.
const int notKilled = 3;

int killedUpdate(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ProgramUpdate update(qEnvironmentVariable(killFolderVariable), qEnvironmentVariable(killUrlVariable));
    const int killAt = qEnvironmentVariableIntValue(killAtVariable);
    update.setStepHook([killAt](Step reached) {
        if (int(reached) == killAt)
            std::raise(SIGKILL);
    });
    update.run();
    return notKilled;
}

QJsonObject downloadRoute(const QJsonObject &answer)
{
    return QJsonObject{{downloadPath, answer}};
}

QFileDevice::Permissions permissionsOf(mode_t mode)
{
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permission> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
        {S_IXUSR, QFileDevice::ExeOwner},  {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup}, {S_IXGRP, QFileDevice::ExeGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther},
        {S_IXOTH, QFileDevice::ExeOther}};
    for (const auto &bit : bits) {
        if (mode & bit.first)
            permissions |= bit.second;
    }
    return permissions;
}

// The program files of the folder, in name order, each as "name=version":
// "older" (the backup before the update), "old" (the program before it),
// "new" (the served one); anything else is "?".
QString programFilesIn(const ProgramFolder &folder)
{
    QStringList files;
    for (const QString &name : QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!name.startsWith(QLatin1String(ProgramFiles::program)) || name == QLatin1String(ProgramFiles::updateLock))
            continue;
        const QByteArray bytes = folder.read(name);
        const char *version = bytes == olderProgram ? "older"
            : bytes == testProgram()                ? "old"
            : bytes == servedProgram()              ? "new"
                                                    : "?";
        files.append(name + QLatin1Char('=') + QLatin1String(version));
    }
    return files.join(QLatin1Char(' '));
}

// What the process logs (qWarning and the like) while it lives, passed on
// to the handler before it too.
class LogRecorder
{
public:
    LogRecorder() { s_previous = qInstallMessageHandler(&LogRecorder::record); }
    ~LogRecorder() { qInstallMessageHandler(s_previous); }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    static QStringList lines;

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        lines.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static QtMessageHandler s_previous;
};
QStringList LogRecorder::lines;
QtMessageHandler LogRecorder::s_previous = nullptr;

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// Sets the process's umask for one test.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_saved(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_saved); }
    UmaskScope(const UmaskScope &) = delete;
    UmaskScope &operator=(const UmaskScope &) = delete;

private:
    mode_t m_saved;
};

} // namespace

class TestProgramUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installsTheServedProgram_data();
    void installsTheServedProgram();
    void readsTheUmaskWithoutSettingIt_data();
    void readsTheUmaskWithoutSettingIt();
    void firstInstallMakesNoBackup();
    void refusesWhatIsNotTheWholeProgram_data();
    void refusesWhatIsNotTheWholeProgram();
    void downloadHasADeadline_data();
    void downloadHasADeadline();
    void aTricklingHeadEndsAtTheDeadline();
    void downloadsWhatServersAndProxiesSend_data();
    void downloadsWhatServersAndProxiesSend();
    void writeCutShortOnDiskIsNotInstalled_data();
    void writeCutShortOnDiskIsNotInstalled();
    void downloadTakesLittleMemoryWhateverItsEnd_data();
    void downloadTakesLittleMemoryWhateverItsEnd();
    void backupInTheWayKeepsTheProgram();
    void programThatFailsItsCheckIsNotInstalled_data();
    void programThatFailsItsCheckIsNotInstalled();
    void newProgramThatCannotStartIsTakenBack();
    void failedUpdateStartsTheOldProgramAgain_data();
    void failedUpdateStartsTheOldProgramAgain();
    void killedInstallIsFinishedByTheNextRun_data();
    void killedInstallIsFinishedByTheNextRun();
    void oldProgramThatStaysIsAskedToClose_data();
    void oldProgramThatStaysIsAskedToClose();
    void noServiceSendsNothing();
    void windowShowsTheFailure_data();
    void windowShowsTheFailure();
    void windowShowsNoCredentials_data();
    void windowShowsNoCredentials();
    void refusesWhatIsNoFileOfTheUpdaters_data();
    void refusesWhatIsNoFileOfTheUpdaters();
    void instanceLockThatIsNoFileHoldsNoUpdate_data();
    void instanceLockThatIsNoFileHoldsNoUpdate();
    void lockThatCannotBeMadeIsNamedWithTheReason_data();
    void lockThatCannotBeMadeIsNamedWithTheReason();

private:
    // The update of the test's folder from the base given, or else from the
    // test's own service.
    ProgramUpdate update(const QString &base = QString()) const;
    bool serve(const QJsonObject &answer);
    // The served program with a check mark at its end, as a file to serve.
    QString servedWithMark(const char *mark) const;
    QString servedFile() const { return m_files.filePath("served"); }
    // The served program grown to largeSize bytes; empty when it cannot be
    // written.
    QString largeServedFile();
    static constexpr qint64 largeSize = 48 * 1024 * 1024;
    bool startOldProgram(QProcess &program);

    QTemporaryDir m_files;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<QProcess> m_oldProgram;
};

void TestProgramUpdate::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ProxyEnvironment::clear();
    QVERIFY(m_files.isValid());
    QVERIFY(!testProgram().isEmpty());
    QFile served(servedFile());
    QVERIFY(served.open(QIODevice::WriteOnly));
    QCOMPARE(served.write(servedProgram()), qint64(servedProgram().size()));
    for (const char *mark : {servedprogram::crashInCheck, servedprogram::hangInCheck,
                             servedprogram::passEveryCheck}) {
        QFile file(servedWithMark(mark));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(testProgram() + mark) > 0);
    }
}

void TestProgramUpdate::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->isValid());
    // The locks and the programs the updates start stay in the test's folder.
    qputenv("XDG_RUNTIME_DIR", m_folder->runtime().toLocal8Bit());
    m_service = std::make_unique<FakeService>();
    m_oldProgram = std::make_unique<QProcess>();
}

void TestProgramUpdate::cleanup()
{
    if (m_oldProgram->state() != QProcess::NotRunning) {
        m_oldProgram->kill();
        m_oldProgram->waitForFinished(boundMs);
    }
}

ProgramUpdate TestProgramUpdate::update(const QString &base) const
{
    ProgramUpdate update(m_folder->folder(), (base.isEmpty() ? m_service->baseUrl() : base) + downloadPath);
    update.setInstanceWait(boundMs);
    // A check that must end does within the bound, however busy the machine
    // (the served program starts under the sanitizers); only a check that
    // must hang is given a short time-out.
    update.setCheckTimeout(boundMs);
    HttpDownloadLimits limits = update.downloadLimits();
    limits.idleTimeoutMs = 2000;
    update.setDownloadLimits(limits);
    return update;
}

bool TestProgramUpdate::serve(const QJsonObject &answer)
{
    return m_service->start(downloadRoute(answer));
}

QString TestProgramUpdate::servedWithMark(const char *mark) const
{
    return m_files.filePath(QStringLiteral("served") + QString::fromLatin1(mark).simplified().remove(' '));
}

QString TestProgramUpdate::largeServedFile()
{
    const QString path = m_files.filePath("large");
    if (QFileInfo(path).size() == largeSize)
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(servedProgram()) != servedProgram().size())
        return QString();
    const QByteArray padding(1024 * 1024, 'L');
    while (file.size() < largeSize) {
        const qint64 piece = qMin<qint64>(padding.size(), largeSize - file.size());
        if (file.write(padding.constData(), piece) != piece)
            return QString();
    }
    return path;
}

bool TestProgramUpdate::startOldProgram(QProcess &program)
{
    program.setProcessEnvironment(m_folder->environment(m_service->baseUrl()));
    program.start(m_folder->program(), {"--hold-lock", QString::number(boundMs)});
    return program.waitForStarted(boundMs) && m_folder->waitFor("holding");
}

// The new program is made executable whatever the old one's permissions
// were: 0755 less the umask.
void TestProgramUpdate::installsTheServedProgram_data()
{
    QTest::addColumn<int>("oldPermissions");
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("leftover");
    const int ownerOnly = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const int notExecutable = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QTest::newRow("rwxr-xr-x") << int(programPermissions) << 022 << false;
    QTest::newRow("rwx------, a leftover new file") << ownerOnly << 022 << true;
    QTest::newRow("rw-r--r--: not executable") << notExecutable << 022 << false;
    QTest::newRow("rw-r--r--, umask 027") << notExecutable << 027 << false;
    QTest::newRow("rwxr-xr-x, umask 077") << int(programPermissions) << 077 << false;
}

void TestProgramUpdate::installsTheServedProgram()
{
    QFETCH(int, oldPermissions);
    QFETCH(int, umask);
    QFETCH(bool, leftover);
    const QFileDevice::Permissions permissions(oldPermissions);
    QVERIFY(m_folder->write(ProgramFiles::program, oldProgram, permissions));
    QVERIFY(m_folder->write(ProgramFiles::programBackup, olderProgram));
    if (leftover)
        QVERIFY(m_folder->write(ProgramFiles::newProgram, "\x7f" "ELF left by an earlier run"));
    QVERIFY(serve(fakeanswer::file(servedFile())));

    const UmaskScope mask{mode_t(umask)};
    ProgramUpdate run = update();
    umaskCalls = 0;
    QCOMPARE(run.run(), Result::Installed);
    // Read, never set, not even for a moment.
    QCOMPARE(umaskCalls.load(), 0);
    QVERIFY2(run.failure().isEmpty(), qPrintable(run.failure()));
    QCOMPARE(m_folder->read(ProgramFiles::program), servedProgram());
    QCOMPARE(modeBits(QFile::permissions(m_folder->program())), permissionsOf(0755 & ~mode_t(umask)));
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), oldProgram);
    QCOMPARE(modeBits(QFile::permissions(m_folder->backup())), permissions);
    QVERIFY(m_folder->waitFor("started"));
    QCOMPARE(readFile(m_folder->startedMarker()), QByteArray("Loomdraw\n"));
    QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"Loomdraw", "Loomdraw_bak", "started"}));

    const QList<QJsonObject> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(requests.first().value("path").toString(), downloadPath);
    QCOMPARE(requests.first().value("headers").toObject().value("Accept-Encoding").toString(),
             QStringLiteral("identity"));
}

// Where the status file tells no umask, a child process reads its own:
// the same, and this process's is left as it was.
void TestProgramUpdate::readsTheUmaskWithoutSettingIt_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("read");
    QTest::newRow("the status file's line") << QByteArray("Name:\tx\nUmask:\t0027\nState:\tR\n") << 022 << 027;
    QTest::newRow("no such line: a child's") << QByteArray("Name:\tx\nState:\tR\n") << 027 << 027;
    QTest::newRow("a line that does not read: a child's") << QByteArray("Umask:\t0999\n") << 077 << 077;
    QTest::newRow("no status file: a child's") << QByteArray() << 002 << 002;
}

void TestProgramUpdate::readsTheUmaskWithoutSettingIt()
{
    QFETCH(QByteArray, status);
    QFETCH(int, umask);
    QFETCH(int, read);
    const QString path = m_files.filePath(QStringLiteral("status"));
    QFile::remove(path);
    if (!status.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(status) == status.size());
    }
    const UmaskScope mask{mode_t(umask)};
    umaskCalls = 0;
    QCOMPARE(int(processUmask(path)), read);
    QCOMPARE(int(processUmask()), umask);
    QCOMPARE(umaskCalls.load(), 0);
}

void TestProgramUpdate::firstInstallMakesNoBackup()
{
    QVERIFY(serve(fakeanswer::file(servedFile())));
    ProgramUpdate run = update();
    QCOMPARE(run.run(), Result::Installed);
    QCOMPARE(m_folder->read(ProgramFiles::program), servedProgram());
    QVERIFY(QFileInfo(m_folder->program()).isExecutable());
    QVERIFY(!m_folder->exists(ProgramFiles::programBackup));
    QVERIFY(m_folder->waitFor("started"));
}

void TestProgramUpdate::refusesWhatIsNotTheWholeProgram_data()
{
    using namespace fakeanswer;
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("leftover");
    const QString served = servedFile();
    QTest::newRow("404") << text("not here", 404) << false;
    QTest::newRow("500") << text("broken", 500) << false;
    QTest::newRow("HTML with 200") << html() << false;
    QTest::newRow("302 with the program as its body") << [&] {
        QJsonObject answer = file(served);
        answer.insert("status", 302);
        answer.insert("headers", QJsonObject{{"Location", "/elsewhere"}});
        return answer;
    }() << false;
    QTest::newRow("302 with a body") << redirect("moved") << false;
    QTest::newRow("cut short") << fakeanswer::cutShort(served, 1000) << false;
    QTest::newRow("cut short, a leftover new file") << fakeanswer::cutShort(served, 1000) << true;
    // Cut at half in the ways the network layer may take for a whole reply.
    QTest::newRow("gzip with a length, cut at half") << cutAtHalf(gzipped(file(served))) << false;
    QTest::newRow("gzip without a length, cut at half")
        << cutAtHalf(withoutLength(gzipped(file(served)))) << false;
    QTest::newRow("HTTP/1.0 without a length, cut at half")
        << cutAtHalf(http10(withoutLength(file(served)))) << false;
    QTest::newRow("chunked without its last chunk") << cutAtHalf(chunked(file(served))) << false;
    // Whole, perhaps, but nothing tells.
    QTest::newRow("HTTP/1.0 without a length, whole") << http10(withoutLength(file(served))) << false;
    QTest::newRow("gzip with a length, whole") << gzipped(file(served)) << false;
    QTest::newRow("two lengths, the first the program's")
        << withLengths(file(served), {QString::number(servedProgram().size()), "1000"}) << false;
    QTest::newRow("empty 200") << text(QString()) << false;
    QTest::newRow("empty 200, a leftover new file") << text(QString()) << true;
    QTest::newRow("a Windows program") << text("MZ\x90") << false;
    QTest::newRow("no answer") << silent() << false;
}

void TestProgramUpdate::refusesWhatIsNotTheWholeProgram()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, leftover);
    QVERIFY(m_folder->installOldPrograms());
    if (leftover)
        QVERIFY(m_folder->write(ProgramFiles::newProgram, servedProgram()));
    QVERIFY(serve(answer));

    ProgramUpdate run = update();
    QCOMPARE(run.run(), Result::DownloadFailed);
    QVERIFY(!run.failure().isEmpty());
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
    QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"Loomdraw", "Loomdraw_bak"}));
    QCOMPARE(m_service->requests().size(), 1);
}

// The idle time-out restarts with every piece, so only the deadline ends a
// download that keeps trickling; it grows with the announced length. Both
// rows send ten pieces well inside the idle time-out.
void TestProgramUpdate::downloadHasADeadline_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("secondsPerLength");
    QTest::addColumn<bool>("installed");
    QTest::newRow("steady, within its deadline of 0.5 s + 4 s") << 150 << 4 << true;
    QTest::newRow("trickling past its deadline of 0.5 s + 1 s") << 400 << 1 << false;
}

// Header lines that keep trickling in keep the download from going idle,
// but not past its deadline: the failure says the headers did not end.
void TestProgramUpdate::aTricklingHeadEndsAtTheDeadline()
{
    QVERIFY(m_folder->installOldPrograms());
    QVERIFY(serve(fakeanswer::headTrickled(fakeanswer::file(servedFile()), 100)));
    ProgramUpdate run = update();
    HttpDownloadLimits limits = run.downloadLimits();
    limits.idleTimeoutMs = 500;
    limits.baseDeadlineMs = 1500;
    run.setDownloadLimits(limits);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(run.run(), Result::DownloadFailed);
    QVERIFY2(clock.elapsed() >= 1400 && clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(run.failure().contains("headers did not end within 1500 ms"), qPrintable(run.failure()));
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
}

// The program is downloaded from the servers and through the networks the
// update check reaches: in chunks, after interim replies, with folded
// headers, through forward proxies. What is not a whole program stays
// refused, and the failure says why (the window's tool tip).
void TestProgramUpdate::downloadsWhatServersAndProxiesSend_data()
{
    QTest::addColumn<DownloadCase>("served");
    for (const auto &row : downloadcases::table(servedProgram())) {
        DownloadCase served = row.second;
        served.limits.maxSize = qMin(served.limits.maxSize, ProgramUpdate::maxProgramSize);
        QTest::newRow(row.first) << served;
    }
}

void TestProgramUpdate::downloadsWhatServersAndProxiesSend()
{
    QFETCH(DownloadCase, served);
    QVERIFY(m_folder->write(ProgramFiles::program, testProgram()));
    QVERIFY(m_folder->write(ProgramFiles::programBackup, olderProgram));
    const downloadcases::Stage stage(served);
    QVERIFY(stage.isReady());
    ProgramUpdate run(m_folder->folder(), stage.url(downloadPath));
    run.setInstanceWait(boundMs);
    run.setCheckTimeout(boundMs);
    run.setDownloadLimits(served.limits);

    const Result result = run.run();
    QVERIFY2(stage.proxiedAsExpected(), qPrintable(stage.proxy().requestLines.join(" | ")));
    if (served.body == servedProgram()) {
        QVERIFY2(result == Result::Installed, qPrintable(run.failure()));
        QCOMPARE(m_folder->read(ProgramFiles::program), servedProgram());
        QCOMPARE(m_folder->read(ProgramFiles::programBackup), testProgram());
        QVERIFY(m_folder->waitFor("started"));
        return;
    }
    QCOMPARE(result, Result::DownloadFailed);
    const QString failed = QStringLiteral("The download failed: ");
    if (served.status != 200 && served.status != 0)
        QCOMPARE(run.failure(), QStringLiteral("The server answered %1 instead of the program.").arg(served.status));
    else
        QVERIFY2(run.failure().startsWith(failed) && stage.isFailure(run.failure().mid(failed.size())),
                 qPrintable(run.failure()));
    QCOMPARE(m_folder->read(ProgramFiles::program), testProgram());
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
    QVERIFY(!m_folder->exists(ProgramFiles::newProgram));
    // The old program, ended for the update, runs again.
    QVERIFY(m_folder->waitFor("started"));
}

void TestProgramUpdate::downloadHasADeadline()
{
    QFETCH(int, pauseMs);
    QFETCH(int, secondsPerLength);
    QFETCH(bool, installed);
    QVERIFY(m_folder->installOldPrograms());
    QVERIFY(serve(fakeanswer::trickled(fakeanswer::file(servedFile()), pauseMs)));
    ProgramUpdate run = update();
    HttpDownloadLimits limits = run.downloadLimits();
    limits.idleTimeoutMs = 1000;
    limits.baseDeadlineMs = 500;
    limits.minimumBytesPerSecond = servedProgram().size() / secondsPerLength;
    run.setDownloadLimits(limits);

    QElapsedTimer clock;
    clock.start();
    const Result result = run.run();
    if (installed) {
        QCOMPARE(result, Result::Installed);
        QVERIFY(clock.elapsed() > limits.idleTimeoutMs);
        QCOMPARE(m_folder->read(ProgramFiles::program), servedProgram());
    } else {
        QCOMPARE(result, Result::DownloadFailed);
        QVERIFY2(clock.elapsed() < 10 * pauseMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
        QVERIFY(!m_folder->exists(ProgramFiles::newProgram));
    }
}

// The disk takes none or only part of the download: a limit on the size of
// the files the process may write (which binds root as well), a full disk,
// one that fills up in the middle of the download. Nothing is installed,
// and the failure names the file and the system's reason.
void TestProgramUpdate::writeCutShortOnDiskIsNotInstalled_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file size limit") << "size limit" << qint64(0) << "File too large";
    QTest::newRow("a full disk") << "disk" << qint64(0) << "No space left on device";
    QTest::newRow("a disk that fills up") << "disk" << qint64(testProgram().size() / 2) << "No space left on device";
}

void TestProgramUpdate::writeCutShortOnDiskIsNotInstalled()
{
    QFETCH(QString, obstacle);
    QFETCH(qint64, room);
    QFETCH(QString, reason);
    std::unique_ptr<FullDisks> disks;
    if (obstacle == "disk") {
        disks = std::make_unique<FullDisks>();
        if (!disks->isActive())
            QSKIP("no mount namespace of our own here; the file size limit stands for a full disk");
        QVERIFY(disks->coverWithDisk(m_folder->folder(), servedProgram().size() + 1024 * 1024));
    }
    QVERIFY(m_folder->installOldPrograms());
    QVERIFY(serve(fakeanswer::file(servedFile())));
    ProgramUpdate run = update();
    std::unique_ptr<FileSizeLimit> limit;
    if (obstacle == "size limit") {
        limit = std::make_unique<FileSizeLimit>(4096);
        QVERIFY(limit->isActive());
    } else {
        // The lock goes on the disk too.
        QVERIFY(FullDisks::fill(m_folder->folder(), room + 4096));
    }
    const Result result = run.run();
    limit.reset();

    QCOMPARE(result, Result::DownloadFailed);
    const QString said = "Cannot write " + m_folder->newProgram() + ": " + reason;
    QVERIFY2(run.failure().startsWith(said), qPrintable(run.failure()));
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
    QStringList files = QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden);
    files.removeAll("filler");
    QCOMPARE(files, QStringList({"Loomdraw", "Loomdraw_bak"}));
}

// The body goes to the file as it arrives: the memory a download takes
// stays far below its size, whether it is installed, cut short or refused
// past the size bound; and what failed leaves no file behind.
void TestProgramUpdate::downloadTakesLittleMemoryWhateverItsEnd_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reason");
    QTest::newRow("whole") << "whole" << ProgramUpdate::maxProgramSize << int(Result::Installed) << QString();
    QTest::newRow("cut short") << "cut" << ProgramUpdate::maxProgramSize << int(Result::DownloadFailed)
                               << "ended before all its bytes arrived";
    QTest::newRow("in chunks past the size bound") << "chunked" << largeSize / 2 << int(Result::DownloadFailed)
                                                   << "larger than";
}

void TestProgramUpdate::downloadTakesLittleMemoryWhateverItsEnd()
{
    QFETCH(QString, route);
    QFETCH(qint64, maxSize);
    QFETCH(int, result);
    QFETCH(QString, reason);
    const QString large = largeServedFile();
    QVERIFY(!large.isEmpty());
    QVERIFY(m_folder->installOldPrograms());
    const QJsonObject answer = route == "cut" ? fakeanswer::cutShort(large, int(largeSize * 3 / 4))
        : route == "chunked"                  ? fakeanswer::chunked(fakeanswer::file(large))
                                              : fakeanswer::file(large);
    QVERIFY(serve(answer));
    ProgramUpdate run = update();
    HttpDownloadLimits limits = run.downloadLimits();
    limits.maxSize = maxSize;
    run.setDownloadLimits(limits);

    PeakMemory peak;
    QVERIFY(peak.start());
    QCOMPARE(int(run.run()), result);
    const qint64 growth = peak.growth();
    QVERIFY2(growth < largeSize / 4, qPrintable(QString::number(growth)));
    QVERIFY2(run.failure().contains(reason), qPrintable(run.failure()));
    if (result == int(Result::Installed)) {
        QCOMPARE(fileHash(m_folder->program()), fileHash(large));
        QCOMPARE(m_folder->read(ProgramFiles::programBackup), oldProgram);
        QVERIFY(m_folder->waitFor("started"));
        return;
    }
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
    QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"Loomdraw", "Loomdraw_bak"}));
}

// A backup that cannot be replaced (a folder holding a file) blocks the
// swap; then the old program stays where it is.
void TestProgramUpdate::backupInTheWayKeepsTheProgram()
{
    QVERIFY(m_folder->write(ProgramFiles::program, oldProgram));
    QVERIFY(QDir(m_folder->folder()).mkpath(QStringLiteral("Loomdraw_bak/inside")));
    QVERIFY(serve(fakeanswer::file(servedFile())));

    ProgramUpdate run = update();
    QCOMPARE(run.run(), Result::UpdateFailed);
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
    QVERIFY(QFileInfo(m_folder->path("Loomdraw_bak/inside")).isDir());
    QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"Loomdraw"}));
}

// A download that looks like a program but does not pass its check mode is
// never put in place, and nothing is started.
void TestProgramUpdate::programThatFailsItsCheckIsNotInstalled_data()
{
    QTest::addColumn<QString>("served");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("checkTimeoutMs");
    QTest::newRow("crashes in its check") << servedWithMark(servedprogram::crashInCheck) << "crashed" << boundMs;
    QTest::newRow("hangs past the bound") << servedWithMark(servedprogram::hangInCheck) << "did not end" << 1500;
    QTest::newRow("ends with 0: no check mode") << servedWithMark(servedprogram::passEveryCheck)
                                                << "ended its check with 0 instead of 2" << boundMs;
    QTest::newRow("does not run at all") << QString() << "cannot be started" << boundMs;
}

void TestProgramUpdate::programThatFailsItsCheckIsNotInstalled()
{
    QFETCH(QString, served);
    QFETCH(QString, reason);
    QFETCH(int, checkTimeoutMs);
    QVERIFY(m_folder->write(ProgramFiles::program, testProgram()));
    QVERIFY(m_folder->write(ProgramFiles::programBackup, olderProgram));
    QVERIFY(serve(served.isEmpty() ? fakeanswer::text("\x7f" "ELF, and nothing that runs")
                                   : fakeanswer::file(served)));

    ProgramUpdate run = update();
    run.setCheckTimeout(checkTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(run.run(), Result::UpdateFailed);
    QVERIFY2(run.failure().contains(reason), qPrintable(run.failure()));
    // A check that hangs ends at its time-out, not at the bound.
    if (checkTimeoutMs < boundMs)
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_folder->read(ProgramFiles::program), testProgram());
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
    QVERIFY(m_folder->waitFor("started"));
    QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"Loomdraw", "Loomdraw_bak", "started"}));
}

// The new program passed its check but cannot be started once in place
// (here: it loses its execute bits right then): the old program is put back
// and started, and the backup before it stays.
void TestProgramUpdate::newProgramThatCannotStartIsTakenBack()
{
    QVERIFY(m_folder->write(ProgramFiles::program, testProgram()));
    QVERIFY(m_folder->write(ProgramFiles::programBackup, olderProgram));
    QVERIFY(serve(fakeanswer::file(servedFile())));

    ProgramUpdate run = update();
    const QString program = m_folder->program();
    run.setStepHook([program](Step reached) {
        if (reached == Step::Replaced)
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    QCOMPARE(run.run(), Result::UpdateFailed);
    QVERIFY2(run.failure().contains("previous one is back"), qPrintable(run.failure()));
    QCOMPARE(m_folder->read(ProgramFiles::program), testProgram());
    QVERIFY(QFileInfo(m_folder->program()).isExecutable());
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
    QVERIFY(m_folder->waitFor("started"));
    QCOMPARE(readFile(m_folder->startedMarker()), QByteArray("Loomdraw\n"));
    QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"Loomdraw", "Loomdraw_bak", "started"}));
}

// The old program ended for the update; when the update fails, at any
// stage, it is started again in its place, with the files as they were.
void TestProgramUpdate::failedUpdateStartsTheOldProgramAgain_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("backupInTheWay");
    QTest::addColumn<int>("result");
    QTest::newRow("the download fails") << fakeanswer::text("not here", 404) << false << int(Result::DownloadFailed);
    QTest::newRow("the new program fails its check")
        << fakeanswer::file(servedWithMark(servedprogram::crashInCheck)) << false << int(Result::UpdateFailed);
    QTest::newRow("the backup is in the way") << fakeanswer::file(servedFile()) << true << int(Result::UpdateFailed);
}

void TestProgramUpdate::failedUpdateStartsTheOldProgramAgain()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, backupInTheWay);
    QFETCH(int, result);
    QVERIFY(m_folder->write(ProgramFiles::program, testProgram()));
    if (backupInTheWay)
        QVERIFY(QDir(m_folder->folder()).mkpath(QStringLiteral("Loomdraw_bak/inside")));
    else
        QVERIFY(m_folder->write(ProgramFiles::programBackup, olderProgram));
    QVERIFY(serve(answer));

    ProgramUpdate run = update();
    QCOMPARE(int(run.run()), result);
    QVERIFY(m_folder->waitFor("started"));
    QCOMPARE(readFile(m_folder->startedMarker()), QByteArray("Loomdraw\n"));
    QCOMPARE(m_folder->read(ProgramFiles::program), testProgram());
    QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden),
             backupInTheWay ? QStringList({"Loomdraw", "started"}) : QStringList({"Loomdraw", "Loomdraw_bak", "started"}));
}

// An updater killed at any step leaves a program that runs, and the backup
// before it; the next update finishes what the killed one left, and keeps
// the program before the update as the backup, even where the killed run
// had already put the new program in place. The folder is shown at each
// point as "name=version" for each program file ("older", "old", "new"),
// from the kill through each step of the next run to its end.
void TestProgramUpdate::killedInstallIsFinishedByTheNextRun_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("states");
    const QString kept = "Loomdraw=old Loomdraw_bak=older";
    const QString downloaded = "Loomdraw=old Loomdraw_bak=older Loomdraw_new=new";
    const QString linked = "Loomdraw=old Loomdraw_bak=older Loomdraw_bak_new=old Loomdraw_new=new";
    const QString replaced = "Loomdraw=new Loomdraw_bak=older Loomdraw_bak_new=old";
    const QString done = "Loomdraw=new Loomdraw_bak=old";
    // The run after a kill before the swap does the whole update.
    const QStringList wholeRun = {"Downloaded: " + downloaded, "Checked: " + downloaded,
                                  "BackupLinked: " + linked, "Replaced: " + replaced,
                                  "Started: " + replaced, "end: " + done};
    // After it, only the download is new: the swap is done.
    const QStringList finishingRun = {"Locked: " + replaced, "Downloaded: Loomdraw=new Loomdraw_bak=old Loomdraw_new=new",
                                      "Checked: Loomdraw=new Loomdraw_bak=old Loomdraw_new=new",
                                      "Started: " + done, "end: " + done};
    QTest::newRow("folder locked") << int(Step::Locked) << QStringList{"killed: " + kept, "Locked: " + kept} + wholeRun;
    QTest::newRow("downloaded") << int(Step::Downloaded)
                                << QStringList{"killed: " + downloaded, "Locked: " + downloaded} + wholeRun;
    QTest::newRow("checked") << int(Step::Checked)
                             << QStringList{"killed: " + downloaded, "Locked: " + downloaded} + wholeRun;
    QTest::newRow("old program linked as the backup")
        << int(Step::BackupLinked) << QStringList{"killed: " + linked, "Locked: " + linked} + wholeRun;
    QTest::newRow("new program in place") << int(Step::Replaced) << QStringList{"killed: " + replaced} + finishingRun;
    QTest::newRow("new program started") << int(Step::Started) << QStringList{"killed: " + replaced} + finishingRun;
}

void TestProgramUpdate::killedInstallIsFinishedByTheNextRun()
{
    QFETCH(int, step);
    QFETCH(QStringList, states);
    QVERIFY(m_folder->write(ProgramFiles::program, testProgram()));
    QVERIFY(m_folder->write(ProgramFiles::programBackup, olderProgram));
    QVERIFY(serve(fakeanswer::file(servedFile())));

    QProcess child;
    QProcessEnvironment environment = m_folder->environment(m_service->baseUrl());
    environment.insert(killAtVariable, QString::number(step));
    environment.insert(killFolderVariable, m_folder->folder());
    environment.insert(killUrlVariable, m_service->baseUrl() + downloadPath);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(boundMs));
    QVERIFY2(child.exitStatus() == QProcess::CrashExit,
             qPrintable(QStringLiteral("not killed: exit code %1, %2")
                            .arg(child.exitCode())
                            .arg(QString::fromLocal8Bit(child.readAllStandardError()))));
    QCOMPARE(checkRun(m_folder->program()), ProgramUpdate::checkExitCode);

    QStringList seen{"killed: " + programFilesIn(*m_folder)};
    ProgramUpdate run = update();
    const ProgramFolder &folder = *m_folder;
    run.setStepHook([&seen, &folder](Step reached) {
        static const char *const names[] = {"Locked", "Downloaded", "Checked", "BackupLinked", "Replaced", "Started"};
        seen.append(QLatin1String(names[int(reached)]) + ": " + programFilesIn(folder));
    });
    QCOMPARE(run.run(), Result::Installed);
    seen.append("end: " + programFilesIn(*m_folder));
    QCOMPARE(seen, states);
    QVERIFY(m_folder->waitFor("started"));
}

// The old program keeps its lock past the wait: the window asks to close
// it; Retry swaps only once it has ended, Cancel drops the download.
void TestProgramUpdate::oldProgramThatStaysIsAskedToClose_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Retry after it ended") << false;
    QTest::newRow("Cancel") << true;
}

void TestProgramUpdate::oldProgramThatStaysIsAskedToClose()
{
    QFETCH(bool, cancel);
    QVERIFY(m_folder->write(ProgramFiles::program, testProgram()));
    QVERIFY(m_folder->write(ProgramFiles::programBackup, olderProgram));
    QVERIFY(serve(fakeanswer::file(servedFile())));
    QVERIFY(startOldProgram(*m_oldProgram));

    ProgramUpdate run = update();
    run.setInstanceWait(300);
    run.setRetryWait(300);
    MainWidget window(std::move(run));
    auto *label = window.findChild<QLabel *>("label");
    auto *retry = window.findChild<QPushButton *>("retryButton");
    auto *cancelButton = window.findChild<QPushButton *>("cancelButton");
    QVERIFY(label && retry && cancelButton);
    QVERIFY(!retry->isVisibleTo(&window) && !cancelButton->isVisibleTo(&window));
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), closeText, boundMs);
    QVERIFY(retry->isVisible() && cancelButton->isVisible());
    QCOMPARE(m_folder->read(ProgramFiles::program), testProgram());

    // Still running: Retry changes nothing.
    retry->click();
    QCOMPARE(label->text(), closeText);
    QVERIFY(retry->isVisible() && retry->isEnabled());
    QCOMPARE(m_folder->read(ProgramFiles::program), testProgram());

    if (cancel) {
        cancelButton->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"holding", "Loomdraw", "Loomdraw_bak"}));
        return;
    }
    QVERIFY(m_folder->write("release", QByteArray()));
    QVERIFY(m_oldProgram->waitForFinished(boundMs));
    QCOMPARE(m_folder->read("released"), QByteArray("unchanged"));
    retry->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(m_folder->read(ProgramFiles::program), servedProgram());
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), testProgram());
    QVERIFY(m_folder->waitFor("started"));
}

void TestProgramUpdate::noServiceSendsNothing()
{
    QVERIFY(m_folder->installOldPrograms());
    ProgramUpdate run(m_folder->folder(), QString());
    QCOMPARE(run.run(), Result::DownloadFailed);
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
}

void TestProgramUpdate::windowShowsTheFailure_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("folderLocked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("404") << fakeanswer::text("not here", 404) << false << "The download failed." << "404";
    QTest::newRow("a program that crashes in its check")
        << fakeanswer::file(servedWithMark(servedprogram::crashInCheck)) << false
        << "The update failed." << "crashed";
    // Named by its process: this one.
    QTest::newRow("another updater holds the folder")
        << fakeanswer::file(servedFile()) << true << "An update is already running."
        << QString(" (process %1).").arg(QCoreApplication::applicationPid());
}

void TestProgramUpdate::windowShowsTheFailure()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, folderLocked);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QVERIFY(m_folder->installOldPrograms());
    QVERIFY(serve(answer));
    QLockFile otherUpdater(m_folder->path(ProgramFiles::updateLock));
    if (folderLocked)
        QVERIFY(otherUpdater.tryLock(0));

    MainWidget window(update());
    auto *label = window.findChild<QLabel *>("label");
    QVERIFY(label);
    QCOMPARE(window.objectName(), QStringLiteral("MainWidget"));
    QCOMPARE(window.windowTitle(), QStringLiteral("StoryloomUpdate"));
    QCOMPARE(window.size(), QSize(260, 80));
    QCOMPARE(window.maximumSize(), QSize(260, 80));
    QCOMPARE(label->geometry(), QRect(30, 20, 191, 31));
    QVERIFY(label->font().bold());
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(label->text(), QStringLiteral("Downloading..."));
    window.show();

    QTRY_COMPARE_WITH_TIMEOUT(label->text(), text, boundMs);
    QVERIFY2(label->toolTip().contains(reason), qPrintable(label->toolTip()));
    QVERIFY(window.isVisible());
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
    QVERIFY(!m_folder->exists(ProgramFiles::newProgram));
    QCOMPARE(m_service->requests().size(), folderLocked ? 0 : 1);
}

// A proxy the download cannot go through: the window's text says the
// download failed, and its tool tip, the log and the failure name the proxy
// by its host and port and show no piece of its credentials, however curl
// cuts its description; a proxy or a download address that does not read as
// "scheme://" is named by the setting that holds it.
void TestProgramUpdate::windowShowsNoCredentials_data()
{
    secretaddresses::addCredentialRows();
}

void TestProgramUpdate::windowShowsNoCredentials()
{
    QFETCH(QString, proxy);
    QFETCH(QString, base);
    QFETCH(QString, secret);
    QFETCH(QString, failure);
    QVERIFY(m_folder->installOldPrograms());
    QVERIFY(serve(fakeanswer::file(servedFile())));
    QTcpSocket holder;
    const quint16 port = secretaddresses::closedPort(holder);
    QVERIFY(port != 0);
    ProxyEnvironment environment;
    if (!proxy.isEmpty())
        environment.set("http_proxy", secretaddresses::withPort(proxy, port));
    base = base.isEmpty() ? m_service->baseUrl() : base.replace("%port", QString::number(port));
    const secretaddresses::ServiceBaseOverride override(base);
    LogRecorder log;
    LogRecorder::lines.clear();

    MainWidget window(update(base));
    auto *label = window.findChild<QLabel *>("label");
    QVERIFY(label);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("The download failed."), boundMs);
    failure.replace("%port", QString::number(port));
    QVERIFY2(label->toolTip().contains(failure), qPrintable(label->toolTip()));
    const QString logged = LogRecorder::lines.join('\n');
    QVERIFY2(logged.contains(failure), qPrintable(logged));
    for (const QString &text : {label->toolTip(), logged})
        QVERIFY2(secretaddresses::shownSecret(text, secret).isEmpty(), qPrintable(text));
    QCOMPARE(m_service->requests().size(), 0);
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
}

void TestProgramUpdate::refusesWhatIsNoFileOfTheUpdaters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("program");
    // The old program's second name, as a run killed after the swap leaves
    // it: the next run makes it the backup.
    QTest::addColumn<bool>("leftOver");
    // The failure, the file's path for %1.
    QTest::addColumn<QString>("failure");
    // Whether the download was asked for by then.
    QTest::addColumn<bool>("asked");

    const QString lock = ProgramFiles::updateLock;
    const QString cannotLock = "Cannot lock %1: it is not a regular file";
    // Opened to learn its holder, it was waited on for good; read, read
    // without end.
    QTest::newRow("the lock, a FIFO") << lock << "fifo" << oldProgram << false << cannotLock << false;
    QTest::newRow("the lock, a link to /dev/zero") << lock << "zero" << oldProgram << false << cannotLock << false;
    QTest::newRow("the lock, a link to a character device")
        << lock << "link to device" << oldProgram << false << cannotLock << false;
    QTest::newRow("the lock, a link to a regular file")
        << lock << "link to file" << oldProgram << false << cannotLock << false;
    // Beside an empty program it was opened to be compared with it.
    const QString second = ProgramFiles::programBackupInProgress;
    const QString inTheWay = "%1 is in the way: it is not a regular file";
    QTest::newRow("the old program's second name, a FIFO, beside an empty program")
        << second << "fifo" << QByteArray() << false << inTheWay << false;
    QTest::newRow("the old program's second name, a link to /dev/zero, beside an empty program")
        << second << "zero" << QByteArray() << false << inTheWay << false;
    const QString fresh = ProgramFiles::newProgram;
    QTest::newRow("the download, a link to a character device")
        << fresh << "link to device" << oldProgram << false << inTheWay << false;
    QTest::newRow("the download, a FIFO") << fresh << "fifo" << oldProgram << false << inTheWay << false;
    // Renamed over by the swap, or by the next run that finishes one.
    const QString backup = ProgramFiles::programBackup;
    const QString cannotReplace = "Cannot replace the old backup %1: it is not a regular file";
    QTest::newRow("the backup, a character device")
        << backup << "device" << oldProgram << false << cannotReplace << true;
    QTest::newRow("the backup, a link to a FIFO")
        << backup << "link to fifo" << oldProgram << false << cannotReplace << true;
    QTest::newRow("the backup, a character device, after a swap")
        << backup << "device" << oldProgram << true << cannotReplace << false;
}

// The updater makes its files as regular files: anything else at one of
// their names is none of its own, and the run fails at once, naming it and
// why, without waiting on it, reading it, or replacing it.
void TestProgramUpdate::refusesWhatIsNoFileOfTheUpdaters()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QByteArray, program);
    QFETCH(bool, leftOver);
    QFETCH(QString, failure);
    QFETCH(bool, asked);
    if (MadePath::needsRoot(kind) && ::geteuid() != 0)
        QSKIP("only root may make a device node");
    QVERIFY(m_folder->write(ProgramFiles::program, program));
    if (leftOver)
        QVERIFY(m_folder->write(ProgramFiles::programBackupInProgress, olderProgram));
    const MadePath made(m_folder->path(name), kind);
    QVERIFY(made.isMade());
    QVERIFY(serve(fakeanswer::file(servedFile())));

    ProgramUpdate run = update();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(run.run(), Result::UpdateFailed);
    QVERIFY2(run.failure().startsWith(failure.arg(QDir::toNativeSeparators(m_folder->path(name)))),
             qPrintable(run.failure()));
    QVERIFY(!made.waitedOn());
    QVERIFY(made.survived());
    if (kind.startsWith("link") || kind == "zero")
        QCOMPARE(kindAt(m_folder->path(name)), QStringLiteral("link"));
    QCOMPARE(m_folder->read(ProgramFiles::program), program);
    if (leftOver)
        QCOMPARE(m_folder->read(ProgramFiles::programBackupInProgress), olderProgram);
    QCOMPARE(m_service->requests().size(), asked ? 1 : 0);
    QVERIFY(!m_folder->exists(ProgramFiles::newProgram) || name == ProgramFiles::newProgram);
    QVERIFY2(clock.elapsed() < boundMs / 2, qPrintable(QString::number(clock.elapsed())));
}

void TestProgramUpdate::instanceLockThatIsNoFileHoldsNoUpdate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to /dev/zero") << "zero";
    QTest::newRow("a link to a character device") << "link to device";
}

// The wait for the old program asks its instance lock: one that is no file
// of the program's is held by no instance, and looked at without waiting.
void TestProgramUpdate::instanceLockThatIsNoFileHoldsNoUpdate()
{
    QFETCH(QString, kind);
    if (MadePath::needsRoot(kind) && ::geteuid() != 0)
        QSKIP("only root may make a device node");
    QVERIFY(m_folder->installOldPrograms());
    const MadePath made(instanceLockPath(m_folder->program()), kind);
    QVERIFY(made.isMade());
    QVERIFY(serve(fakeanswer::file(servedFile())));

    ProgramUpdate run = update();
    QCOMPARE(run.run(), Result::Installed);
    QCOMPARE(m_folder->read(ProgramFiles::program), servedProgram());
    QVERIFY(!made.waitedOn());
    QVERIFY(made.survived());
    QVERIFY(m_folder->waitFor("started"));
}

void TestProgramUpdate::lockThatCannotBeMadeIsNamedWithTheReason_data()
{
    QTest::addColumn<bool>("readOnly");
    // The lock of an updater that died is there, and cannot be removed.
    QTest::addColumn<bool>("leftByTheDead");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a full disk") << false << false << "No space left on device";
    QTest::newRow("a read-only disk") << true << false << "Read-only file system";
    // Not an update that is running.
    QTest::newRow("a read-only disk with the lock of an updater that died")
        << true << true << "Read-only file system";
}

// The lock of the folder cannot be made: the failure names the lock file
// and the system's reason, and nothing changes.
void TestProgramUpdate::lockThatCannotBeMadeIsNamedWithTheReason()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, leftByTheDead);
    QFETCH(QString, reason);
    FullDisks disks;
    if (!disks.isActive())
        QSKIP("no mount namespace of our own here");
    QVERIFY(disks.coverWithDisk(m_folder->folder(), 64 * 1024));
    QVERIFY(m_folder->installOldPrograms());
    QStringList files{"filler", "Loomdraw", "Loomdraw_bak"};
    if (leftByTheDead) {
        const QByteArray text = staleLockText(m_folder->path(ProgramFiles::updateLock));
        QVERIFY(!text.isEmpty());
        QVERIFY(m_folder->write(ProgramFiles::updateLock, text));
        files.append(ProgramFiles::updateLock);
    }
    QVERIFY(FullDisks::fill(m_folder->folder(), 0));
    if (readOnly) {
        QCOMPARE(::mount(nullptr, QFile::encodeName(m_folder->folder()).constData(), nullptr,
                         MS_REMOUNT | MS_RDONLY, nullptr),
                 0);
    }
    QVERIFY(serve(fakeanswer::file(servedFile())));

    ProgramUpdate run = update();
    QCOMPARE(run.run(), Result::UpdateFailed);
    QVERIFY2(run.failure().startsWith(
                 QString("Cannot lock %1: %2").arg(QDir::toNativeSeparators(run.lockPath()), reason)),
             qPrintable(run.failure()));
    QCOMPARE(m_folder->read(ProgramFiles::program), oldProgram);
    QCOMPARE(m_folder->read(ProgramFiles::programBackup), olderProgram);
    QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(m_service->requests().size(), 0);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(killAtVariable))
        return killedUpdate(argc, argv);
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestProgramUpdate test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programupdate.moc"
