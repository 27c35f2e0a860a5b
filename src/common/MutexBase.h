#pragma once

namespace sys
{

// Lock interface of the engine's support code.
class MutexBase
{
public:
    virtual ~MutexBase() = default;
    virtual void lock() = 0;
    virtual bool tryLock() = 0;
    virtual void unlock() = 0;
    // Gives back every lock the mutex counts.
    virtual void unlockAll() = 0;
};

} // namespace sys
