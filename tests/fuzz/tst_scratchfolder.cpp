// Each fuzz target's replay run over its seeds where no temporary folder
// can be made (TMPDIR a regular file), from a working folder that holds a
// marker: the run stops before its first input and says why, and the
// working folder is left exactly as it was: the marker there, with its
// bytes, and nothing beside it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The replay programs (LOOMDRAW_REPLAY_PROGRAMS, joined by "|"), each
// named replay_<target>.
QStringList replayPrograms()
{
    return QString::fromUtf8(LOOMDRAW_REPLAY_PROGRAMS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A replay run must end well within this; it stops before its first input.
constexpr int RunBoundMs = 120 * 1000;

} // namespace

class TestScratchFolder : public QObject
{
    Q_OBJECT

private slots:
    void anUnusableTemporaryFolderTouchesNothing_data();
    void anUnusableTemporaryFolderTouchesNothing();
};

void TestScratchFolder::anUnusableTemporaryFolderTouchesNothing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("target");
    const QStringList programs = replayPrograms();
    QVERIFY(!programs.isEmpty());
    for (const QString &program : programs) {
        const QString target = QFileInfo(program).fileName().remove(QStringLiteral("replay_"));
        QTest::newRow(qPrintable(target)) << program << target;
    }
}

void TestScratchFolder::anUnusableTemporaryFolderTouchesNothing()
{
    QFETCH(QString, program);
    QFETCH(QString, target);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString work = scratch.filePath("work");
    const QString home = scratch.filePath("home");
    QVERIFY(QDir().mkpath(work) && QDir().mkpath(home));
    const QByteArray marker = "the working folder of a replay run\n";
    QVERIFY(writeBytes(work + "/marker", marker));
    const QString notAFolder = scratch.filePath("tmp");
    QVERIFY(writeBytes(notAFolder, "a file where the temporary folder goes\n"));

    const QString seeds = QStringLiteral(LOOMDRAW_FUZZ_SEEDS) + "/" + target;
    QVERIFY2(QFileInfo(seeds).isDir(), qPrintable(seeds));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", notAFolder);
    // Whatever else it would write goes under the scratch folder too.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(name, home);
    QVERIFY(QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(work);
    run.start(program, {seeds});
    QVERIFY2(run.waitForStarted(), qPrintable(run.errorString()));
    if (!run.waitForFinished(RunBoundMs)) {
        run.kill();
        run.waitForFinished();
        QFAIL("the run did not end");
    }
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());

    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"marker"}));
    QCOMPARE(readBytes(work + "/marker"), marker);
    QVERIFY2(run.exitStatus() == QProcess::CrashExit || run.exitCode() != 0, qPrintable(errors));
    QVERIFY2(errors.contains("No scratch folder: "), qPrintable(errors));
    // Stopped before the first input: the replay names each as it reads it.
    QCOMPARE(run.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestScratchFolder)
#include "tst_scratchfolder.moc"
