#pragma once

#include <cstdint>

namespace Platform::Sim
{

class Adapter;
class Machine;

// Where a logical drive lies on each of its drives, in blocks: the drives
// hold its blocks spread over the drives that keep data (the assigned drives
// less those its level consumes for fault tolerance), each the same share.
// Unless its entry gives its start, a logical drive starts right after the
// logical drives of lower numbers that share a data drive with it, rounded
// up to its alignment (2^(exponent + 9) bytes).
// Assigned drives a logical drive reports whose topology names none.
constexpr std::uint16_t UnnamedDrives = 2;

struct LogicalDriveExtent
{
    std::uint64_t start = 0;
    std::uint64_t blocksPerDrive = 0;
};

// The extent of the adapter's logical drive of the number; all zero without
// one.
LogicalDriveExtent logicalDriveExtent(const Machine& machine, const Adapter& adapter, std::uint16_t number);

} // namespace Platform::Sim
