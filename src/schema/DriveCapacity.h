#pragma once

#include "core/Device.h"

#include <string>

namespace Schema
{

// The nominal block count of a drive as decimal text: the drive's
// ATTR_NAME_TOTAL_BLOCKS looked up in a table of known drive sizes, else its
// size restated in binary units of the decimal rank it has (cut to one
// decimal place) and rounded up to the next multiple of 10 blocks. Empty for
// a drive without a block count, and for a count too large to restate.
std::string normalizeDriveCapacity(const Core::Device& drive);

} // namespace Schema
