#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// What a RAID controller answers to a request to query a device again, from
// its "controller" section (ControllerState::requery); the identify LEDs its
// "identify" section describes are reported by ControllerMaintenance
// (MaintenanceHandlers.h):
//
// - Perform Device Management (0x9A, write, 8 bytes): detail 1 (query
//   again) of device specifier 0xFFFFFFFF (every device) or of the device
//   number of one of its present devices; a controller without the feature,
//   another detail or a device it does not have is refused with INVALID
//   FIELD IN CDB.
// - Sense Feature Pages (0x61): page 14/2 with bit 0 of its second byte
//   set when the controller can query a device again.
namespace DeviceManagement
{
constexpr std::uint8_t PerformDeviceManagement = 0x9A;
constexpr std::uint32_t RequeryDetail = 1;
constexpr std::uint32_t AllDevices = 0xFFFFFFFF;
} // namespace DeviceManagement

// Call after installControllerInfoHandlers.
void installDeviceManagementHandlers(HandlerTable& table);

} // namespace Platform::Sim
