#include "updater/programupdate.h"

#include "app/instancelock.h"
#include "app/programfiles.h"
#include "model/files/filehelpers.h"
#include "model/files/filelock.h"
#include "model/net/serviceconfig.h"
#include "updater/processumask.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const int instancePollMs = 100;
// The exit code of a nested wait that ended by itself. An application that
// is quitting ends every running loop with its own code (0), and every
// later one at once (-1): then the user closed the window, and the update
// stops.
const int pauseEnded = 1;

// A link whose target is gone is still a file in the way.
bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray systemPath(const QString &path)
{
    return QFile::encodeName(path);
}

QString lastSystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// rwxr-xr-x less the umask, as the file would have been made executable
// from the start; the old program's permissions are no guide (they may
// lack the execute bits).
bool makeExecutable(const QString &path)
{
    return ::chmod(systemPath(path).constData(), 0755 & ~processUmask()) == 0;
}

// Both names lead to one regular file, or to regular files of the same
// bytes. Anything else is never opened: a FIFO there would hold the open
// for good.
bool sameProgram(const QString &path, const QString &otherPath)
{
    struct stat one;
    struct stat other;
    if (::stat(systemPath(path).constData(), &one) != 0 || ::stat(systemPath(otherPath).constData(), &other) != 0
        || !S_ISREG(one.st_mode) || !S_ISREG(other.st_mode))
        return false;
    if (one.st_dev == other.st_dev && one.st_ino == other.st_ino)
        return true;
    if (one.st_size != other.st_size)
        return false;
    QFile a(path);
    QFile b(otherPath);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    const qint64 piece = 1024 * 1024;
    while (!a.atEnd() || !b.atEnd()) {
        const QByteArray left = a.read(piece);
        if (left != b.read(piece) || left.isEmpty())
            return false;
    }
    return true;
}

// One rename over the target, which is never missing meanwhile (QFile::rename
// refuses to replace a file).
bool replaceFile(const QString &from, const QString &to)
{
    return ::rename(systemPath(from).constData(), systemPath(to).constData()) == 0;
}

// A second name for the file: a hard link, or a copy where the file system
// has none, with the file's permissions. A copy is made of a regular file
// only, read as it comes. False with the reason.
bool addSecondName(const QString &path, const QString &secondName, QString *failure)
{
    if (::link(systemPath(path).constData(), systemPath(secondName).constData()) == 0)
        return true;
    struct stat original;
    if (::stat(systemPath(path).constData(), &original) != 0) {
        *failure = lastSystemError();
        return false;
    }
    QString readFailure;
    const auto copy = [&](QIODevice *file) {
        const auto toFile = [file](QIODevice *device) {
            for (QByteArray piece = device->read(1 << 20); !piece.isEmpty(); piece = device->read(1 << 20)) {
                if (file->write(piece) != piece.size())
                    return false;
            }
            return true;
        };
        const auto *copied = qobject_cast<QFileDevice *>(file);
        return streamRegularFile(path, ProgramUpdate::maxProgramSize, toFile, nullptr, &readFailure) && copied
            && ::fchmod(copied->handle(), original.st_mode & 0777) == 0;
    };
    if (saveAtomically(secondName, copy, QIODevice::WriteOnly, nullptr, failure))
        return true;
    if (failure->isEmpty())
        *failure = readFailure;
    return false;
}

// Why an updater's file is in the way when something other than a regular
// file of the updater's is at its name (a link, a FIFO, a device, a
// folder), which the update neither reads nor replaces; empty when it is
// not.
QString inTheWay(const QString &path)
{
    QString reason;
    return isNothingOrRegularFile(path, std::numeric_limits<qint64>::max(), &reason) ? QString() : reason;
}

} // namespace

ProgramUpdate::ProgramUpdate(const QString &folder, const QString &downloadUrl)
    : m_folder(folder), m_downloadUrl(downloadUrl)
{
    m_downloadLimits.maxSize = maxProgramSize;
}

ProgramUpdate::ProgramUpdate(ProgramUpdate &&other) = default;

ProgramUpdate::~ProgramUpdate()
{
    release();
}

ProgramUpdate ProgramUpdate::forThisProgram()
{
    ProgramUpdate update(QCoreApplication::applicationDirPath(),
                         ServiceConfig::address(ServiceConfig::downloadBase(),
                                                QLatin1String(ProgramFiles::programDownloadPath)));
    bool valid = false;
    const int wait = qEnvironmentVariableIntValue(instanceWaitVariable, &valid);
    if (valid && wait >= 0)
        update.setInstanceWait(wait);
    return update;
}

