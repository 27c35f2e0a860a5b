// operator new and delete of this test program, counting the bytes held.
// Each block carries its size in a header of the strictest fundamental
// alignment; over-aligned allocations keep the library's own functions.
#include "flash/AllocationMeter.h"

#include "support/ReplacedOperatorNew.h"

#include <atomic>
#include <cstdlib>

namespace
{

constexpr std::size_t Header = alignof(std::max_align_t);

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peakHeld{0};

} // namespace

void* ReplacedOperatorNew::allocate(std::size_t size) noexcept
{
    void* block = std::malloc(size + Header);
    if (block == nullptr)
    {
        return nullptr;
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = held.fetch_add(size) + size;
    std::size_t peak = peakHeld.load();
    while (now > peak && !peakHeld.compare_exchange_weak(peak, now))
    {
    }
    return static_cast<char*>(block) + Header;
}

void ReplacedOperatorNew::release(void* memory) noexcept
{
    if (memory == nullptr)
    {
        return;
    }
    void* block = static_cast<char*>(memory) - Header;
    held.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

namespace ControllerFlashTest
{

AllocationMeter::AllocationMeter() : m_start(held.load())
{
    peakHeld.store(m_start);
}

std::size_t AllocationMeter::peak() const
{
    const std::size_t peak = peakHeld.load();
    return peak > m_start ? peak - m_start : 0;
}

} // namespace ControllerFlashTest
