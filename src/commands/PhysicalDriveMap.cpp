/*
 * Sizes the bitmap from the controller's device count; 200 devices give (200+7)/8 = 25 bytes.
 */
#include "commands/PhysicalDriveMap.h"

PhysicalDriveMap::PhysicalDriveMap(Interface::SysMod::BMICDevice& device)
{
    const std::uint64_t drives = device.maxPhysicalDevices();
    describe(0, drives <= 128 ? 16 : (drives + 7) / 8, false, 0);
    allocate();
}
