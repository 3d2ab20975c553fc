#include "QVRenderJob.h"

#include "Dispatch.h"

#include <deque>

namespace {

// The jobs handed to the pool, oldest first, for the queue steps that wait: an entry goes when
// a waiter takes it, or from the front once its job has run or gone. Never destroyed: pool
// threads may look here while the process exits.
struct Unclaimed {
    std::mutex lock;
    std::deque<std::weak_ptr<QVRenderJob>> jobs;
};

Unclaimed &unclaimed()
{
    static auto *const jobs = new Unclaimed;
    return *jobs;
}

} // namespace

std::shared_ptr<QVRenderJob> QVRenderJob::start(Work work)
{
    auto job = std::make_shared<QVRenderJob>(std::move(work));
    {
        Unclaimed &list = unclaimed();
        std::lock_guard<std::mutex> locker(list.lock);
        while (!list.jobs.empty()) {
            const auto oldest = list.jobs.front().lock();
            if (oldest && !oldest->isDone())
                break;
            list.jobs.pop_front();
        }
        list.jobs.push_back(job);
    }
    platform::dispatchGlobal([job] { job->run(); });
    return job;
}

bool QVRenderJob::isDone()
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_state == State::Done;
}

QVRenderJob::QVRenderJob(Work work) : m_work(std::move(work)) {}

void QVRenderJob::run()
{
    Work work;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (m_state != State::Pending)
            return;
        m_state = State::Running;
        work = std::move(m_work);
    }
    // Runs unlocked, so a competing run() returns at once instead of blocking.
    QVRenderCore::Rendered result = work();
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_result = std::move(result);
        m_state = State::Done;
    }
    m_done.notify_all();
}

QVRenderCore::Rendered QVRenderJob::result()
{
    run();
    // Another thread runs this one: run the others nobody has started meanwhile. Each is a
    // pure function of its image and sizes (when it runs changes nothing it yields), and its
    // own pool task finds it claimed.
    while (!isDone()) {
        std::shared_ptr<QVRenderJob> other;
        {
            Unclaimed &list = unclaimed();
            std::lock_guard<std::mutex> locker(list.lock);
            while (!other && !list.jobs.empty()) {
                other = list.jobs.front().lock();
                list.jobs.pop_front();
            }
        }
        if (!other)
            break;
        other->run();
    }
    std::unique_lock<std::mutex> locker(m_lock);
    m_done.wait(locker, [this] { return m_state == State::Done; });
    return m_result;
}
