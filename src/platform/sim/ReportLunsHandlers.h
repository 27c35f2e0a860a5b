#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;
class Target;

// What an array controller reports of the devices behind it: REPORT PHYSICAL
// LUNS (0xC3) and REPORT LOGICAL LUNS (0xC2; 0xC4 on adapter-API
// controllers), in the extended format of 24-byte entries after an 8-byte
// header whose first four bytes give the list length (most significant byte
// first). A CDB asking for the basic format is refused (invalid field).
namespace ReportLuns
{
constexpr std::uint8_t PhysicalOpcode = 0xC3;
constexpr std::uint8_t LogicalOpcode = 0xC2;
constexpr std::uint8_t AdapterApiLogicalOpcode = 0xC4;
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t EntrySize = 24;

// Physical entry: LUN address (8), the device's WWID (8), controller device
// type, device flags.
constexpr std::size_t EntryWwid = 8;
constexpr std::size_t EntryDeviceType = 16;
constexpr std::size_t EntryDeviceFlags = 17;
constexpr std::uint8_t DeviceTypeDrive = 1; // drives and tape drives
constexpr std::uint8_t DeviceTypeExpander = 5;
constexpr std::uint8_t DeviceTypeSep = 6;
constexpr std::uint8_t FlagTape = 0x01;

// Logical entry: LUN address (8; byte 4 = 1 for an external logical
// device), then the 16-byte volume identifier.
constexpr std::size_t EntryVolumeIdentifier = 8;
constexpr std::size_t VolumeIdentifierSize = 16;

// The volume identifier a controller reports for one of its logical drives:
// the drive's WWID, then the controller's SAS address.
std::array<std::uint8_t, VolumeIdentifierSize> volumeIdentifier(const Target& logicalDrive);
} // namespace ReportLuns

void installReportLunsHandlers(HandlerTable& table);

} // namespace Platform::Sim
