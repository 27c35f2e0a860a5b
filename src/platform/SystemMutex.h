#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Platform
{

// An unnamed mutex object of the host system, local to the process. It is
// recursive for the thread that holds it: each wait that takes it must be
// matched by one release from the same thread, and only the holder can
// release it.
class SystemMutex
{
public:
    SystemMutex() = default;
    SystemMutex(const SystemMutex&) = delete;
    SystemMutex& operator=(const SystemMutex&) = delete;

    // Waits without limit until the mutex is free or already held by the
    // calling thread, then takes it once more.
    void wait();
    // Takes the mutex when that is possible at once; false when another
    // thread holds it.
    bool tryWait();
    // As wait, but gives up when the mutex is still held by another thread
    // after `limit` of wall time: false then, with nothing taken. The limit
    // is the host's own time, not the system's clock, however fast that
    // runs: it bounds how long a thread of the host may take to give the
    // mutex back, which no scale of the clock speeds up.
    bool waitFor(std::chrono::nanoseconds limit);
    // Gives back one hold. False (with nothing changed) when the calling
    // thread does not hold the mutex; the host system then reports
    // SystemError::NotOwner.
    bool release();

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::thread::id m_owner;
    std::uint64_t m_holds = 0;
    // Threads in waitFor. A release then wakes every waiter: one woken by
    // the release may have given up at that moment, and the others must
    // not sleep on with the mutex free.
    std::uint32_t m_limitedWaiters = 0;
};

} // namespace Platform
