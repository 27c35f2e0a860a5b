#pragma once

#include <cstdint>
#include <string>

namespace Schema
{

// One logical drive of an array as the array discovery hands it on: the
// device path of the logical drive's disk (empty when unknown) and its
// logical drive number.
struct LogicalDriveEntry
{
    std::string devicePath;
    std::uint16_t number = 0;
};

} // namespace Schema
