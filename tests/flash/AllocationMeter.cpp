// operator new and delete of this test program, counting the bytes held.
// Each block carries its size in a header of the strictest fundamental
// alignment; over-aligned allocations keep the library's own functions.
#include "flash/AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

constexpr std::size_t Header = alignof(std::max_align_t);

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peakHeld{0};

void* allocate(std::size_t size) noexcept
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

void* allocateOrThrow(std::size_t size)
{
    void* memory = allocate(size);
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    return memory;
}

void release(void* memory) noexcept
{
    if (memory == nullptr)
    {
        return;
    }
    void* block = static_cast<char*>(memory) - Header;
    held.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* memory) noexcept
{
    release(memory);
}

void operator delete[](void* memory) noexcept
{
    release(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    release(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    release(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    release(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    release(memory);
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
