/*
 * One thread per limit waits on m_wake. stop() wakes it early; otherwise the thread sets m_ranOut
 * and cancels, outside the lock.
 */
#include "StatementTimeLimit.h"

#include "StatementCancel.h"

#include <chrono>

StatementTimeLimit::StatementTimeLimit(std::shared_ptr<StatementCancel> cancel, int seconds)
{
    m_thread = std::thread([this, cancel = std::move(cancel), seconds] {
        std::unique_lock lock(m_mutex);
        // With the predicate, the wait returns true when m_stopped was set in time, even when
        // stop() ran before the wait began.
        if (m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stopped; }))
            return;
        m_ranOut = true;
        lock.unlock();
        cancel->cancel();
    });
}

StatementTimeLimit::~StatementTimeLimit()
{
    stop();
}

bool StatementTimeLimit::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    return m_ranOut;
}
