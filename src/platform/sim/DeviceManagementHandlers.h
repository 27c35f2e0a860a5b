#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// What a RAID controller answers about its devices' identify LEDs and to a
// request to query a device again, from its "controller" section
// (ControllerState::identify, ControllerState::requery):
//
// - Sense Maintenance (0x17, read): the identify duration and time elapsed,
//   and one flag byte per device number, set for the devices identifying:
//   at 8 for a controller of at most 128 physical devices, else at the
//   offset in the word at 264 (after the 512-byte fixed part), one byte per
//   device it supports; the total length at 268, the fixed length at 272.
// - Perform Device Management (0x9A, write, 8 bytes): detail 1 (query
//   again) of device specifier 0xFFFFFFFF (every device) or of the device
//   number of one of its present devices; a controller without the feature,
//   another detail or a device it does not have is refused with INVALID
//   FIELD IN CDB.
// - Sense Feature Pages (0x61): page 14/2 with bit 0 of its second byte
//   set when the controller can query a device again.
namespace DeviceManagement
{
constexpr std::uint8_t SenseMaintenance = 0x17;
constexpr std::uint8_t PerformDeviceManagement = 0x9A;
constexpr std::size_t MaintenanceFixedSize = 512;
constexpr std::size_t LegacyFlags = 8;
constexpr std::size_t ExtendedFlagsOffset = 264;
constexpr std::uint32_t RequeryDetail = 1;
constexpr std::uint32_t AllDevices = 0xFFFFFFFF;
} // namespace DeviceManagement

// Call after installControllerInfoHandlers.
void installDeviceManagementHandlers(HandlerTable& table);

} // namespace Platform::Sim
