#pragma once

#include "commands/PhysicalDriveLayouts.h"
#include "common/CopyPtr.h"
#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/OperationReturn.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>

namespace Schema
{

// Sends Identify Physical Drive for one drive number through the controller
// transport (the controller's own, or that of any device below it) and hands
// back its reply, whatever the outcome: all zero where the controller wrote
// nothing. A failure is in the result (status and detail attributes), never
// thrown. The device is held for the call only.
Core::OperationReturn identifyPhysicalDrive(Common::shared_ptr<Core::Device> device,
                                            Interface::SysMod::BMICDevice& transport,
                                            std::uint16_t driveNumber,
                                            Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& reply);

} // namespace Schema
