#pragma once

#include <cstddef>

namespace ControllerFlashTest
{

// The bytes this test program holds through operator new (which the program
// replaces to count them, on every thread) at their peak while a meter
// lives: a run's memory is measured without timing it. One meter at a time.
class AllocationMeter
{
public:
    AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    // The most bytes held at once since the meter was made, above what was
    // held when it was made.
    std::size_t peak() const;

private:
    std::size_t m_start;
};

} // namespace ControllerFlashTest