QString ProgramUpdate::programPath() const
{
    return QDir(m_folder).filePath(QLatin1String(ProgramFiles::program));
}

QString ProgramUpdate::newProgramPath() const
{
    return QDir(m_folder).filePath(QLatin1String(ProgramFiles::newProgram));
}

QString ProgramUpdate::backupPath() const
{
    return QDir(m_folder).filePath(QLatin1String(ProgramFiles::programBackup));
}

QString ProgramUpdate::backupInProgressPath() const
{
    return QDir(m_folder).filePath(QLatin1String(ProgramFiles::programBackupInProgress));
}

QString ProgramUpdate::lockPath() const
{
    return QDir(m_folder).filePath(QLatin1String(ProgramFiles::updateLock));
}

ProgramUpdate::Result ProgramUpdate::run()
{
    if (m_lock)
        return resume();
    m_failure.clear();
    if (const std::optional<Result> refused = lockFolder())
        return *refused == Result::AlreadyRunning ? *refused : fail(*refused);
    step(Step::Locked);
    if (!finishEarlierRun())
        return fail(Result::UpdateFailed);
    if (!download())
        return fail(Result::DownloadFailed);
    step(Step::Downloaded);
    if (!checkNewProgram())
        return fail(Result::UpdateFailed);
    step(Step::Checked);
    return afterWait(waitForOldProgram(m_instanceWaitMs));
}

ProgramUpdate::Result ProgramUpdate::resume()
{
    if (!m_lock) {
        setFailure(tr("No update is under way."));
        return Result::UpdateFailed;
    }
    m_failure.clear();
    return afterWait(waitForOldProgram(m_retryWaitMs));
}

void ProgramUpdate::abandon()
{
    release();
}

bool ProgramUpdate::setFailure(const QString &reason)
{
    m_failure = reason;
    return false;
}

ProgramUpdate::Result ProgramUpdate::finish(Result result)
{
    release();
    return result;
}

ProgramUpdate::Result ProgramUpdate::fail(Result result)
{
    release();
    restartOldProgram();
    return result;
}

// The old program ended for the update, which did not happen: it comes back
// as the new one would have come. Not while an instance runs (the user may
// have started it meanwhile), nor while the user stops the update during the
// wait for it.
void ProgramUpdate::restartOldProgram()
{
    const QString program = programPath();
    if (!present(program) || waitForOldProgram(m_instanceWaitMs) != Wait::Ended)
        return;
    if (!QProcess::startDetached(program, QStringList()))
        m_failure += QLatin1Char(' ') + tr("%1 could not be started again.").arg(nativePath(program));
}

void ProgramUpdate::step(Step reached) const
{
    if (m_stepHook)
        m_stepHook(reached);
}

void ProgramUpdate::release()
{
    if (!m_lock)
        return;
    // Never installed, so never worth keeping; what is no file of the
    // updater's stays as it is.
    if (present(newProgramPath()) && inTheWay(newProgramPath()).isEmpty())
        QFile::remove(newProgramPath());
    m_lock.reset();
}

std::optional<ProgramUpdate::Result> ProgramUpdate::lockFolder()
{
    // The lock of an updater that died is taken over; a live one's never.
    auto lock = std::make_unique<FileLock>(lockPath());
    switch (lock->tryLock()) {
    case FileLock::Outcome::Locked:
        m_lock = std::move(lock);
        return std::nullopt;
    case FileLock::Outcome::Held:
        setFailure(lock->holder() > 0 ? tr("An update is already running in %1 (process %2).")
                                            .arg(nativePath(m_folder), QString::number(lock->holder()))
                                      : tr("An update is already running in %1.").arg(nativePath(m_folder)));
        return Result::AlreadyRunning;
    case FileLock::Outcome::Failed:
        break;
    }
    setFailure(tr("Cannot lock %1: %2").arg(nativePath(lockPath()), lock->failure()));
    return Result::UpdateFailed;
}

