// The lock files of the programs: taken when free or left by a process that
// has died, held by a live one (named by its process id), and refused at
// once, without a wait or a read, when what is at the path is none of a
// lock file's.
#include "model/files/filelock.h"

#include "support/pathkinds.h"
#include "support/stalelock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

class TestFileLock : public QObject
{
    Q_OBJECT

private slots:
    void outcomeFollowsWhatIsThere_data();
    void outcomeFollowsWhatIsThere();
};

// Each row gives what is put at the lock path before the attempt, the expected Outcome (stored as
// an int for the column), and the exact failure text, which is empty when the attempt does not
// fail.
void TestFileLock::outcomeFollowsWhatIsThere_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("failure");
    const int locked = int(FileLock::Outcome::Locked);
    const int held = int(FileLock::Outcome::Held);
    const int failed = int(FileLock::Outcome::Failed);
    const QString notRegular = "it is not a regular file";
    QTest::newRow("nothing") << "nothing" << locked << QString();
    QTest::newRow("held by this process") << "held" << held << QString();
    QTest::newRow("left by a process that died") << "stale" << locked << QString();
    QTest::newRow("a FIFO") << "fifo" << failed << notRegular;
    QTest::newRow("a link to /dev/zero") << "zero" << failed << notRegular;
    QTest::newRow("a link to a regular file") << "link to file" << failed << notRegular;
    QTest::newRow("a character device") << "device" << failed << notRegular;
    QTest::newRow("a folder") << "folder" << failed << "it is a folder";
    QTest::newRow("a file larger than any lock") << "large" << failed << "it is larger than 64.00 KiB";
}

void TestFileLock::outcomeFollowsWhatIsThere()
{
    QFETCH(QString, present);
    QFETCH(int, outcome);
    QFETCH(QString, failure);
    // Rows whose path MadePath reports as needing root are skipped unless the effective user id is
    // 0.
    if (MadePath::needsRoot(present) && ::geteuid() != 0)
        QSKIP("only root may make a device node");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("program.lock");
    std::unique_ptr<MadePath> made;
    std::unique_ptr<FileLock> holder;
    // A first FileLock, kept alive in holder for the whole row, takes the lock, so the second
    // attempt meets a live holder: this very process.
    if (present == "held") {
        holder = std::make_unique<FileLock>(path);
        QCOMPARE(holder->tryLock(), FileLock::Outcome::Locked);
    } else if (present == "stale" || present == "large") {
        QByteArray text;
        if (present == "stale") {
            // staleLockText supplies the content of a lock left by a process that has died, and an
            // empty result fails the row.
            text = staleLockText(path);
            QVERIFY(!text.isEmpty());
        } else {
            // This is one byte more than FileLock::maximumBytes allows.
            text = QByteArray(FileLock::maximumBytes + 1, '\n');
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    } else if (present == "folder") {
        QVERIFY(QDir(folder.path()).mkdir("program.lock"));
    } else if (present != "nothing") {
        // The remaining kinds are made by MadePath, which afterwards reports whether the path was
        // waited on and whether it is still there.
        made = std::make_unique<MadePath>(path, present);
        QVERIFY(made->isMade());
    }

    FileLock lock(path);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(int(lock.tryLock()), outcome);
    // Every row, including the FIFO and the device, must return within two seconds.
    QVERIFY2(clock.elapsed() < 2000, "waited");
    QCOMPARE(lock.failure(), failure);
    QCOMPARE(lock.isLocked(), outcome == int(FileLock::Outcome::Locked));
    // holder() is this process's id only when the first FileLock holds the path. Every other row,
    // the stale one included, expects 0.
    QCOMPARE(lock.holder(), present == "held" ? QCoreApplication::applicationPid() : qint64(0));
    if (made) {
        // The attempt must neither wait on nor remove what was made at the path.
        QVERIFY(!made->waitedOn());
        QVERIFY(made->survived());
    }
    // Taken, it is held until it is let go.
    if (lock.isLocked()) {
        // While one FileLock holds the path, another sees Held. Once it is unlocked, a fresh
        // FileLock takes the lock.
        QCOMPARE(FileLock(path).tryLock(), FileLock::Outcome::Held);
        lock.unlock();
        QCOMPARE(FileLock(path).tryLock(), FileLock::Outcome::Locked);
    }
}

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_filelock.moc"
