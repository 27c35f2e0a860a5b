// The replaced global operator new and delete of this program: blocks of
// malloc, counted on the thread that counts.

#include "AllocationCount.h"

#include "support/ReplacedOperatorNew.h"

#include <cstdlib>

namespace
{

thread_local bool t_counting = false;
thread_local std::size_t t_count = 0;

} // namespace

void* ReplacedOperatorNew::allocate(std::size_t size) noexcept
{
    if (t_counting)
    {
        ++t_count;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void ReplacedOperatorNew::release(void* memory) noexcept
{
    std::free(memory);
}

namespace ProcessEndTest
{

void AllocationCount::begin()
{
    t_count = 0;
    t_counting = true;
}

std::size_t AllocationCount::end()
{
    t_counting = false;
    return t_count;
}

} // namespace ProcessEndTest