// What an updater that was stopped midway left beside the program. Its
// download goes. The old program's second name goes too while it is the
// program itself (the run stopped before the swap); after the swap it holds
// the previous version, which becomes the backup, as that run would have
// made it.
bool ProgramUpdate::finishEarlierRun()
{
    const QString fresh = newProgramPath();
    const QString oldProgram = backupInProgressPath();
    for (const QString &file : {fresh, oldProgram}) {
        const QString reason = inTheWay(file);
        if (!reason.isEmpty())
            return setFailure(tr("%1 is in the way: %2").arg(nativePath(file), reason));
    }
    if (present(fresh) && !QFile::remove(fresh))
        return setFailure(tr("Cannot remove %1 left by an earlier update.").arg(nativePath(fresh)));
    if (!present(oldProgram))
        return true;
    if (sameProgram(oldProgram, programPath())) {
        if (!QFile::remove(oldProgram))
            return setFailure(tr("Cannot remove %1 left by an earlier update.").arg(nativePath(oldProgram)));
        return true;
    }
    if (!backupMayBeReplaced())
        return false;
    if (!replaceFile(oldProgram, backupPath()))
        return setFailure(tr("Cannot keep %1 as the backup: %2").arg(nativePath(oldProgram), lastSystemError()));
    return true;
}

// Nothing but a backup the updater made is ever renamed over.
bool ProgramUpdate::backupMayBeReplaced()
{
    const QString reason = inTheWay(backupPath());
    return reason.isEmpty()
        || setFailure(tr("Cannot replace the old backup %1: %2").arg(nativePath(backupPath()), reason));
}

// The body goes to the new program's file as it arrives, so that memory
// stays flat whatever its size; the file takes its name only once the whole
// body is in and is a program (saveAtomically), and a download that fails
// leaves no file.
bool ProgramUpdate::download()
{
    if (m_downloadUrl.isEmpty())
        return setFailure(tr("No download address is configured."));
    const QString fresh = newProgramPath();
    const int signatureSize = int(sizeof(ProgramFiles::programSignature)) - 1;
    QString error;
    QString writeFailure;
    int status = 0;
    QByteArray start;
    bool opened = false;
    const bool written = saveAtomically(
        fresh,
        [&](QIODevice *file) {
            opened = true;
            const auto toFile = [&](const char *data, qint64 size) {
                if (start.size() < signatureSize)
                    start.append(data, int(qMin<qint64>(size, signatureSize - start.size())));
                return file->write(data, size) == size;
            };
            return httpDownloadSync(m_downloadUrl, toFile, error, status, m_downloadLimits) && status == 200
                && start.startsWith(ProgramFiles::programSignature);
        },
        QIODevice::WriteOnly, nullptr, &writeFailure);
    const auto cannotWrite = [this, &fresh](const QString &reason) {
        return setFailure(reason.isEmpty() ? tr("Cannot write %1.").arg(nativePath(fresh))
                                           : tr("Cannot write %1: %2").arg(nativePath(fresh), reason));
    };
    // The file could not be made or written, whatever came of the download.
    if (!opened || !writeFailure.isEmpty())
        return cannotWrite(writeFailure);
    if (status != 200 && status != 0)
        return setFailure(tr("The server answered %1 instead of the program.").arg(status));
    if (!error.isEmpty() || status != 200)
        return setFailure(tr("The download failed: %1").arg(error));
    if (!start.startsWith(ProgramFiles::programSignature))
        return setFailure(tr("The download is not a program file."));
    if (!written)
        return cannotWrite(QString());
    if (!makeExecutable(fresh)) {
        const QString reason = lastSystemError();
        QFile::remove(fresh);
        return cannotWrite(reason);
    }
    return true;
}

bool ProgramUpdate::checkNewProgram()
{
    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    check.setProcessEnvironment(environment);
    check.setWorkingDirectory(m_folder);
    check.setStandardOutputFile(QProcess::nullDevice());
    check.setStandardErrorFile(QProcess::nullDevice());

    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&check, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     [&loop] { loop.exit(pauseEnded); });
    QObject::connect(&check, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.exit(pauseEnded);
    });
    QObject::connect(&bound, &QTimer::timeout, &loop, [&loop] { loop.exit(pauseEnded); });
    check.start(newProgramPath(), {QLatin1String(checkArgument)});
    bound.start(qMax(m_checkTimeoutMs, 0));
    const bool stopped = check.state() != QProcess::NotRunning && loop.exec() != pauseEnded;
    const bool timedOut = !bound.isActive() && check.state() != QProcess::NotRunning;
    if (check.state() != QProcess::NotRunning) {
        check.kill();
        check.waitForFinished(5000);
    }

    const QString program = nativePath(newProgramPath());
    if (stopped)
        return setFailure(tr("The update was stopped."));
    if (check.error() == QProcess::FailedToStart)
        return setFailure(tr("The new program %1 cannot be started: %2").arg(program, check.errorString()));
    if (timedOut)
        return setFailure(tr("The new program %1 did not end its check within %2 ms.")
                              .arg(program, QString::number(m_checkTimeoutMs)));
    if (check.exitStatus() == QProcess::CrashExit)
        return setFailure(tr("The new program %1 crashed in its check.").arg(program));
    if (check.exitCode() != checkExitCode)
        return setFailure(tr("The new program %1 ended its check with %2 instead of %3.")
                              .arg(program, QString::number(check.exitCode()), QString::number(checkExitCode)));
    return true;
}

