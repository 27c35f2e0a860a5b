#pragma once

#include <cstdint>

namespace Core
{

// Numbers the re-enumeration runs of the process. A run holds one of these
// for its whole length; code below the device tree asks for the number of
// the run in progress to share what it reads of the operating system across
// the devices of one run (and read it anew in the next). A run started from
// within another gets a number of its own and gives the outer run's back
// when it ends.
class ReenumerationRun
{
public:
    ReenumerationRun();
    ~ReenumerationRun();
    ReenumerationRun(const ReenumerationRun&) = delete;
    ReenumerationRun& operator=(const ReenumerationRun&) = delete;

    // The number of the run in progress; 0 when none is.
    static std::uint64_t current();

private:
    std::uint64_t m_outer;
};

} // namespace Core
