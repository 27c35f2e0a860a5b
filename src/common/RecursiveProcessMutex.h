#pragma once

#include "common/NonCopyable.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Common::Synchronization
{

// The device tree lock: the thread that holds it may take it again as often
// as it likes; other threads wait until every lock of the holder has been
// given back. Each lock must be matched by one unlock on the same thread.
// The threads waiting for it are counted, so that a test can tell a call
// that waits for the lock from one that has not yet come to it.
class RecursiveProcessMutex : public NonCopyable
{
public:
    RecursiveProcessMutex() = default;

    void lock()
    {
        // Only a thread that finds the lock held is counted; a free lock is
        // taken by the one try, as cheaply as by a plain lock.
        if (!m_section.try_lock())
        {
            ++m_waiting;
            m_section.lock();
            --m_waiting;
        }
        if (++m_depth > 1)
        {
            // Held once however deep the nesting.
            m_section.unlock();
        }
    }

    // Takes the lock only when that needs no wait (the holder always can);
    // true when it was taken.
    bool tryLock()
    {
        if (!m_section.try_lock())
        {
            return false;
        }
        if (++m_depth > 1)
        {
            m_section.unlock();
        }
        return true;
    }

    void unlock()
    {
        if (m_depth-- == 1)
        {
            m_section.unlock();
        }
    }

    // The threads in lock() that found it held and wait for it now.
    std::uint32_t waiting() const { return m_waiting.load(); }

private:
    std::recursive_mutex m_section;
    std::atomic<std::uint32_t> m_waiting{0};
    // Nesting count of the holder, 0 when free; changed only by the holder.
    std::uint64_t m_depth = 0;
};

} // namespace Common::Synchronization
