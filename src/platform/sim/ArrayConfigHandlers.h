#pragma once

#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// The controller commands that report a RAID controller's logical drives as
// laid out on its drives (ControllerState::LogicalDrive, ArrayLayout.h):
// logical drive configuration 0x50 and the configuration before a running
// change 0x55 (level codes, assigned drives, data and spare drive maps,
// spare and I/O bypass flags, configuration module version, signatures,
// stripe size, start and blocks per drive (LogicalDriveExtent.h), geometry,
// visibility and boot flags, the split-mirror backup and cache drive marks,
// alignment, backup time stamp and the SSD caching fields), logical drive
// status 0x12 (unit status, failed, active spare and replacement drive maps,
// blocks left, the drive being rebuilt, spare status, encryption, path,
// media-exchange and expand-failure flags, missing drives) and mirror drive
// pair info 0x5D (the word of each data drive). Drive maps come in the
// 32-bit and 16-byte forms, and past the default part (located by their
// offset fields) on a controller with more than 128 physical devices; each
// reply declares its total length. A logical drive whose topology names no
// drives reports two assigned drives and empty maps. A number below the
// controller's limit that holds no logical drive answers an unconfigured
// (all zero) configuration and status; beyond the limit, and for the pair
// info of a number without a logical drive, the command is refused as an
// invalid field.
namespace ArrayConfig
{
constexpr std::uint8_t SenseLogicalDriveStatus = 0x12;
constexpr std::uint8_t SenseLogicalDriveConfiguration = 0x50;
constexpr std::uint8_t SenseOriginalLogicalDriveConfiguration = 0x55;
constexpr std::uint8_t MirrorDrivePairInfo = 0x5D;
} // namespace ArrayConfig

void installArrayConfigHandlers(HandlerTable& table);

} // namespace Platform::Sim
