#pragma once

#include "common/Pair.h"
#include "common/SharedPtr.h"
#include "core/AttributeValue.h"
#include "core/DeviceSubscriber.h"

#include <string>

namespace Core
{

// The common searches of the tree, each built on a DeviceFinder. The start
// device itself counts in every one of them, and a device marked deleted
// stops the walk.

// The nearest array controller on the way up; without one the nearest host
// bus adapter; without one the nearest failed array controller; else empty.
Common::shared_ptr<Device> findParentController(Common::shared_ptr<Device> device);
// The nearest array controller on the way up, else the nearest failed array
// controller, else empty. Host bus adapters are passed over.
Common::shared_ptr<Device> findParentArrayController(Common::shared_ptr<Device> device);
// Every device at or below the device that meets the criterion, depth first.
DeviceList findDevices(Common::shared_ptr<Device> device,
                       Common::pair<std::string, AttributeValue> criterion);
DeviceList findLogicalDrives(Common::shared_ptr<Device> device);
DeviceList findPhysicalDrives(Common::shared_ptr<Device> device);

} // namespace Core
