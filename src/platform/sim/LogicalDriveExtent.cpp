/*
 * Works out where a logical drive lies on its drives. Its share per drive is its block count
 * divided over the drives that keep data. Its start is either given by the entry or placed after
 * the lower-numbered logical drives that share a data drive with it. Because starts depend on
 * earlier drives, the adapter's logical drives are walked in number order up to the requested one.
 * A drive without controller state is given default state.
 */
#include "platform/sim/LogicalDriveExtent.h"

#include "platform/sim/Adapter.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"

#include <algorithm>
#include <map>

namespace Platform::Sim
{

namespace
{

// Ceiling division over the drives that keep data, with at least 1 drive. For example, 1000 blocks
// over 4 assigned drives with 1 consumed gives 3 keeping and 334 blocks each. An empty dataDrives
// counts as UnnamedDrives (2) with none consumed, so the result is 500.
std::uint64_t blocksPerDrive(const Target& target, const ArrayLayout& layout)
{
    const std::size_t assigned = layout.dataDrives.empty() ? UnnamedDrives : layout.dataDrives.size();
    const std::size_t consumed = layout.dataDrives.empty() ? 0 : layout.drivesConsumed();
    const std::uint64_t keeping = assigned > consumed ? assigned - consumed : 1;
    return (target.blockCount + keeping - 1) / keeping;
}

// True when any drive number appears in both lists; an empty list shares none.
bool shareADrive(const ArrayLayout& one, const ArrayLayout& other)
{
    return std::any_of(one.dataDrives.begin(), one.dataDrives.end(),
                       [&](std::uint16_t drive) {
                           return std::find(other.dataDrives.begin(), other.dataDrives.end(), drive) !=
                                  other.dataDrives.end();
                       });
}

// A unit of 0 or 1 means no rounding. For example, value 1000 with unit 2048 gives 2048.
std::uint64_t alignedUp(std::uint64_t value, std::uint64_t unit)
{
    return unit <= 1 ? value : (value + unit - 1) / unit * unit;
}

} // namespace

LogicalDriveExtent logicalDriveExtent(const Machine& machine, const Adapter& adapter, std::uint16_t number)
{
    std::map<std::uint16_t, const Target*> targets;
    for (const Target* target : machine.targetsOf(adapter))
    {
        if (target->kind == DeviceKind::LogicalDrive)
        {
            // Keyed by number, so the map gives number order; emplace keeps the first target if a
            // number repeats.
            targets.emplace(target->logicalDriveNumber, target);
        }
    }
    // Extents in number order: each starts after the earlier ones it shares
    // a drive with.
    std::map<std::uint16_t, LogicalDriveExtent> extents;
    static const ControllerState::LogicalDrive healthy;
    for (const auto& [n, target] : targets)
    {
        const auto found = adapter.controllerState.logicalDrives.find(n);
        const ControllerState::LogicalDrive& state =
            found != adapter.controllerState.logicalDrives.end() ? found->second : healthy;
        LogicalDriveExtent extent;
        extent.blocksPerDrive = blocksPerDrive(*target, state.layout);
        if (state.details.dataOffset)
        {
            extent.start = *state.details.dataOffset;
        }
        else
        {
            // Turns the alignment into blocks. Exponent 11 gives 2^20 bytes, which is 2048 blocks
            // of 512 bytes; a block size of 0 counts as 1.
            const std::uint64_t unit = (std::uint64_t{1} << (state.details.alignExponent + 9)) /
                                       std::max<std::uint32_t>(target->blockSize, 1);
            // An earlier drive counts only if it has controller state and shares a data drive. The
            // start is the latest aligned end among those drives, or 0 if none qualifies.
            for (const auto& [earlier, earlierExtent] : extents)
            {
                const auto other = adapter.controllerState.logicalDrives.find(earlier);
                if (other != adapter.controllerState.logicalDrives.end() &&
                    shareADrive(state.layout, other->second.layout))
                {
                    extent.start = std::max(
                        extent.start, alignedUp(earlierExtent.start + earlierExtent.blocksPerDrive, unit));
                }
            }
        }
        extents.emplace(n, extent);
        // Drives numbered above the requested one are never computed.
        if (n == number)
        {
            return extent;
        }
    }
    // Reached when the adapter has no logical drive target of that number.
    return {};
}

} // namespace Platform::Sim
