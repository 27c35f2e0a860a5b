#pragma once

#include <cstdint>

namespace Common
{

// Suspends the calling thread for the given time.
void sleep(std::uint32_t milliseconds);

} // namespace Common
