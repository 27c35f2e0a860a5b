#pragma once

#include <cstddef>

namespace ProcessEndTest
{

// This program's global operator new, in all its forms, counts what the
// calling thread allocates while the thread counts (AllocationCount.cpp):
// no other thread's allocation, and nothing before the count began.
class AllocationCount
{
public:
    // The calling thread counts from 0 on.
    static void begin();
    // The calling thread stops counting: what it allocated since begin.
    static std::size_t end();
};

} // namespace ProcessEndTest
