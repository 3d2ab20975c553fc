#include "Dispatch.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

Q_LOGGING_CATEGORY(lcDispatch, "tandrel.platform.dispatch")

namespace platform {

void dispatchMain(std::function<void()> task)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qCWarning(lcDispatch) << "dispatchMain without an application object; task dropped";
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

void dispatchAfter(int ms, QObject *context, std::function<void()> task)
{
    if (!context)
        context = QCoreApplication::instance();
    if (!context) {
        qCWarning(lcDispatch) << "dispatchAfter without a context or application; task dropped";
        return;
    }
    if (context->thread() == QThread::currentThread()) {
        QTimer::singleShot(ms, context, std::move(task));
        return;
    }
    // A timer has to be started on a thread with an event loop; start it on the context's own
    // thread. Both hops are bound to `context`, so either drops the task once it is gone.
    QMetaObject::invokeMethod(
        context,
        [ms, context, task = std::move(task)]() mutable {
            QTimer::singleShot(ms, context, std::move(task));
        },
        Qt::QueuedConnection);
}

void dispatchGlobal(std::function<void()> task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}

void waitForGlobalWork()
{
    QThreadPool::globalInstance()->waitForDone();
}

namespace {

// One fan-out. Helpers queued on the pool hold it through a shared pointer, because a helper may
// start long after the caller has returned; such a late helper finds no part left to claim and
// never touches `part`, which lives only as long as the call.
//
// The helpers are started as a tree: the caller starts two and goes to work, and every helper
// starts two more before it does, while parts are left. Handing a task to the pool costs tens
// of microseconds (more when the pool must make the thread first), so a caller that started
// every helper itself would spend half a millisecond on a wide fan-out before its own first part.
struct FanOut {
    static constexpr int kBranching = 2;

    qsizetype count = 0;
    const std::function<void(qsizetype)> *part = nullptr;
    QThreadPool *pool = nullptr;
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> unstarted{0}; // helpers not yet handed to the pool
    std::mutex lock;
    std::condition_variable allDone;
    qsizetype finished = 0;

    // Hands up to kBranching more helpers to the pool, unless every part is claimed already.
    static void spread(const std::shared_ptr<FanOut> &self)
    {
        for (int k = 0; k < kBranching; ++k) {
            qsizetype left = self->unstarted.load();
            do {
                if (left <= 0 || self->next.load() >= self->count)
                    return;
            } while (!self->unstarted.compare_exchange_weak(left, left - 1));
            self->pool->start([self] {
                spread(self);
                self->runParts();
            });
        }
    }

    // Claims and runs parts until none is left; true when this call ran any.
    void runParts()
    {
        qsizetype ran = 0;
        for (qsizetype i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            (*part)(i);
            ++ran;
        }
        if (ran == 0)
            return;
        std::lock_guard guard(lock);
        finished += ran;
        if (finished == count)
            allDone.notify_all();
    }
};

} // namespace

void concurrentFor(qsizetype count, const std::function<void(qsizetype)> &part)
{
    if (count <= 0)
        return;
    if (count == 1) {
        part(0);
        return;
    }
    auto fanOut = std::make_shared<FanOut>();
    fanOut->count = count;
    fanOut->part = &part;
    fanOut->pool = QThreadPool::globalInstance();
    fanOut->unstarted = std::min<qsizetype>(count - 1, std::max(1, fanOut->pool->maxThreadCount()));
    FanOut::spread(fanOut);
    fanOut->runParts();
    // Every part is claimed now; the ones still unfinished are running on other threads.
    std::unique_lock guard(fanOut->lock);
    fanOut->allDone.wait(guard, [&] { return fanOut->finished == count; });
}

bool concurrentAll(qsizetype count, const std::function<bool(qsizetype)> &part)
{
    std::vector<char> ok(size_t(std::max<qsizetype>(count, 0)), 0);
    concurrentFor(count, [&](qsizetype i) { ok[size_t(i)] = part(i) ? 1 : 0; });
    return std::all_of(ok.begin(), ok.end(), [](char done) { return done != 0; });
}

struct SerialQueue::State {
    QString label;
    QMutex mutex;
    std::deque<std::function<void()>> tasks;
    bool draining = false; // a pool task owns the queue and runs its tasks
};

namespace {

// Runs the queue's tasks until it is empty. The pool task holds the state, so the queue handle
// may disappear meanwhile; each task is destroyed before the lock is taken again, because
// destroying it may release the last SerialQueue handle.
void drain(const std::shared_ptr<SerialQueue::State> &state)
{
    for (;;) {
        std::function<void()> task;
        {
            QMutexLocker lock(&state->mutex);
            if (state->tasks.empty()) {
                state->draining = false;
                return;
            }
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
    }
}

} // namespace

std::shared_ptr<SerialQueue> SerialQueue::create(const QString &label)
{
    return std::shared_ptr<SerialQueue>(new SerialQueue(label));
}

SerialQueue::SerialQueue(const QString &label) : d(std::make_shared<State>())
{
    d->label = label;
}

// Nothing to stop: a drain in progress keeps the state alive and finishes the queued tasks.
SerialQueue::~SerialQueue() = default;

QString SerialQueue::label() const
{
    return d->label;
}

void SerialQueue::async(std::function<void()> task)
{
    {
        QMutexLocker lock(&d->mutex);
        d->tasks.push_back(std::move(task));
        if (d->draining)
            return;
        d->draining = true;
    }
    QThreadPool::globalInstance()->start([state = d] { drain(state); });
}

} // namespace platform
