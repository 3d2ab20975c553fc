/*
 * A state that moves one way from Pending through Running to Done, guarded by one mutex, decides
 * whether the pool thread or result() runs the work.
 */
#include "QVRenderJob.h"

#include "Dispatch.h"

std::shared_ptr<QVRenderJob> QVRenderJob::start(Work work)
{
    auto job = std::make_shared<QVRenderJob>(std::move(work));
    // The captured pointer keeps the job alive even if the caller drops its own.
    platform::dispatchGlobal([job] { job->run(); });
    return job;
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
    std::unique_lock<std::mutex> locker(m_lock);
    m_done.wait(locker, [this] { return m_state == State::Done; });
    return m_result;
}
