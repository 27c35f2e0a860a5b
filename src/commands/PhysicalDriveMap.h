#pragma once

#include "commands/DriveMap.h"
#include "sysmod/BMICDevice.h"

// An empty bitmap of the controller's physical drives, for callers to fill
// (an array's data, spare and failed drives, a drive cage's drives): 16
// bytes on a controller with up to 128 physical devices, else one bit per
// physical device.
class PhysicalDriveMap : public DriveMap
{
public:
    explicit PhysicalDriveMap(Interface::SysMod::BMICDevice& device);
};
