#pragma once

#include "sysmod/PhysicalDeviceAddressMap.h"

#include <string>

namespace Interface::SysMod
{

// The devices behind an adapter, found by asking the adapter itself: an
// array controller (device path type "ARRAY_CONTROLLER") through its LUN
// reports, any other adapter through CSMI. `devices` is emptied first; the
// number of device paths filed.
unsigned DiscoverUnmaskedPhysicalDevices(const std::string& adapterPath, ChildAddressMap& devices);

} // namespace Interface::SysMod