ProgramUpdate::Wait ProgramUpdate::waitForOldProgram(int milliseconds) const
{
    QElapsedTimer clock;
    clock.start();
    while (instanceIsRunning(programPath())) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0)
            return Wait::StillRunning;
        QEventLoop pause;
        QTimer::singleShot(int(qMin<qint64>(left, instancePollMs)), &pause,
                           [&pause] { pause.exit(pauseEnded); });
        if (pause.exec() != pauseEnded)
            return Wait::Stopped;
    }
    return Wait::Ended;
}

ProgramUpdate::Result ProgramUpdate::afterWait(Wait wait)
{
    switch (wait) {
    case Wait::Ended:
        return install();
    case Wait::StillRunning:
        // The folder stays locked and the download kept, for resume().
        setFailure(tr("%1 is still running.").arg(QLatin1String(ProgramFiles::program)));
        return Result::OldProgramRunning;
    case Wait::Stopped:
        break;
    }
    setFailure(tr("The update was stopped."));
    return fail(Result::UpdateFailed);
}

ProgramUpdate::Result ProgramUpdate::install()
{
    const QString program = programPath();
    const QString fresh = newProgramPath();
    const QString backup = backupPath();
    const QString oldProgram = backupInProgressPath();
    const bool hadProgram = present(program);
    if (hadProgram && sameProgram(fresh, program))
        return startInstalled();
    if (hadProgram) {
        if (!backupMayBeReplaced())
            return fail(Result::UpdateFailed);
        QString failure;
        if (!addSecondName(program, oldProgram, &failure)) {
            setFailure(failure.isEmpty() ? tr("Cannot keep %1 as the backup.").arg(nativePath(program))
                                         : tr("Cannot keep %1 as the backup: %2").arg(nativePath(program), failure));
            return fail(Result::UpdateFailed);
        }
    }
    step(Step::BackupLinked);
    if (!replaceFile(fresh, program)) {
        setFailure(tr("Cannot put the new program in place of %1: %2").arg(nativePath(program), lastSystemError()));
        if (hadProgram)
            QFile::remove(oldProgram);
        return fail(Result::UpdateFailed);
    }
    step(Step::Replaced);
    if (!QProcess::startDetached(program, QStringList()))
        return takeBack(hadProgram);
    step(Step::Started);
    if (hadProgram && !replaceFile(oldProgram, backup))
        qWarning("%s: the previous program stays as %s: %s", ProgramFiles::updater,
                 qPrintable(nativePath(oldProgram)), qPrintable(lastSystemError()));
    return finish(Result::Installed);
}

// The program in place is the download already (an earlier run put it there
// and was stopped before it ended): nothing is swapped, so the backup keeps
// the version before it, and the program is started.
ProgramUpdate::Result ProgramUpdate::startInstalled()
{
    QFile::remove(newProgramPath());
    if (!QProcess::startDetached(programPath(), QStringList())) {
        setFailure(tr("%1 is up to date, but does not start.").arg(nativePath(programPath())));
        return finish(Result::UpdateFailed);
    }
    step(Step::Started);
    return finish(Result::Installed);
}

// The new program is in place but does not start: the old one takes its
// name back and is started instead; the previous backup stays as it was.
ProgramUpdate::Result ProgramUpdate::takeBack(bool hadProgram)
{
    const QString program = programPath();
    if (!hadProgram)
        setFailure(tr("The new program could not be started."));
    else if (!replaceFile(backupInProgressPath(), program))
        setFailure(tr("The new program could not be started, nor the previous one put back."));
    else if (QProcess::startDetached(program, QStringList()))
        setFailure(tr("The new program could not be started; the previous one is back in place."));
    else
        setFailure(tr("The new program could not be started; the previous one is back in place, "
                      "but does not start either."));
    return finish(Result::UpdateFailed);
}
