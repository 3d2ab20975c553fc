#pragma once
// The small queue library the rest of the code schedules work with: the main thread's event
// loop, delayed calls, a global worker pool, serial queues (FIFO strands on a thread pool) and
// fan-outs over the pool.
//
// All functions may be called from any thread. Tasks are moved into the queue and must not
// throw.
//
// The one rule for the pool: no task ever blocks a pool thread waiting for work that is still
// queued on the same pool. On a machine with few cores every pool thread can be such a waiter,
// and then nothing runs again. Everything reaches the global pool through this file, in one of
// three ways, each of which keeps the rule:
//   - dispatchGlobal: a task on its own (a warm-up, an export with no render queue yet, a short
//     hop); it may fan out and claim results as below, and waits for nothing else;
//   - SerialQueue: a strand of tasks run one after the other on pool threads (a renderer's
//     render queue); a task waits for nothing but what the next two points allow;
//   - concurrentFor / concurrentAll: every fan-out that waits for its parts (an export writing its
//     files side by side, each file deflating its blocks side by side, a colour conversion in
//     bands). The caller runs every part nobody has started and waits only for parts that are
//     running, so fan-outs nest to any depth and finish on one CPU.
// A result wanted ahead of its turn is claimed the same way: whoever asks first runs the work,
// and a waiter only ever waits for work that is running (QVRenderJob). Nothing else waits on the
// pool, and nothing else starts work on it.

#include "PlatformCoreExport.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace platform {

// Runs `task` on the main thread's event loop, always later (queued), never inside this call,
// even when called from the main thread. Dropped with a warning when there is no application
// object.
PLATFORMCORE_EXPORT void dispatchMain(std::function<void()> task);

// Runs `task` on `context`'s thread after `ms` milliseconds; dropped when `context` is destroyed
// first. A null context means the application object (the main thread).
PLATFORMCORE_EXPORT void dispatchAfter(int ms, QObject *context, std::function<void()> task);

// Runs `task` on the global worker pool (QThreadPool::globalInstance()), concurrently with
// other work.
PLATFORMCORE_EXPORT void dispatchGlobal(std::function<void()> task);

// Returns when every task on the global pool has finished, tasks they queue included. For the
// end of the process, on the main thread (which is no pool thread, so the rule holds): nothing
// is left half-written and no worker outlives the objects it reports to.
PLATFORMCORE_EXPORT void waitForGlobalWork();

// Calls `part(i)` once for every i in [0, count) and returns when every call has returned. The
// parts run side by side on the global pool, and the calling thread takes part: it runs every
// part no pool thread has claimed yet and waits only for parts already running elsewhere, so it
// finishes even when the pool is busy or has a single thread, and nests to any depth (a part
// may itself call concurrentFor). One part, or none, runs here without touching the pool.
PLATFORMCORE_EXPORT void concurrentFor(qsizetype count, const std::function<void(qsizetype)> &part);

// concurrentFor over parts that succeed or fail: every part runs (so each failure can say why),
// and the answer is true when all of them returned true.
PLATFORMCORE_EXPORT bool concurrentAll(qsizetype count, const std::function<bool(qsizetype)> &part);

// A serial queue: tasks run one at a time, in the order they were submitted, on threads of the
// global pool (never two at once, though not always on the same thread). Nothing ever waits for
// a pool thread from that thread, so a task may do anything a pool task may do, including
// submitting more tasks to its own queue.
//
// Lifetime: the queue's state is shared with the task that is draining it, so the last owner
// may let go of the queue at any time, even from inside one of its own tasks. Tasks already
// submitted still run, in order; only the SerialQueue handle is gone.
class PLATFORMCORE_EXPORT SerialQueue {
public:
    static std::shared_ptr<SerialQueue> create(const QString &label);
    ~SerialQueue();

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QString label() const;

    // Appends `task`; it runs after every task submitted before it has finished.
    void async(std::function<void()> task);

    struct State;

private:
    explicit SerialQueue(const QString &label);
    std::shared_ptr<State> d;
};

} // namespace platform
