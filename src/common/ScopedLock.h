#pragma once

#include "common/MutexBase.h"

#include <cstdint>

namespace sys
{

// Holds a sys mutex for its lifetime: locks it once on construction and
// gives back as many locks as it counts on destruction.
class ScopedLock
{
public:
    explicit ScopedLock(MutexBase& mutex) : m_mutex(&mutex), m_lockCount(0)
    {
        m_mutex->lock();
        m_lockCount = 1;
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    // A failed unlock has been printed by the mutex; it cannot leave a
    // destructor.
    ~ScopedLock()
    {
        for (; m_lockCount > 0; --m_lockCount)
        {
            try
            {
                m_mutex->unlock();
            }
            catch (...)
            {
            }
        }
    }

private:
    MutexBase* m_mutex;
    std::int32_t m_lockCount;
};

} // namespace sys
