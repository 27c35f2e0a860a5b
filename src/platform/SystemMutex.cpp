/*
 * Builds a recursive, owner-checked mutex on a standard mutex and condition variable: m_owner and
 * m_holds record the holder and its depth, and waiters sleep on m_freed until the depth returns to
 * zero.
 */
#include "platform/SystemMutex.h"

namespace Platform
{

void SystemMutex::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto self = std::this_thread::get_id();
    // The owner test lets the holding thread re-enter without blocking on itself.
    m_freed.wait(lock, [&] { return m_holds == 0 || m_owner == self; });
    m_owner = self;
    ++m_holds;
}

bool SystemMutex::tryWait()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto self = std::this_thread::get_id();
    if (m_holds != 0 && m_owner != self)
    {
        return false;
    }
    m_owner = self;
    ++m_holds;
    return true;
}

bool SystemMutex::waitFor(std::chrono::nanoseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto self = std::this_thread::get_id();
    ++m_limitedWaiters;
    // With a predicate, wait_for returns the predicate's last value, so a mutex freed right at the
    // limit is still taken.
    const bool free = m_freed.wait_for(lock, limit, [&] { return m_holds == 0 || m_owner == self; });
    --m_limitedWaiters;
    if (!free)
    {
        return false;
    }
    m_owner = self;
    ++m_holds;
    return true;
}

bool SystemMutex::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_holds == 0 || m_owner != std::this_thread::get_id())
    {
        return false;
    }
    // Only the last release, such as holds going from 1 to 0, clears the owner and wakes waiters.
    if (--m_holds == 0)
    {
        m_owner = std::thread::id();
        if (m_limitedWaiters != 0)
        {
            m_freed.notify_all();
        }
        else
        {
            m_freed.notify_one();
        }
    }
    return true;
}

} // namespace Platform
