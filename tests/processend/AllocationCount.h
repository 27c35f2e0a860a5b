#pragma once

#include <cstddef>

namespace ProcessEndTest
{

// This program's global operator new (support/ReplacedOperatorNew.h: all
// but the over-aligned forms, which nothing measured here uses) counts what
// the calling thread allocates while the thread counts: no other thread's
// allocation, and nothing before the count began.
class AllocationCount
{
public:
    // The calling thread counts from 0 on.
    static void begin();
    // The calling thread stops counting: what it allocated since begin.
    static std::size_t end();
};

} // namespace ProcessEndTest
