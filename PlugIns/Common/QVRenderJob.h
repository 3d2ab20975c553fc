#pragma once
// QVRenderJob: one slot's rendering, started ahead on the worker pool as soon as the operation
// is sent, while its place in the serial render queue keeps the order in which results are
// stored and delivered. A slot render is a pure function of the image and the sizes, so when it
// runs does not change what it yields; running the slots side by side makes a whole run take
// about as long as its slowest slot.
//
// Whoever needs the result first runs the work: the pool thread, or the queue step in result()
// when the pool has not got to it yet. A waiter so only ever waits for work that is running,
// which is the pool rule of Dispatch.h, and a busy pool can never hold a step up for long.
// The queue step runs on a pool thread too; while its job runs on another, it runs other jobs
// nobody has claimed yet, oldest first, instead of keeping that thread idle (on a machine of
// four cores, a quarter of the pool).
//
// Threading: any thread; run() and result() may race, the work runs exactly once.

#include "QVRenderCore.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QVRenderJob {
public:
    using Work = std::function<QVRenderCore::Rendered()>;

    // Makes the job and hands it to the worker pool (platform::dispatchGlobal).
    static std::shared_ptr<QVRenderJob> start(Work work);

    explicit QVRenderJob(Work work);

    // Runs the work unless it has been claimed already.
    void run();
    // The result, once the work has run (here, if nobody had started it).
    QVRenderCore::Rendered result();

private:
    enum class State { Pending, Running, Done };
    bool isDone();
    std::mutex m_lock;
    std::condition_variable m_done;
    State m_state = State::Pending;
    Work m_work;
    QVRenderCore::Rendered m_result;
};
