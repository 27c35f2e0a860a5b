#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Operations
{

// A 16-bit count, as the controller's summary counts are published, that
// stays at its largest value instead of wrapping.
class SaturatingCount
{
public:
    void add(std::uint64_t amount = 1)
    {
        m_value = static_cast<std::uint16_t>(std::min<std::uint64_t>(
            std::uint64_t{m_value} + amount, std::numeric_limits<std::uint16_t>::max()));
    }
    std::uint16_t value() const { return m_value; }

private:
    std::uint16_t m_value = 0;
};

} // namespace Operations
