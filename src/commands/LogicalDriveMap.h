#pragma once

#include "commands/DriveMap.h"
#include "sysmod/BMICDevice.h"

// An empty bitmap of the controller's logical drives, for callers to fill
// (an array's logical drives): 4 bytes on a controller with up to 32 logical
// devices, else one bit per logical device.
class LogicalDriveMap : public DriveMap
{
public:
    explicit LogicalDriveMap(Interface::SysMod::BMICDevice& device);
};
