#pragma once

#include "sysmod/PhysicalDeviceAddressMap.h"

#include <optional>
#include <string>

namespace Interface::SysMod
{

// The devices behind an adapter, found by asking the adapter itself: an
// array controller (device path type "ARRAY_CONTROLLER") through its LUN
// reports, any other adapter through CSMI. `devices` is emptied first; the
// number of device paths filed, or none when the adapter's list could not
// be read (an empty map then says nothing about the devices behind it).
std::optional<unsigned> DiscoverUnmaskedPhysicalDevices(const std::string& adapterPath,
                                                        ChildAddressMap& devices);

} // namespace Interface::SysMod
