/*
 * Wraps the implementation's system mutex with a lock count and the id of the thread counted as
 * holding it. lock and tryLock take the system mutex first, then checkLocker records or checks the
 * holder, and only then is the count raised. unlock and unlockAll lower the count before
 * releasing, and a refused release is raised as a mutex resource error.
 */
#include "common/Mutex.h"

#include "common/Assertion.h"
#include "common/Logging.h"
#include "common/ResourceTemplate.h"
#include "common/Thread.h"
#include "platform/SystemError.h"
#include "platform/SystemMutex.h"

namespace sys
{

Mutex::Mutex()
{
    util::trace("Mutex %p created\n", static_cast<void*>(this));
}

void Mutex::checkLocker(int line)
{
    // A count above zero means a lock is already counted, so the caller must be the recorded
    // holder; the id is never cleared, only overwritten by the next first lock.
    if (m_pImpl->m_lockCount > 0)
    {
        if (m_pImpl->m_lockerId != Thread::getMyId())
        {
            error::throwAssertion("src\\MutexWin", line, "m_pImpl->m_LockerId == Thread::getMyId()");
        }
    }
    else
    {
        m_pImpl->m_lockerId = Thread::getMyId();
    }
}

void Mutex::lock()
{
    m_pImpl->m_mutex->wait();
    checkLocker(161);
    std::int32_t count = ++m_pImpl->m_lockCount;
    util::trace("Mutex::lock %p locked (%d locks)\n", static_cast<void*>(this), count);
}

bool Mutex::tryLock()
{
    if (!m_pImpl->m_mutex->tryWait())
    {
        util::trace("Mutex::tryLock lock %p unavailable (about %d locks)\n", static_cast<void*>(this),
                    static_cast<int>(m_pImpl->m_lockCount));
        return false;
    }
    checkLocker(188);
    std::int32_t count = ++m_pImpl->m_lockCount;
    util::trace("Mutex::tryLock %p locked (%d locks)\n", static_cast<void*>(this), count);
    return true;
}

void Mutex::unlock()
{
    // With nothing counted, nothing is released.
    if (m_pImpl->m_lockCount == 0)
    {
        return;
    }
    std::int32_t count = --m_pImpl->m_lockCount;
    util::trace("Mutex %p unlocked (%d locks)\n", static_cast<void*>(this), count);
    if (!m_pImpl->m_mutex->release())
    {
        error::ResourceTemplate<error::ResourceMutex>::raise(
            "ReleaseMutex", "", Platform::SystemError::NotOwner, "Cannot unlock");
    }
}

void Mutex::unlockAll()
{
    // Reads and clears the count in one step, then releases once per counted lock, so a count of 3
    // gives three releases.
    std::int32_t count = m_pImpl->m_lockCount.exchange(0);
    if (count <= 0)
    {
        return;
    }
    util::trace("Mutex::unlockAll %p unlocked %d times\n", static_cast<void*>(this), count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (!m_pImpl->m_mutex->release())
        {
            error::ResourceTemplate<error::ResourceMutex>::raise(
                "ReleaseMutex", "", Platform::SystemError::NotOwner, "Cannot unlockAll");
        }
    }
}

} // namespace sys
