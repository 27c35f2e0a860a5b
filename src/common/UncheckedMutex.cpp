/*
 * Wraps a platform system mutex and counts each successful lock, try or timed try; unlock takes
 * one off and releases, and unlockAll, also run by the destructor, releases once per count.
 */
#include "common/UncheckedMutex.h"

#include "platform/SystemMutex.h"

namespace sys
{

UncheckedMutex::Implementation::Implementation() : m_mutex(std::make_unique<Platform::SystemMutex>()) {}

UncheckedMutex::Implementation::~Implementation() = default;

UncheckedMutex::UncheckedMutex() : m_pImpl(std::make_unique<Implementation>()) {}

UncheckedMutex::~UncheckedMutex()
{
    UncheckedMutex::unlockAll();
}

void UncheckedMutex::lock()
{
    m_pImpl->m_mutex->wait();
    ++m_pImpl->m_lockCount;
}

bool UncheckedMutex::tryLock()
{
    if (!m_pImpl->m_mutex->tryWait())
    {
        return false;
    }
    ++m_pImpl->m_lockCount;
    return true;
}

bool UncheckedMutex::tryLockFor(std::chrono::nanoseconds limit)
{
    if (!m_pImpl->m_mutex->waitFor(limit))
    {
        return false;
    }
    ++m_pImpl->m_lockCount;
    return true;
}

void UncheckedMutex::unlock()
{
    // An unlock with the count at zero releases nothing.
    if (m_pImpl->m_lockCount > 0)
    {
        --m_pImpl->m_lockCount;
        m_pImpl->m_mutex->release();
    }
}

void UncheckedMutex::unlockAll()
{
    // The count is zeroed in one step, then released that many times: a count of 3 gives 3
    // releases.
    for (std::int32_t n = m_pImpl->m_lockCount.exchange(0); n > 0; --n)
    {
        m_pImpl->m_mutex->release();
    }
}

} // namespace sys
