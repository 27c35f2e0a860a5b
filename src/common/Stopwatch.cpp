/*
 * Keeps the monotonic reading taken at construction; elapsed converts the nanosecond difference to
 * float seconds.
 */
#include "common/Stopwatch.h"

#include "platform/Clock.h"

namespace Common
{

Stopwatch::Stopwatch() : m_start(Platform::Clock::monotonic()) {}

float Stopwatch::elapsed() const
{
    return std::chrono::duration<float>(Platform::Clock::monotonic() - m_start).count();
}

} // namespace Common
