// The tasks shared between a pool and the calling thread: each runs once,
// the call returns only when all have, a call from inside a full pool does
// not wait on tasks that no thread would start, a task that throws ends no
// thread and reaches the caller once no task runs, and each pool runs only
// the tasks handed to it.

#include "model/render/sharedtasks.h"

#include "support/oneprocessor.h"

#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {

// Waits until the flag is set, for a few seconds at most; whether it was.
bool waitFor(const std::atomic<bool> &flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace

class TestSharedTasks : public QObject
{
    Q_OBJECT

private slots:
    void everyTaskRunsOnce_data();
    void everyTaskRunsOnce();
    void callsFromAFullPoolFinish();
    void callsFromSeveralThreadsAtOnce();
    void aThrowReachesTheCallerOnceNoTaskRuns_data();
    void aThrowReachesTheCallerOnceNoTaskRuns();
    void aPoolRunsOnlyItsOwnTasks();
    void threadsFollowTheProcessorsAllowed();
};

void TestSharedTasks::everyTaskRunsOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("poolThreads");
    QTest::newRow("none") << 0 << 4;
    QTest::newRow("negative") << -3 << 4;
    QTest::newRow("one, on the calling thread") << 1 << 4;
    QTest::newRow("as many as the pool") << 4 << 4;
    QTest::newRow("many more than the pool") << 257 << 3;
    QTest::newRow("a pool of one") << 17 << 1;
}

void TestSharedTasks::everyTaskRunsOnce()
{
    QFETCH(int, count);
    QFETCH(int, poolThreads);
    QThreadPool pool;
    pool.setMaxThreadCount(poolThreads);
    std::vector<std::atomic<int>> runs(size_t(qMax(count, 0)));
    SharedTasks::run(&pool, count, [&runs](int index) {
        QVERIFY(index >= 0 && size_t(index) < runs.size());
        ++runs[size_t(index)];
    });
    // Every run has ended when the call returns: nothing is counted later.
    pool.waitForDone();
    for (const std::atomic<int> &ran : runs)
        QCOMPARE(ran.load(), 1);
}

// The one worker of a pool runs a task that shares tasks of its own on the
// same pool, which has no thread left for them: the inner call takes its
// tasks itself.
void TestSharedTasks::callsFromAFullPoolFinish()
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::atomic<int> inner{0};
    SharedTasks::run(&pool, 2, [&](int) {
        SharedTasks::run(&pool, 8, [&](int) {
            QThread::msleep(1);
            ++inner;
        });
    });
    QCOMPARE(inner.load(), 16);
}

void TestSharedTasks::callsFromSeveralThreadsAtOnce()
{
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    std::vector<int> sums(6, 0);
    std::vector<std::thread> callers;
    for (int &sum : sums) {
        callers.emplace_back([&pool, &sum]() {
            std::vector<int> parts(50, 0);
            SharedTasks::run(&pool, int(parts.size()), [&parts](int index) { parts[size_t(index)] = index; });
            for (int part : parts)
                sum += part;
        });
    }
    for (std::thread &caller : callers)
        caller.join();
    for (int sum : sums)
        QCOMPARE(sum, 49 * 50 / 2);
}

void TestSharedTasks::aThrowReachesTheCallerOnceNoTaskRuns_data()
{
    QTest::addColumn<QString>("thrower");
    QTest::newRow("the calling thread") << "caller";
    QTest::newRow("a worker") << "worker";
    QTest::newRow("every task") << "every";
}

