/*
 * Sizes and allocates an empty logical drive bitmap from the controller's logical device limit.
 */
#include "commands/LogicalDriveMap.h"

LogicalDriveMap::LogicalDriveMap(Interface::SysMod::BMICDevice& device)
{
    const std::uint64_t drives = device.maxLogicalDevices();
    describe(0, drives <= 32 ? 4 : (drives + 7) / 8, false, 0);
    allocate();
}
