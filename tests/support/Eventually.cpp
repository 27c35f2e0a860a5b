/*
 * Polls the condition once per millisecond, measured against the steady clock, which changes to
 * the system clock do not move.
 */
#include "support/Eventually.h"

#include <chrono>
#include <thread>

namespace TestSupport
{

bool eventually(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    // The condition is checked before the limit, so one that already holds returns true at once.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > limit)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace TestSupport
