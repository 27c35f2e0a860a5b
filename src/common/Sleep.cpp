/*
 * Hands the wait unchanged to the platform clock's millisecond sleep.
 */
#include "common/Sleep.h"

#include "platform/Clock.h"

namespace Common
{

void sleep(std::uint32_t milliseconds)
{
    Platform::Clock::sleepMs(milliseconds);
}

} // namespace Common
