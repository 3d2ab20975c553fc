#include "Dispatch.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using platform::SerialQueue;

class tst_Dispatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dispatchMainRunsLaterOnTheMainThread()
    {
        std::atomic_int ran = 0;
        std::atomic_bool onMain = true;
        QThread *main = QThread::currentThread();
        // From the main thread: queued, not run inside the call.
        platform::dispatchMain([&] { ++ran; });
        QCOMPARE(ran.load(), 0);
        // From workers.
        for (int i = 0; i < 4; ++i) {
            platform::dispatchGlobal([&, main] {
                platform::dispatchMain([&, main] {
                    if (QThread::currentThread() != main)
                        onMain = false;
                    ++ran;
                });
            });
        }
        QTRY_COMPARE(ran.load(), 5);
        QVERIFY(onMain);
    }

    void dispatchAfterWaitsAndIsDroppedWithItsContext()
    {
        QElapsedTimer clock;
        clock.start();
        bool fired = false;
        auto kept = std::make_unique<QObject>();
        auto dropped = std::make_unique<QObject>();
        bool droppedFired = false;
        platform::dispatchAfter(50, kept.get(), [&] { fired = true; });
        // Scheduled from a worker: still runs on the context's (main) thread, and still dies
        // with it.
        std::thread([&] {
            platform::dispatchAfter(20, dropped.get(), [&] { droppedFired = true; });
        }).join();
        QCoreApplication::processEvents(); // the worker's hop has reached the main thread
        dropped.reset();
        QTRY_VERIFY(fired);
        QVERIFY(clock.elapsed() >= 45);
        QTest::qWait(40);
        QVERIFY(!droppedFired);
    }

    // Producers on many threads: per producer, tasks run in submission order, and never two
    // tasks of the queue at once.
    void serialQueueRunsInOrderOneAtATime()
    {
        auto queue = SerialQueue::create(QStringLiteral("test.serial"));
        QCOMPARE(queue->label(), QStringLiteral("test.serial"));
        constexpr int kProducers = 8;
        constexpr int kTasks = 500;
        std::atomic_int inside = 0;
        std::atomic_bool overlapped = false;
        std::vector<int> next(kProducers, 0); // written only by queue tasks
        std::atomic_bool outOfOrder = false;
        QSemaphore done;

        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&, p] {
                for (int i = 0; i < kTasks; ++i) {
                    queue->async([&, p, i] {
                        if (inside.fetch_add(1) != 0)
                            overlapped = true;
                        if (next[p] != i)
                            outOfOrder = true;
                        next[p] = i + 1;
                        if (i % 100 == 0)
                            QThread::usleep(200); // let the others pile up meanwhile
                        inside.fetch_sub(1);
                        done.release();
                    });
                }
            });
        }
        for (auto &t : producers)
            t.join();
        QVERIFY(done.tryAcquire(kProducers * kTasks, 10000));
        QVERIFY(!overlapped);
        QVERIFY(!outOfOrder);
    }

    // The only owner lets go from inside a task: the tasks already submitted still run, and so
    // do tasks the running one submits, with no crash or hang.
    void lastOwnerReleasedInsideATask()
    {
        auto holder = std::make_shared<std::shared_ptr<SerialQueue>>(
            SerialQueue::create(QStringLiteral("test.release")));
        std::weak_ptr<SerialQueue> weak = *holder;
        QSemaphore gate;
        QSemaphore done;
        std::vector<int> order;
        QMutex orderMutex;
        auto record = [&](int n) {
            QMutexLocker lock(&orderMutex);
            order.push_back(n);
        };

        std::shared_ptr<SerialQueue> queue = *holder;
        queue->async([&] { gate.acquire(); record(0); });
        // Holds the last reference in its own closure and drops it while it runs.
        queue->async([holder, record, &done]() mutable {
            std::shared_ptr<SerialQueue> self = std::move(*holder);
            self->async([record, &done] { record(3); done.release(); });
            self.reset(); // the queue handle is gone here
            record(1);
        });
        queue->async([record] { record(2); });
        queue.reset();
        holder.reset();
        gate.release();

        QVERIFY(done.tryAcquire(1, 5000));
        QTRY_VERIFY(weak.expired());
        QMutexLocker lock(&orderMutex);
        QCOMPARE(order, (std::vector<int>{0, 1, 2, 3}));
    }

    // Fan-outs nested three deep, started from the main thread and from inside pool tasks that
    // fill the pool: every part runs exactly once and every level returns, even with one or two
    // pool threads (a waiter that only waited would hang here).
    void concurrentForNestsOnASmallPool_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("1 thread") << 1;
        QTest::newRow("2 threads") << 2;
        QTest::newRow("4 threads") << 4;
    }
    void concurrentForNestsOnASmallPool()
    {
        QFETCH(int, threads);
        QThreadPool *pool = QThreadPool::globalInstance();
        const int was = pool->maxThreadCount();
        pool->setMaxThreadCount(threads);
        auto restore = qScopeGuard([&] { pool->setMaxThreadCount(was); });

        constexpr int kOuter = 10, kMiddle = 6, kInner = 5;
        auto nested = [](std::vector<std::atomic_int> &hits) {
            platform::concurrentFor(kOuter, [&](qsizetype a) {
                platform::concurrentFor(kMiddle, [&](qsizetype b) {
                    platform::concurrentFor(kInner, [&](qsizetype c) { ++hits[size_t((a * kMiddle + b) * kInner + c)]; });
                });
            });
        };
        std::vector<std::atomic_int> fromMain(kOuter * kMiddle * kInner);
        nested(fromMain);
        QVERIFY(std::all_of(fromMain.begin(), fromMain.end(), [](const std::atomic_int &n) { return n == 1; }));

        // Every pool thread is an outer waiter at once, as when exports run side by side.
        std::vector<std::vector<std::atomic_int>> fromPool;
        for (int t = 0; t < threads + 1; ++t)
            fromPool.emplace_back(kOuter * kMiddle * kInner);
        QSemaphore done;
        for (auto &hits : fromPool)
            platform::dispatchGlobal([&] { nested(hits); done.release(); });
        QVERIFY(done.tryAcquire(int(fromPool.size()), 20000));
        for (const auto &hits : fromPool)
            QVERIFY(std::all_of(hits.begin(), hits.end(), [](const std::atomic_int &n) { return n == 1; }));
    }

    void concurrentAllRunsEveryPartAndAnswersForAll()
    {
        std::vector<std::atomic_int> ran(8);
        QVERIFY(platform::concurrentAll(8, [&](qsizetype i) { ++ran[size_t(i)]; return true; }));
        QVERIFY(!platform::concurrentAll(8, [&](qsizetype i) { ++ran[size_t(i)]; return i != 3; }));
        QVERIFY(std::all_of(ran.begin(), ran.end(), [](const std::atomic_int &n) { return n == 2; }));
        QVERIFY(platform::concurrentAll(0, [](qsizetype) { return false; }));
    }

    void dispatchGlobalRunsConcurrently()
    {
        // Two tasks that each wait for the other can only finish on two threads at once.
        if (QThreadPool::globalInstance()->maxThreadCount() < 2)
            QSKIP("one-thread pool");
        QSemaphore a, b;
        std::atomic_int finished = 0;
        platform::dispatchGlobal([&] { a.release(); if (b.tryAcquire(1, 5000)) ++finished; });
        platform::dispatchGlobal([&] { b.release(); if (a.tryAcquire(1, 5000)) ++finished; });
        QTRY_COMPARE(finished.load(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_Dispatch)
#include "tst_Dispatch.moc"
