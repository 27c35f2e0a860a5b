#pragma once

#include <chrono>

namespace Common
{

// Measures the time elapsed since its construction on the monotonic clock.
class Stopwatch
{
public:
    Stopwatch();
    // Seconds since construction.
    float elapsed() const;

private:
    std::chrono::nanoseconds m_start;
};

} // namespace Common
