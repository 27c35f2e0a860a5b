#pragma once

#include "common/NonCopyable.h"

#include <mutex>

namespace Common::Synchronization
{

// A lock local to the process, held around short sections. Its users never
// take it twice on one thread, although the lock underneath would allow it.
class ProcessMutex : public NonCopyable
{
public:
    ProcessMutex() = default;

    void lock() { m_section.lock(); }
    void unlock() { m_section.unlock(); }

private:
    std::recursive_mutex m_section;
};

} // namespace Common::Synchronization
