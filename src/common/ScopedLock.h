#pragma once

#include "common/MutexBase.h"

#include <cstdint>

namespace sys
{

// Holds a sys mutex for its lifetime: locks it once on construction (or
// tries to) and gives back as many locks as it counts on destruction.
class ScopedLock
{
public:
    // How the lock is taken: waiting for it, or only when it is free.
    enum Mode
    {
        Wait,
        IfFree,
    };

    explicit ScopedLock(MutexBase& mutex) : ScopedLock(mutex, Wait) {}
    ScopedLock(MutexBase& mutex, Mode mode) : m_mutex(&mutex), m_lockCount(0)
    {
        if (mode == IfFree)
        {
            m_lockCount = m_mutex->tryLock() ? 1 : 0;
            return;
        }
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

    // Whether the lock was taken.
    bool owns() const { return m_lockCount > 0; }

private:
    MutexBase* m_mutex;
    std::int32_t m_lockCount;
};

} // namespace sys
