#pragma once

#include "common/MutexBase.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace Platform
{
class SystemMutex;
}

namespace sys
{

// A recursive lock on an unnamed system mutex that counts how often it is
// held. It checks nothing and reports no errors.
class UncheckedMutex : public MutexBase
{
public:
    UncheckedMutex();
    UncheckedMutex(const UncheckedMutex&) = delete;
    UncheckedMutex& operator=(const UncheckedMutex&) = delete;
    // Releases the mutex once per counted lock.
    ~UncheckedMutex() override;

    void lock() override;
    bool tryLock() override;
    void unlock() override;
    void unlockAll() override;
    // As lock, but gives up (false) when another thread still holds the
    // mutex after `limit` of the host's wall time (Platform::SystemMutex).
    bool tryLockFor(std::chrono::nanoseconds limit);

protected:
    struct Implementation
    {
        Implementation();
        ~Implementation();
        std::unique_ptr<Platform::SystemMutex> m_mutex;
        std::atomic<std::int32_t> m_lockCount{0};
        // Thread that took the first of the counted locks.
        std::atomic<std::uint32_t> m_lockerId{0};
    };
    std::unique_ptr<Implementation> m_pImpl;
};

} // namespace sys
