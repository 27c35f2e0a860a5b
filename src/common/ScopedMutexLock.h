#pragma once

#include "common/NonCopyable.h"

namespace Common::Synchronization
{

// Holds a ProcessMutex or RecursiveProcessMutex from construction to
// destruction, also when an exception passes.
template <class M>
class ScopedMutexLock : public NonCopyable
{
public:
    explicit ScopedMutexLock(M& mutex) : m_mutex(&mutex) { m_mutex->lock(); }
    ~ScopedMutexLock() override { m_mutex->unlock(); }

private:
    M* m_mutex;
};

} // namespace Common::Synchronization
