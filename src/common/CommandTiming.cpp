#include "common/CommandTiming.h"

#include <atomic>

namespace
{

// Written once on the starting thread, read by senders on any thread.
std::atomic<bool> CommandTimingLogEnabled{false};

} // namespace

bool isCommandTimingLogEnabled() noexcept
{
    return CommandTimingLogEnabled.load(std::memory_order_relaxed);
}

void setCommandTimingLogEnabled(bool enabled) noexcept
{
    CommandTimingLogEnabled.store(enabled, std::memory_order_relaxed);
}
