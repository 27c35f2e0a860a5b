#pragma once

#include "platform/StorageIoRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The records of the storage-class, disk and volume I/O controls: queries
// on adapter, disk and volume nodes. Same conventions as
// platform/StorageIoRecords.h: little-endian fields at fixed byte offsets,
// one buffer in and out. Where the host takes a small input record and
// gives a larger answer, the buffer has the answer's size and the input
// record sits at its start; the answer replaces it.
namespace Platform::StorageIo
{

namespace DiskIoctlCode
{
constexpr std::uint32_t StorageQueryProperty = 0x2D1400;
constexpr std::uint32_t StorageGetDeviceNumber = 0x2D1080;
constexpr std::uint32_t DiskGetDriveGeometry = 0x70000;
constexpr std::uint32_t DiskGetLengthInfo = 0x7405C;
constexpr std::uint32_t DiskGetDriveLayoutEx = 0x70050;
constexpr std::uint32_t VolumeGetVolumeDiskExtents = 0x560000;
} // namespace DiskIoctlCode

// STORAGE_PROPERTY_QUERY: the 12-byte input of a storage property query.
namespace PropertyQuery
{
constexpr std::size_t Size = 12;
constexpr std::size_t PropertyId = 0; // 4
constexpr std::size_t QueryType = 4;  // 4

constexpr std::uint32_t DeviceProperty = 0;
constexpr std::uint32_t DeviceIdProperty = 2;
constexpr std::uint32_t MiniportProperty = 5;
constexpr std::uint32_t AccessAlignmentProperty = 6;

constexpr std::uint32_t StandardQuery = 0;
constexpr std::uint32_t ExistsQuery = 1;
} // namespace PropertyQuery

// STORAGE_DEVICE_NUMBER (12 bytes).
namespace DeviceNumber
{
constexpr std::size_t Size = 12;
constexpr std::size_t DeviceType = 0;      // 4
constexpr std::size_t Number = 4;          // 4
constexpr std::size_t PartitionNumber = 8; // 4
constexpr std::uint32_t DiskDeviceType = 7;
} // namespace DeviceNumber

// STORAGE_DEVICE_DESCRIPTOR: the texts it points at lie in the same buffer,
// at offsets from its start, each ending at a zero byte.
namespace DeviceDescriptor
{
constexpr std::size_t HeadSize = 36;
constexpr std::size_t Version = 0; // 4
constexpr std::size_t TotalSize = 4;
constexpr std::size_t DeviceType = 8;      // 1
constexpr std::size_t VendorIdOffset = 12; // 4 each
constexpr std::size_t ProductIdOffset = 16;
constexpr std::size_t ProductRevisionOffset = 20;
constexpr std::size_t SerialNumberOffset = 24;
constexpr std::size_t BusType = 28; // 4

constexpr std::uint32_t BusScsi = 1;
constexpr std::uint32_t BusAtapi = 2;
constexpr std::uint32_t BusAta = 3;
constexpr std::uint32_t BusUsb = 7;
constexpr std::uint32_t BusRaid = 8;
constexpr std::uint32_t BusSas = 10;
constexpr std::uint32_t BusSata = 11;
constexpr std::uint32_t BusNvme = 17;
} // namespace DeviceDescriptor

// STORAGE_DEVICE_ID_DESCRIPTOR: a count, then identifiers one after the
// other, each found at the previous one's start plus its NextOffset.
namespace DeviceIdDescriptor
{
constexpr std::size_t Version = 0; // 4
constexpr std::size_t TotalSize = 4;
constexpr std::size_t NumberOfIdentifiers = 8; // 4
constexpr std::size_t FirstIdentifier = 12;

// Offsets inside one identifier.
constexpr std::size_t CodeSet = 0;        // 4
constexpr std::size_t Type = 4;           // 4
constexpr std::size_t IdentifierSize = 8; // 2
constexpr std::size_t NextOffset = 10;    // 2
constexpr std::size_t Association = 12;   // 4
constexpr std::size_t Identifier = 16;    // IdentifierSize bytes
constexpr std::size_t IdentifierHead = 16;

constexpr std::uint32_t CodeSetBinary = 1;
constexpr std::uint32_t CodeSetAscii = 2;
constexpr std::uint32_t TypeEui64 = 2;
constexpr std::uint32_t TypeNaa = 3;
constexpr std::uint32_t TypeScsiNameString = 8;
constexpr std::uint32_t AssociationDevice = 0;
constexpr std::uint32_t AssociationPort = 1;
} // namespace DeviceIdDescriptor

// STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR (28 bytes).
namespace AccessAlignment
{
constexpr std::size_t Size = 28;
constexpr std::size_t BytesPerLogicalSector = 16;  // 4
constexpr std::size_t BytesPerPhysicalSector = 20; // 4
} // namespace AccessAlignment

// DISK_GEOMETRY (24 bytes).
namespace DiskGeometry
{
constexpr std::size_t Size = 24;
constexpr std::size_t Cylinders = 0;          // 8
constexpr std::size_t MediaType = 8;          // 4
constexpr std::size_t TracksPerCylinder = 12; // 4
constexpr std::size_t SectorsPerTrack = 16;   // 4
constexpr std::size_t BytesPerSector = 20;    // 4
constexpr std::uint32_t FixedMedia = 12;
} // namespace DiskGeometry

// GET_LENGTH_INFORMATION (8 bytes).
namespace LengthInformation
{
constexpr std::size_t Size = 8;
constexpr std::size_t Length = 0; // 8
} // namespace LengthInformation

// DRIVE_LAYOUT_INFORMATION_EX: a 48-byte head, then PARTITION_INFORMATION_EX
// entries of 144 bytes.
namespace DriveLayout
{
constexpr std::size_t HeadSize = 48;
constexpr std::size_t EntrySize = 144;
constexpr std::size_t PartitionStyle = 0; // 4
constexpr std::size_t PartitionCount = 4; // 4
constexpr std::size_t FirstEntry = 48;

constexpr std::uint32_t StyleMbr = 0;
constexpr std::uint32_t StyleGpt = 1;
constexpr std::uint32_t StyleRaw = 2;

// Offsets inside one entry.
constexpr std::size_t EntryStyle = 0;        // 4
constexpr std::size_t StartingOffset = 8;    // 8, bytes
constexpr std::size_t PartitionLength = 16;  // 8, bytes
constexpr std::size_t PartitionNumber = 24;  // 4
constexpr std::size_t MbrPartitionType = 32; // 1
constexpr std::size_t GptPartitionType = 32; // 16: a GUID in memory order
constexpr std::size_t GptPartitionId = 48;   // 16
constexpr std::size_t GuidSize = 16;

constexpr std::size_t entry(std::size_t index)
{
    return FirstEntry + index * EntrySize;
}

constexpr std::uint8_t MbrDynamicType = 0x42;

using Guid = std::array<std::uint8_t, GuidSize>;
// {E3C9E316-0B5C-4DB8-817D-F92DF00215AE}, in memory order.
constexpr Guid MicrosoftReservedType = {0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D,
                                        0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};
// {AF9B60A0-1431-4F62-BC68-3311714A69AD}: data partition of a dynamic disk.
constexpr Guid DynamicDataType = {0xA0, 0x60, 0x9B, 0xAF, 0x31, 0x14, 0x62, 0x4F,
                                  0xBC, 0x68, 0x33, 0x11, 0x71, 0x4A, 0x69, 0xAD};
// {EBD0A0A2-B9E5-4433-87C0-68B6B72699C7}: basic data partition.
constexpr Guid BasicDataType = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
} // namespace DriveLayout

// VOLUME_DISK_EXTENTS: a count, then DISK_EXTENT entries of 24 bytes from
// byte 8.
namespace VolumeDiskExtents
{
constexpr std::size_t NumberOfDiskExtents = 0; // 4
constexpr std::size_t FirstExtent = 8;
constexpr std::size_t ExtentSize = 24;
constexpr std::size_t DiskNumber = 0;     // 4, inside an extent
constexpr std::size_t StartingOffset = 8; // 8, bytes
constexpr std::size_t ExtentLength = 16;  // 8, bytes

constexpr std::size_t extent(std::size_t index)
{
    return FirstExtent + index * ExtentSize;
}
} // namespace VolumeDiskExtents

} // namespace Platform::StorageIo
