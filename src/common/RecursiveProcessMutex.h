#pragma once

#include "common/NonCopyable.h"

#include <cstdint>
#include <mutex>

namespace Common::Synchronization
{

// The device tree lock: the thread that holds it may take it again as often
// as it likes; other threads wait until every lock of the holder has been
// given back. Each lock must be matched by one unlock on the same thread.
class RecursiveProcessMutex : public NonCopyable
{
public:
    RecursiveProcessMutex() = default;

    void lock()
    {
        m_section.lock();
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

private:
    std::recursive_mutex m_section;
    // Nesting count of the holder, 0 when free; changed only by the holder.
    std::uint64_t m_depth = 0;
};

} // namespace Common::Synchronization