// The tasks run on the caller's stack: none may still run, or start, once
// the call has thrown. The calling thread's tasks wait for a worker's to
// have begun, so that both kinds of thread are busy when one throws.
void TestSharedTasks::aThrowReachesTheCallerOnceNoTaskRuns()
{
    QFETCH(QString, thrower);
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> workerBegan{false};
    std::atomic<int> running{0};
    std::atomic<int> started{0};
    QString caught;
    int runningAtCatch = -1;
    try {
        SharedTasks::run(&pool, 64, [&](int index) {
            ++running;
            ++started;
            const bool onCaller = std::this_thread::get_id() == caller;
            if (onCaller)
                waitFor(workerBegan);
            else
                workerBegan = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --running;
            if (thrower == "every" || (thrower == "caller") == onCaller)
                throw std::runtime_error(QStringLiteral("task %1").arg(index).toStdString());
        });
    } catch (const std::runtime_error &error) {
        caught = QString::fromStdString(error.what());
        runningAtCatch = running.load();
    }
    QVERIFY(workerBegan.load());
    QVERIFY2(caught.startsWith("task "), qPrintable(caught));
    QCOMPARE(runningAtCatch, 0);
    // Nothing started after the call ended.
    const int startedAtCatch = started.load();
    pool.waitForDone();
    QCOMPARE(started.load(), startedAtCatch);
    QVERIFY(startedAtCatch < 64);

    // The pool serves the next call as before.
    std::atomic<int> runs{0};
    SharedTasks::run(&pool, 16, [&runs](int) { ++runs; });
    QCOMPARE(runs.load(), 16);
}

// A caller on a pool whose one thread is taken shares its tasks with no
// one; another pool's workers, busy with tasks of their own, take none of
// them.
void TestSharedTasks::aPoolRunsOnlyItsOwnTasks()
{
    QThreadPool blocked;
    blocked.setMaxThreadCount(1);
    std::atomic<bool> release{false};
    // Held while the task runs: the race checker sees this lock, not the
    // pool's own hand-over of the finished task, and the flag lies on this
    // frame's stack, which the next test reuses.
    std::mutex blockingTaskRuns;
    blocked.start([&release, &blockingTaskRuns]() {
        const std::lock_guard<std::mutex> lock(blockingTaskRuns);
        waitFor(release);
    });
    QThreadPool busy;
    busy.setMaxThreadCount(4);

    std::mutex mutex;
    std::set<std::thread::id> blockedTaskThreads;
    std::atomic<bool> blockedRunBegan{false};
    std::atomic<bool> busyRunEnded{false};
    std::thread::id blockedCaller;
    std::thread caller([&]() {
        blockedCaller = std::this_thread::get_id();
        SharedTasks::run(&blocked, 40, [&](int) {
            blockedRunBegan = true;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                blockedTaskThreads.insert(std::this_thread::get_id());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    });
    QVERIFY(waitFor(blockedRunBegan));
    SharedTasks::run(&busy, 40, [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    busyRunEnded = true;
    caller.join();
    release = true;
    blocked.waitForDone();
    { const std::lock_guard<std::mutex> ended(blockingTaskRuns); }
    QCOMPARE(blockedTaskThreads, std::set<std::thread::id>{blockedCaller});
}

// Narrowed to one processor (as taskset narrows a process), a run keeps
// one thread busy: the renderer then paints in one band, on the calling
// thread.
void TestSharedTasks::threadsFollowTheProcessorsAllowed()
{
#ifndef Q_OS_LINUX
    QSKIP("the processors allowed are read on Linux only");
#else
    cpu_set_t all;
    CPU_ZERO(&all);
    QCOMPARE(sched_getaffinity(0, sizeof all, &all), 0);
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    QCOMPARE(SharedTasks::threadsFor(&pool), qMin(8, CPU_COUNT(&all)));
    pool.setMaxThreadCount(1);
    QCOMPARE(SharedTasks::threadsFor(&pool), 1);
    pool.setMaxThreadCount(8);

    const OneProcessor narrowed;
    QVERIFY(narrowed.isNarrowed());
    QCOMPARE(SharedTasks::usableProcessors(), 1);
    QCOMPARE(SharedTasks::threadsFor(&pool), 1);
#endif
}

QTEST_GUILESS_MAIN(TestSharedTasks)
#include "tst_sharedtasks.moc"
