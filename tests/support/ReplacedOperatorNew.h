#pragma once

// The global operator new and delete of one test program, in their plain,
// array, nothrow and sized forms, through two functions the program defines
// (ReplacedOperatorNew::allocate and release): a program that measures its
// allocations includes this header in exactly one of its sources. The
// over-aligned forms keep the library's own functions and are not seen.

#include <cstddef>
#include <new>

namespace ReplacedOperatorNew
{
// A block of at least `size` bytes, or null when there is none.
void* allocate(std::size_t size) noexcept;
// Gives back a block of allocate (or null).
void release(void* memory) noexcept;

inline void* allocateOrThrow(std::size_t size)
{
    if (void* memory = allocate(size))
    {
        return memory;
    }
    throw std::bad_alloc();
}
} // namespace ReplacedOperatorNew

void* operator new(std::size_t size)
{
    return ReplacedOperatorNew::allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return ReplacedOperatorNew::allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return ReplacedOperatorNew::allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return ReplacedOperatorNew::allocate(size);
}

void operator delete(void* memory) noexcept
{
    ReplacedOperatorNew::release(memory);
}

void operator delete[](void* memory) noexcept
{
    ReplacedOperatorNew::release(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    ReplacedOperatorNew::release(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    ReplacedOperatorNew::release(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    ReplacedOperatorNew::release(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    ReplacedOperatorNew::release(memory);
}
